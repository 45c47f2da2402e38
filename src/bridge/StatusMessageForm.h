// SPDX-License-Identifier: GPL-3.0-or-later
// TStatusMessageForm: the engine's small status window. Top-most tool window; it keeps its size,
// opens where the user last left it and is destroyed when the user closes it.
#pragma once

#include <QWidget>

class QLabel;

namespace k2d::bridge {

class TStatusMessageForm : public QWidget {
    Q_OBJECT
public:
    explicit TStatusMessageForm(QWidget* parent = nullptr);
    ~TStatusMessageForm() override;

    // Sets the label and the caption; the window keeps its size.
    void setStatus(const QString& text, const QString& caption);

protected:
    // First shown: the design position when none is stored, and never off the screen.
    void showEvent(QShowEvent* event) override;
    // The user closed it: keep its place for the next one.
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_label;
    bool m_hasStoredPosition = false;
    bool m_placed = false;
};

} // namespace k2d::bridge
