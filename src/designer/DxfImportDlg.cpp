// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/DxfImportDlg.h"

#include "designer/DialogPlacement.h"
#include "platform/HelpTopics.h"
#include "platform/HelpViewer.h"
#include "platform/qt/KeyFilter.h"
#include "platform/qt/Prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace k2d::designer {

namespace {

// Shows a scanned drawing's layers and import measures in widgets and runs the import when the
// user confirms. The constructor fills the controls from dxfImportDialogTexts; accept() collects
// them again through texts(), has readDxfImportDialog parse them and hands the options to
// model::importDxf. The result and the fit flag are stored together just before the dialog closes,
// so a refused attempt leaves both members as they were. The number edits are not members but are
// found by object name, so the names set in the constructor, those used in texts() and the control
// names reported by the rules must agree.
constexpr const char* kPositionSection = "DxfImportDlg";

QString q(const std::string& text) { return QString::fromStdString(text); }

// The object name is the key by which edit() finds the field later. The filter is attached to the
// keyboard input; the text is still parsed in full when OK is pressed.
QLineEdit* floatEdit(QWidget* parent, const char* name, const std::string& text)
{
    auto* edit = new QLineEdit(q(text), parent);
    edit->setObjectName(name);
    platform::installFloatNumberKeyFilter(edit);
    return edit;
}

} // namespace

TDxfImportDlg::TDxfImportDlg(model::DxfDrawing drawing, const std::string& fileName, QWidget* parent)
    : QDialog(parent), m_drawing(std::move(drawing)),
      m_placement(std::make_unique<DialogPlacement>(this, kPositionSection))
{
    setObjectName("DxfImportDlg");
    setWindowTitle(q("Import DXF - " + fileName));
    // Reads m_drawing, not the drawing parameter, which the initialiser list has already moved
    // from.
    const DxfImportTexts t = dxfImportDialogTexts(m_drawing);

    m_layers = new QTableWidget(int(t.layers.size()), 3, this);
    m_layers->setObjectName("LayerTable");
    m_layers->setHorizontalHeaderLabels({"Layer", "Entities", "Import as"});
    m_layers->verticalHeader()->hide();
    m_layers->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < int(t.layers.size()); ++row) {
        auto* name = new QTableWidgetItem(q(t.layers[std::size_t(row)].name));
        // Enabled alone leaves out the editable flag. The name must stay as scanned because
        // texts() reads it back from this cell and the import options are keyed by it.
        name->setFlags(Qt::ItemIsEnabled);
        m_layers->setItem(row, 0, name);
        auto* count = new QTableWidgetItem(QString::number(t.layers[std::size_t(row)].entities));
        count->setFlags(Qt::ItemIsEnabled);
        m_layers->setItem(row, 1, count);
        auto* kind = new QComboBox(m_layers);
        // The order of these items is the meaning of the index: the chosen index is cast to
        // model::DxfLayerKind on reading back, so a new or moved item needs the same change in the
        // enum and in the clamp of readDxfImportDialog.
        kind->addItems({"Edge (arcs: discs)", "Hole (arcs: arc holes)", "Fracture", "Ignore"});
        kind->setCurrentIndex(t.layers[std::size_t(row)].kind);
        m_layers->setCellWidget(row, 2, kind);
    }
    m_layers->resizeColumnsToContents();

    auto* form = new QFormLayout;
    form->addRow("Metres per drawing unit:", floatEdit(this, "UnitsEdit", t.units));
    form->addRow("Scale:", floatEdit(this, "ScaleEdit", t.scale));
    auto* offsetRow = new QHBoxLayout;
    offsetRow->addWidget(floatEdit(this, "OffsetXEdit", t.offsetX));
    offsetRow->addWidget(floatEdit(this, "OffsetYEdit", t.offsetY));
    form->addRow("Offset x, y (m):", offsetRow);
    form->addRow("Element length (m):", floatEdit(this, "ElementLengthEdit", t.elementLength));
    m_fit = new QCheckBox("Fit the model window to the drawing", this);
    m_fit->setObjectName("FitWindowBox");
    m_fit->setChecked(t.fitWindow);
    auto* note = new QLabel(q(t.note), this);
    note->setObjectName("NoteLabel");
    note->setWordWrap(true);

    auto* ok = new QPushButton("Ok", this);
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    auto* help = new QPushButton("&Help", this);
    // accept is virtual, so connecting to the base class's member still runs the override below,
    // with its checks.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { platform::showHelpTopic(platform::HelpTopics::designWindow); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_layers);
    layout->addLayout(form);
    layout->addWidget(m_fit);
    layout->addWidget(note);
    layout->addLayout(buttons);
}

// The placement is saved in the destructor body, while the widget still exists. Defining the
// destructor here also gives the unique_ptr the complete DialogPlacement type, which the header
// only declares.
TDxfImportDlg::~TDxfImportDlg() { m_placement->save(); }

// Searches all descendants, and gives null when no line edit has that name; texts() relies on its
// five names being present.
QLineEdit* TDxfImportDlg::edit(const char* name) const { return findChild<QLineEdit*>(name); }

void TDxfImportDlg::setLayerKind(int row, int kind)
{
    if (auto* combo = qobject_cast<QComboBox*>(m_layers->cellWidget(row, 2)))
        combo->setCurrentIndex(kind);
}

DxfImportTexts TDxfImportDlg::texts() const
{
    DxfImportTexts t;
    for (int row = 0; row < m_layers->rowCount(); ++row) {
        const auto* combo = qobject_cast<QComboBox*>(m_layers->cellWidget(row, 2));
        // The entity count is display only and is not read back, hence the 0. A row without a kind
        // list would count as index 0, an edge.
        t.layers.push_back({m_layers->item(row, 0)->text().toStdString(), 0, combo ? combo->currentIndex() : 0});
    }
    t.units = edit("UnitsEdit")->text().toStdString();
    t.scale = edit("ScaleEdit")->text().toStdString();
    t.offsetX = edit("OffsetXEdit")->text().toStdString();
    t.offsetY = edit("OffsetYEdit")->text().toStdString();
    t.elementLength = edit("ElementLengthEdit")->text().toStdString();
    t.fitWindow = m_fit->isChecked();
    return t;
}

void TDxfImportDlg::accept()
{
    const DxfImportReadBack back = readDxfImportDialog(texts());
    if (!back.ok) {
        platform::Prompts::showMessage(back.error, this);
        // The rules name the offending control by its object name, which leads straight back to
        // the widget.
        if (QLineEdit* bad = edit(back.control.c_str()))
            bad->setFocus();
        return;
    }
    // Imports into a local, and m_drawing is kept, so after a failure the user can change the
    // settings and try again with the same drawing.
    model::DxfImportResult result = model::importDxf(m_drawing, back.options);
    if (!result.ok) {
        platform::Prompts::showMessage("The drawing cannot be imported: " + result.error + ".", this);
        return;
    }
    m_result = std::move(result);
    m_fitWindow = back.fitWindow;
    QDialog::accept();
}

void TDxfImportDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event); // centres the dialog on its owner the first time
    // Must follow the base call, or the centring done there would override the restored place.
    m_placement->restore();
}

} // namespace k2d::designer
