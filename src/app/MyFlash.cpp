// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MyFlash.h"

#include "app/Version.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace k2d::app {

// Shows a picture with the version text drawn over it and ends by itself. The constructor sizes
// the window from the picture and prepares a single-shot timer; showEvent() centres the window and
// starts the timer, whose timeout calls accept() and so ends the exec() in showSplash().
// paintEvent() places the text with versionTextRect(), which measures the same string in the same
// font.
TMyFlash::TMyFlash(QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_picture(kPicture)
{
    setObjectName("MyFlash");
    setWindowTitle("Kelvor2D");
    setModal(true);
    // Without the picture (a build without its resources) the window still shows the version.
    setFixedSize(m_picture.isNull() ? QSize(480, 300) : m_picture.size());
    m_closeTimer = new QTimer(this);
    m_closeTimer->setSingleShot(true);
    m_closeTimer->setInterval(kShowMilliseconds);
    connect(m_closeTimer, &QTimer::timeout, this, &QDialog::accept);
}

QString TMyFlash::versionText()
{
    return QString("Version %1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRelease);
}

QFont TMyFlash::versionFont()
{
    QFont font;
    font.setPointSize(12);
    font.setBold(true);
    return font;
}

QRect TMyFlash::versionTextRect() const
{
    const QFontMetrics metrics(versionFont(), const_cast<TMyFlash*>(this));
    const QString text = versionText();
    const int width = metrics.horizontalAdvance(text);
    // In a 480 by 300 window with text 100 px wide, the left edge is 480 - 110 = 370 and the top
    // 300 - 80 = 220, which leaves 10 px free on the right.
    return QRect(this->width() - (10 + width), height() - 80, width, metrics.height());
}

void TMyFlash::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_picture.isNull())
        painter.fillRect(rect(), QColor(160, 140, 115));
    else
        painter.drawPixmap(rect(), m_picture); // stretched over the whole window
    // Text only, no box behind it: the picture shows through.
    painter.setFont(versionFont());
    painter.setPen(versionColour());
    painter.drawText(versionTextRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, versionText());
}

void TMyFlash::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    // Started here rather than in the constructor, so that the time counts from the show; another
    // show starts it afresh.
    m_closeTimer->start();
}

void TMyFlash::showSplash()
{
    TMyFlash splash;
    splash.exec();
}

} // namespace k2d::app
