// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/JointNetworkDlg.h"

#include "designer/DesignDialogRunner.h"
#include "designer/DialogPlacement.h"
#include "platform/qt/KeyFilter.h"
#include "platform/qt/Prompts.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace k2d::designer {

namespace {

// Edits the parameters of a random joint network, previews the network and returns its joints as
// model objects. Data runs in a loop: setTexts fills the controls, texts() takes them back as
// plain strings, and preview() has the rules parse these, generates the network, checks it against
// the budget and passes the joints to the sink. A successful preview stores the network, its
// parameters and the texts it came from; accept() compares those texts with the current ones to
// decide whether to generate again. ask() wraps the whole run and remembers the parameters of the
// last accepted dialog.
constexpr const char* kPositionSection = "JointNetworkDialog";

// The parameters of the last network of this program run: the dialog opens with them, seed and all, so
// the network last added can be made again.
std::optional<model::JointNetworkParams> g_lastParams;

QString q(const std::string& text) { return QString::fromStdString(text); }

// The object name matters beyond lookup: the rules return the same name as the control of a bad
// field, and showProblem uses it to set the focus. The flag selects the integer filter, used for
// the seed.
QLineEdit* makeEdit(QWidget* parent, const char* name, bool integer = false)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    if (integer)
        platform::installPositiveIntegerKeyFilter(edit);
    else
        platform::installFloatNumberKeyFilter(edit);
    return edit;
}

// The items keep the order of the list, because the current index is what the rules turn into an
// enum value or a flag.
QComboBox* makeCombo(const std::vector<std::string>& items, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    for (const std::string& item : items)
        combo->addItem(q(item));
    return combo;
}

} // namespace

// The model is held by reference and read again at every preview, so it must outlive the dialog.
// The sink may be empty; each call to it is guarded.
TJointNetworkDialog::TJointNetworkDialog(const model::PropertyParams& model, const model::JointNetworkParams& params,
                                         JointBudget budget, PreviewSink preview, QWidget* parent)
    : QDialog(parent), m_model(model), m_budget(budget), m_preview(std::move(preview)), m_params(params),
      m_placement(std::make_unique<DialogPlacement>(this, kPositionSection))
{
    setObjectName("JointNetworkDialog");
    setWindowTitle("Joint Network");

    auto* sets = new QGroupBox("Joint sets", this);
    auto* setsLayout = new QVBoxLayout(sets);
    m_table = new QTableWidget(0, kJointColumnCount, sets);
    m_table->setObjectName("SetsTable");
    // Titles are asked for by column number, so the header follows the same column constants that
    // setRow and texts() use.
    QStringList titles;
    for (int column = 0; column < kJointColumnCount; ++column)
        titles << jointColumnTitle(column);
    m_table->setHorizontalHeaderLabels(titles);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->setMinimumWidth(640);
    setsLayout->addWidget(m_table);
    auto* rowButtons = new QHBoxLayout;
    auto* add = new QPushButton("Add Set", sets);
    add->setObjectName("AddSetButton");
    auto* remove = new QPushButton("Remove Set", sets);
    remove->setObjectName("RemoveSetButton");
    connect(add, &QPushButton::clicked, this, &TJointNetworkDialog::addSetRow);
    connect(remove, &QPushButton::clicked, this, &TJointNetworkDialog::removeSetRow);
    rowButtons->addWidget(add);
    rowButtons->addWidget(remove);
    rowButtons->addStretch(1);
    setsLayout->addLayout(rowButtons);

    auto* region = new QGroupBox("Region", this);
    auto* regionForm = new QFormLayout(region);
    m_region = makeCombo(jointRegionItems(), region);
    m_region->setObjectName("RegionCombo");
    regionForm->addRow("Region:", m_region);
    regionForm->addRow("X min (m):", makeEdit(region, "xminEdit"));
    regionForm->addRow("X max (m):", makeEdit(region, "xmaxEdit"));
    regionForm->addRow("Y min (m):", makeEdit(region, "yminEdit"));
    regionForm->addRow("Y max (m):", makeEdit(region, "ymaxEdit"));
    regionForm->addRow("Ring width (m):", makeEdit(region, "ringWidthEdit"));
    // Connected after the five edits are created, because the slot looks them up by name and uses
    // them without a null check.
    connect(m_region, &QComboBox::currentIndexChanged, this, &TJointNetworkDialog::updateRegionEdits);

    auto* network = new QGroupBox("Network", this);
    auto* networkForm = new QFormLayout(network);
    auto* seedRow = new QHBoxLayout;
    seedRow->addWidget(makeEdit(network, "SeedEdit", true));
    auto* seedButton = new QPushButton("New Seed", network);
    seedButton->setObjectName("NewSeedButton");
    connect(seedButton, &QPushButton::clicked, this, &TJointNetworkDialog::newSeed);
    seedRow->addWidget(seedButton);
    networkForm->addRow("Seed:", seedRow);
    networkForm->addRow("Target element length (m):", makeEdit(network, "elementLengthEdit"));
    networkForm->addRow("Minimum length (m):", makeEdit(network, "minimumLengthEdit"));
    auto* previewButton = new QPushButton("&Preview", network);
    previewButton->setObjectName("PreviewButton");
    // The constructor's parameter is also called preview and hides the method, so this-> is needed
    // to name the method.
    connect(previewButton, &QPushButton::clicked, this, [this] { this->preview(); });
    networkForm->addRow(previewButton);

    m_statistics = new QPlainTextEdit(this);
    m_statistics->setObjectName("StatisticsText");
    m_statistics->setReadOnly(true);
    // The statistics are columns padded with spaces, which line up only in a fixed-width font.
    m_statistics->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_statistics->setMinimumWidth(380);
    m_statistics->setPlaceholderText("Preview shows the network's statistics here, beside what was asked.");

    auto* left = new QVBoxLayout;
    left->addWidget(region);
    left->addWidget(network);
    left->addStretch(1);
    auto* middle = new QHBoxLayout;
    middle->addLayout(left);
    middle->addWidget(m_statistics, 1);

    auto* ok = new QPushButton("Add Joints", this);
    ok->setObjectName("AddJointsButton");
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    connect(ok, &QPushButton::clicked, this, &TJointNetworkDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sets);
    layout->addLayout(middle);
    layout->addLayout(buttons);

    // Comes last because setTexts finds the edits by name, so they must already be children of the
    // dialog. Filling the controls does not generate anything; the first network is made by
    // Preview or Add Joints.
    setTexts(jointNetworkTexts(params));
}

