// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/ContourDialog.h"

#include "platform/KeyFilters.h"
#include "platform/SettingKey.h"
#include "platform/qt/CRegGeometry.h"
#include "platform/qt/KeyFilter.h"
#include "platform/qt/Prompts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace k2d::display {

namespace {
// Runs the contour setup dialog on a copy of the caller's form and returns the edited form only on
// OK. Numbers, label format and the label switch live in the widgets while the dialog is open,
// whereas colours and font are changed directly in m_form; form() joins the two. Position and
// current page are restored when the dialog is shown and stored when it closes. The text is handed
// back as typed, with no parsing here.
QString q(const std::string& s) { return QString::fromStdString(s); }
// Read by showEvent and written by done; with nothing stored the first page opens.
const platform::SettingKey<int> kActivePageKey{"TcontourDlg", "ActivePageIndex", 0};
} // namespace

TcontourDlg::TcontourDlg(const ContourForm& form, QWidget* parent) : QDialog(parent), m_form(form)
{
    setObjectName("TcontourDlg");
    setWindowTitle("Contour Setup");
    m_pages = new QTabWidget(this);
    auto* parameters = new QWidget(m_pages);
    auto* grid = new QFormLayout(parameters);
    m_min = new QLineEdit(q(form.minValue), parameters);
    m_max = new QLineEdit(q(form.maxValue), parameters);
    m_increment = new QLineEdit(q(form.increment), parameters);
    m_number = new QLineEdit(q(form.numberOfContours), parameters);
    m_interval = new QLineEdit(q(form.labelInterval), parameters);
    m_format = new QLineEdit(q(form.labelFormat), parameters);
    m_showLabel = new QCheckBox("Show Contour Label", parameters);
    m_showLabel->setChecked(form.showLabel);
    // The filters act on keys only, and form() does no check of its own, so whoever uses the form
    // still has to parse the text.
    for (QLineEdit* e : {m_min, m_max, m_increment})
        new platform::KeyFilter(platform::FloatNumberKeyPress, e);
    for (QLineEdit* e : {m_number, m_interval})
        new platform::KeyFilter(platform::PositiveIntegerKeyPress, e);
    m_lineBox = new QToolButton(parameters);
    m_labelBox = new QToolButton(parameters);
    m_lineBox->setObjectName("LineColorBox");
    m_labelBox->setObjectName("LabelColorBox");
    paintBox(m_lineBox, form.lineColour);
    paintBox(m_labelBox, form.labelColour);
    auto* fontButton = new QPushButton("Contour Label Font ...", parameters);
    grid->addRow("Min Value", m_min);
    grid->addRow("Max Value", m_max);
    grid->addRow("Contour Increament:", m_increment);
    grid->addRow("Number of Contours", m_number);
    grid->addRow("Contour Label Interval:", m_interval);
    grid->addRow("Line Color", m_lineBox);
    grid->addRow("Label Color", m_labelBox);
    grid->addRow(m_showLabel);
    grid->addRow("Label Format: ", m_format);
    grid->addRow(fontButton);
    m_pages->addTab(parameters, "Parameters");
    m_pages->addTab(new QWidget(m_pages), "Attributes");

    // The colour is edited in place in m_form, which is where form() takes it from; the box only
    // mirrors it and is repainted when the prompt reports a choice.
    connect(m_lineBox, &QToolButton::clicked, this, [this] {
        if (platform::Prompts::chooseColour(m_form.lineColour, this))
            paintBox(m_lineBox, m_form.lineColour);
    });
    connect(m_labelBox, &QToolButton::clicked, this, [this] {
        if (platform::Prompts::chooseColour(m_form.labelColour, this))
            paintBox(m_labelBox, m_form.labelColour);
    });
    // The font dialog's colour is the label colour too: the last choice of either wins.
    connect(fontButton, &QPushButton::clicked, this, [this] {
        // One prompt may change both font and label colour, so the label box has to be repainted
        // here too.
        if (platform::Prompts::chooseFont(m_form.labelFont, m_form.labelColour, this))
            paintBox(m_labelBox, m_form.labelColour);
    });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    buttons->button(QDialogButtonBox::Help)->setText("&Help");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The handler is looked up at the click, so it can be set after construction; without one the
    // button does nothing.
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] {
        if (m_help)
            m_help();
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addWidget(buttons);
    // This must stay after the layout is filled, because the size hint is computed from its
    // contents.
    setFixedSize(sizeHint());
}

void TcontourDlg::paintBox(QToolButton* box, device::COLORREF colour)
{
    // The colour is split into its three channels for the style sheet: red 255, green 128, blue 0
    // becomes rgb(255, 128, 0).
    box->setStyleSheet(QString("background-color: rgb(%1, %2, %3); border: 1px solid black;")
                           .arg(device::redOf(colour))
                           .arg(device::greenOf(colour))
                           .arg(device::blueOf(colour)));
}

ContourForm TcontourDlg::form() const
{
    // Starting from m_form carries over the colours and font picked so far, which no edit holds;
    // the remaining values are then taken from the widgets.
    ContourForm f = m_form;
    f.minValue = m_min->text().toStdString();
    f.maxValue = m_max->text().toStdString();
    f.increment = m_increment->text().toStdString();
    f.numberOfContours = m_number->text().toStdString();
    f.labelInterval = m_interval->text().toStdString();
    f.labelFormat = m_format->text().toStdString();
    f.showLabel = m_showLabel->isChecked();
    return f;
}

void TcontourDlg::showEvent(QShowEvent* event)
{
    platform::CRegGeometry(this, "", "TcontourDlg").restorePosition();
    // The stored index may not fit the pages there are. With two pages, a stored 5 opens page 1
    // and a stored -1 opens page 0.
    m_pages->setCurrentIndex(std::clamp(kActivePageKey.read(), 0, m_pages->count() - 1));
    QDialog::showEvent(event);
}

void TcontourDlg::done(int result)
{
    // QDialog sends both accept and reject through done, so position and page are kept after
    // Cancel as well. They are saved before the base call, which hides the dialog.
    platform::CRegGeometry(this, "", "TcontourDlg").savePosition();
    kActivePageKey.write(m_pages->currentIndex());
    QDialog::done(result);
}

std::optional<ContourForm> TcontourDlg::ask(const ContourForm& form, QWidget* owner, std::function<void()> help)
{
    TcontourDlg dialog(form, owner);
    // The handler has to be in place before exec, which does not return until the dialog is
    // closed.
    dialog.setHelpHandler(std::move(help));
    // On Cancel the edits vanish with the local dialog; the caller's form was only copied and
    // stays as it was.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.form();
}

} // namespace k2d::display
