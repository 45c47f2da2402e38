// SPDX-License-Identifier: GPL-3.0-or-later
// Where a design dialog with a remembered position opens: where the user last left it, or, while no
// position is remembered, centred on its owner. Only a place that was remembered or that the user
// moved the dialog to is written back, so a dialog that was never shown, or shown where the program
// put it, leaves the settings as they were.
#pragma once

#include <QPoint>

#include <string>

class QDialog;

namespace k2d::designer {

class DialogPlacement {
public:
    DialogPlacement(QDialog* dialog, std::string section) : m_dialog(dialog), m_section(std::move(section)) {}
    // From the dialog's first show event on (the dialog has centred itself on its owner by then).
    void restore();
    // From the dialog's destructor.
    void save() const;

private:
    QDialog* m_dialog;
    std::string m_section;
    bool m_shown = false;
    bool m_remembered = false;
    QPoint m_placed;
};

} // namespace k2d::designer