// The sink is called one last time here, so whatever it refers to must outlive the dialog.
TJointNetworkDialog::~TJointNetworkDialog()
{
    m_placement->save();
    // The preview belongs to the dialog: added or not, it goes with it.
    if (m_preview)
        m_preview({});
}

// Finds an edit at any depth, inside the group boxes too, and gives null for an unknown name.
// showProblem depends on that null to tell edits from other controls.
QLineEdit* TJointNetworkDialog::edit(const char* name) const { return findChild<QLineEdit*>(name); }

// The row must already exist in the table. Existing items and lists in it are replaced.
void TJointNetworkDialog::setRow(int row, const JointSetTexts& t)
{
    // Listed in column order. The two null entries are the columns that hold a list instead of
    // text; they are skipped in the loop and filled below.
    const std::string* texts[kJointColumnCount] = {&t.angle, &t.kappa, nullptr, &t.intensity, nullptr, &t.length,
                                                   &t.lengthSd, &t.minLength, &t.maxLength, &t.exponent, &t.mat};
    for (int column = 0; column < kJointColumnCount; ++column)
        if (texts[column])
            m_table->setItem(row, column, new QTableWidgetItem(q(*texts[column])));
    QComboBox* intensity = makeCombo(jointIntensityItems(), m_table);
    // An index outside the list is pulled to the nearest item, so the box is never left without a
    // selection.
    intensity->setCurrentIndex(std::clamp(t.intensityKind, 0, 1));
    m_table->setCellWidget(row, kJointIntensityKind, intensity);
    QComboBox* law = makeCombo(jointLawItems(), m_table);
    law->setCurrentIndex(std::clamp(t.law, 0, 3));
    m_table->setCellWidget(row, kJointLaw, law);
}

