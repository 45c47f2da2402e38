// SPDX-License-Identifier: GPL-3.0-or-later
// The DXF import dialog: the drawing's layers, each with the kind its lines and curves become, the units,
// scale, offset and element length. OK imports into the dialog's result; a bad edit or a drawing that
// cannot be imported so is shown and the dialog stays open, so the model is only ever given a whole import.
#pragma once

#include "designer/DxfImportRules.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QLineEdit;
class QTableWidget;

namespace k2d::designer {

class DialogPlacement;

class TDxfImportDlg : public QDialog {
    Q_OBJECT
public:
    TDxfImportDlg(model::DxfDrawing drawing, const std::string& fileName, QWidget* parent = nullptr);
    ~TDxfImportDlg() override;
    void accept() override;

    // After OK: the import and whether the model window fits the drawing.
    const model::DxfImportResult& importResult() const { return m_result; }
    bool fitWindow() const { return m_fitWindow; }

    QTableWidget* layerTable() const { return m_layers; }
    QLineEdit* edit(const char* name) const;
    QCheckBox* fitWindowBox() const { return m_fit; }
    // Sets the kind list of a layer's row (0 edge, 1 hole, 2 fracture, 3 ignore).
    void setLayerKind(int row, int kind);

protected:
    void showEvent(QShowEvent* event) override;

private:
    DxfImportTexts texts() const;

    model::DxfDrawing m_drawing;
    model::DxfImportResult m_result;
    bool m_fitWindow = true;
    QTableWidget* m_layers = nullptr;
    QCheckBox* m_fit = nullptr;
    std::unique_ptr<DialogPlacement> m_placement;
};

} // namespace k2d::designer
