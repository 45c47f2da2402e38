// SPDX-License-Identifier: GPL-3.0-or-later
// The design window's picture: frame and axes of the plot core, then every object with its silver band or
// sector, element ticks, selection marks and symmetry images. Draws only through DeviceContext, so the
// screen, exports and tests share it. Pixels are client pixels (y down).
#pragma once

#include "designer/DesignGeometry.h"
#include "model/PropertyParams.h"
#include "device/DeviceContext.h"
#include "plot/DATAPARAS.h"

#include <array>

namespace k2d::designer {

inline constexpr device::COLORREF kSilver = 0xC0C0C0;
inline constexpr device::COLORREF kSymmetryLineColour = 0x808080;
inline constexpr device::COLORREF kTickColour = 7;
inline constexpr device::COLORREF kYellow = 0x00FFFF;
inline constexpr device::COLORREF kGreen = 0x008000;
// Width of the band beside an edge and around a hole, pixels.
inline constexpr int kBandWidth = 15;
// Element ticks drawn on one object at most (a file may carry any element count).
inline constexpr int kMaxTicks = 10000;

// The whole picture: frame, axes and title around plotRect, then (clipped to it) the symmetry lines and
// every object in list order with its images. `symmetricLines` is the "Symmetric Lines" check mark.
// `scale` is the device's pixels per screen pixel (a printer's): bands, ticks, marks and pen widths grow
// with it so that they keep their size on paper (1 on the screen).
void paintDesign(device::DeviceContext& dc, const model::PropertyParams& model, const plot::DATAPARAS& view,
                 const Rect& plotRect, bool symmetricLines, double scale = 1);

// The clip of the objects: the plot rectangle with its right and bottom edges included.
Rect designClipRect(const Rect& plotRect);

// The object's band or sector and its line in `lineColour` (kind as in ModelInfo::Kind); the hole's band
// stays inside plotRect and outside the circle.
void drawObjectBody(device::DeviceContext& dc, int kind, const ObjectScreen& shape, device::COLORREF lineColour,
                    const Rect& plotRect, double scale = 1);
// The four corners of the edge band on the right-hand side of the line from start to end.
std::array<Point, 4> edgeBand(Point start, Point end, double scale = 1);
// Black ticks across a line, or radial ticks of colour 7 on an arc, at the `nume` element ends.
void drawElementTicks(device::DeviceContext& dc, const ObjectScreen& shape, int nume, double scale = 1);
// Squares on a line's ends, or on the handle box corners and (unless a full circle) on the radii of an arc.
void drawSelectionMarks(device::DeviceContext& dc, const ObjectScreen& shape, double scale = 1);
// Grey dotted lines through s across the plot rectangle for symmetry codes 1 to 4.
void drawSymmetryLines(device::DeviceContext& dc, int code, Point s, const Rect& plotRect, double scale = 1);
// A pen width of one screen pixel at `scale`.
int scaledPenWidth(double scale);

} // namespace k2d::designer
