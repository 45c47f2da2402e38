// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up picture: a borderless, top-most window the size of its picture, centred on the screen,
// with the program's version written into it. It closes itself after two seconds.
#pragma once

#include <QDialog>
#include <QPixmap>

class QTimer;

namespace k2d::app {

class TMyFlash : public QDialog {
    Q_OBJECT
public:
    static constexpr int kShowMilliseconds = 2000;
    static constexpr const char* kPicture = ":/pictures/kelvor2d-splash.png";

    explicit TMyFlash(QWidget* parent = nullptr);

    // "Version " followed by the major version, ".", the minor version, "." and the release number.
    static QString versionText();
    // Where the version text goes: its left edge 10 px plus its own width from the picture's right
    // edge, its top 80 px above the picture's bottom.
    QRect versionTextRect() const;
    const QPixmap& picture() const { return m_picture; }
    // The font of the version text: bold, 12 point.
    static QFont versionFont();
    static QColor versionColour() { return Qt::red; }

    // The picture shown modally until it closes itself.
    static void showSplash();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QPixmap m_picture;
    QTimer* m_closeTimer = nullptr;
};

} // namespace k2d::app
