// SPDX-License-Identifier: GPL-3.0-or-later
// What a design window needs of the frame window that holds it: the status bar and the news that the
// window is gone (so "Model Design" can be used again). The frame implements it; calls come from the
// UI thread.
#pragma once

#include <string>

namespace k2d::designer {

class DesignFrame {
public:
    virtual ~DesignFrame() = default;
    // Status bar panel 0..4 (hint, x, y, window panel, clock); other indices are clamped.
    virtual void setPanelText(int panel, const std::string& text) = 0;
    // The design window is being destroyed.
    virtual void designWindowDestroyed() = 0;
};

} // namespace k2d::designer
