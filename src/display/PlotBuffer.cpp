// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/PlotBuffer.h"

#include "device/qt/PainterDC.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace k2d::display {

const QImage& PlotBuffer::render(int width, int height, const Paint& paint)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    // The buffer is kept between paints and reallocated only when the client size changes.
    if (m_image.width() != width || m_image.height() != height)
        m_image = device::screenImage(width, height);
    if (m_image.isNull())
        return m_image;
    device::PainterDC dc(m_image);
    if (paint)
        paint(dc);
    return m_image;
}

void PlotBuffer::paintWidget(QWidget& widget, const Paint& paint)
{
    render(widget.width(), widget.height(), paint);
    if (m_image.isNull())
        return;
    QPainter painter(&widget);
    painter.drawImage(0, 0, m_image);
}

} // namespace k2d::display
