// SPDX-License-Identifier: GPL-3.0-or-later
// "Contour Setup": the contour settings of the field shown, on the pages "Parameters" and "Attributes".
#pragma once

#include "display/FieldDialogRules.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;
class QTabWidget;
class QToolButton;

namespace k2d::display {

class TcontourDlg : public QDialog {
    Q_OBJECT
public:
    explicit TcontourDlg(const ContourForm& form, QWidget* parent = nullptr);

    ContourForm form() const;
    QTabWidget* pages() const { return m_pages; }
    QLineEdit* minEdit() const { return m_min; }
    QLineEdit* numberEdit() const { return m_number; }
    QLineEdit* formatEdit() const { return m_format; }
    void setHelpHandler(std::function<void()> help) { m_help = std::move(help); }

    // Modal; position and page are kept in the section "TcontourDlg". The form on OK, else none.
    static std::optional<ContourForm> ask(const ContourForm& form, QWidget* owner, std::function<void()> help = {});

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void paintBox(QToolButton* box, device::COLORREF colour);

    ContourForm m_form;
    QTabWidget* m_pages = nullptr;
    QLineEdit* m_min = nullptr;
    QLineEdit* m_max = nullptr;
    QLineEdit* m_increment = nullptr;
    QLineEdit* m_number = nullptr;
    QLineEdit* m_interval = nullptr;
    QLineEdit* m_format = nullptr;
    QCheckBox* m_showLabel = nullptr;
    QToolButton* m_lineBox = nullptr;
    QToolButton* m_labelBox = nullptr;
    std::function<void()> m_help;
};

} // namespace k2d::display
