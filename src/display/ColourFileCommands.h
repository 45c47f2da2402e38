// SPDX-License-Identifier: GPL-3.0-or-later
// "&Save ..." > "Material Background Colors" and "&Load" > "Material Background Colors" of the display
// window: the material colour list to and from a ".clr" file.
#pragma once

#include "display/DisplayHost.h"
#include "plot/ResultPlot.h"

#include <QObject>

#include <string>
#include <vector>

class QAction;
class QWidget;

namespace k2d::display {

class RunSession;

class ColourFileCommands : public QObject {
    Q_OBJECT
public:
    // The session names the window's data or movie file (the proposed name) and the files it has open
    // (never saved over); `openFilterIndex` is the window's open-dialog filter index (read only here).
    // Everything given must outlive the commands.
    ColourFileCommands(plot::ResultPlot& plot, QWidget& window, DisplayHost& host, const RunSession& session,
                       const int& openFilterIndex);

    QAction* saveAction() const { return m_save; }
    QAction* loadAction() const { return m_load; }

    void MaterialBackgroundColors1Click();
    void LoadMaterialBackgroundColors1Click();

    // The save dialog's filter index, one for the whole process.
    static int& saveFilterIndex();

private:
    std::string proposedName() const;

    plot::ResultPlot& m_plot;
    QWidget& m_window;
    DisplayHost& m_host;
    const RunSession& m_session;
    const int& m_openFilterIndex;
    QAction* m_save = nullptr;
    QAction* m_load = nullptr;
};

} // namespace k2d::display
