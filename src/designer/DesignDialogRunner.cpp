// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/DesignDialogRunner.h"

#include <QDialog>

namespace k2d::designer {

namespace {
// Empty means exec(); runDesignDialog reads it at each call.
DialogRunner g_runner;
}

int runDesignDialog(QDialog& dialog) { return g_runner ? g_runner(dialog) : dialog.exec(); }

DialogRunner setDesignDialogRunner(DialogRunner runner)
{
    // Taken out first, because the next assignment overwrites it.
    DialogRunner previous = std::move(g_runner);
    g_runner = std::move(runner);
    return previous;
}

} // namespace k2d::designer
