// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/CycleDialog.h"

#include "display/CycleRules.h"
#include "platform/qt/KeyFilter.h"
#include "platform/qt/Prompts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace k2d::display {

// Asks for a number of cycles in an edit that can be typed in or stepped with the arrow buttons
// and the Up and Down keys. The edit's text is the only state: stepping reads it, moves the number
// and writes it back. Reading for a step or for the answer is lenient and clamps, while Ok demands
// a whole number in range and otherwise keeps the dialog open. The text rules themselves come from
// CycleRules.
TCycleDialog::TCycleDialog(int number, QWidget* parent) : QDialog(parent)
{
    setObjectName("CycleDialog");
    setWindowTitle("Start Calculation by Cycling");

    auto* label = new QLabel("Number of cycles", this);
    m_edit = new QLineEdit(QString::fromStdString(cycleText(steppedCycleNumber(number, 0))), this);
    m_edit->setObjectName("CycleEdit");
    label->setBuddy(m_edit);
    platform::installPositiveIntegerKeyFilter(m_edit);
    m_edit->installEventFilter(this); // the arrow keys step the number, as the up-down control does

    m_up = new QToolButton(this);
    m_up->setArrowType(Qt::UpArrow);
    // While the button is held down it keeps sending clicked, and each one steps the number once
    // more.
    m_up->setAutoRepeat(true);
    m_down = new QToolButton(this);
    m_down->setArrowType(Qt::DownArrow);
    m_down->setAutoRepeat(true);
    connect(m_up, &QToolButton::clicked, this, [this] { step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(-1); });

    auto* ok = new QPushButton("&Ok", this);
    // Enter in the edit therefore goes through confirm and its range check, not straight to
    // accept.
    ok->setDefault(true);
    auto* cancel = new QPushButton("&Cancel", this);
    connect(ok, &QPushButton::clicked, this, &TCycleDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    arrows->addWidget(m_up);
    arrows->addWidget(m_down);
    auto* field = new QHBoxLayout;
    field->addWidget(label);
    field->addWidget(m_edit, 1);
    field->addLayout(arrows);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(field);
    layout->addLayout(buttons);
    // Typing replaces the number offered.
    m_edit->selectAll();
    m_edit->setFocus();
}

void TCycleDialog::confirm()
{
    const std::string text = m_edit->text().toStdString();
    // This tests whether a number was found, not its value, so "0" is accepted.
    if (cycleNumberInRange(text)) {
        accept();
        return;
    }
    platform::Prompts::messageBox(cycleRangeMessage(text), windowTitle().toStdString(), platform::MB_OK | platform::MB_ICONWARNING, this);
    // With the refused text selected, the next key typed replaces it.
    m_edit->selectAll();
    m_edit->setFocus();
}

int TCycleDialog::number() const { return cycleNumberFromText(m_edit->text().toStdString()); }

void TCycleDialog::step(int steps)
{
    // Stepping starts from the lenient reading: "12abc" stepped up becomes 13, an empty edit
    // becomes 1, and 32500 stays at 32500.
    m_edit->setText(QString::fromStdString(cycleText(steppedCycleNumber(number(), steps))));
}

bool TCycleDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            step(key == Qt::Key_Up ? 1 : -1);
            // Returning true ends the key event here, so the line edit does not handle the arrow
            // as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

CycleAnswer TCycleDialog::ask(int number, QWidget* owner)
{
    TCycleDialog dialog(number, owner);
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    // After Cancel the text has not passed the range check, so the lenient reading applies:
    // "99999" comes back as 32500 with confirmed false.
    return {confirmed, dialog.number()};
}

} // namespace k2d::display
