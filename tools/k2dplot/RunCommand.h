// SPDX-License-Identifier: GPL-3.0-or-later
// k2dplot run MODEL [--cycles N] [--movie OUT]: runs a model through the engine without a window.
#pragma once

// argv[0] is "run". Returns the process exit status: 0 when the run ended without an engine error.
int runRunCommand(int argc, char** argv);

#include "CommandLine.h"

extern const k2dplot::CommandHelp kRunHelp;
