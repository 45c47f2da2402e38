// SPDX-License-Identifier: GPL-3.0-or-later
// What the display window's helpers (zoom and pan, the point tools, the colour file, field and loading
// commands) ask of the window itself. The window implements it; a helper reads the plot and the session on its own and reaches
// the window only through this.
#pragma once

#include <string>

class QImage;

namespace k2d::display {

class DisplayHost {
public:
    virtual ~DisplayHost() = default;

    // The plot's extent or furniture changed: lay out for the client size, then repaint.
    virtual void layoutAndRepaint() = 0;
    // Paints the window before returning (the view moved, a lens or new colours are to show).
    virtual void repaintNow() = 0;
    // An OK box over the window.
    virtual void showMessage(const std::string& text) = 0;
    // A run is active: the engine writes the arrays.
    virtual bool runActive() const = 0;
    // Fields are being built on their worker: the view may not move under them.
    virtual bool fieldsBuilding() const = 0;
    // The client as it is on screen; painted now when the window has not been painted at its size.
    virtual const QImage& picture() = 0;
};

} // namespace k2d::display
