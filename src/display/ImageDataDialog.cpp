// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/ImageDataDialog.h"

#include "platform/KeyFilters.h"
#include "platform/qt/CRegGeometry.h"
#include "platform/qt/KeyFilter.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace k2d::display {

namespace {
// Shows an ImageDataForm in a modal dialog and hands back the edited copy. The constructor fills
// the controls, the check box decides which of them can be edited, and form() collects the texts
// again. Nothing is parsed or checked here; that is left to applyImageDataForm after ask() has
// returned a form. The window position is restored on show and saved on closing, under one section
// name that both places must share.
QString q(const std::string& s) { return QString::fromStdString(s); }
} // namespace

TImageDataDialog::TImageDataDialog(const ImageDataForm& form, QWidget* parent) : QDialog(parent)
{
    setObjectName("TImageDataDialog");
    setWindowTitle("Image Data Dialog");
    auto* group = new QGroupBox(" Image Display Range ", this);
    auto* grid = new QGridLayout(group);
    m_minCaption = new QLabel("Min Value", group);
    m_maxCaption = new QLabel("Max Value", group);
    m_clipCaption = new QLabel("Clip Percentile:", group);
    m_min = new QLineEdit(q(form.minValue), group);
    m_max = new QLineEdit(q(form.maxValue), group);
    m_clip = new QLineEdit(q(form.clipPercentile), group);
    m_dataMin = new QLabel(q(form.dataMin), group);
    m_dataMax = new QLabel(q(form.dataMax), group);
    // Greyed, but their texts are still read by form(), since they stand in for a blank Min or Max
    // edit.
    m_dataMin->setEnabled(false);
    m_dataMax->setEnabled(false);
    m_userRange = new QCheckBox("User Defined Range", group);
    m_userRange->setChecked(form.userRange);
    for (QLineEdit* edit : {m_min, m_max, m_clip})
        new platform::KeyFilter(platform::FloatNumberKeyPress, edit);
    grid->addWidget(m_userRange, 0, 0, 1, 3);
    grid->addWidget(m_minCaption, 1, 0);
    grid->addWidget(m_min, 1, 1);
    grid->addWidget(m_dataMin, 1, 2);
    grid->addWidget(m_maxCaption, 2, 0);
    grid->addWidget(m_max, 2, 1);
    grid->addWidget(m_dataMax, 2, 2);
    grid->addWidget(m_clipCaption, 3, 0);
    grid->addWidget(m_clip, 3, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
    connect(m_userRange, &QCheckBox::toggled, this, &TImageDataDialog::userRangeChanged);
    // The check box got its state before the signal was connected, so the first enabling has to be
    // done by hand. Without this call all edits would start enabled.
    userRangeChanged();
}

// The range edits and the clip percentile exclude each other. A disabled edit keeps its text,
// which form() still returns and applyImageDataForm still parses.
void TImageDataDialog::userRangeChanged()
{
    const bool user = m_userRange->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{m_min, m_max, m_minCaption, m_maxCaption})
        w->setEnabled(user);
    m_clip->setEnabled(!user);
    m_clipCaption->setEnabled(!user);
}

ImageDataForm TImageDataDialog::form() const
{
    ImageDataForm f;
    f.minValue = m_min->text().toStdString();
    f.maxValue = m_max->text().toStdString();
    f.dataMin = m_dataMin->text().toStdString();
    f.dataMax = m_dataMax->text().toStdString();
    f.clipPercentile = m_clip->text().toStdString();
    f.userRange = m_userRange->isChecked();
    return f;
}

void TImageDataDialog::showEvent(QShowEvent* event)
{
    platform::CRegGeometry(this, "", "TImageDataDialog").restorePosition();
    QDialog::showEvent(event);
}

// Accept, reject and closing the window all end here, so the position is saved after Cancel as
// well.
void TImageDataDialog::done(int result)
{
    platform::CRegGeometry(this, "", "TImageDataDialog").savePosition();
    QDialog::done(result);
}

std::optional<ImageDataForm> TImageDataDialog::ask(const ImageDataForm& form, QWidget* owner)
{
    TImageDataDialog dialog(form, owner);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The texts are copied out while the dialog and its edits still exist.
    return dialog.form();
}

} // namespace k2d::display
