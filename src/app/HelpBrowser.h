// SPDX-License-Identifier: GPL-3.0-or-later
// A text browser that reads its pages, style sheets and pictures from the help collection.
#pragma once

#include <QTextBrowser>

class QHelpEngineCore;

namespace k2d::app {

class HelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    // `engine` must outlive the browser.
    explicit HelpBrowser(QHelpEngineCore& engine, QWidget* parent = nullptr);

    // "qthelp:" URLs come from the collection; anything else as a text browser loads it.
    QVariant loadResource(int type, const QUrl& name) override;

private:
    QHelpEngineCore& m_engine;
};

} // namespace k2d::app
