// SPDX-License-Identifier: GPL-3.0-or-later
#include "bridge/StatusMessageForm.h"

#include "bridge/BridgeSettings.h"
#include "bridge/Sabrel.h"
#include "platform/qt/KeepOnScreen.h"

#include <QCloseEvent>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QScreen>

#include <climits>

namespace k2d::bridge {

namespace {

// Builds a small fixed-size status window, restores its place from the settings and keeps a shared
// pointer to the live form. The constructor reads the stored position and sets _StatusMessageForm;
// the first show centres the window if no position was stored and then keeps it on the screen.
// Closing saves the position and clears the pointer, and the destructor clears it too for a form
// that goes without being closed.
constexpr const char* PositionSection = "MessageBox";
constexpr const char* LeftKey = "Left";
constexpr const char* TopKey = "Top";
constexpr int ClientWidth = 391;
constexpr int ClientHeight = 30;
// Marks a key that is missing or unreadable.
constexpr int NoPosition = INT_MIN;

} // namespace

TStatusMessageForm::TStatusMessageForm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
    , m_label(new QLabel(this))
{
    setObjectName(QStringLiteral("StatusMessageForm"));
    // The form deletes itself once closed, so it must be created with new, and a plain pointer to
    // it must not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(ClientWidth, ClientHeight);

    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::ToolTipBase));
    setPalette(colours);
    setAutoFillBackground(true);

    m_label->setObjectName(QStringLiteral("MsgLabel"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->move(8, 7);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(13);
    m_label->setFont(font);
    // The active caption colour is the highlight of the window palette here.
    QPalette labelColours = m_label->palette();
    labelColours.setColor(QPalette::WindowText, colours.color(QPalette::Active, QPalette::Highlight));
    m_label->setPalette(labelColours);

    const int left = readIniInteger(PositionSection, LeftKey, NoPosition);
    const int top = readIniInteger(PositionSection, TopKey, NoPosition);
    // Both keys must be readable: with Left stored and Top missing, the window is centred instead.
    m_hasStoredPosition = left != NoPosition && top != NoPosition;
    if (m_hasStoredPosition)
        move(left, top);

    _StatusMessageForm = static_cast<QWidget*>(this);
}

TStatusMessageForm::~TStatusMessageForm()
{
    // A newer form may have taken over the pointer, so it is cleared only while it still names
    // this one.
    if (_StatusMessageForm == static_cast<QWidget*>(this))
        _StatusMessageForm = nullptr;
}

void TStatusMessageForm::setStatus(const QString& text, const QString& caption)
{
    m_label->setText(text);
    // No layout sizes the label; without this a longer text would be cut at the old width.
    m_label->adjustSize();
    setWindowTitle(caption);
}

void TStatusMessageForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_placed)
        return;
    m_placed = true;
    // The frame is known only now that the window exists.
    if (!m_hasStoredPosition) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            // The frame geometry includes the title bar, and move() places the frame's corner, so
            // the whole window ends up centred.
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    platform::keepOnScreen(this);
}

void TStatusMessageForm::closeEvent(QCloseEvent* event)
{
    writeIniInteger(PositionSection, LeftKey, x());
    writeIniInteger(PositionSection, TopKey, y());
    // Gone at once for the exports, although Qt deletes the widget a moment later.
    if (_StatusMessageForm == static_cast<QWidget*>(this))
        _StatusMessageForm = nullptr;
    QWidget::closeEvent(event);
}

} // namespace k2d::bridge
