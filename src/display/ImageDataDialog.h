// SPDX-License-Identifier: GPL-3.0-or-later
// "Image Data Dialog": the display range of the field image, user range or clip percentile.
#pragma once

#include "display/FieldDialogRules.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace k2d::display {

class TImageDataDialog : public QDialog {
    Q_OBJECT
public:
    explicit TImageDataDialog(const ImageDataForm& form, QWidget* parent = nullptr);

    ImageDataForm form() const;
    QLineEdit* minEdit() const { return m_min; }
    QLineEdit* maxEdit() const { return m_max; }
    QLineEdit* clipEdit() const { return m_clip; }
    QCheckBox* userRangeBox() const { return m_userRange; }

    // Modal; the position is kept in the section "TImageDataDialog". The form on OK, else none.
    static std::optional<ImageDataForm> ask(const ImageDataForm& form, QWidget* owner);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void userRangeChanged();

    QLineEdit* m_min = nullptr;
    QLineEdit* m_max = nullptr;
    QLineEdit* m_clip = nullptr;
    QLabel* m_minCaption = nullptr;
    QLabel* m_maxCaption = nullptr;
    QLabel* m_clipCaption = nullptr;
    QLabel* m_dataMin = nullptr;
    QLabel* m_dataMax = nullptr;
    QCheckBox* m_userRange = nullptr;
};

} // namespace k2d::display
