// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/ModelsetupDlg.h"

#include "designer/DesignDialogRunner.h"
#include "designer/DialogPlacement.h"
#include "designer/UpDown.h"
#include "platform/HelpTopics.h"
#include "platform/HelpViewer.h"
#include "platform/qt/KeyFilter.h"
#include "platform/qt/Prompts.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace k2d::designer {

namespace {

// Builds the tabbed setup dialog for a model and its plot view, and writes the edits back only
// after they have been checked. ask() runs one dialog from start to finish: the constructor turns
// model and view into texts and fills the fields, accept() refuses to close while the read back
// fails, and applySetup() then changes both objects together. Fields are tied to the code by
// object name alone, so the names given when a field is built must match those used in texts() and
// edit().
constexpr const char* kPositionSection = "ModelSetupDialog";

QString q(const std::string& text) { return QString::fromStdString(text); }

// Chooses the key filter a field gets; None installs nothing and is used for the free text of the
// captions.
enum class Filter { Float, Integer, None };

// The object name is the key by which text() and edit() find the field later, so it has to be
// unique within the dialog. The starting text is set before the filter is installed.
QLineEdit* makeEdit(QWidget* parent, const char* name, const std::string& text, Filter filter, bool readOnly = false)
{
    auto* edit = new QLineEdit(q(text), parent);
    edit->setObjectName(name);
    if (filter == Filter::Float)
        platform::installFloatNumberKeyFilter(edit);
    else if (filter == Filter::Integer)
        platform::installPositiveIntegerKeyFilter(edit);
    if (readOnly) {
        edit->setEnabled(false); // the old values: grey, shown only
    }
    return edit;
}

// A group box of "Min Value" and "Max Value" rows, each with the old value (read only) beside the new one.
QGridLayout* minMaxGroup(QGroupBox* box, const char* minOld, const char* minNew, const char* maxOld, const char* maxNew,
                         const std::string& minText, const std::string& maxText)
{
    // Both columns start from the same text. Column 1 keeps it for comparison while column 2 is
    // edited, and the names ending in "new" are the ones texts() reads.
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel("Min Value", box), 0, 0);
    grid->addWidget(makeEdit(box, minOld, minText, Filter::Float, true), 0, 1);
    grid->addWidget(makeEdit(box, minNew, minText, Filter::Float), 0, 2);
    grid->addWidget(new QLabel("Max Value", box), 1, 0);
    grid->addWidget(makeEdit(box, maxOld, maxText, Filter::Float, true), 1, 1);
    grid->addWidget(makeEdit(box, maxNew, maxText, Filter::Float), 1, 2);
    // Rows 0 and 1 are taken here; the grid is returned so that the XY-Ranges page can add its
    // grid number as row 2.
    return grid;
}

void setEditEnabled(QLineEdit* edit, bool enabled)
{
    edit->setEnabled(enabled);
}

// A name that matches no field gives an empty string rather than an error, so a misspelt name
// shows up only as a missing value.
std::string text(const QDialog* dialog, const char* name)
{
    auto* edit = dialog->findChild<QLineEdit*>(name);
    return edit ? edit->text().toStdString() : std::string();
}

} // namespace

