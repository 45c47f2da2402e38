// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/LegendDrag.h"

#include <QMouseEvent>
#include <QWidget>

namespace k2d::display {

// Lets the user drag the legend box with the left mouse button. The event filter turns mouse
// events into press, move and release, and consumes those that belong to a drag; others go on to
// the window. The window owns this object, while the plot is held by reference and must outlive
// it.
LegendDrag::LegendDrag(plot::ResultPlot& plot, QWidget& window) : QObject(&window), m_plot(plot), m_window(window)
{
    window.installEventFilter(this);
}

bool LegendDrag::press(QPoint at)
{
    // Right and bottom are exclusive: with left 10 and right 110, x = 109 hits and 110 misses.
    const device::Rect r = m_plot.legend().LegendRect;
    if (!m_plot.showLegend() || at.x() < r.left || at.x() >= r.right || at.y() < r.top || at.y() >= r.bottom)
        return false;
    m_dragging = true;
    m_last = at;
    m_window.setCursor(Qt::SizeAllCursor);
    return true;
}

void LegendDrag::move(QPoint at)
{
    if (!m_dragging)
        return;
    // Shifts by the distance since the last event, so m_last must advance each time.
    plot::moveLegend(m_plot.legend(), at.x() - m_last.x(), at.y() - m_last.y());
    m_last = at;
    m_window.update(); // the box follows the mouse
}

void LegendDrag::release(QPoint at)
{
    if (!m_dragging)
        return;
    // Applies the last stretch up to the release point.
    move(at);
    m_dragging = false;
    m_window.unsetCursor();
    m_window.update();
}

bool LegendDrag::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_window)
        return false;
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (!mouse)
        return false;
    const QPoint at = mouse->position().toPoint();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return mouse->button() == Qt::LeftButton && press(at);
    case QEvent::MouseMove:
        if (!m_dragging)
            return false;
        move(at);
        return true;
    case QEvent::MouseButtonRelease:
        if (!m_dragging || mouse->button() != Qt::LeftButton)
            return false;
        release(at);
        return true;
    default:
        return false;
    }
}

} // namespace k2d::display
