// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/ModelPropertyDlg.h"

#include "designer/DesignDialogRunner.h"
#include "designer/DialogPlacement.h"
#include "designer/UpDown.h"
#include "model/ModelKinds.h"
#include "records/ResultCapacities.h"
#include "platform/HelpTopics.h"
#include "platform/HelpViewer.h"
#include "platform/qt/KeyFilter.h"
#include "platform/qt/Prompts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace k2d::designer {

namespace {

// Builds and runs the dialogs that edit one object of the model: a form for its geometry, which
// opens either an edge stress dialog or a fracture material dialog above itself. Data travels by
// copy: ask gives the object and the fracture sets to the form, the form passes them to the nested
// dialog, and each level takes results back only after OK. Helper functions supply the texts shown
// and check what was typed. Each accept reads into a copy and commits it only when no error comes
// back.
constexpr const char* kEdgePositionSection = "EdgeDlg";

QString q(const std::string& text) { return QString::fromStdString(text); }
std::string s(const QLineEdit* edit) { return edit->text().toStdString(); }

// The object name is more than a label: the fracture dialog and the form find their fields again
// by it, so a name changed here must change at each lookup too.
QLineEdit* floatEdit(QWidget* parent, const char* name, const std::string& text)
{
    auto* edit = new QLineEdit(q(text), parent);
    edit->setObjectName(name);
    platform::installFloatNumberKeyFilter(edit);
    return edit;
}

// The returned layout has no parent, so the caller must add it to the dialog's own layout, which
// then owns it. The buttons already belong to the dialog.
QHBoxLayout* buttonRow(QDialog* dialog, const char* okText, const char* cancelText, const char* helpText,
                       const char* topic)
{
    auto* ok = new QPushButton(okText, dialog);
    ok->setDefault(true);
    auto* cancel = new QPushButton(cancelText, dialog);
    auto* help = new QPushButton(helpText, dialog);
    // QDialog::accept is virtual, so the click runs the derived dialog's accept, which checks the
    // fields before it lets the dialog close.
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // The lambda keeps the pointer and not the text, so a topic must outlive the dialog.
    QObject::connect(help, &QPushButton::clicked, dialog, [topic] { platform::showHelpTopic(topic); });
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    row->addWidget(help);
    return row;
}

} // namespace

// ---------------------------------------------------------------- TEdgeDlg

