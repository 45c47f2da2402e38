// SPDX-License-Identifier: GPL-3.0-or-later
// How the design window runs its modal dialogs: exec() normally; tests install a runner that fills the
// dialog and answers it, so no test waits on a modal loop.
#pragma once

#include <functional>

class QDialog;

namespace k2d::designer {

using DialogRunner = std::function<int(QDialog&)>;

// Runs the dialog with the installed runner, else with exec(); returns the dialog's result.
int runDesignDialog(QDialog& dialog);
// Installs a runner for the whole process (null: exec()); returns the one before.
DialogRunner setDesignDialogRunner(DialogRunner runner);

} // namespace k2d::designer
