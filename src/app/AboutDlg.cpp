// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AboutDlg.h"

#include "app/MyFlash.h"
#include "app/Version.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace k2d::app {

// Builds a modal box with a picture, the version text and a default OK button that accepts the
// dialog, and centres it whenever it is shown. The layout sets the size, and showEvent uses that
// size for the position.
TAboutDlg::TAboutDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("AboutDlg");
    setWindowTitle("About Kelvor2D");
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* picture = new QLabel(this);
    picture->setObjectName("ProgramIcon");
    picture->setPixmap(QPixmap(TMyFlash::kPicture));
    picture->setAlignment(Qt::AlignCenter);
    auto* version = new QLabel(versionText(), this);
    version->setObjectName("VersionLabel");
    version->setAlignment(Qt::AlignCenter);
    auto* ok = new QPushButton("OK", this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(picture);
    layout->addWidget(version);
    layout->addWidget(ok, 0, Qt::AlignCenter);
    // The dialog keeps to its size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString TAboutDlg::versionText()
{
    return QString("Version %1.%2").arg(kVersionMajor).arg(kVersionMinor);
}

void TAboutDlg::showEvent(QShowEvent* event)
{
    // The position counts the window frame: on a 1920 by 1080 screen at the origin, a 300 by 200
    // box goes to (809, 439).
    QDialog::showEvent(event);
    // Centred on the screen, not on the frame.
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        move(screen->geometry().center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
}

} // namespace k2d::app
