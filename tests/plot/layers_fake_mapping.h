// SPDX-License-Identifier: GPL-3.0-or-later
// A plot frame for the layer tests: the view extent maps onto the plot rectangle as the window's does,
// with an optional rotation about an origin and a zoom factor of our choosing.
#pragma once

#include "plot/PlotMapping.h"

#include <cmath>
#include <numbers>

namespace k2d::plot::testing {

class LayersFakeMapping : public PlotMapping {
public:
    // View extent in metres and the plot rectangle it fills; by default 0..100 m onto 0..100 pixels.
    float xMin = 0, xMax = 100, yMin = 0, yMax = 100;
    device::Rect rect{0, 0, 100, 100};
    float zoom = 1;

    void setRotation(double degrees, float originX = 0, float originY = 0)
    {
        m_degrees = degrees;
        m_radians = degrees * std::numbers::pi / 180;
        m_originX = originX;
        m_originY = originY;
    }

    void rotate(float& x, float& y) const override
    {
        if (m_degrees == 0)
            return;
        const double dx = x - m_originX, dy = y - m_originY;
        x = static_cast<float>(m_originX + dx * std::cos(m_radians) - dy * std::sin(m_radians));
        y = static_cast<float>(m_originY + dx * std::sin(m_radians) + dy * std::cos(m_radians));
    }
    double rotationRadians() const override { return m_radians; }
    bool inView(float x, float y) const override { return xMin <= x && x <= xMax && yMin <= y && y <= yMax; }
    device::Point toScreen(float x, float y) const override
    {
        const double fx = xMax == xMin ? 0 : (rect.right - rect.left) / double(xMax - xMin);
        const double fy = yMin == yMax ? 0 : (rect.bottom - rect.top) / double(yMin - yMax);
        return {static_cast<int>(rect.left + (x - xMin) * fx + 0.5), static_cast<int>(rect.top + (y - yMax) * fy + 0.5)};
    }
    void toWorld(int px, int py, float& x, float& y) const override
    {
        x = xMin + (px - rect.left) * (xMax - xMin) / float(rect.right - rect.left);
        y = yMax + (py - rect.top) * (yMin - yMax) / float(rect.bottom - rect.top);
    }
    device::Rect plotRect() const override { return rect; }
    float zoomFactor() const override { return zoom; }

private:
    double m_degrees = 0;
    double m_radians = 0;
    float m_originX = 0;
    float m_originY = 0;
};

} // namespace k2d::plot::testing