TEdgeDlg::TEdgeDlg(const model::ModelInfo& object, QWidget* parent)
    : QDialog(parent), m_object(object), m_placement(std::make_unique<DialogPlacement>(this, kEdgePositionSection))
{
    setObjectName("EdgeDlg");
    const EdgeTexts t = edgeDialogTexts(object);
    setWindowTitle(q(t.caption));
    m_group = new QGroupBox(q(t.groupCaption), this);
    auto* grid = new QGridLayout(m_group);
    m_shearLabel = new QLabel("Shear Stress (Pa):", m_group);
    m_shearLabel->setObjectName("ShearLabel");
    m_normalLabel = new QLabel("Normal Stress (Pa):", m_group);
    m_normalLabel->setObjectName("NormalLabel");
    m_bvs = floatEdit(m_group, "bvsEdit", t.bvs);
    m_bvn = floatEdit(m_group, "bvnEdit", t.bvn);
    m_code = new QLineEdit(q(t.code), m_group);
    m_code->setObjectName("codeEdit");
    // For display only: accept takes the code from the combo's position, not from this text.
    m_code->setEnabled(false);
    m_combo = new QComboBox(m_group);
    m_combo->setObjectName("ComboBox1");
    // Codes 1 to 4 are added in order, so a combo index is the code less one: index 2 stands for
    // code 3. The handler that calls showLabels with index + 1 relies on this.
    for (int kode = 1; kode <= 4; ++kode)
        m_combo->addItem(model::boundaryConditionText(kode));
    m_combo->setCurrentIndex(t.comboIndex);
    m_combo->setEnabled(t.comboEnabled);
    grid->addWidget(m_shearLabel, 0, 0);
    grid->addWidget(m_bvs, 0, 1);
    grid->addWidget(m_normalLabel, 1, 0);
    grid->addWidget(m_bvn, 1, 1);
    grid->addWidget(new QLabel("Boundary Condition Code (Type)", m_group), 2, 0);
    grid->addWidget(m_code, 2, 1);
    grid->addWidget(m_combo, 3, 0, 1, 2);
    // The first captions need this direct call, because the signal is connected only afterwards
    // and the setCurrentIndex above reaches no handler.
    showLabels(object.kode);
    connect(m_combo, &QComboBox::currentIndexChanged, this, [this](int index) { showLabels(index + 1); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_group);
    layout->addLayout(buttonRow(this, "Ok", "Cancel", "&Help", platform::HelpTopics::boundaryConditions));
}

// Saving in the destructor keeps the position whichever way the dialog was closed, by OK or by
// Cancel.
TEdgeDlg::~TEdgeDlg() { m_placement->save(); }

void TEdgeDlg::showLabels(int kode)
{
    const std::optional<BoundaryLabels> labels = boundaryLabels(kode);
    // A code without labels empties and locks both stress fields; the captions keep the text they
    // had.
    if (!labels) {
        m_bvs->clear();
        m_bvn->clear();
        m_bvs->setEnabled(false);
        m_bvn->setEnabled(false);
        return;
    }
    m_shearLabel->setText(q(labels->shear));
    m_normalLabel->setText(q(labels->normal));
}

void TEdgeDlg::accept()
{
    // The reader works on a copy, so after an error the dialog stays open and m_object is as it
    // was before OK.
    model::ModelInfo copy = m_object;
    if (const std::optional<std::string> error = readEdgeDialog(s(m_bvs), s(m_bvn), m_combo->currentIndex(), copy)) {
        platform::Prompts::showMessage(*error, this);
        return;
    }
    m_object = copy;
    QDialog::accept();
}

void TEdgeDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event); // centres the dialog on its owner the first time
    // Must follow the base handler, whose centring would otherwise come last and override the
    // restored position.
    m_placement->restore();
}

// ---------------------------------------------------------------- TFracturePropertyDlg

TFracturePropertyDlg::TFracturePropertyDlg(int mat, const std::vector<model::FractureProperty>& sets, QWidget* parent)
    : QDialog(parent), m_sets(sets), m_mat(mat)
{
    setObjectName("FracturePropertyDlg");
    setWindowTitle("Fracture Property dialog box");
    if (m_sets.empty()) // every model carries one set; a missing one starts from the defaults
        m_sets.push_back({});
    // Set numbers count from 1 and the vector from 0, hence the shown - 1 below: material 2 is
    // m_sets[1]. The set added above for an empty list gives that index something to reach.
    const int shown = fractureShownIndex(mat, m_sets.size());
    const FractureTexts t = fractureTexts(m_sets[static_cast<std::size_t>(shown - 1)]);

    auto* group = new QGroupBox("Fracture properties", this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel("Normal Stiffness", group), 0, 0);
    grid->addWidget(floatEdit(group, "nsEdit", t.ns), 0, 1);
    grid->addWidget(new QLabel("Shear Stiffness", group), 1, 0);
    grid->addWidget(floatEdit(group, "ssEdit", t.ss), 1, 1);
    grid->addWidget(new QLabel("Friction angle", group), 2, 0);
    grid->addWidget(floatEdit(group, "frictionEdit", t.friction), 2, 1);
    grid->addWidget(new QLabel("(degree)", group), 2, 2);
    grid->addWidget(new QLabel("Cohesion", group), 3, 0);
    grid->addWidget(floatEdit(group, "cohesionEdit", t.cohesion), 3, 1);
    // The units, which only the friction angle shows beside its field.
    const std::pair<const char*, const char*> tips[] = {
        {"nsEdit", "Normal stiffness: stress per unit closure (Pa/m)"},
        {"ssEdit", "Shear stiffness: shear stress per unit slip (Pa/m)"},
        {"frictionEdit", "Friction angle of the fracture faces (degrees)"},
        {"cohesionEdit", "Cohesion of the fracture (Pa)"}};
    // findChild returns null for an unknown name and the result is used unchecked, so each name
    // here must match one given to floatEdit above.
    for (const auto& [name, tip] : tips)
        group->findChild<QLineEdit*>(name)->setToolTip(tip);

    auto* number = new QLineEdit(this);
    number->setObjectName("numEdit");
    platform::installPositiveIntegerKeyFilter(number);
    // The range runs one past the last set: with 3 sets the number can go up to 4.
    m_upDown = new UpDown(number, 1, static_cast<int>(m_sets.size()) + 1, shown, this);
    m_upDown->setObjectName("UpDown1");
    // Connected after the UpDown is built, so text it may write during construction does not
    // refill the fields. When no set is to be shown for the number typed, the fields keep their
    // contents.
    connect(number, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (const std::optional<int> k = fractureSetToShow(text.toStdString(), m_sets.size()))
            showSet(*k);
    });
    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(new QLabel("Material No.", this));
    numberRow->addWidget(number);
    numberRow->addWidget(m_upDown);
    numberRow->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(numberRow);
    layout->addLayout(buttonRow(this, "&Ok", "&Cancel", "&Help", platform::HelpTopics::fractureProperties));
}

