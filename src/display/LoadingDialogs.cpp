// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/LoadingDialogs.h"

#include "platform/HelpTopics.h"
#include "platform/HelpViewer.h"
#include "platform/NumberFormat.h"
#include "platform/qt/KeyFilter.h"
#include "platform/qt/Prompts.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace k2d::display {

namespace {

// "&Ok", "&Cancel" and "&Help" below the dialog's content.
void addButtons(QDialog& dialog, QVBoxLayout* layout, const char* topic)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* ok = new QPushButton("&Ok", &dialog);
    ok->setObjectName("OkButton");
    // Enter in an edit presses this button.
    ok->setDefault(true);
    auto* cancel = new QPushButton("&Cancel", &dialog);
    auto* help = new QPushButton("&Help", &dialog);
    // QDialog::accept is virtual, so this connection reaches the overrides that check the texts
    // before closing.
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    // The lambda keeps only the pointer, so the topic string must live at least as long as the
    // dialog. The callers pass constants of HelpTopics.
    QObject::connect(help, &QPushButton::clicked, &dialog, [topic] { platform::showHelpTopic(topic, {}); });
    row->addWidget(ok);
    row->addWidget(cancel);
    row->addWidget(help);
    layout->addLayout(row);
}

QLineEdit* realEdit(const QString& text, QWidget* parent, bool positive = false)
{
    auto* edit = new QLineEdit(text, parent);
    // Only the creep dialog asks for the positive filter, and only for its rows marked so; the
    // other edits here take the general one.
    if (positive)
        platform::installPositiveFloatNumberKeyFilter(edit);
    else
        platform::installFloatNumberKeyFilter(edit);
    return edit;
}

std::string text(const QLineEdit* edit) { return edit->text().toStdString(); }

} // namespace

