// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic of zooming, scrolling and panning the display window's view, and the choice of the
// window's cursor: plain functions over the plot parameters, so they are tested without widgets.
// Pixels are client pixels (y down); extents are world metres (y up).
#pragma once

#include "plot/DATAPARAS.h"
#include "plot/WorldBox.h"
#include "device/Gdi.h"

#include <vector>

namespace k2d::display {

// One zoom-in: the corners of the rubber band in world coordinates, (x1, y1) where the drag started.
struct ZoomRect {
    float x1 = 0;
    float y1 = 0;
    float x2 = 0;
    float y2 = 0;
    bool operator==(const ZoomRect&) const = default;
};

// Entry k holds the view of zoom level k + 1; entries above `depth` stay allocated for later zooms.
struct ZoomStack {
    std::vector<ZoomRect> entries;
    int depth = 0; // 0 = full plot
};

// Whether the view is narrower than the full extent along x (y); only while zoomed in.
bool horizontalScrollNeeded(const plot::DATAPARAS& paras, int zoomDepth);
bool verticalScrollNeeded(const plot::DATAPARAS& paras, int zoomDepth);

// Geometry and range of one scroll bar.
struct ScrollBarPlacement {
    bool visible = false;
    device::Rect rect; // client pixels
    int minimum = 0;
    int maximum = 0;
    int largeChange = 1;
    int position = 0;
    int pageSize = 0;
    bool operator==(const ScrollBarPlacement&) const = default;
};

// The bar along the bottom of the client (horizontal) or its right edge (vertical), spanning the plot.
// `thickness` is the bar's height (width); `minThumb` the system's smallest thumb.
ScrollBarPlacement placeHorizontalBar(const plot::DATAPARAS& paras, int zoomDepth, const device::Rect& plotRect,
                                      int clientHeight, int thickness, int minThumb);
ScrollBarPlacement placeVerticalBar(const plot::DATAPARAS& paras, int zoomDepth, const device::Rect& plotRect,
                                    int clientWidth, int thickness, int minThumb);

// Moves the view to a bar position within [minimum, maximum], keeping the view's width (height) and
// never passing the full extent's far edge.
void scrollHorizontally(plot::DATAPARAS& paras, int position, int minimum, int maximum);
void scrollVertically(plot::DATAPARAS& paras, int position, int minimum, int maximum);

// The world point of a mouse position for a zoom corner: outside the plot rectangle it is cut at the
// view extent on that side.
plot::WorldPoint zoomCorner(const plot::DATAPARAS& paras, const device::Rect& plotRect, int px, int py);

// Completes the top entry with the end corner and sets the view extent from it; the corners are ordered
// by the mouse positions, so either drag direction gives the same view.
void finishZoom(plot::DATAPARAS& paras, ZoomRect& top, plot::WorldPoint end, device::Point dragStart,
                device::Point mouse);
// The view extent of a stack entry.
void viewFromZoomRect(plot::DATAPARAS& paras, const ZoomRect& rect);

// Scroll bar steps for a pan of `pixels` (nonzero): at least one position, toward the mouse.
// `viewSpan` over `fullSpan` is the view's share of the full extent along that axis.
int panStep(int pixels, double viewSpan, double fullSpan);

// The window's cursor.
enum class CursorKind { Default, SizeAll, AppStart, None, Cross, HandClose, HandStretch };

struct CursorInputs {
    bool overLegend = false; // over the legend while it is shown
    bool busy = false;       // engine running or gridding in progress
    bool insidePlot = false;
    bool magnifier = false; // lens held with "&Magnifier" checked
    bool zoomMode = false;
    bool leftDrag = false;
    bool scrollNeeded = false;
};

CursorKind chooseCursor(const CursorInputs& in);

// Rectangle tests of the mouse tools include the edges.
bool containsWithEdges(const device::Rect& r, int x, int y);

} // namespace k2d::display
