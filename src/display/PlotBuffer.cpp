#include "display/PlotBuffer.h"

#include "platform/qt/PainterDC.h"

#include <QPainter>
#include <QWidget>

namespace k2d::display {

const QImage& PlotBuffer::render(int width, int height, platform::COLORREF background, const platform::Rect& plot,
                                 const Paint& paint)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    // The buffer is kept between paints and reallocated only when the client size changes.
    if (m_image.width() != width || m_image.height() != height)
        m_image = QImage(width, height, QImage::Format_RGB32);
    if (m_image.isNull())
        return m_image;
    m_image.setDotsPerMeterX(3780); // 96 dpi
    m_image.setDotsPerMeterY(3780);
    platform::PainterDC dc(m_image);
    dc.fillRect(platform::Rect{0, 0, width, height}, background);
    if (plot.width() != 0 && plot.height() != 0)
        dc.fillRect(plot, platform::rgb(255, 255, 255));
    if (paint)
        paint(dc);
    return m_image;
}

void PlotBuffer::paintWidget(QWidget& widget, platform::COLORREF background, const platform::Rect& plot,
                             const Paint& paint)
{
    render(widget.width(), widget.height(), background, plot, paint);
    if (m_image.isNull())
        return;
    QPainter painter(&widget);
    painter.drawImage(0, 0, m_image);
}

} // namespace k2d::display
