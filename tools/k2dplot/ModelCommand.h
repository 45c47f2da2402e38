// SPDX-License-Identifier: GPL-3.0-or-later
// k2dplot model: read a model input file or make one of a DXF drawing, then write it back in the written
// format, print it as JSON or write it as a DXF drawing.
#pragma once

// Runs "model IN [--write OUT] [--json] [--dxf OUT]" or "model --from-dxf FILE ..."; argv[0] is the word "model".
// Returns the process exit code:
// 0 done, 1 a file that cannot be read or written or is not a model input file, 2 wrong usage.
int runModelCommand(int argc, char** argv);

#include "CommandLine.h"

extern const k2dplot::CommandHelp kModelHelp;
