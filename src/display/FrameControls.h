// SPDX-License-Identifier: GPL-3.0-or-later
// What a display window needs of the frame window that holds it: the Run, Pause and Stop group, the
// movie frame buttons, the Open button, the status bar, the progress dialog. The frame implements it;
// every call comes from the UI thread.
#pragma once

#include <string>

namespace k2d::display {

// The frame's run tool buttons; Run, Pause and Stop form one group of which at most one is down.
enum class RunButton { Run, Pause, Stop };

class FrameControls {
public:
    virtual ~FrameControls() = default;

    // True while the button is pressed down.
    virtual bool isDown(RunButton button) const = 0;
    // Pressing one down releases the other two; releasing leaves the others as they are.
    virtual void setDown(RunButton button, bool down) = 0;
    // Releases Run, Pause and Stop.
    virtual void releaseAll() = 0;
    virtual bool isEnabled(RunButton button) const = 0;
    virtual void setEnabled(RunButton button, bool enabled) = 0;

    // The movie stepping buttons "Previous Frame" and "Next Frame".
    virtual void setPreviousFrameEnabled(bool enabled) = 0;
    virtual void setNextFrameEnabled(bool enabled) = 0;
    // The frame's Open button, which follows the display window's "Data/Movie Files".
    virtual void setOpenEnabled(bool enabled) = 0;

    // Raises and activates the frame window.
    virtual void bringToFront() = 0;
    // Status bar panel 0..4 (hint, x, y, display window, clock); other indices are clamped.
    virtual void setPanelText(int panel, const std::string& text) = 0;

    // Runs "View Info Window" unless it is checked, so the message window shows.
    virtual void showInfoWindow() {}

    // The progress dialog: created on first show, shown and kept on top of all windows.
    virtual void showProgressDialog() = 0;
    // Closes the dialog if it exists.
    virtual void closeProgressDialog() = 0;
    virtual bool progressDialogExists() const = 0;
    virtual bool progressDialogVisible() const = 0;
    // Bar 1 is "Simulating", bar 2 "Plotting"; position 0..100. Ignored when the dialog does not exist.
    virtual void setProgressBar(int bar, int position) = 0;
};

} // namespace k2d::display
