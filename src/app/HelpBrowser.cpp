// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/HelpBrowser.h"

#include <QHelpEngineCore>

namespace k2d::app {

// Each page, style sheet or picture passes through one loadResource override, which asks the help
// engine for qthelp URLs and leaves other schemes to QTextBrowser.
HelpBrowser::HelpBrowser(QHelpEngineCore& engine, QWidget* parent) : QTextBrowser(parent), m_engine(engine)
{
    setObjectName("HelpBrowser");
    setOpenExternalLinks(true);
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name)
{
    if (name.scheme() == QLatin1String("qthelp"))
        return m_engine.fileData(name);
    return QTextBrowser::loadResource(type, name);
}

} // namespace k2d::app
