// SPDX-License-Identifier: GPL-3.0-or-later
// The frame's run buttons as a display window's run sees them: the Run, Pause and Stop group, the movie
// frame stepping buttons and the Open button. The frame implements it; every call comes from the UI
// thread.
#pragma once

namespace k2d::display {

// The frame's run tool buttons; Run, Pause and Stop form one group of which at most one is down.
enum class RunButton { Run, Pause, Stop };

class RunButtons {
public:
    virtual ~RunButtons() = default;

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
};

} // namespace k2d::display
