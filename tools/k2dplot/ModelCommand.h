// SPDX-License-Identifier: GPL-3.0-or-later
// k2dplot model: read a model input file, then write it back in the written format or print it as JSON.
#pragma once

// Runs "model IN [--write OUT] [--json]"; argv[0] is the word "model". Returns the process exit code:
// 0 done, 1 a file that cannot be read or written or is not a model input file, 2 wrong usage.
int runModelCommand(int argc, char** argv);

#include "CommandLine.h"

extern const k2dplot::CommandHelp kModelHelp;
