// SPDX-License-Identifier: GPL-3.0-or-later
// What every layer of the result plot needs of the plot frame: the plot rotation, the in-view test,
// the world-to-pixel transform and its inverse, the plot rectangle and the zoom factor.
#pragma once

#include "device/Gdi.h"

namespace k2d::plot {

class PlotMapping {
public:
    virtual ~PlotMapping() = default;

    // Applies the plot rotation to a world point (metres); the identity while the angle is 0.
    virtual void rotate(float& x, float& y) const = 0;
    // Plot rotation in radians, counter-clockwise (0 = none); symbols turn with it.
    virtual double rotationRadians() const = 0;
    // True when the (rotated) world point lies in the view extent widened by the grid spacings.
    virtual bool inView(float x, float y) const = 0;
    // World point (metres, y up) to client pixel (y down), rounded.
    virtual device::Point toScreen(float x, float y) const = 0;
    // Client pixel to world point.
    virtual void toWorld(int px, int py, float& x, float& y) const = 0;
    // The plot rectangle in client pixels.
    virtual device::Rect plotRect() const = 0;
    // max(full width / view width, full height / view height); 1 when undefined.
    virtual float zoomFactor() const = 0;
};

} // namespace k2d::plot
