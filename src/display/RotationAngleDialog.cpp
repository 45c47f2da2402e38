// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/RotationAngleDialog.h"

#include "platform/qt/CRegGeometry.h"
#include "platform/qt/KeyFilter.h"
#include "platform/qt/Prompts.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace k2d::display {

namespace {

// Saving and restoring must use the same section, or the dialog would not find its last position.
constexpr const char* kPositionSection = "RotationAngleDialog";

} // namespace

TRotationAngleDialog::TRotationAngleDialog(const RotationChoice& choice, QWidget* parent) : QDialog(parent)
{
    setObjectName("RotationAngleDialog");
    setWindowTitle("Rotation Angle Dialog");

    const RotationTexts texts = rotationDialogTexts(choice);
    // The edits belong to the dialog as their parent. The filter acts while typing; the text as a
    // whole is checked only on OK.
    const auto makeEdit = [this](const std::string& text, const char* name) {
        auto* edit = new QLineEdit(QString::fromStdString(text), this);
        edit->setObjectName(name);
        platform::installFloatNumberKeyFilter(edit);
        return edit;
    };
    m_angle = makeEdit(texts.angle, "AngleEdit");
    m_originX = makeEdit(texts.originX, "OriginXEdit");
    m_originY = makeEdit(texts.originY, "OriginYEdit");
    m_project = new QCheckBox("Project Displacement components with new Angle", this);
    m_project->setObjectName("ProjectCheckBox");
    m_project->setChecked(texts.projectDisplacements);

    auto* ok = new QPushButton("OK", this);
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    m_helpButton = new QPushButton("&Help", this);
    connect(ok, &QPushButton::clicked, this, &TRotationAngleDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The handler is looked up at the click, so it can be set after construction; without one the
    // button does nothing.
    connect(m_helpButton, &QPushButton::clicked, this, [this] {
        if (m_help)
            m_help();
    });

    auto* fields = new QFormLayout;
    fields->addRow("Rotation Angle (Degrees):", m_angle);
    fields->addRow("Origin X:", m_originX);
    fields->addRow("Origin Y:", m_originY);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(m_helpButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(m_project);
    layout->addLayout(buttons);
}

// Saving here covers OK, Cancel and the closed window alike; the dialog part of the object still
// exists at this point.
TRotationAngleDialog::~TRotationAngleDialog()
{
    platform::CRegGeometry(this, {}, kPositionSection).savePosition();
}

RotationTexts TRotationAngleDialog::texts() const
{
    return {m_angle->text().toStdString(), m_originX->text().toStdString(), m_originY->text().toStdString(),
            m_project->isChecked()};
}

RotationReadBack TRotationAngleDialog::readBack() const { return readRotationDialog(texts()); }

// Returning without calling the base keeps the dialog open with the typed texts, so the user can
// correct the bad one.
void TRotationAngleDialog::accept()
{
    const RotationReadBack back = readBack();
    if (!back.ok) {
        platform::Prompts::showMessage(back.error, this);
        return;
    }
    QDialog::accept();
}

void TRotationAngleDialog::showEvent(QShowEvent* event)
{
    // Restores on the first show only, so a dialog hidden and shown again stays where the user
    // moved it. It comes before the base handler, which places a dialog that has not been moved
    // yet.
    if (!m_positionRestored) {
        m_positionRestored = true;
        platform::CRegGeometry(this, {}, kPositionSection).restorePosition();
    }
    QDialog::showEvent(event);
}

std::optional<RotationChoice> TRotationAngleDialog::ask(const RotationChoice& choice, QWidget* owner,
                                                        std::function<void()> help)
{
    TRotationAngleDialog dialog(choice, owner);
    dialog.setHelpHandler(std::move(help));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The ok flag needs no test: exec returns Accepted only after accept has read these same texts
    // successfully. The choice is taken before the local dialog is destroyed.
    return dialog.readBack().choice;
}

} // namespace k2d::display
