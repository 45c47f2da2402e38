// SPDX-License-Identifier: GPL-3.0-or-later
// What the run controller needs of its display window. The window implements it; tests fake it.
#pragma once

#include <string>

namespace k2d::display {

// The cycle dialog's outcome: the number shown when it closed, and whether "&Ok" closed it.
struct CycleAnswer {
    bool confirmed = false;
    int number = 0;
};

class RunView {
public:
    virtual ~RunView() = default;

    // A run is active: the window has an engine thread whose engine call has not returned.
    virtual bool runActive() const = 0;
    // The window has a movie thread object (running or not).
    virtual bool movieThreadExists() const = 0;
    // Creates the engine thread, replacing one that is no longer running, and starts it.
    virtual void startRunThread() = 0;
    // Opens a file as "Data/Movie Files" does.
    virtual void openFile() = 0;

    // The command state changed; mirror it in the menus.
    virtual void commandsChanged() = 0;

    // A log line to the message window.
    virtual void log(const std::string& line) = 0;
    // An OK box captioned with the program's title.
    virtual void showMessage(const std::string& text) = 0;
    // Closes a box of showMessage with this text that is still on show, its news being out of date.
    virtual void withdrawMessage(const std::string& text) { (void)text; }
    // A Yes/No box; true for Yes.
    virtual bool askYesNo(const std::string& text, const std::string& caption) = 0;
    // The cycle dialog, offering `number`.
    virtual CycleAnswer askCycles(int number) = 0;

    // Result display steps of the poll.
    virtual void setPlotTitle(const std::string& title) = 0;
    // New results: switch the field views off and discard the field grids, keeping their settings.
    virtual void discardFields() = 0;
    // Data ranges from the current arrays; the first updates of a run also become the model window.
    virtual void recomputeDataRanges(bool copyToModelWindow) = 0;
    // The legend's date text becomes the current date and time.
    virtual void stampLegendDate() = 0;
    // The arrays hold a step to show (a result set, or the state at a pause): lay out and repaint.
    virtual void showStep() = 0;
};

} // namespace k2d::display
