// SPDX-License-Identifier: GPL-3.0-or-later
// The window's off-screen buffer: the whole client area is painted into an image and reaches the widget
// in one copy, so nothing flickers.
#pragma once

#include "device/DeviceContext.h"

#include <QImage>

#include <functional>

class QWidget;

namespace k2d::display {

class PlotBuffer {
public:
    using Paint = std::function<void(device::DeviceContext&)>;

    // Paints a client of width x height pixels (96 dpi) into the buffer with `paint`. Returns the buffer.
    const QImage& render(int width, int height, const Paint& paint);
    // Renders the widget's client size and copies the buffer onto the widget (call from its paintEvent).
    void paintWidget(QWidget& widget, const Paint& paint);

    const QImage& image() const { return m_image; }

private:
    QImage m_image;
};

} // namespace k2d::display