void TJointNetworkDialog::setTexts(const JointNetworkTexts& t)
{
    // Drops the old rows with their items and lists, so the table ends up with exactly the given
    // sets.
    m_table->setRowCount(0);
    for (const JointSetTexts& row : t.sets) {
        m_table->insertRow(m_table->rowCount());
        setRow(m_table->rowCount() - 1, row);
    }
    m_region->setCurrentIndex(std::clamp(t.region, 0, 2));
    edit("xminEdit")->setText(q(t.xmin));
    edit("xmaxEdit")->setText(q(t.xmax));
    edit("yminEdit")->setText(q(t.ymin));
    edit("ymaxEdit")->setText(q(t.ymax));
    edit("ringWidthEdit")->setText(q(t.ringWidth));
    edit("SeedEdit")->setText(q(t.seed));
    edit("elementLengthEdit")->setText(q(t.elementLength));
    edit("minimumLengthEdit")->setText(q(t.minimumLength));
    // Called explicitly because the combo sends no signal when the index set above equals the one
    // it already had; without this the edits could keep the wrong enabled state.
    updateRegionEdits();
}

// Takes the controls as they stand, unparsed, so it also works while fields are empty or wrong.
// accept() uses the same snapshot to notice changes.
JointNetworkTexts TJointNetworkDialog::texts() const
{
    JointNetworkTexts t;
    // A table cell can have no item at all; it then reads as an empty string, which the rules
    // judge like any other text.
    const auto cell = [this](int row, int column) {
        const QTableWidgetItem* item = m_table->item(row, column);
        return item ? item->text().toStdString() : std::string();
    };
    // A cell without a list counts as index 0.
    const auto combo = [this](int row, int column) {
        const auto* box = qobject_cast<QComboBox*>(m_table->cellWidget(row, column));
        return box ? box->currentIndex() : 0;
    };
    for (int row = 0; row < m_table->rowCount(); ++row) {
        JointSetTexts s;
        s.angle = cell(row, kJointAngle);
        s.kappa = cell(row, kJointKappa);
        s.intensityKind = combo(row, kJointIntensityKind);
        s.intensity = cell(row, kJointIntensity);
        s.law = combo(row, kJointLaw);
        s.length = cell(row, kJointLength);
        s.lengthSd = cell(row, kJointLengthSd);
        s.minLength = cell(row, kJointMinLength);
        s.maxLength = cell(row, kJointMaxLength);
        s.exponent = cell(row, kJointExponent);
        s.mat = cell(row, kJointMat);
        t.sets.push_back(s);
    }
    t.region = m_region->currentIndex();
    t.xmin = edit("xminEdit")->text().toStdString();
    t.xmax = edit("xmaxEdit")->text().toStdString();
    t.ymin = edit("yminEdit")->text().toStdString();
    t.ymax = edit("ymaxEdit")->text().toStdString();
    t.ringWidth = edit("ringWidthEdit")->text().toStdString();
    t.seed = edit("SeedEdit")->text().toStdString();
    t.elementLength = edit("elementLengthEdit")->text().toStdString();
    t.minimumLength = edit("minimumLengthEdit")->text().toStdString();
    return t;
}

void TJointNetworkDialog::addSetRow()
{
    // The last row is copied as text, so even a value that would not parse is carried over as
    // typed. With an empty table the defaults supply the row; they hold exactly one set, so
    // front() is valid.
    const JointNetworkTexts now = texts();
    const JointSetTexts row =
        now.sets.empty() ? jointNetworkTexts(defaultJointNetworkParams(m_model)).sets.front() : now.sets.back();
    m_table->insertRow(m_table->rowCount());
    setRow(m_table->rowCount() - 1, row);
}

void TJointNetworkDialog::removeSetRow()
{
    // With no current cell, currentRow() is -1 and the last row is taken instead. In an empty
    // table that is -1 as well, and nothing is removed. The last set may go too; the rules then
    // refuse the network until one is added.
    const int row = m_table->currentRow() >= 0 ? m_table->currentRow() : m_table->rowCount() - 1;
    if (row >= 0)
        m_table->removeRow(row);
}

// Changes only the text. The network shown stays until the next preview, but accept() sees the
// difference and generates again.
void TJointNetworkDialog::newSeed() { edit("SeedEdit")->setText(QString::number(model::freshJointSeed())); }

