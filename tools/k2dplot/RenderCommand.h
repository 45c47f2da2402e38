// SPDX-License-Identifier: GPL-3.0-or-later
// k2dplot render IN --out FILE.png|.svg|.pdf [--frame N|last] [--size WxH] [--view LIST]: draws a frame of
// a movie with the display window's plot code into an image or vector file.
#pragma once

// argv[0] is "render". Returns the process exit status: 0 written, 1 bad input, 2 bad arguments.
int runRenderCommand(int argc, char** argv);

#include "CommandLine.h"

extern const k2dplot::CommandHelp kRenderHelp;
