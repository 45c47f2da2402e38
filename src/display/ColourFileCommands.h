// SPDX-License-Identifier: GPL-3.0-or-later
// "&Save ..." > "Material Background Colors" and "&Load" > "Material Background Colors" of the display
// window: the material colour list to and from a ".clr" file.
#pragma once

#include "plot/ResultPlot.h"

#include <QObject>

#include <functional>
#include <string>
#include <vector>

class QAction;
class QWidget;

namespace k2d::display {

struct ColourFileHost {
    std::function<std::string()> currentFile;   // the window's data or movie file (may be empty)
    std::function<int&()> openFilterIndex;      // the window's open-dialog filter index (read only here)
    std::function<void(const std::string&)> showMessage;
    std::function<void()> repaintNow;
    std::function<std::vector<std::string>()> openFiles; // the files the window has open: never saved over
};

class ColourFileCommands : public QObject {
    Q_OBJECT
public:
    ColourFileCommands(plot::ResultPlot& plot, QWidget& window, ColourFileHost host);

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
    ColourFileHost m_host;
    QAction* m_save = nullptr;
    QAction* m_load = nullptr;
};

} // namespace k2d::display