TFarStressDialog::TFarStressDialog(double sxx, double syy, double sxy, QWidget* parent) : QDialog(parent)
{
    setObjectName("FarStressDialog");
    setWindowTitle("Far-Field Stress Dialog");
    // Rows in the dialog's order: Sxx, Sxy, Syy.
    m_current = {sxx, sxy, syy};
    const char* labels[] = {"Delta Sxx (Pa):", "Delta Sxy (Pa):", "Delta Syy (Pa):"};
    const char* currents[] = {"Current Sxx: ", "Current Sxy: ", "Current Syy: "};
    auto* group = new QGroupBox("Increase Stress Magnitudes", this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel("Inreament", group), 0, 1);
    grid->addWidget(new QLabel("Percentage", group), 0, 2);
    // Each stress takes two grid rows below the headings: the edits at 1 + 2 * row and the current
    // value at 2 + 2 * row. The third stress, row 2, therefore uses grid rows 5 and 6.
    for (int row = 0; row < 3; ++row) {
        const std::size_t r = std::size_t(row);
        m_increment[r] = realEdit("0", group);
        m_increment[r]->setObjectName(QString("IncrementEdit%1").arg(row));
        m_percentage[r] = realEdit("0", group);
        m_percentage[r]->setObjectName(QString("PercentageEdit%1").arg(row));
        auto* label = new QLabel(labels[row], group);
        label->setBuddy(m_increment[r]);
        grid->addWidget(label, 1 + 2 * row, 0);
        grid->addWidget(m_increment[r], 1 + 2 * row, 1);
        grid->addWidget(m_percentage[r], 1 + 2 * row, 2);
        grid->addWidget(new QLabel(QString::fromStdString(currentStressText(currents[row], m_current[r])), group),
                        2 + 2 * row, 1);
        // Typing (not the partner's own update) drives the other edit of the pair.
        connect(m_increment[r], &QLineEdit::textEdited, this, [this, row] { update(row, false); });
        // The flag tells update() which edit of the pair was typed in. The row is captured by
        // value, because the loop variable is gone when the signal arrives.
        connect(m_percentage[r], &QLineEdit::textEdited, this, [this, row] { update(row, true); });
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    addButtons(*this, layout, platform::HelpTopics::farFieldStress);
}

// Recomputes the other edit of a pair after typing, using the current stress of that row as the
// reference.
void TFarStressDialog::update(int row, bool fromPercentage)
{
    const std::size_t r = std::size_t(row);
    QLineEdit* edited = fromPercentage ? m_percentage[r] : m_increment[r];
    QLineEdit* partner = fromPercentage ? m_increment[r] : m_percentage[r];
    const PartnerUpdate u = partnerText(text(edited), m_current[r], fromPercentage);
    // An error leaves the partner with its previous text. It does not block OK by itself, since
    // accept() reads the increment edits afresh.
    if (!u.error.empty()) {
        platform::Prompts::showMessage(u.error, this);
        return;
    }
    // No text means there is nothing to write, and the partner stays as it is.
    if (u.text)
        partner->setText(QString::fromStdString(*u.text));
}

void TFarStressDialog::accept()
{
    // Only the increments are read. The percentage edits are an input aid and matter solely
    // through the increments that update() derives from them.
    const StrictValues<3> read = readStrict3(text(m_increment[0]), text(m_increment[1]), text(m_increment[2]));
    if (!read.error.empty()) {
        platform::Prompts::showMessage(read.error, this);
        // Returning without QDialog::accept keeps the dialog open, so the user can correct the
        // text.
        return;
    }
    // Rows run Sxx, Sxy, Syy, so the last two are exchanged: typed increments 1, 2, 3 become the
    // deltas 1, 3, 2. FarStress1Click relies on this order when it fills the header.
    m_deltas = {read.values[0], read.values[2], read.values[1]}; // Sxx, Syy, Sxy
    QDialog::accept();
}

std::optional<std::array<double, 3>> TFarStressDialog::ask(double sxx, double syy, double sxy, QWidget* owner)
{
    TFarStressDialog dialog(sxx, syy, sxy, owner);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Reached only after accept() has stored the deltas, because Cancel leaves through the branch
    // above.
    return dialog.deltas();
}

TBoundaryStressDialog::TBoundaryStressDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("BoundaryStressDialog");
    setWindowTitle("Boundary Stress Dialog");
    auto* group = new QGroupBox("Increase Stress/Displacement", this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel("Magnitude", group), 0, 1);
    auto* percentage = new QLabel("Percentage", group);
    percentage->setEnabled(false); // its reference values are 0
    grid->addWidget(percentage, 0, 2);
    const char* labels[] = {"Delta Ss (Pa)/Ds (m):", "Delta Sn (Pa)/Dn (m):"};
    for (int row = 0; row < 2; ++row) {
        m_edits[std::size_t(row)] = realEdit("0", group);
        m_edits[std::size_t(row)]->setObjectName(QString("BoundaryEdit%1").arg(row));
        auto* label = new QLabel(labels[row], group);
        label->setBuddy(m_edits[std::size_t(row)]);
        // This edit only fills the percentage column. No member points to it, so its 0 is never
        // read.
        auto* disabled = new QLineEdit("0", group);
        disabled->setEnabled(false);
        grid->addWidget(label, 1 + row, 0);
        grid->addWidget(m_edits[std::size_t(row)], 1 + row, 1);
        grid->addWidget(disabled, 1 + row, 2);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    addButtons(*this, layout, platform::HelpTopics::boundaryStress);
}

void TBoundaryStressDialog::accept()
{
    // Both texts are converted before m_deltas is set, so an error in either one stores nothing
    // and the dialog stays open.
    const StrictValues<2> read = readStrict2(text(m_edits[0]), text(m_edits[1]));
    if (!read.error.empty()) {
        platform::Prompts::showMessage(read.error, this);
        return;
    }
    // Row order is kept, Ss before Sn, as BoundaryStress1Click expects.
    m_deltas = read.values;
    QDialog::accept();
}

std::optional<std::array<double, 2>> TBoundaryStressDialog::ask(QWidget* owner)
{
    TBoundaryStressDialog dialog(owner);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.deltas();
}

TCreepDialog::TCreepDialog(const KELVOR2DRUNHEADER& header, QWidget* parent) : QDialog(parent)
{
    setObjectName("CreepDialog");
    setWindowTitle("Creep Parameter Dialog");
    // The edits start from the same conversion that SetCreepParameters1Click uses for its
    // snapshot, so both begin with texts made from the header in the same way.
    m_shown = creepTexts(header);
    // The rows are tied to the texts by index alone, so this order must match the one in
    // creepTexts and applyCreepTexts. The table lists seven rows; a larger kCreepEdits would leave
    // the added ones with null labels and names.
    struct Row {
        const char* label;
        const char* name;
        bool positive;
    } rows[kCreepEdits] = {
        {"Model I Vmax (m/s): ", "w_v1Edit", false},        {"Model I n: ", "w_nn1Edit", false},
        {"Model II Vmax (m/s): ", "w_v2Edit", true},        {"Model II n: ", "w_nn2Edit", true},
        {"Total Time (s): ", "w_totalTEdit", false},        {"Min. Time Step (s): ", "w_deltaT_minEdit", false},
        {"Max. Time Step (s): ", "w_deltaT_maxEdit", false},
    };
    auto* grid = new QGridLayout;
    for (int i = 0; i < kCreepEdits; ++i) {
        QLineEdit* edit = realEdit(QString::fromStdString(m_shown[std::size_t(i)]), this, rows[i].positive);
        edit->setObjectName(rows[i].name);
        auto* label = new QLabel(rows[i].label, this);
        label->setBuddy(edit);
        grid->addWidget(label, i, 0);
        grid->addWidget(edit, i, 1);
        m_edits[std::size_t(i)] = edit;
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    addButtons(*this, layout, platform::HelpTopics::creepParameters);
}

// Returns the raw texts in row order. Nothing is converted here; applyCreepTexts receives them
// next to the texts shown at the start.
std::array<std::string, kCreepEdits> TCreepDialog::texts() const
{
    std::array<std::string, kCreepEdits> t;
    for (int i = 0; i < kCreepEdits; ++i)
        t[std::size_t(i)] = text(m_edits[std::size_t(i)]);
    return t;
}

std::optional<std::array<std::string, kCreepEdits>> TCreepDialog::ask(const KELVOR2DRUNHEADER& header, QWidget* owner)
{
    TCreepDialog dialog(header, owner);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.texts();
}

// Works on its own copy of the parameters, so the caller's set is not altered by editing. Members
// of the copy without an edit here would pass through unchanged.
TFOSDlg::TFOSDlg(const plot::FosParameters& p, QWidget* parent) : QDialog(parent), m_parameters(p)
{
    setObjectName("FOSDlg");
    setWindowTitle("FOS Dialog");
    const char* labels[] = {"Cohesion (Pa):", "Friction Angle (Degrees):", "Rock Tensile Strength (Pa):"};
    const double values[] = {p.cohesion, p.frictionAngle, p.tensileStrength};
    auto* grid = new QGridLayout;
    for (int row = 0; row < 3; ++row) {
        // At most four decimals are shown, and OK reads the text back even if it was not touched.
        // A friction angle of 30.12346 is shown as 30.1235 and returned as that.
        QLineEdit* edit = realEdit(QString::fromStdString(platform::formatFloat("###0.####", values[row])), this);
        edit->setObjectName(QString("FosEdit%1").arg(row));
        auto* label = new QLabel(labels[row], this);
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        m_edits[std::size_t(row)] = edit;
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    addButtons(*this, layout, platform::HelpTopics::factorOfSafety);
}

void TFOSDlg::accept()
{
    // The three texts are read together before any member is assigned, so a bad one cannot leave
    // the parameters half updated. The indices follow the rows: cohesion, friction angle, tensile
    // strength.
    const StrictValues<3> read = readStrict3(text(m_edits[0]), text(m_edits[1]), text(m_edits[2]));
    if (!read.error.empty()) {
        platform::Prompts::showMessage(read.error, this);
        return;
    }
    m_parameters.cohesion = static_cast<float>(read.values[0]);
    m_parameters.frictionAngle = static_cast<float>(read.values[1]);
    m_parameters.tensileStrength = static_cast<float>(read.values[2]);
    QDialog::accept();
}

std::optional<plot::FosParameters> TFOSDlg::ask(const plot::FosParameters& parameters, QWidget* owner)
{
    TFOSDlg dialog(parameters, owner);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Cancel returns none instead of the old parameters, so the caller can tell it from an OK
    // without edits.
    return dialog.parameters();
}

} // namespace k2d::display
