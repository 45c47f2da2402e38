// SPDX-License-Identifier: GPL-3.0-or-later
// The plot setup dialog of the display window ("Working Window Setup Dialog"): seven pages over a copy
// of the window's plot settings; "Save As Defaults" writes the settings of the page's sections.
#pragma once

#include "display/WorkWndSetupRules.h"

#include <QDialog>

#include <array>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace k2d::display {

class TWorkWndSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit TWorkWndSetupDialog(const SetupValues& values, QWidget* parent = nullptr);
    ~TWorkWndSetupDialog() override;

    QTabWidget* pageControl() const { return m_pages; }
    QPushButton* defaultButton() const { return m_defaultButton; }
    // Reads every control into a copy of the values; the conversion message for an edit that is not a
    // number (nothing is returned then).
    std::optional<SetupValues> readValues(std::string* error = nullptr) const;
    std::array<std::string, 6> oldRangeTexts() const;
    std::array<std::string, 6> newRangeTexts() const;

    void DefaultButtonClick();
    void accept() override;
    const SetupValues& accepted() const { return m_accepted; }

    // Named controls for scripts and tests.
    QLineEdit* edit(const char* name) const;
    QSpinBox* spin(const char* name) const;

private:
    void pageChanged(int index);
    void storeMaterialColour();
    QPushButton* colourButton(QWidget* parent, device::COLORREF* colour, const char* name);

    SetupValues m_values; // colours edited in place by the colour buttons
    SetupValues m_accepted;
    QTabWidget* m_pages = nullptr;
    QPushButton* m_defaultButton = nullptr;
    std::array<QLineEdit*, 6> m_oldRange{};
    std::array<QLineEdit*, 6> m_newRange{};
    QComboBox* m_xGrid = nullptr;
    QComboBox* m_yGrid = nullptr;
    QRadioButton* m_elliptical = nullptr;
    std::array<QCheckBox*, 4> m_showAxes{};
    QCheckBox* m_showDate = nullptr;
    QCheckBox* m_showCreep = nullptr;
    QSpinBox* m_material = nullptr;
    QPushButton* m_materialColour = nullptr;
    device::COLORREF m_shownMaterialColour = 0;
    int m_shownMaterial = 1;
};

} // namespace k2d::display
