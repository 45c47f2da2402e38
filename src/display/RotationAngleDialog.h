// SPDX-License-Identifier: GPL-3.0-or-later
// The rotation dialog of the "Rotate Plot ..." command: angle and origin of the plot rotation, and
// whether displacement components are projected with the new angle.
#pragma once

#include "display/RotationAngleRules.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace k2d::display {

class TRotationAngleDialog : public QDialog {
    Q_OBJECT
public:
    // Filled from `choice`; the position is restored from "RotationAngleDialog" when shown.
    explicit TRotationAngleDialog(const RotationChoice& choice, QWidget* parent = nullptr);
    ~TRotationAngleDialog() override;

    // The edits as they stand now.
    RotationTexts texts() const;
    // What OK would store (see readRotationDialog).
    RotationReadBack readBack() const;

    // Called by the Help button (the help topic of this dialog).
    void setHelpHandler(std::function<void()> handler) { m_help = std::move(handler); }

    QLineEdit* angleEdit() const { return m_angle; }
    QLineEdit* originXEdit() const { return m_originX; }
    QLineEdit* originYEdit() const { return m_originY; }
    QCheckBox* projectBox() const { return m_project; }
    QPushButton* helpButton() const { return m_helpButton; }

    // Shows the dialog modally; the confirmed choice, or nothing on Cancel. A bad number keeps the dialog
    // open with the conversion error shown.
    static std::optional<RotationChoice> ask(const RotationChoice& choice, QWidget* owner,
                                             std::function<void()> help = {});

    // OK: accepts when every edit reads, else shows the error through the prompts service.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_angle = nullptr;
    QLineEdit* m_originX = nullptr;
    QLineEdit* m_originY = nullptr;
    QCheckBox* m_project = nullptr;
    QPushButton* m_helpButton = nullptr;
    std::function<void()> m_help;
    bool m_positionRestored = false;
};

} // namespace k2d::display