// model and view are only read here, through one set of texts, and no reference to them is kept.
// Cancelling therefore has nothing to undo.
TModelSetupDialog::TModelSetupDialog(const model::PropertyParams& model, const plot::DATAPARAS& view, QWidget* parent)
    : QDialog(parent), m_placement(std::make_unique<DialogPlacement>(this, kPositionSection))
{
    setObjectName("ModelSetupDialog");
    setWindowTitle("Model Setup Dialog");
    const SetupTexts t = setupDialogTexts(model, view);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("Calculation Cycles", this));
    top->addWidget(makeEdit(this, "cycEdit", t.cycles, Filter::Integer));
    top->addStretch(1);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName("SetDialog");

    // Captions
    auto* captions = new QWidget;
    auto* captionForm = new QFormLayout(captions);
    captionForm->addRow("Model Title: ", makeEdit(captions, "TitleEdit", t.title, Filter::None));
    captionForm->addRow("X-Axis Label:", makeEdit(captions, "XLabelEdit", t.xLabel, Filter::None));
    captionForm->addRow("Y-Axis Label:", makeEdit(captions, "YLabelEdit", t.yLabel, Filter::None));
    // The page was created without a parent; addTab places it under the tab widget, which then
    // owns it. That also makes its fields descendants of the dialog, where findChild can reach
    // them.
    m_pages->addTab(captions, "Captions");

    // Symmetry
    auto* symmetry = new QWidget;
    auto* symmetryLayout = new QVBoxLayout(symmetry);
    auto* group = new QGroupBox("Symmetrical Options", symmetry);
    group->setObjectName("symmtryRadioGroup");
    auto* groupLayout = new QVBoxLayout(group);
    m_symmetry = new QButtonGroup(this);
    const char* items[] = {"No sysmmetry", "against line X", "against line Y", "against point (X, Y)",
                           "against lines X and Y"};
    // The button id is the symmetry code, so the order of the items matters: "against line Y" is
    // third, gets id 2, and 2 is also the design window's code for symmetry about y = SymY.
    for (int i = 0; i < 5; ++i) {
        auto* button = new QRadioButton(items[i], group);
        m_symmetry->addButton(button, i);
        groupLayout->addWidget(button);
    }
    symmetryLayout->addWidget(group);
    auto* symForm = new QFormLayout;
    symForm->addRow("X line:  X = ", makeEdit(symmetry, "XSym", t.symX, Filter::Float));
    symForm->addRow("Y line:  Y = ", makeEdit(symmetry, "YSym", t.symY, Filter::Float));
    symmetryLayout->addLayout(symForm);
    m_pages->addTab(symmetry, "Symmetry");

    // XY-Ranges
    auto* ranges = new QWidget;
    auto* rangesLayout = new QHBoxLayout(ranges);
    // upDown is a reference to a member pointer, so each call fills m_upDownX or m_upDownY, which
    // texts() uses after the constructor has returned.
    auto rangeGroup = [&](const char* title, const char* minOld, const char* minNew, const char* maxOld,
                          const char* maxNew, const char* gridOld, const char* gridNew, const std::string& minText,
                          const std::string& maxText, int grid, UpDown*& upDown, const char* upDownName) {
        auto* box = new QGroupBox(title, ranges);
        QGridLayout* grid_ = minMaxGroup(box, minOld, minNew, maxOld, maxNew, minText, maxText);
        grid_->addWidget(new QLabel("Grid Number", box), 2, 0);
        grid_->addWidget(makeEdit(box, gridOld, std::to_string(grid), Filter::Integer, true), 2, 1);
        QLineEdit* gridEdit = makeEdit(box, gridNew, std::to_string(grid), Filter::Integer);
        // The control is tied to the new grid field with the range 1 to 100 and starts at the
        // model's present count.
        upDown = new UpDown(gridEdit, 1, 100, grid, box);
        upDown->setObjectName(upDownName);
        auto* gridRow = new QHBoxLayout;
        gridRow->setSpacing(0);
        gridRow->addWidget(gridEdit);
        gridRow->addWidget(upDown);
        grid_->addLayout(gridRow, 2, 2);
        rangesLayout->addWidget(box);
    };
    // The new X grid field is named "internew", without an x, unlike its "interxold" partner and
    // the Y field "interynew"; texts() relies on exactly this spelling.
    rangeGroup("X  Axis(m)", "minxold", "minxnew", "maxxold", "maxxnew", "interxold", "internew", t.xMin, t.xMax,
               t.gridX, m_upDownX, "interXUpDown");
    rangeGroup("Y Axis(m)", "minyold", "minynew", "maxyold", "maxynew", "interyold", "interynew", t.yMin, t.yMax,
               t.gridY, m_upDownY, "interYUpDown");
    m_pages->addTab(ranges, "XY-Ranges");

    // Properties
    auto* properties = new QWidget;
    auto* propertiesLayout = new QGridLayout(properties);
    // Each row is a label followed by the field's name and starting text. These groups have no old
    // value column.
    auto formGroup = [&](const char* title, std::initializer_list<std::pair<const char*, std::pair<const char*, std::string>>> rows,
                         int row, int column) {
        auto* box = new QGroupBox(title, properties);
        auto* form = new QFormLayout(box);
        for (const auto& [label, edit] : rows)
            form->addRow(label, makeEdit(box, edit.first, edit.second, Filter::Float));
        propertiesLayout->addWidget(box, row, column);
    };
    formGroup("Rock Modulus", {{"Young's modulus ", {"Youngs", t.young}}, {"Poisson's ratio", {"Poissons", t.poisson}}},
              0, 0);
    formGroup("Critical strain energy release rate (Gic) ",
              {{"Mode I  (J/m/m)", {"gic1", t.gic}}, {"Mode II  (J/m/m)", {"gic2", t.giic}}}, 0, 1);
    formGroup(" Far-Field Stresses (Pa) in the Rock ",
              {{"Sxx:", {"SxxEdit", t.sxx}}, {"Sxy:", {"SxyEdit", t.sxy}}, {"Syy:", {"SyyEdit", t.syy}}}, 1, 0);
    formGroup(" Rock Strength  ",
              {{"rphi (deg):", {"rphiEdit", t.rphi}}, {"rcoh (Pa):", {"rcohEdit", t.rcoh}},
               {"sigt (Pa):", {"sigtEdit", t.sigt}}},
              1, 1);
    m_pages->addTab(properties, "Properties");

    // Frac. Init. Window
    auto* window = new QWidget;
    auto* windowLayout = new QHBoxLayout(window);
    auto windowGroup = [&](const char* title, const char* minOld, const char* minNew, const char* maxOld,
                           const char* maxNew, const std::string& minText, const std::string& maxText) {
        auto* box = new QGroupBox(title, window);
        minMaxGroup(box, minOld, minNew, maxOld, maxNew, minText, maxText);
        windowLayout->addWidget(box);
    };
    windowGroup("X  Axis(m)", "ixminold", "ixminnew", "ixmaxold", "ixmaxnew", t.window[0], t.window[1]);
    windowGroup("Y Axis(m)", "iyminold", "iyminnew", "iymaxold", "iymaxnew", t.window[2], t.window[3]);
    m_pages->addTab(window, "Frac. Init. Window");
    // The dialog opens on this last page, not on Captions.
    m_pages->setCurrentWidget(window);

    // The code has to be one of the ids 0 to 4 handed out above. Checking a button from code does
    // not emit idClicked, so the line fields are updated by a direct call below.
    m_symmetry->button(t.symmetry)->setChecked(true);
    // symmetryEditStates() takes the present states as input as well as the item, so both fields
    // are given a known state before the first update.
    edit("XSym")->setEnabled(false);
    edit("YSym")->setEnabled(false);
    updateSymmetryEdits(t.symmetry);
    connect(m_symmetry, &QButtonGroup::idClicked, this, &TModelSetupDialog::updateSymmetryEdits);

    auto* ok = new QPushButton("OK", this);
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    auto* help = new QPushButton("&Help", this);
    connect(ok, &QPushButton::clicked, this, &TModelSetupDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { platform::showHelpTopic(platform::HelpTopics::modelSetup); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);
}

