// SPDX-License-Identifier: GPL-3.0-or-later
// The legend move: a left-button press on the legend (while it is shown) starts a drag, the box
// follows the mouse and the window is repainted when the button is released. Installed as an event
// filter on the display window, so it sees the mouse before the window's own tools.
#pragma once

#include "plot/ResultPlot.h"

#include <QObject>
#include <QPoint>

#include <functional>

class QWidget;

namespace k2d::display {

class LegendDrag : public QObject {
    Q_OBJECT
public:
    LegendDrag(plot::ResultPlot& plot, QWidget& window);

    bool dragging() const { return m_dragging; }
    // The steps of a drag in client pixels; press returns whether it started one.
    bool press(QPoint at);
    void move(QPoint at);
    void release(QPoint at);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    plot::ResultPlot& m_plot;
    QWidget& m_window;
    bool m_dragging = false;
    QPoint m_last;
};

} // namespace k2d::display
