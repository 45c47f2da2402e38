// SPDX-License-Identifier: GPL-3.0-or-later
// The model setup dialog ("Set &Params"): the model-wide values of the design window's model and the
// model window of its view, on five pages.
#pragma once

#include "designer/DesignDialogRules.h"

#include <QDialog>

#include <memory>

class QButtonGroup;
class QLineEdit;
class QTabWidget;

namespace k2d::designer {

class DialogPlacement;
class UpDown;

class TModelSetupDialog : public QDialog {
    Q_OBJECT
public:
    // Filled from copies of the model and the view; opens on "Frac. Init. Window".
    TModelSetupDialog(const model::PropertyParams& model, const plot::DATAPARAS& view, QWidget* parent = nullptr);
    ~TModelSetupDialog() override;

    SetupTexts texts() const;
    // What OK would store.
    SetupReadBack readBack() const { return readSetupDialog(texts()); }
    // OK: closes only when every edit reads; else the error is shown and the dialog stays.
    void accept() override;

    // Runs the dialog and, on OK, applies it to the model and the view; true when applied.
    static bool ask(model::PropertyParams& model, plot::DATAPARAS& view, QWidget* owner);

    QTabWidget* pages() const { return m_pages; }
    QLineEdit* edit(const char* name) const;
    UpDown* interXUpDown() const { return m_upDownX; }
    UpDown* interYUpDown() const { return m_upDownY; }
    // Selects a symmetry item as a click on it does.
    void chooseSymmetry(int item);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateSymmetryEdits(int item);

    QTabWidget* m_pages = nullptr;
    QButtonGroup* m_symmetry = nullptr;
    UpDown* m_upDownX = nullptr;
    UpDown* m_upDownY = nullptr;
    std::unique_ptr<DialogPlacement> m_placement;
};

} // namespace k2d::designer