QLineEdit* TFracturePropertyDlg::edit(const char* name) const { return findChild<QLineEdit*>(name); }

// The index counts from 1 and must not exceed the number of sets, as it is not checked here. Text
// typed in the four fields and not yet accepted is replaced.
void TFracturePropertyDlg::showSet(int index)
{
    const FractureTexts t = fractureTexts(m_sets[static_cast<std::size_t>(index - 1)]);
    edit("nsEdit")->setText(q(t.ns));
    edit("ssEdit")->setText(q(t.ss));
    edit("frictionEdit")->setText(q(t.friction));
    edit("cohesionEdit")->setText(q(t.cohesion));
}

FractureTexts TFracturePropertyDlg::texts() const
{
    // The values are matched to FractureTexts by position, and as all four are strings the
    // compiler would not notice two of them swapped.
    return {s(edit("nsEdit")), s(edit("ssEdit")), s(edit("frictionEdit")), s(edit("cohesionEdit"))};
}

void TFracturePropertyDlg::accept()
{
    // Both the sets and the material number are read into locals and stored together, so a refused
    // entry changes neither.
    std::vector<model::FractureProperty> sets = m_sets;
    int mat = m_mat;
    if (const std::optional<std::string> error = readFractureDialog(texts(), m_upDown->position(), sets, mat)) {
        platform::Prompts::showMessage(*error, this);
        return;
    }
    m_sets = std::move(sets);
    m_mat = mat;
    QDialog::accept();
}

// ---------------------------------------------------------------- TModelPropertyForm

