// SPDX-License-Identifier: GPL-3.0-or-later
// TKelvorMessageBox: the engine's timed message box. It closes itself 3000 ms after it was made
// (result 2) unless "&Close" is pressed first (result 1), and is destroyed when it closes.
#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QPushButton;
class QTimer;

namespace k2d::bridge {

class TKelvorMessageBox : public QDialog {
    Q_OBJECT
public:
    // Results of the box: Close pressed, or timed out (also Escape and the close box).
    static constexpr int CloseResult = 1;
    static constexpr int TimeoutResult = 2;
    static constexpr int TimeoutMs = 3000;

    explicit TKelvorMessageBox(QWidget* parent = nullptr);
    ~TKelvorMessageBox() override;

    // Shows `text` as given; the box is 2 x the label's left wider than the text trimmed of spaces,
    // CR and LF at both ends (its widest line), at least wide enough for Close, at most the screen's
    // width (the text then wraps), and Close stays centred.
    void setMessage(const std::string& text);

    // Centres the box on `anchor` (a window), or on its screen's work area when null.
    void centreOn(const QWidget* anchor);

protected:
    void reject() override;

private slots:
    void CloseButtonClick();
    void Timer1Timer();

private:
    QLabel* m_label;
    QPushButton* m_closeButton;
    QTimer* m_timer;
};

} // namespace k2d::bridge