// Runs however the dialog was closed, OK or Cancel. The body executes before the QDialog part is
// destroyed, so the placement helper still has a whole window to work with.
TModelSetupDialog::~TModelSetupDialog() { m_placement->save(); }

QLineEdit* TModelSetupDialog::edit(const char* name) const { return findChild<QLineEdit*>(name); }

// Passes the chosen item and both present states to symmetryEditStates() and applies the answer.
// Only the enabled state changes; the typed numbers stay.
void TModelSetupDialog::updateSymmetryEdits(int item)
{
    QLineEdit* x = edit("XSym");
    QLineEdit* y = edit("YSym");
    const SymmetryEditStates states = symmetryEditStates(item, {x->isEnabled(), y->isEnabled()});
    setEditEnabled(x, states.xEnabled);
    setEditEnabled(y, states.yEnabled);
}

// Selects an item from code, with the same effect on the fields as a click. An id without a button
// is ignored and the earlier choice stays.
void TModelSetupDialog::chooseSymmetry(int item)
{
    if (QAbstractButton* button = m_symmetry->button(item)) {
        button->setChecked(true);
        updateSymmetryEdits(item);
    }
}

// Collects the fields as typed, without parsing the numbers. The grey old values are not read, but
// a symmetry line field is read even while it is disabled.
SetupTexts TModelSetupDialog::texts() const
{
    SetupTexts t;
    t.cycles = text(this, "cycEdit");
    t.title = text(this, "TitleEdit");
    t.xLabel = text(this, "XLabelEdit");
    t.yLabel = text(this, "YLabelEdit");
    // checkedId() is -1 when no button is checked; max turns that into 0, "No sysmmetry".
    t.symmetry = std::max(0, m_symmetry->checkedId());
    t.symX = text(this, "XSym");
    t.symY = text(this, "YSym");
    t.xMin = text(this, "minxnew");
    t.xMax = text(this, "maxxnew");
    t.yMin = text(this, "minynew");
    t.yMax = text(this, "maxynew");
    // The grid counts are taken twice, as the control's position here and as the typed text below.
    t.gridX = m_upDownX->position();
    t.gridY = m_upDownY->position();
    t.gridXText = text(this, "internew");
    t.gridYText = text(this, "interynew");
    t.young = text(this, "Youngs");
    t.poisson = text(this, "Poissons");
    t.gic = text(this, "gic1");
    t.giic = text(this, "gic2");
    t.sxx = text(this, "SxxEdit");
    t.sxy = text(this, "SxyEdit");
    t.syy = text(this, "SyyEdit");
    t.rphi = text(this, "rphiEdit");
    t.rcoh = text(this, "rcohEdit");
    t.sigt = text(this, "sigtEdit");
    // The order is x min, x max, y min, y max, the same as the indexes 0 to 3 used to fill the
    // page.
    t.window = {text(this, "ixminnew"), text(this, "ixmaxnew"), text(this, "iyminnew"), text(this, "iymaxnew")};
    return t;
}