TModelPropertyForm::TModelPropertyForm(const model::ModelInfo& object,
                                       const std::vector<model::FractureProperty>& fractures, QWidget* parent)
    : QDialog(parent), m_object(object), m_fractures(fractures)
{
    setObjectName("ModelPropertyForm");
    setWindowTitle("Model Properties");
    const ObjectPropertyTexts t = objectPropertyTexts(object);

    auto* panel = new QGridLayout;
    auto addLabel = [this](const std::string& text, const char* name) {
        auto* label = new QLabel(q(text), this);
        if (name)
            label->setObjectName(name);
        return label;
    };
    panel->addWidget(addLabel("Model Description:", nullptr), 0, 0);
    panel->addWidget(addLabel(t.shape, "shapeLabel"), 0, 1);
    panel->addWidget(addLabel("Model Type:", nullptr), 1, 0);
    panel->addWidget(addLabel(t.property, "StaticText1"), 1, 1);

    auto* group = new QGroupBox("Geometrical properties", this);
    auto* grid = new QGridLayout(group);
    // Adds one line to the grid and returns its edit, so that the radius line can be disabled
    // where the object has no use for it. An empty unit leaves the third column free.
    auto row = [&](int r, const std::string& label, const char* labelName, const char* name, const std::string& value,
                   const std::string& unit) {
        auto* l = new QLabel(q(label), group);
        l->setObjectName(labelName);
        grid->addWidget(l, r, 0);
        QLineEdit* e = floatEdit(group, name, value);
        grid->addWidget(e, r, 1);
        if (!unit.empty())
            grid->addWidget(new QLabel(q(unit), group), r, 2);
        return e;
    };
    row(0, t.cenxLabel, "cenxLabel", "cenxEdit", t.cenx, "");
    row(1, t.cenyLabel, "cenyLabel", "cenyEdit", t.ceny, "");
    row(2, t.strAngleLabel, "strAngleLabel", "strAngleEdit", t.strAngle, t.angleUnit);
    row(3, t.endAngleLabel, "endAngleLabel", "endAngleEdit", t.endAngle, t.angleUnit);
    row(4, t.radLabel, "radLabel", "radEdit", t.rad, "")->setEnabled(t.radEnabled);
    grid->addWidget(new QLabel("No. of element:", group), 5, 0);
    auto* num = new QLineEdit(q(t.num), group);
    num->setObjectName("numEdit");
    platform::installPositiveIntegerKeyFilter(num);
    grid->addWidget(num, 5, 1);

    m_define = new QPushButton(q(t.defineCaption), this);
    m_define->setObjectName("DefineBut");
    connect(m_define, &QPushButton::clicked, this, &TModelPropertyForm::DefineButClick);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panel);
    layout->addWidget(group);
    layout->addWidget(m_define);
    layout->addLayout(buttonRow(this, "Ok", "Cancel", "Help", platform::HelpTopics::objectProperties));
}

// The search also goes down into child dialogs, and the fracture dialog has a numEdit of its own.
// That dialog is a local of DefineButClick and is gone once it returns, so accept finds the form's
// field.
QLineEdit* TModelPropertyForm::edit(const char* name) const { return findChild<QLineEdit*>(name); }
QLabel* TModelPropertyForm::label(const char* name) const { return findChild<QLabel*>(name); }

// Fracture objects get the material dialog and every other kind the edge dialog. Accepted results
// go into the form's own copies, so cancelling the form afterwards still discards them.
void TModelPropertyForm::DefineButClick()
{
    if (m_object.Kind == static_cast<int>(model::ModelKind::Fracture)) {
        TFracturePropertyDlg dialog(m_object.mat, m_fractures, this);
        if (runDesignDialog(dialog) == QDialog::Accepted) {
            m_fractures = dialog.sets();
            m_object.mat = dialog.mat();
        }
        return;
    }
    TEdgeDlg dialog(m_object, this);
    if (runDesignDialog(dialog) == QDialog::Accepted)
        m_object = dialog.object();
}

void TModelPropertyForm::accept()
{
    // Starts from m_object, which already holds what the nested dialogs changed, and lays the
    // geometry fields over it.
    model::ModelInfo copy = m_object;
    // Filled by position, so the order must follow the members of ObjectPropertyEdits.
    const ObjectPropertyEdits edits{s(edit("cenxEdit")),     s(edit("cenyEdit")), s(edit("strAngleEdit")),
                                    s(edit("endAngleEdit")), s(edit("radEdit")),  s(edit("numEdit"))};
    // The element limit is fetched from the settings at each OK, not kept from when the form was
    // opened.
    if (const std::optional<std::string> error =
            readObjectProperty(edits, copy, records::ResultCapacities::fromSettings().MaxElements)) {
        platform::Prompts::showMessage(*error, this);
        return;
    }
    m_object = copy;
    QDialog::accept();
}

// Returns true only when the model was written. An index past the last object, or a cancelled
// form, gives false and leaves the model as it was.
bool TModelPropertyForm::ask(model::PropertyParams& model, std::size_t index, QWidget* owner)
{
    if (index >= model.Objects.size())
        return false;
    TModelPropertyForm form(model.Objects[index], model.Fractures, owner);
    if (runDesignDialog(form) != QDialog::Accepted)
        return false;
    // The object and the sets are written back together, because the object's material number
    // refers to a set in that list and the fracture dialog may have changed both.
    model.Objects[index] = form.object();
    model.Fractures = form.fractures();
    return true;
}

} // namespace k2d::designer
