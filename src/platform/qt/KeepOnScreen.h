// SPDX-License-Identifier: GPL-3.0-or-later
// Brings back a form that a larger or other screen left below or right of the work area.
#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

namespace k2d::platform {

// The top-left for a form whose frame is `frame` (pixels): a top below the work area's bottom
// edge becomes bottom edge - frame height, a left beyond its right edge becomes right edge -
// frame width; otherwise unchanged. Edges are workArea.y() + height and workArea.x() + width.
QPoint keptOnScreenPosition(const QRect& frame, const QRect& workArea);

// Moves the form by keptOnScreenPosition against the available geometry (work area) of its
// screen. Does nothing for a null form or when no screen is known.
void keepOnScreen(QWidget* form);

} // namespace k2d::platform
