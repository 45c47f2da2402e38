// SPDX-License-Identifier: GPL-3.0-or-later
// k2dplot grid and contour: the gridding and contour tracing of the display window on files.
#pragma once

// grid POINTS --bounds x0,x1,y0,y1 --nx N --ny M [--method 0-4] --out GRID.f32; argv[0] is "grid".
// Returns 0 on success, 1 on bad input (with a message on stderr).
int runGridCommand(int argc, char** argv);
// contour GRID.f32 --bounds x0,x1,y0,y1 --nx N --ny M --levels first,step,count --out LINES.csv.
int runContourCommand(int argc, char** argv);

#include "CommandLine.h"

extern const k2dplot::CommandHelp kGridHelp;
extern const k2dplot::CommandHelp kContourHelp;
