// SPDX-License-Identifier: GPL-3.0-or-later
// The cycle dialog: how many cycles a paused run continues for.
#pragma once

#include "display/session/RunView.h"

#include <QDialog>

class QLineEdit;
class QToolButton;

namespace k2d::display {

class TCycleDialog : public QDialog {
    Q_OBJECT
public:
    // Offers `number` (kept within 0..32500).
    explicit TCycleDialog(int number, QWidget* parent = nullptr);

    // The number the edit stands for (see cycleNumberFromText).
    int number() const;
    // Steps the number as the up-down control does (positive = up).
    void step(int steps);
    QLineEdit* edit() const { return m_edit; }

    // "&Ok": accepts a whole number within 0..32500; anything else is refused with a message naming the
    // range, and the dialog stays open.
    void confirm();

    // Shows the dialog modally; the number is read whether or not the user confirmed.
    static CycleAnswer ask(int number, QWidget* owner);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit = nullptr;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
};

} // namespace k2d::display
