// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/DialogPlacement.h"

#include "platform/Settings.h"
#include "platform/qt/CRegGeometry.h"

#include <QDialog>

namespace k2d::designer {

// Carries a dialog's position over through the settings. restore() acts once and notes the
// resulting corner; save() compares with it, so restoring before the dialog is centred would make
// the centring look like a user's move.
void DialogPlacement::restore()
{
    if (m_shown)
        return;
    m_shown = true;
    m_remembered = !platform::settings::readString(m_section, "Left", "").empty();
    if (m_remembered)
        platform::CRegGeometry(m_dialog, {}, m_section).restorePosition();
    m_placed = m_dialog->geometry().topLeft();
}

void DialogPlacement::save() const
{
    if (m_shown && (m_remembered || m_dialog->geometry().topLeft() != m_placed))
        platform::CRegGeometry(m_dialog, {}, m_section).savePosition();
}

} // namespace k2d::designer