// OK arrives here first. Input that cannot be read back shows the message and returns without
// calling QDialog::accept(), so the dialog stays open with everything typed.
void TModelSetupDialog::accept()
{
    const SetupReadBack back = readBack();
    if (!back.ok) {
        platform::Prompts::showMessage(back.error, this);
        // The field named in the message is put in front of the user, ready to be typed over.
        if (QLineEdit* bad = edit(back.control.c_str())) {
            // The page holding the field is brought to the front before the focus is set, since a
            // field on a hidden page could not be seen. "cycEdit" lies above the tabs, so for it
            // no page changes.
            for (int page = 0; page < m_pages->count(); ++page)
                if (m_pages->widget(page)->isAncestorOf(bad))
                    m_pages->setCurrentIndex(page);
            bad->setFocus();
            bad->selectAll();
        }
        return;
    }
    QDialog::accept();
}

void TModelSetupDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event); // centres the dialog on its owner the first time
    // Restoring comes after the base handler, whose centring would otherwise override the restored
    // placement.
    m_placement->restore();
}

// Returns true only when the values were applied; on every other path model and view are left
// untouched.
bool TModelSetupDialog::ask(model::PropertyParams& model, plot::DATAPARAS& view, QWidget* owner)
{
    TModelSetupDialog dialog(model, view, owner);
    if (runDesignDialog(dialog) != QDialog::Accepted)
        return false;
    // accept() used its own read back only as a check and dropped the values, so they are read
    // again while the dialog and its fields still exist.
    const SetupReadBack back = dialog.readBack();
    if (!back.ok)
        return false;
    applySetup(back.values, model, view);
    return true;
}

} // namespace k2d::designer
