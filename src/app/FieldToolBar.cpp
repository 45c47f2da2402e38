// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FieldToolBar.h"

#include "display/WorkingWnd.h"

#include <QAction>
#include <QActionGroup>
#include <QMainWindow>
#include <QSignalBlocker>
#include <QToolBar>

namespace k2d::app {

using namespace k2d::plot;

namespace {

// Builds the toolbar of field buttons and keeps it in step with the display form bound to it. A
// click goes to the form's fieldCommands(), whose buttonsChanged signal runs refresh(), which
// copies the enabled and pressed states back to the actions. The last displacement and stress
// choices outlive a form: the constructor reads them from the settings, bind() presses them on the
// new form, refresh() updates them and saveSettings() writes them.
struct ButtonInfo {
    int field;
    const char* text;
    const char* hint;
    int group; // 0 stress, 1 displacement, 2 conductivity
};

// field is the index into m_fields and group the index into the constructor's three action groups,
// so both must stay within those arrays.
constexpr ButtonInfo kButtons[] = {
    {kTotalDisplacement, "Dto", "Total Displacement", 1}, {kDisplacementX, "Dx", "X - Displacement", 1},
    {kDisplacementY, "Dy", "Y - Displacement", 1},        {kMajorStress, "S1", "Major Stress", 0},
    {kMinorStress, "S3", "Minor Stress", 0},              {kTotalFos, "FS", "Total FOS", 0},
    {kShearFos, "FSs", "Shear FOS", 0},                   {kTensileFos, "FSt", "Tensile FOS", 0},
    {kConductivityX, "Cx", "Conductivity X", 2},          {kConductivityY, "Cy", "Conductivity Y", 2},
    {kConductivityR, "Cr", "Conductivity Radial", 2},     {kConductivityS, "C\u03b8", "Conductivity Tangential", 2},
};

// Bits of "ViewStressImage".
int stressBit(int field)
{
    // The values are separate bits, so a stored number may name several fields; 0 matches none of
    // them.
    switch (field) {
    case kMajorStress: return 1;
    case kMinorStress: return 2;
    case kShearFos: return 4;
    case kTensileFos: return 8;
    case kTotalFos: return 16;
    default: return 0;
    }
}

} // namespace

FieldToolBar::FieldToolBar(QMainWindow& frame) : QObject(&frame), m_dx(kViewDispDX.read()), m_stress(kViewStressImage.read())
{
    m_toolBar = frame.addToolBar("Fields");
    m_toolBar->setObjectName("ToolBar6");
    m_image = m_toolBar->addAction("Image");
    m_image->setObjectName("ImageSpeedButton");
    m_image->setCheckable(true);
    m_contours = m_toolBar->addAction("Contours");
    m_contours->setObjectName("ContourSpeedButton");
    m_contours->setCheckable(true);
    m_toolBar->addSeparator();
    // An action group is exclusive by default, so checking a stress button releases other stress
    // buttons but leaves the displacement ones alone.
    QActionGroup* groups[3] = {new QActionGroup(this), new QActionGroup(this), new QActionGroup(this)};
    for (const ButtonInfo& b : kButtons) {
        QAction* a = m_toolBar->addAction(QString::fromUtf8(b.text));
        a->setToolTip(b.hint);
        a->setStatusTip(b.hint);
        a->setCheckable(true);
        groups[b.group]->addAction(a);
        m_fields[std::size_t(b.field)] = a;
        const int field = b.field;
        // triggered comes from a user's action and not from setChecked(), so refresh() does not
        // send commands back to the form. Without a bound form a click does nothing.
        connect(a, &QAction::triggered, this, [this, field] {
            if (m_form)
                m_form->fieldCommands().DispDXSpeedButtonClick(field);
        });
    }
    m_fields[kMajorStress]->setObjectName("MajorStressSpeedButton");
    m_fields[kMinorStress]->setObjectName("MinorStressSpeedButton");
    m_fields[kDisplacementX]->setObjectName("DispDXSpeedButton");
    connect(m_image, &QAction::triggered, this, [this](bool on) {
        if (m_form)
            m_form->fieldCommands().Image1Click(on);
    });
    connect(m_contours, &QAction::triggered, this, [this](bool on) {
        if (m_form)
            m_form->fieldCommands().Contours1Click(on);
    });
    m_toolBar->setVisible(false);
    refresh();
}

QAction* FieldToolBar::fieldButton(int field) const
{
    return field >= 0 && field < int(m_fields.size()) ? m_fields[std::size_t(field)] : nullptr;
}

void FieldToolBar::bind(display::TDrawForm* form)
{
    // Without this the former form would go on refreshing the bar, and binding the same form again
    // would connect it twice.
    if (m_form)
        disconnect(&m_form->fieldCommands(), nullptr, this, nullptr);
    m_form = form;
    m_toolBar->setVisible(form != nullptr);
    if (form) {
        FieldButtons& b = form->plot().fieldDriver().buttons();
        // The saved choices are pressed before buttonsChanged is connected below, so that
        // connection cannot run refresh() and overwrite m_stress halfway.
        b.press(m_dx ? kDisplacementX : kDisplacementY);
        // The first match in this order wins: a stored 20 (4 + 16) presses kShearFos and not
        // kTotalFos.
        for (int field : {kMajorStress, kMinorStress, kShearFos, kTensileFos, kTotalFos})
            if (m_stress & stressBit(field)) {
                b.press(field);
                break;
            }
        connect(&form->fieldCommands(), &display::FieldCommands::buttonsChanged, this, &FieldToolBar::refresh);
    }
    refresh();
}

void FieldToolBar::refresh()
{
    const bool bound = !m_form.isNull();
    auto set = [](QAction* a, bool enabled, bool down) {
        // Holds back the action's signals until the lambda returns, so copying the form's state is
        // not announced as a change.
        const QSignalBlocker block(a);
        a->setEnabled(enabled);
        a->setChecked(down);
    };
    set(m_image, bound, bound && m_form->fieldCommands().imageButton().down);
    set(m_contours, bound, bound && m_form->fieldCommands().contourButton().down);
    for (std::size_t k = 0; k < m_fields.size(); ++k)
        if (QAction* a = m_fields[k]) {
            // With no form bound, each button gets the default state of FieldButtonState.
            const display::FieldButtonState s = bound ? m_form->fieldCommands().fieldButton(int(k)) : display::FieldButtonState{};
            set(a, s.enabled, s.down);
        }
    // Skipped when unbound, so the last choices survive for the next form and for saveSettings().
    if (bound) {
        const FieldButtons& b = m_form->plot().fieldDriver().buttons();
        m_dx = !b.dy;
        // Stores a single bit even if the setting held several, and falls back to 1, the major
        // stress, when no stress button is down.
        m_stress = b.major ? 1 : b.minor ? 2 : b.shearFos ? 4 : b.tensileFos ? 8 : b.totalFos ? 16 : 1;
    }
}

// Writes what the last bound refresh() remembered, so it needs no form.
void FieldToolBar::saveSettings() const
{
    kViewDispDX.write(m_dx);
    kViewStressImage.write(m_stress);
}

} // namespace k2d::app