// Enables just the edits that the chosen region uses: the four limits for a rectangle, the width
// for a ring, none for the model window. A disabled edit keeps its text, so switching back brings
// the earlier values again, and the rules do not parse it.
void TJointNetworkDialog::updateRegionEdits()
{
    const int kind = m_region->currentIndex();
    for (const char* name : {"xminEdit", "xmaxEdit", "yminEdit", "ymaxEdit"})
        edit(name)->setEnabled(kind == static_cast<int>(model::JointRegionKind::Rectangle));
    edit("ringWidthEdit")->setEnabled(kind == static_cast<int>(model::JointRegionKind::HoleRing));
}

// A row from 0 up means a cell of the sets table, with column -1 treated as the first; otherwise
// the control name decides. A name that is neither an edit nor the region list, such as
// "SetsTable", gets the message alone.
void TJointNetworkDialog::showProblem(const std::string& error, int row, int column, const std::string& control)
{
    platform::Prompts::showMessage(error, this);
    // The field named in the message is put in front of the user, ready to be typed over.
    if (row >= 0 && row < m_table->rowCount()) {
        m_table->setCurrentCell(row, std::max(0, column));
        m_table->setFocus();
    } else if (QLineEdit* bad = edit(control.c_str())) {
        bad->setFocus();
        bad->selectAll();
    } else if (control == "RegionCombo") {
        m_region->setFocus();
    }
}

bool TJointNetworkDialog::preview()
{
    // One snapshot serves both for parsing and for the later comparison, so m_previewed is exactly
    // what the network was made from.
    const JointNetworkTexts now = texts();
    const JointNetworkReadBack back = readJointNetworkDialog(now, m_model);
    // A field that does not parse leaves the previous network, its drawing and its statistics
    // untouched.
    if (!back.ok) {
        showProblem(back.error, back.row, back.column, back.control);
        return false;
    }
    model::JointNetwork network = model::generateJointNetwork(back.params, model::jointDomain(m_model, back.params.region));
    // Shown before the budget check on purpose of order: a network that is refused still leaves
    // its piece and element counts on view, which helps in choosing a coarser setting.
    m_statistics->setPlainText(q(jointStatisticsText(network)));
    if (const std::optional<std::string> problem = jointNetworkBudgetProblem(network, m_model, m_budget)) {
        // Both are cleared together. If m_previewed stayed, going back to the earlier texts would
        // let accept() close the dialog with no network to return.
        m_network.reset();
        m_previewed.reset();
        if (m_preview)
            m_preview({});
        showProblem(*problem, -1, -1, "elementLengthEdit");
        return false;
    }
    // Parameters, network and texts are replaced together, since ask() later builds the objects
    // from the network and these parameters as a pair.
    m_params = back.params;
    m_network = std::move(network);
    m_previewed = now;
    // Passes the member's joints, because the local network has been moved from by now.
    if (m_preview)
        m_preview(m_network->joints);
    return true;
}

void TJointNetworkDialog::accept()
{
    // Unchanged texts reuse the network on screen, so what was previewed is what gets added.
    // Otherwise a new preview must succeed, and a failed one leaves the dialog open with its
    // message already shown.
    if (!(m_previewed && *m_previewed == texts()) && !preview())
        return;
    QDialog::accept();
}

void TJointNetworkDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event); // centres the dialog on its owner the first time
    // The restored place is applied after the base class has done its centring, which would
    // otherwise replace it.
    m_placement->restore();
}

std::optional<std::vector<model::ModelInfo>> TJointNetworkDialog::ask(const model::PropertyParams& model,
                                                                      JointBudget budget, PreviewSink preview,
                                                                      QWidget* owner, model::JointNetworkParams* used)
{
    model::JointNetworkParams start = g_lastParams.value_or(defaultJointNetworkParams(model));
    // Materials come and go with the model: a set keeps its number only while the model has it.
    for (model::JointSet& set : start.sets)
        set.mat = std::clamp(set.mat, 1, std::max(1, static_cast<int>(model.Fractures.size())));
    TJointNetworkDialog dialog(model, start, budget, std::move(preview), owner);
    // Cancelling returns nothing and leaves both g_lastParams and used unchanged.
    if (runDesignDialog(dialog) != QDialog::Accepted || !dialog.network())
        return std::nullopt;
    g_lastParams = dialog.params();
    if (used)
        *used = dialog.params();
    // The objects are built while the dialog still owns the network; its destructor then clears
    // the preview.
    return model::jointObjects(*dialog.network(), dialog.params());
}

} // namespace k2d::designer
