// SPDX-License-Identifier: GPL-3.0-or-later
// The message window: a tool window showing the numbered log lines of the program and the engine.
#pragma once

#include "app/LineSink.h"

#include <QWidget>

#include <string>
#include <vector>

class QPlainTextEdit;

namespace k2d::app {

class MessageLog;

// Top-level, without a parent (the application owns it); closing it destroys it. While it exists it
// is the log's sink; on destruction it saves its geometry and gives its lines back as the backlog.
// The frame must destroy it before the log, or the log tells it to forget the log.
class TMessageWindow : public QWidget, public LineSink {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Message Window";
    // Settings section of its "Left", "Top", "Width", "Height" (pixels).
    static constexpr const char* kSection = "MessageWindow";

    // Takes the log's backlog (trimmed as the window trims) and becomes its sink.
    explicit TMessageWindow(MessageLog& log);
    ~TMessageWindow() override;

    // Top-most when true, a normal window otherwise; a shown window stays shown.
    void setStaysOnTop(bool onTop);
    bool staysOnTop() const;

    // The lines of the text box, oldest first.
    const std::vector<std::string>& lines() const { return m_lines; }
    QPlainTextEdit* textBox() const { return m_textBox; }

    void addLine(const std::string& line) override;
    void logDestroyed() override;

signals:
    // Sent from the close event, before the window is destroyed; the frame then unchecks
    // "View Info Window".
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showAllLines();

    MessageLog* m_log;
    QPlainTextEdit* m_textBox = nullptr;
    std::vector<std::string> m_lines;
    bool m_shownOnce = false;
};

} // namespace k2d::app
