// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/DesignIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace k2d::designer {

namespace {

// Draws the tool bar pictures in code rather than loading image files. The drawing code is passed
// as a lambda to one shared helper, which runs it on a transparent 24 by 24 pixmap and wraps the
// result in an icon, so coordinates are pixels of that square with y growing downward. Shapes
// drawn later cover earlier ones, so the order of the calls matters.
constexpr int kSize = 24;
const QColor kSilverColour(0xC0, 0xC0, 0xC0);

QIcon painted(const std::function<void(QPainter&)>& paint)
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    // Painting ends before the pixmap is copied, so the icon gets the finished picture.
    painter.end();
    return QIcon(pixmap);
}

// A small triangle, the object the symmetry icons mirror.
QPolygonF triangle(double x, double y, double sx, double sy)
{
    // The signs sx and sy choose where the legs point: (14, 10, 1, -1) gives the corners (14, 10),
    // (20, 10) and (14, 5).
    return QPolygonF({QPointF(x, y), QPointF(x + 6 * sx, y), QPointF(x, y + 5 * sy)});
}

} // namespace

QIcon toolIcon(DesignTool tool)
{
    switch (tool) {
    case DesignTool::ArcHole:
        return painted([](QPainter& p) {
            p.setPen(QPen(kSilverColour, 4));
            p.drawEllipse(QRectF(4, 4, 16, 16));
            p.setPen(QPen(Qt::red, 1.5));
            p.drawArc(QRectF(6, 6, 12, 12), 0, 360 * 16);
        });
    case DesignTool::ArcDisc:
        return painted([](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(kSilverColour);
            // Angles are sixteenths of a degree: from 12 o'clock 270 degrees counter-clockwise,
            // leaving the upper right quarter open.
            p.drawPie(QRectF(3, 3, 18, 18), 90 * 16, 270 * 16);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(Qt::red, 1.5));
            p.drawArc(QRectF(3, 3, 18, 18), 90 * 16, 270 * 16);
        });
    case DesignTool::Edge:
        return painted([](QPainter& p) {
            p.fillRect(QRectF(3, 11, 18, 6), kSilverColour);
            p.setPen(QPen(QColor(0, 128, 0), 2));
            p.drawLine(QPointF(3, 11), QPointF(21, 11));
        });
    case DesignTool::Fracture:
        return painted([](QPainter& p) {
            p.setPen(QPen(Qt::blue, 2));
            p.drawLine(QPointF(4, 20), QPointF(20, 4));
            p.setPen(QPen(Qt::black, 1));
            // Five ticks cross the line at right angles, at (4, 20), (8, 16) and so on up to (20,
            // 4).
            for (int i = 0; i <= 4; ++i) {
                const double x = 4 + 4 * i;
                const double y = 20 - 4 * i;
                p.drawLine(QPointF(x - 2, y - 2), QPointF(x + 2, y + 2));
            }
        });
    case DesignTool::None: break;
    }
    return QIcon();
}

QIcon symmetryIcon(int code)
{
    return painted([code](QPainter& p) {
        QPen dotted(QColor(0x80, 0x80, 0x80), 1, Qt::DotLine);
        p.setPen(dotted);
        // Code 3 draws both lines but only the image through the centre; code 4 adds all three
        // images.
        const bool vertical = code == 1 || code == 3 || code == 4;
        const bool horizontal = code == 2 || code == 3 || code == 4;
        if (vertical)
            p.drawLine(QPointF(12, 1), QPointF(12, 23));
        if (horizontal)
            p.drawLine(QPointF(1, 12), QPointF(23, 12));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::red);
        p.drawPolygon(triangle(14, 10, 1, -1)); // the object, above right
        p.setBrush(Qt::black);
        if (code == 1 || code == 4)
            p.drawPolygon(triangle(10, 10, -1, -1));
        if (code == 2 || code == 4)
            p.drawPolygon(triangle(14, 14, 1, 1));
        if (code == 3 || code == 4)
            p.drawPolygon(triangle(10, 14, -1, 1));
    });
}

QIcon colourIcon()
{
    return painted([](QPainter& p) {
        const QColor colours[] = {Qt::red, QColor(0, 128, 0), Qt::blue, Qt::yellow};
        // i % 2 is the column and i / 2 the row: i = 2, blue, starts at (3, 12).
        for (int i = 0; i < 4; ++i)
            p.fillRect(QRectF(3 + (i % 2) * 9, 3 + (i / 2) * 9, 9, 9), colours[i]);
        p.setPen(Qt::black);
        p.drawRect(QRectF(3, 3, 18, 18));
    });
}

} // namespace k2d::designer
