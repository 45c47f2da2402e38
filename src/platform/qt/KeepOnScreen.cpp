// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/KeepOnScreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace k2d::platform {

// Pulls a form back up or left when its top-left corner lies past the work area's far edges.
QPoint keptOnScreenPosition(const QRect& frame, const QRect& workArea)
{
    QPoint position = frame.topLeft();
    // Added up by hand because QRect::bottom() and right() are one pixel less than y + height and
    // x + width.
    const int bottom = workArea.y() + workArea.height();
    const int right = workArea.x() + workArea.width();
    if (position.y() > bottom)
        position.setY(bottom - frame.height());
    if (position.x() > right)
        position.setX(right - frame.width());
    return position;
}

void keepOnScreen(QWidget* form)
{
    if (!form)
        return;
    QScreen* screen = form->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame is measured, not the client area, because move() places a window by its frame.
    const QRect frame = form->frameGeometry();
    const QPoint position = keptOnScreenPosition(frame, screen->availableGeometry());
    if (position != frame.topLeft())
        form->move(position);
}

} // namespace k2d::platform
