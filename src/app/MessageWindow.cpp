// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MessageWindow.h"

#include "app/MessageLog.h"
#include "platform/qt/CRegGeometry.h"
#include "platform/qt/KeepOnScreen.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>

#include <utility>

namespace k2d::app {

TMessageWindow::TMessageWindow(MessageLog& log) : QWidget(nullptr, Qt::Tool), m_log(&log)
{
    setObjectName("MessageWindow");
    setWindowTitle(kCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    // A tool window must not keep the program alive once the frame has gone.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(420, 260);

    m_textBox = new QPlainTextEdit(this);
    m_textBox->setReadOnly(true);
    m_textBox->setContextMenuPolicy(Qt::NoContextMenu);
    // Long lines (an engine error with its file name) wrap instead of running past the edge.
    m_textBox->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_textBox);

    for (const std::string& line : log.backlog())
        MessageLog::addWindowLine(m_lines, line);
    showAllLines();
    log.setSink(this);
}

TMessageWindow::~TMessageWindow()
{
    // Geometry of a window never shown is only its initial placement, not the user's choice.
    if (m_shownOnce)
        platform::CRegGeometry(this, {}, kSection).saveGeometry();
    if (m_log)
        m_log->releaseSink(this, std::move(m_lines));
}

void TMessageWindow::setStaysOnTop(bool onTop)
{
    if (onTop == staysOnTop())
        return;
    const bool visible = isVisible();
    // Changing the flags hides a shown window; show it again where it was.
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (visible)
        show();
}

bool TMessageWindow::staysOnTop() const
{
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void TMessageWindow::addLine(const std::string& line)
{
    const std::size_t before = m_lines.size();
    MessageLog::addWindowLine(m_lines, line);
    if (m_lines.size() <= before) {
        // The oldest lines went: rebuilding keeps the text box line for line with the list even
        // when a line holds a line break of its own.
        showAllLines();
        return;
    }
    m_textBox->appendPlainText(QString::fromStdString(line));
}

void TMessageWindow::logDestroyed()
{
    m_log = nullptr;
}

void TMessageWindow::showEvent(QShowEvent* event)
{
    // Restored once: a later show (after a change of the stay-on-top flag, say) keeps where the
    // user has put it since.
    if (!event->spontaneous() && !m_shownOnce) {
        m_shownOnce = true;
        platform::CRegGeometry(this, {}, kSection).restoreGeometry();
        platform::keepOnScreen(this);
    }
    QWidget::showEvent(event);
}

void TMessageWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}

void TMessageWindow::showAllLines()
{
    QString text;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (i > 0)
            text += QLatin1Char('\n');
        text += QString::fromStdString(m_lines[i]);
    }
    m_textBox->setPlainText(text);
    m_textBox->verticalScrollBar()->setValue(m_textBox->verticalScrollBar()->maximum());
}

} // namespace k2d::app
