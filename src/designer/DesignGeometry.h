// SPDX-License-Identifier: GPL-3.0-or-later
// Screen geometry of design objects and the rules built on it: hit tests, handles, the handle box, arc
// reshaping and symmetry images. Plain C++; pixels are client pixels (y down), model units metres (y up),
// angles counter-clockwise with y up.
#pragma once

#include "model/ModelInfo.h"
#include "model/PropertyParams.h"
#include "device/DeviceContext.h"
#include "device/Gdi.h"
#include "plot/DATAPARAS.h"
#include "plot/WorldBox.h"

#include <optional>
#include <string>
#include <vector>

namespace k2d::designer {

using device::Point;
using device::Rect;

// The world/screen mapping of the design window: the plot transform of its view inside PlotRect.
struct DesignMapping {
    const plot::DATAPARAS& view;
    Rect plotRect;

    // Model point (metres) to client pixel, rounded.
    Point toScreen(double x, double y) const;
    // Client pixel to model point.
    plot::WorldPoint toWorld(Point p) const;
    // Client pixel to model point.
    plot::WorldPoint toWorld(int px, int py) const { return toWorld(Point{px, py}); }
};

// An object as drawn: lines run from `start` to `end`; arcs have the squared box (left, top) `a` to
// (right, bottom) `b`, their centre and radius, and the start and end points on the circle.
struct ObjectScreen {
    bool arc = false;
    Point a;
    Point b;
    Point start;
    Point end;
    Point centre;
    int radius = 0;

    Rect box() const { return Rect{a.x, a.y, b.x, b.y}; }
    // Start and end point coincide: the arc is a full circle.
    bool fullCircle() const { return arc && start == end; }
    bool operator==(const ObjectScreen&) const = default;
};

// The screen geometry of an object (arcs squared on their shorter side, start and end points rounded).
ObjectScreen screenGeometry(const model::ModelInfo& object, const DesignMapping& mapping);
// Arc geometry from a box (squared on its shorter side) and the two angles in degrees.
ObjectScreen arcGeometry(Point a, Point b, double ang1Degrees, double ang2Degrees);

// Angle of p around c in radians, in [0, 2 pi), counter-clockwise with y up (straight above is pi / 2).
double angleAround(Point c, Point p);

// The handle box of an arc: its squared box with each side moved in to the outermost end point unless the
// counter-clockwise sweep passes that side's direction (decided by the quadrant table).
Rect handleBox(const ObjectScreen& arc);

// Which sides of the handle box stay on the circle's box for start and end angles in degrees [0, 360).
struct StayingSides {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    bool operator==(const StayingSides&) const = default;
};
StayingSides stayingSides(double a1Degrees, double a2Degrees);

// Hit tests: an arc hits in its filled sector, a line within about a pixel of itself.
bool hitsArc(const ObjectScreen& arc, Point p);
bool hitsLine(Point a, Point b, Point p);
bool hits(const ObjectScreen& object, Point p);
// Position of the first object in list order under p, or none.
std::optional<std::size_t> firstHit(const std::vector<model::ModelInfo>& objects, const DesignMapping& mapping,
                                    Point p);

// Handle codes of the selected object.
enum HandleCode : int {
    kTopLeft = 0,
    kTopRight = 1,
    kBottomRight = 2,
    kBottomLeft = 3,
    kStartPoint = 4,
    kEndPoint = 5,
    kNoHandle = 6
};
// The handle under p: arcs test start, end, then the handle box corners top-left, bottom-right, top-right,
// bottom-left within 3 pixels; lines their start and end within 1 pixel.
int handleTest(const ObjectScreen& object, Point p);

// One step of reshaping an arc by a corner or end-point handle.
struct ArcReshape {
    bool changed = false; // false: nothing changes in this step
    Rect box;             // the box shown while dragging (corner handles)
    int radius = 0;       // the new radius (corner handles)
    std::optional<double> ang1; // degrees, set by the start handle
    std::optional<double> ang2; // degrees, set by the end handle
};
// Reshaping from the press-time geometry `atPress` with the press point `press` and the pointer `p`.
ArcReshape reshapeArc(const ObjectScreen& atPress, int handle, Point press, Point p);
// The box an arc reshape stores at release: side twice the current radius from the dragged box's top-left.
Rect releasedArcBox(const Rect& dragged, int radius);

// The screen point of symmetry: the model's (SymX, SymY) on screen.
Point symmetryPoint(const model::PropertyParams& model, const DesignMapping& mapping);
// The mirror images of an object under a symmetry code (1 to 4; none for others), reflected about the
// vertical and/or horizontal line through s, boxes kept ordered; images reflected in one axis only have
// their start and end exchanged so that they are drawn in the same sense as the object.
std::vector<ObjectScreen> symmetryImages(const ObjectScreen& object, int code, Point s);

// The status bar texts for a pointer at model (x, y) with `count` objects: "X: ...", "Y: ...",
// "Num of Objects: ...".
struct StatusTexts {
    std::string x;
    std::string y;
    std::string objects;
};
StatusTexts statusTexts(double x, double y, std::size_t count);
std::string objectCountText(std::size_t count);

// The view overrides kept in step with the model: extents, grid counts, title and axis captions.
void applyModelToView(const model::PropertyParams& model, plot::DATAPARAS& view);
// The plot rectangle of a client of width x height pixels: margins from the view's fonts (tick and title
// metrics), then fitted to the model window's aspect ratio and centred.
Rect designPlotRect(const device::TextMetrics& tick, const device::TextMetrics& title,
                    const plot::DATAPARAS& view, int clientWidth, int clientHeight);
// The same, measuring the fonts on dc.
Rect designPlotRect(device::DeviceContext& dc, const plot::DATAPARAS& view, int clientWidth, int clientHeight);

} // namespace k2d::designer
