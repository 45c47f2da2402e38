// SPDX-License-Identifier: GPL-3.0-or-later
#include "bridge/KelvorMessageBox.h"

#include "bridge/Sabrel.h"
#include "bridge/TrimText.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QTimer>

#include <algorithm>

namespace k2d::bridge {

namespace {

// Pixel sizes for a box with one line of text; setMessage() replaces the width and adds height for
// further lines.
constexpr int ClientWidth = 565;
constexpr int ClientHeight = 108;
constexpr int LabelLeft = 24;
constexpr int LabelTop = 24;
constexpr int ButtonTop = 64;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;

// Widest line of the text; a single-line text is measured as a whole.
int widestLine(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    return widest;
}

// Null falls back to the primary screen. Without any screen the rectangle is empty, which both
// callers check for.
QRect workAreaOf(const QWidget* widget)
{
    const QScreen* screen = widget ? widget->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

TKelvorMessageBox::TKelvorMessageBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
    , m_label(new QLabel(this))
    , m_closeButton(new QPushButton(QStringLiteral("&Close"), this))
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("KelvorMessageBox"));
    setWindowTitle(QStringLiteral("Kelvor Message"));
    // Beside the program's windows, never blocking them: the engine's caller waits, not the user.
    setModal(false);
    setWindowModality(Qt::NonModal);
    setFixedSize(ClientWidth, ClientHeight);

    m_label->setObjectName(QStringLiteral("MsgLabel"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label->move(LabelLeft, LabelTop);

    m_closeButton->setObjectName(QStringLiteral("CloseButton"));
    m_closeButton->setGeometry(240, ButtonTop, ButtonWidth, ButtonHeight);
    m_closeButton->setDefault(true);
    connect(m_closeButton, &QPushButton::clicked, this, &TKelvorMessageBox::CloseButtonClick);

    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setSingleShot(true);
    m_timer->setInterval(TimeoutMs);
    connect(m_timer, &QTimer::timeout, this, &TKelvorMessageBox::Timer1Timer);
    // The timer runs from construction and setMessage() does not restart it: text put into an open
    // box after 2000 ms shows for about 1000 ms.
    m_timer->start();

    // Destroyed on closing, so the next message gets a fresh box and a fresh timer.
    connect(this, &QDialog::finished, this, [this] {
        // Cleared at once because the object outlives this handler until the event loop deletes
        // it; otherwise a message arriving in between would go into a closed box.
        if (_KelvorMessageBox == static_cast<QWidget*>(this))
            _KelvorMessageBox = nullptr;
        // A direct delete would destroy the box while its own done() is still emitting finished.
        deleteLater();
    });
    // Stored as QWidget* because readers cast the void* back to that type first; both casts must
    // name the same class.
    _KelvorMessageBox = static_cast<QWidget*>(this);
}

TKelvorMessageBox::~TKelvorMessageBox()
{
    // Covers a box deleted without finishing, as when the application or library goes away.
    if (_KelvorMessageBox == static_cast<QWidget*>(this))
        _KelvorMessageBox = nullptr;
}

void TKelvorMessageBox::setMessage(const std::string& text)
{
    // The trimmed copy only serves for measuring; the label gets the untrimmed text.
    std::string trimmed = text;
    TrimString(trimmed, " \r\n");
    const QFontMetrics metrics(m_label->font());
    const int textWidth = widestLine(metrics, QString::fromUtf8(trimmed.data(), static_cast<qsizetype>(trimmed.size())));

    // A very short text would leave Close hanging over the edges; a very long one would leave the screen.
    int boxWidth = std::max(2 * LabelLeft + textWidth, 2 * LabelLeft + ButtonWidth);
    // A box without a parent is limited by the primary screen, wherever centreOn() puts it later.
    const QRect workArea = workAreaOf(parentWidget());
    const bool wrap = workArea.width() > 0 && boxWidth > workArea.width();
    if (wrap)
        boxWidth = workArea.width();

    m_label->setWordWrap(wrap);
    m_label->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    // Text 300 wide gives a box of 348 and a label of 300; text 10 wide gives 123, the minimum
    // that Close needs.
    const int labelWidth = boxWidth - 2 * LabelLeft;
    const int labelHeight = wrap ? m_label->heightForWidth(labelWidth) : m_label->sizeHint().height();
    m_label->setGeometry(LabelLeft, LabelTop, labelWidth, labelHeight);

    // Further lines push Close down instead of running under it.
    const int extra = std::max(0, labelHeight - metrics.height());
    // With a label 48 high and a font height of 16, extra is 32: the box becomes 140 high and
    // Close moves to 96.
    setFixedSize(boxWidth, ClientHeight + extra);
    m_closeButton->move((boxWidth - ButtonWidth) / 2, ButtonTop + extra);
}

void TKelvorMessageBox::centreOn(const QWidget* anchor)
{
    const QRect area = anchor ? anchor->frameGeometry() : workAreaOf(this);
    // With no usable area the box keeps its position.
    if (area.isEmpty())
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(area.center());
    move(frame.topLeft());
}

void TKelvorMessageBox::reject()
{
    // QDialog's own reject() would finish with 0, which is neither of the box's results.
    done(TimeoutResult);
}

void TKelvorMessageBox::CloseButtonClick()
{
    done(CloseResult);
}

void TKelvorMessageBox::Timer1Timer()
{
    done(TimeoutResult);
}

} // namespace k2d::bridge
