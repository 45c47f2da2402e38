// SPDX-License-Identifier: GPL-3.0-or-later
// A result plot as a figure of a given size: the picture a display window of that client size on a
// 96 dpi screen shows, as `k2dplot render` writes it.
#pragma once

#include "export/Figure.h"

namespace k2d::plot {
class ResultPlot;
}

namespace k2d::figures {

// Lays the plot out for a client of width x height pixels, measured on a 96 dpi image as the display
// window measures it, and returns the whole client as a figure at 96 dpi titled with the plot's title.
// The plot must outlive the figure.
Figure clientFigure(plot::ResultPlot& plot, int width, int height);

} // namespace k2d::figures
