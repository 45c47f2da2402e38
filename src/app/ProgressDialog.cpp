// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ProgressDialog.h"

#include "platform/qt/CRegGeometry.h"
#include "platform/qt/KeepOnScreen.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>

namespace k2d::app {

namespace {

// Shows two bars running from 0 to 100 in a frameless window that the mouse handlers move
// themselves, since there is no title bar to drag. setBar() and barValue() both find their bar
// through barWidget(), which gives null for an unknown number. The position is restored at each
// show the program asks for and saved when the dialog is hidden by its button, closed or
// destroyed; m_shownOnce keeps a dialog that was never shown from saving its initial placement on
// close or destruction.
QProgressBar* verticalBar(QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    bar->setOrientation(Qt::Vertical);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    bar->setMinimumHeight(120);
    return bar;
}

} // namespace

TProgressDialog::TProgressDialog()
    : QFrame(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName("ProgressDialog");
    setWindowTitle("Progress");
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    setCursor(Qt::SizeAllCursor);

    m_simulating = verticalBar(this);
    m_plotting = verticalBar(this);
    auto* simulatingLabel = new QLabel("Simulating", this);
    auto* plottingLabel = new QLabel("Plotting", this);
    m_closeButton = new QPushButton("&Close", this);
    // Without this the button would inherit the move cursor set on the dialog.
    m_closeButton->setCursor(Qt::ArrowCursor);
    connect(m_closeButton, &QPushButton::clicked, this, &TProgressDialog::CloseButtonClick);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setHorizontalSpacing(16);
    layout->addWidget(m_simulating, 0, 0, Qt::AlignHCenter);
    layout->addWidget(m_plotting, 0, 1, Qt::AlignHCenter);
    layout->addWidget(simulatingLabel, 1, 0, Qt::AlignHCenter);
    layout->addWidget(plottingLabel, 1, 1, Qt::AlignHCenter);
    layout->addWidget(m_closeButton, 2, 0, 1, 2, Qt::AlignHCenter);
    resize(sizeHint());
}

TProgressDialog::~TProgressDialog()
{
    if (m_shownOnce)
        savePosition();
}

void TProgressDialog::setBar(int bar, int value)
{
    // QProgressBar ignores a value outside its range, so without the clamp 130 would leave the bar
    // where it was instead of filling it.
    if (QProgressBar* target = barWidget(bar))
        target->setValue(std::clamp(value, 0, 100));
}

int TProgressDialog::barValue(int bar) const
{
    const QProgressBar* target = barWidget(bar);
    return target ? target->value() : -1;
}

void TProgressDialog::showEvent(QShowEvent* event)
{
    // Spontaneous shows come from the window system, such as after un-minimising, and must not
    // move the dialog.
    if (!event->spontaneous()) {
        m_shownOnce = true;
        platform::CRegGeometry(this, {}, kSection).restorePosition();
        platform::keepOnScreen(this);
    }
    QFrame::showEvent(event);
}

void TProgressDialog::closeEvent(QCloseEvent* event)
{
    if (m_shownOnce)
        savePosition();
    QFrame::closeEvent(event);
}

void TProgressDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        // Pressed at (500, 300) with the dialog at (420, 260), the offset is (80, 40); a move to
        // (510, 305) then puts the dialog at (430, 265).
        m_dragOffset = event->globalPosition().toPoint() - pos();
        event->accept();
        return;
    }
    QFrame::mousePressEvent(event);
}

void TProgressDialog::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        event->accept();
        return;
    }
    QFrame::mouseMoveEvent(event);
}

void TProgressDialog::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing another button leaves a left-button drag running.
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    event->accept();
    emit frameToFrontRequested();
}

void TProgressDialog::CloseButtonClick()
{
    // Hidden, not closed: closing would destroy the dialog through WA_DeleteOnClose. The position
    // saved below is what the next show restores.
    hide();
    emit progressStatusUnchecked();
    savePosition();
}

void TProgressDialog::savePosition()
{
    platform::CRegGeometry(this, {}, kSection).savePosition();
}

QProgressBar* TProgressDialog::barWidget(int bar) const
{
    if (bar == kSimulatingBar)
        return m_simulating;
    if (bar == kPlottingBar)
        return m_plotting;
    return nullptr;
}

} // namespace k2d::app
