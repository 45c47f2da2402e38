// SPDX-License-Identifier: GPL-3.0-or-later
// k2dplot run MODEL [--cycles N] [--movie OUT]: runs a model through the engine without a window.
#pragma once

#include "CommandLine.h"

// argv[0] is "run". Returns the process exit status: 0 done, 1 the run or its movie failed, 2 a wrong
// command line, 130 or 143 stopped by SIGINT or SIGTERM.
int runRunCommand(int argc, char** argv);
// With stopOnSignals false a signal ends the process as it would (for a run whose movie is only a
// temporary, as render's).
int runRunCommand(int argc, char** argv, bool stopOnSignals);

extern const k2dplot::CommandHelp kRunHelp;
