// SPDX-License-Identifier: GPL-3.0-or-later
// The plot rectangle and view arithmetic shared by the display and design windows: margins around
// the plot, aspect-ratio fitting, the zoom factor and snapping the view to the field grid.
// Pixels are client pixels (y down); extents are world metres (y up).
#pragma once

#include "plot/DATAPARAS.h"
#include "device/DeviceContext.h"

namespace k2d::plot {

// Space the scroll bars take from the plot, pixels; 0 when a bar is not needed.
struct ScrollBarSpace {
    int verticalWidth = 0;    // taken from the right edge
    int horizontalHeight = 0; // taken from the bottom edge
};

// The plot rectangle inside `client` before fitting: room for the numbers and labels of the shown axes
// (TickFont) and for the title (TitleFont). Selects the fonts into dc and leaves its state as it was.
device::Rect marginPlotRect(device::DeviceContext& dc, const DATAPARAS& paras, const device::Rect& client);
// The same from the two fonts' metrics (tick font height and average width, title font height).
device::Rect marginPlotRect(const device::TextMetrics& tick, const device::TextMetrics& title,
                              const DATAPARAS& paras, const device::Rect& client);

// Shrinks `plot` by the scroll bars, then to the view extent's aspect ratio (one metre equally long along
// x and y), centring the shortened side in the client area of clientWidth x clientHeight pixels.
device::Rect fitAspectRatio(device::Rect plot, const DATAPARAS& paras, int clientWidth, int clientHeight,
                              ScrollBarSpace scrollBars = {});

// max(full width / view width, full height / view height); 1 when that is 0.
float zoomFactorOf(const DATAPARAS& paras);

// Moves the view extent onto the nodes of the field grid and sets the node index window (1-based).
// A zero spacing becomes 1 first.
void snapViewToGrid(DATAPARAS& paras);

// Truncation toward zero into the int range (huge or NaN values cannot overflow the conversion).
int truncateToInt(double value);

} // namespace k2d::plot
