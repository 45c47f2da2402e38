// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/DesignCursors.h"

#include <QPainter>
#include <QPixmap>

namespace k2d::designer {

namespace {

// An arrow with a small square at its tip: the pointer over an arc's or a line's end point.
QCursor endPointArrow()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const QPolygon arrow({QPoint(1, 1), QPoint(1, 17), QPoint(5, 13), QPoint(9, 21), QPoint(12, 20), QPoint(8, 12),
                          QPoint(13, 12)});
    // The white outline keeps the black arrow visible on a dark background.
    painter.setPen(Qt::white);
    painter.setBrush(Qt::black);
    painter.drawPolygon(arrow);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Qt::black);
    // The square starts at x 16, clear of the arrow, whose rightmost point is at x 13.
    painter.drawRect(16, 16, 7, 7);
    painter.end();
    // The hot spot (1, 1) is the first point of the polygon, so a click lands where the tip
    // points.
    return QCursor(pixmap, 1, 1);
}

} // namespace

QCursor customCursor(int index)
{
    switch (index) {
    case 1: return QCursor(Qt::ClosedHandCursor);
    case 2: return QCursor(Qt::OpenHandCursor);
    case 3: {
        // Drawn once, on the first call, and copied from then on; that call must come after the
        // QGuiApplication exists, because a QPixmap needs it.
        static const QCursor arrow = endPointArrow();
        return arrow;
    }
    default: return QCursor(Qt::ArrowCursor);
    }
}

QCursor designCursor(DesignCursor cursor)
{
    switch (cursor) {
    case DesignCursor::SizeAll: return QCursor(Qt::SizeAllCursor);
    case DesignCursor::SizeNWSE: return QCursor(Qt::SizeFDiagCursor);
    case DesignCursor::SizeNESW: return QCursor(Qt::SizeBDiagCursor);
    case DesignCursor::EndPoint: return customCursor(3);
    // Leaves the switch for the plain arrow below, as does a value outside the enumeration.
    case DesignCursor::Default: break;
    }
    return QCursor(Qt::ArrowCursor);
}

} // namespace k2d::designer
