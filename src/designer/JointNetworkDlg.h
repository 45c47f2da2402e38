// SPDX-License-Identifier: GPL-3.0-or-later
// "Joint Network" ("Tools" > "Joint Network ..."): joint sets, region, seed and element length; "Preview"
// draws the network in the design window and shows its statistics beside what was asked; "Add Joints"
// hands the joints back as fracture objects. The rules are JointNetworkRules'; this class binds controls.
#pragma once

#include "designer/JointNetworkRules.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;

namespace k2d::designer {

class DialogPlacement;

class TJointNetworkDialog : public QDialog {
    Q_OBJECT
public:
    // Receives the joints to draw over the design picture (empty: no preview).
    using PreviewSink = std::function<void(const std::vector<model::Joint>&)>;

    TJointNetworkDialog(const model::PropertyParams& model, const model::JointNetworkParams& params,
                        JointBudget budget, PreviewSink preview, QWidget* parent = nullptr);
    ~TJointNetworkDialog() override;

    JointNetworkTexts texts() const;
    void setTexts(const JointNetworkTexts& texts);
    // Rows of the sets table: a new one copies the last (or the defaults), the current one goes.
    void addSetRow();
    void removeSetRow();
    // "New Seed": a fresh seed in the seed edit.
    void newSeed();
    // "Preview": reads the edits, generates, draws and shows the statistics; false (with the reason shown
    // and its field in front of the user) when the edits or the budgets refuse the network.
    bool preview();
    // "Add Joints": the network of the edits as they stand (previewed anew when they changed).
    void accept() override;

    // The network and the parameters it was made with, after a preview or an accepted dialog.
    const std::optional<model::JointNetwork>& network() const { return m_network; }
    const model::JointNetworkParams& params() const { return m_params; }

    QTableWidget* setsTable() const { return m_table; }
    QComboBox* regionCombo() const { return m_region; }
    QLineEdit* edit(const char* name) const;
    QPlainTextEdit* statistics() const { return m_statistics; }

    // Runs the dialog over the model, with the parameters of its last use in this program; on "Add Joints"
    // the joints as fracture objects (the parameters, seed included, are kept for the next use).
    static std::optional<std::vector<model::ModelInfo>> ask(const model::PropertyParams& model, JointBudget budget,
                                                            PreviewSink preview, QWidget* owner,
                                                            model::JointNetworkParams* used = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setRow(int row, const JointSetTexts& texts);
    void updateRegionEdits();
    void showProblem(const std::string& error, int row, int column, const std::string& control);

    const model::PropertyParams& m_model;
    JointBudget m_budget;
    PreviewSink m_preview;
    QTableWidget* m_table = nullptr;
    QComboBox* m_region = nullptr;
    QPlainTextEdit* m_statistics = nullptr;
    std::optional<model::JointNetwork> m_network;
    model::JointNetworkParams m_params;
    std::optional<JointNetworkTexts> m_previewed; // the edits the network was made from
    std::unique_ptr<DialogPlacement> m_placement;
};

} // namespace k2d::designer
