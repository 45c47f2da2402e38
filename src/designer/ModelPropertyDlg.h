// SPDX-License-Identifier: GPL-3.0-or-later
// The object property dialogs: TModelPropertyForm (geometry and element count of one object), and from
// its define button TEdgeDlg (boundary conditions of an edge or arc) or TFracturePropertyDlg (the
// model's fracture property sets and the fracture's material). Each works on copies: Cancel anywhere
// drops that dialog's changes, and only the property form's OK reaches the model.
#pragma once

#include "designer/DesignDialogRules.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace k2d::designer {

class DialogPlacement;
class UpDown;

class TEdgeDlg : public QDialog {
    Q_OBJECT
public:
    explicit TEdgeDlg(const model::ModelInfo& object, QWidget* parent = nullptr);
    ~TEdgeDlg() override;
    // OK: stores into the dialog's copy when both values read; else shows the error and stays.
    void accept() override;
    const model::ModelInfo& object() const { return m_object; }

    QLineEdit* bvsEdit() const { return m_bvs; }
    QLineEdit* bvnEdit() const { return m_bvn; }
    QLineEdit* codeEdit() const { return m_code; }
    QComboBox* comboBox() const { return m_combo; }
    QLabel* shearLabel() const { return m_shearLabel; }
    QLabel* normalLabel() const { return m_normalLabel; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showLabels(int kode);

    model::ModelInfo m_object;
    QGroupBox* m_group = nullptr;
    QLabel* m_shearLabel = nullptr;
    QLabel* m_normalLabel = nullptr;
    QLineEdit* m_bvs = nullptr;
    QLineEdit* m_bvn = nullptr;
    QLineEdit* m_code = nullptr;
    QComboBox* m_combo = nullptr;
    std::unique_ptr<DialogPlacement> m_placement;
};

class TFracturePropertyDlg : public QDialog {
    Q_OBJECT
public:
    TFracturePropertyDlg(int mat, const std::vector<model::FractureProperty>& sets, QWidget* parent = nullptr);
    void accept() override;
    // After OK: the dialog's list and the material number.
    const std::vector<model::FractureProperty>& sets() const { return m_sets; }
    int mat() const { return m_mat; }

    QLineEdit* edit(const char* name) const;
    UpDown* upDown() const { return m_upDown; }

private:
    void showSet(int index);
    FractureTexts texts() const;

    std::vector<model::FractureProperty> m_sets;
    int m_mat = 1;
    UpDown* m_upDown = nullptr;
};

class TModelPropertyForm : public QDialog {
    Q_OBJECT
public:
    // Copies of the object and of the model's fracture sets.
    TModelPropertyForm(const model::ModelInfo& object, const std::vector<model::FractureProperty>& fractures,
                       QWidget* parent = nullptr);
    void accept() override;
    // The define button: the boundary condition or fracture property dialog on the copies.
    void DefineButClick();

    const model::ModelInfo& object() const { return m_object; }
    const std::vector<model::FractureProperty>& fractures() const { return m_fractures; }
    QLineEdit* edit(const char* name) const;
    QLabel* label(const char* name) const;
    QPushButton* defineBut() const { return m_define; }

    // Runs the dialog on the selected object of the model; on OK the object and the fracture sets are
    // replaced. True when OK was pressed.
    static bool ask(model::PropertyParams& model, std::size_t index, QWidget* owner);

private:
    model::ModelInfo m_object;
    std::vector<model::FractureProperty> m_fractures;
    QPushButton* m_define = nullptr;
};

} // namespace k2d::designer
