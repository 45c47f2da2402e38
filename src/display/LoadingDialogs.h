// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs of the run-time loading commands: far-field stress increments, boundary increments,
// creep parameters and the factor-of-safety parameters. Each is created for one use; "&Ok" accepts
// only when every edit reads as a number (else the conversion message shows and the dialog stays).
#pragma once

#include "display/LoadingRules.h"
#include "plot/FieldDriver.h"

#include <QDialog>

#include <array>
#include <optional>

class QLineEdit;

namespace k2d::display {

class TFarStressDialog : public QDialog {
    Q_OBJECT
public:
    // Current Sxx, Syy, Sxy of the run header.
    TFarStressDialog(double sxx, double syy, double sxy, QWidget* parent = nullptr);
    // Edits by row Sxx, Sxy, Syy.
    QLineEdit* incrementEdit(int row) const { return m_increment[std::size_t(row)]; }
    QLineEdit* percentageEdit(int row) const { return m_percentage[std::size_t(row)]; }
    // DeltaSxx, DeltaSyy, DeltaSxy once accepted.
    const std::array<double, 3>& deltas() const { return m_deltas; }
    void accept() override;

    static std::optional<std::array<double, 3>> ask(double sxx, double syy, double sxy, QWidget* owner);

private:
    void update(int row, bool fromPercentage);
    std::array<double, 3> m_current{};
    std::array<QLineEdit*, 3> m_increment{};
    std::array<QLineEdit*, 3> m_percentage{};
    std::array<double, 3> m_deltas{};
};

class TBoundaryStressDialog : public QDialog {
    Q_OBJECT
public:
    explicit TBoundaryStressDialog(QWidget* parent = nullptr);
    QLineEdit* edit(int row) const { return m_edits[std::size_t(row)]; }
    // DeltaSs, DeltaSn once accepted.
    const std::array<double, 2>& deltas() const { return m_deltas; }
    void accept() override;

    static std::optional<std::array<double, 2>> ask(QWidget* owner);

private:
    std::array<QLineEdit*, 2> m_edits{};
    std::array<double, 2> m_deltas{};
};

class TCreepDialog : public QDialog {
    Q_OBJECT
public:
    explicit TCreepDialog(const KELVOR2DRUNHEADER& header, QWidget* parent = nullptr);
    QLineEdit* edit(int index) const { return m_edits[std::size_t(index)]; }
    const std::array<std::string, kCreepEdits>& shownTexts() const { return m_shown; }
    std::array<std::string, kCreepEdits> texts() const;

    // The edits' texts on OK (the caller reads them into the header).
    static std::optional<std::array<std::string, kCreepEdits>> ask(const KELVOR2DRUNHEADER& header, QWidget* owner);

private:
    std::array<QLineEdit*, kCreepEdits> m_edits{};
    std::array<std::string, kCreepEdits> m_shown;
};

class TFOSDlg : public QDialog {
    Q_OBJECT
public:
    TFOSDlg(const plot::FosParameters& parameters, QWidget* parent = nullptr);
    QLineEdit* edit(int row) const { return m_edits[std::size_t(row)]; } // c, phi, T
    const plot::FosParameters& parameters() const { return m_parameters; }
    void accept() override;

    static std::optional<plot::FosParameters> ask(const plot::FosParameters& parameters, QWidget* owner);

private:
    std::array<QLineEdit*, 3> m_edits{};
    plot::FosParameters m_parameters;
};

} // namespace k2d::display
