// SPDX-License-Identifier: GPL-3.0-or-later
// What a display window shows of itself on the frame outside its own client area: the status bar
// panels, the message window and the frame itself raised. The frame implements it; every call comes from
// the UI thread.
#pragma once

#include <string>

namespace k2d::display {

class StatusBar {
public:
    virtual ~StatusBar() = default;

    // Status bar panel 0..4 (hint, x, y, display window, clock); other indices are clamped.
    virtual void setPanelText(int panel, const std::string& text) = 0;
    // Runs "View Info Window" unless it is checked, so the message window shows.
    virtual void showInfoWindow() {}
    // Raises and activates the frame window (a run was just opened).
    virtual void bringToFront() = 0;
};

} // namespace k2d::display
