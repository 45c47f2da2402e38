// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/DesignDrawing.h"

#include "plot/Axes.h"
#include "plot/PlotLayout.h"
#include "plot/drawTools.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace k2d::designer {

using device::COLORREF;
using device::DeviceContext;
using plot::truncateToInt;

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Adds a half before truncating, so 2.6 becomes 3.1 and then 3.
int rounded(double value) { return truncateToInt(value + 0.5); }

// Screen angle of a line, counter-clockwise with y up (0 for a zero-length line).
double lineAngle(Point start, Point end)
{
    if (start == end)
        return 0;
    // Start minus end in y, because screen y grows downwards: a line from (0,10) up to (0,0) gives
    // atan2(10, 0), which is 90 degrees.
    return std::atan2(static_cast<double>(start.y - end.y), static_cast<double>(end.x - start.x));
}

// Square centred on p that reaches 4 screen pixels to each side: at scale 2 a mark at (50,50)
// covers 42 to 58 in both directions.
Rect markBox(Point p, double scale)
{
    const int h = rounded(4 * scale);
    return Rect{p.x - h, p.y - h, p.x + h, p.y + h};
}

} // namespace

// Held at 1 or more, since a small scale such as 0.3 would round to a width of 0.
int scaledPenWidth(double scale) { return std::max(1, rounded(scale)); }

// A clip rectangle leaves out its right and bottom edge, so both are moved out by one; without
// this the last pixel column and row of the plot would be cut off.
Rect designClipRect(const Rect& plotRect)
{
    return Rect{plotRect.left, plotRect.top, plotRect.right + 1, plotRect.bottom + 1};
}

// The offset o stands at a right angle to the line and is the same at both ends. A line from left
// to right has theta 0 and gets (0,15), a band below it; a line going up gets (15,0), a band to
// its right. Exchanging start and end moves the band to the other side, which symmetryImages
// relies on.
std::array<Point, 4> edgeBand(Point start, Point end, double scale)
{
    const double theta = lineAngle(start, end);
    const double width = kBandWidth * scale;
    const Point o{truncateToInt(width * std::sin(theta)), truncateToInt(width * std::cos(theta))};
    return {start, Point{start.x + o.x, start.y + o.y}, Point{end.x + o.x, end.y + o.y}, end};
}

// Paints the silver area first and the line over it, so that the fill does not hide half of the
// line's width. Symmetry images come through here too, with their own mirrored shape and line
// colour 0.
void drawObjectBody(DeviceContext& dc, int kind, const ObjectScreen& shape, COLORREF lineColour, const Rect& plotRect,
                    double scale)
{
    const Rect box = shape.box();
    const int pen = scaledPenWidth(scale);
    const int bandWidth = truncateToInt(kBandWidth * scale);
    switch (static_cast<model::ModelKind>(kind)) {
    case model::ModelKind::ArcHole: {
        // The clip changes below serve the hole's band alone, so the state is saved here and put
        // back before the arc is drawn.
        const int saved = dc.saveDC();
        // RGN_AND narrows the clip already in force, and RGN_DIFF then takes the circle out of it.
        // A filled sector drawn under this clip leaves just the ring outside the circle.
        dc.selectClipRect(designClipRect(plotRect), device::RGN_AND);
        dc.selectClipEllipse(box, device::RGN_DIFF);
        // The circle's box grown by the band width on all sides: at scale 1 a box from 100 to 200
        // becomes 85 to 215.
        const Rect band{box.left - bandWidth, box.top - bandWidth, box.right + bandWidth, box.bottom + bandWidth};
        plot::drawPie(dc, band, shape.start, shape.end, kSilver, 1, device::PS_SOLID, plot::Fill::Solid);
        // The arc runs along the edge of the excluded ellipse, so with that clip still in force
        // part of its width would be lost.
        dc.restoreDC(saved);
        plot::drawArc(dc, box, shape.start, shape.end, lineColour, pen);
        break;
    }
    case model::ModelKind::ArcDisc:
        plot::drawPie(dc, box, shape.start, shape.end, kSilver, 1, device::PS_SOLID, plot::Fill::Solid);
        plot::drawArc(dc, box, shape.start, shape.end, lineColour, pen);
        break;
    case model::ModelKind::Edge: {
        const std::array<Point, 4> band = edgeBand(shape.start, shape.end, scale);
        plot::drawPolygonPath(dc, band, kSilver, 1, device::PS_SOLID, plot::Fill::Solid);
        plot::drawLine(dc, shape.start.x, shape.start.y, shape.end.x, shape.end.y, lineColour, pen);
        break;
    }
    // A fracture has no band, so exchanging its ends does not change its picture.
    case model::ModelKind::Fracture:
        plot::drawLine(dc, shape.start.x, shape.start.y, shape.end.x, shape.end.y, lineColour, pen);
        break;
    default: break; // kinds that no command creates are not drawn
    }
}

void drawElementTicks(DeviceContext& dc, const ObjectScreen& shape, int nume, double scale)
{
    const int pen = scaledPenWidth(scale);
    // A count from a file is bounded before it sizes the loop; ticks closer than a pixel show nothing more.
    const int count = std::clamp(nume, 0, kMaxTicks);
    if (!shape.arc) {
        const double theta = lineAngle(shape.start, shape.end);
        const double length = std::hypot(shape.end.x - shape.start.x, shape.end.y - shape.start.y);
        // With a count of 0 the loop still draws the tick at the start. Dividing by zero would
        // give infinity, and 0 times infinity is not a number, so the whole length stands in.
        const double element = count == 0 ? length : length / count;
        const double ux = std::cos(theta);
        const double uy = -std::sin(theta); // screen y grows downwards
        // (px, py) is at a right angle to the direction (ux, uy) and 5 screen pixels long; the
        // tick runs from minus to plus this vector. On a horizontal line it is (0,5), an upright
        // tick.
        const double px = std::sin(theta) * 5 * scale;
        const double py = std::cos(theta) * 5 * scale;
        // Both ends get a tick, so there is one more tick than elements: 4 elements on 100 pixels
        // give 0, 25, 50, 75 and 100. Positions come from i and not from a running sum, so
        // rounding errors do not add up.
        for (int i = 0; i <= count; ++i) {
            const double x = shape.start.x + i * element * ux;
            const double y = shape.start.y + i * element * uy;
            plot::drawLine(dc, rounded(x - px), rounded(y - py), rounded(x + px), rounded(y + py), 0, pen);
        }
        return;
    }
    const double s = angleAround(shape.centre, shape.start);
    const double e = angleAround(shape.centre, shape.end);
    const double difference = e - s;
    // The sweep runs counter-clockwise from start to end, through angle 0 if needed: from 350 to
    // 10 degrees the difference is -340 and the sweep 20. Equal angles give a difference of 0 and
    // so a full turn.
    const double sweep = difference > 0 ? difference : kTwoPi - std::fabs(difference);
    const double step = count == 0 ? sweep : sweep / count;
    const double r = shape.radius;
    const double half = 3 * scale;
    // A full circle's last tick would fall on its first.
    for (int i = shape.fullCircle() ? 1 : 0; i <= count; ++i) {
        const double a = s + i * step;
        const double c = std::cos(a);
        const double sn = std::sin(a);
        plot::drawLine(dc, rounded(shape.centre.x + (r - half) * c), rounded(shape.centre.y - (r - half) * sn),
                       rounded(shape.centre.x + (r + half) * c), rounded(shape.centre.y - (r + half) * sn), kTickColour,
                       pen);
    }
}

void drawSelectionMarks(DeviceContext& dc, const ObjectScreen& shape, double scale)
{
    const int pen = scaledPenWidth(scale);
    if (!shape.arc) {
        plot::drawFilledBox(dc, markBox(shape.start, scale), 0, kYellow, pen);
        plot::drawFilledBox(dc, markBox(shape.end, scale), 0, kYellow, pen);
        return;
    }
    // The same corners that handleTest checks, so the marks sit where the pointer can take hold.
    const Rect box = handleBox(shape);
    for (const Point corner : {Point{box.left, box.top}, Point{box.right, box.top}, Point{box.right, box.bottom},
                               Point{box.left, box.bottom}})
        plot::drawFilledBox(dc, markBox(corner, scale), kTickColour, 0xFFFFFF, pen);
    // On a full circle the start and end points coincide, so there are no separate radii to show.
    if (shape.fullCircle())
        return;
    const Point c = shape.centre;
    // Black leads to the start and green to the end, which tells the two otherwise equal marks
    // apart. The squares come afterwards and cover the ends of the dotted lines.
    plot::drawLine(dc, c.x, c.y, shape.start.x, shape.start.y, 0, pen, device::PS_DOT);
    plot::drawLine(dc, c.x, c.y, shape.end.x, shape.end.y, kGreen, pen, device::PS_DOT);
    plot::drawFilledBox(dc, markBox(shape.start, scale), 0, kYellow, pen);
    plot::drawFilledBox(dc, markBox(shape.end, scale), 0, kYellow, pen);
}

void drawSymmetryLines(DeviceContext& dc, int code, Point s, const Rect& plotRect, double scale)
{
    const int pen = scaledPenWidth(scale);
    // Code 1 has the upright line, code 2 the level one, codes 3 and 4 both; other codes draw
    // nothing. The choice has to agree with the reflections in symmetryImages.
    const bool vertical = code == 1 || code == 3 || code == 4;
    const bool horizontal = code == 2 || code == 3 || code == 4;
    if (vertical)
        plot::drawLine(dc, s.x, plotRect.top, s.x, plotRect.bottom, kSymmetryLineColour, pen, device::PS_DOT);
    if (horizontal)
        plot::drawLine(dc, plotRect.left, s.y, plotRect.right, s.y, kSymmetryLineColour, pen, device::PS_DOT);
}

void paintDesign(DeviceContext& dc, const model::PropertyParams& model, const plot::DATAPARAS& view,
                 const Rect& plotRect, bool symmetricLines, double scale)
{
    // Works on a copy, so that the axis range can be set to the view's visible extent without
    // changing the caller's view.
    plot::DATAPARAS paras = view;
    paras.AxisXMin = paras.XMin;
    paras.AxisXMax = paras.XMax;
    paras.AxisYMin = paras.YMin;
    paras.AxisYMax = paras.YMax;
    // Drawn before the clip is set, because the axis labels and title lie outside the plot
    // rectangle.
    plot::drawFrameAndAxes(dc, plotRect, paras);

    // An empty model shows the bare frame, without symmetry lines even if a symmetry code is set.
    if (model.Objects.empty())
        return;
    dc.selectClipRect(designClipRect(plotRect));
    const DesignMapping mapping{view, plotRect};
    const Point s = symmetryPoint(model, mapping);
    // Drawn before the objects, which therefore cover the dotted lines where they meet.
    if (symmetricLines && model.Symmetry != 0)
        drawSymmetryLines(dc, model.Symmetry, s, plotRect, scale);
    for (const model::ModelInfo& object : model.Objects) {
        // The geometry is worked out once in pixels and then mirrored in pixels, so an image has
        // exactly the size of its object.
        const ObjectScreen shape = screenGeometry(object, mapping);
        drawObjectBody(dc, object.Kind, shape, object.Colour, plotRect, scale);
        for (const ObjectScreen& image : symmetryImages(shape, model.Symmetry, s))
            drawObjectBody(dc, object.Kind, image, 0, plotRect, scale);
        // Ticks and marks over the images, so that an image never hides them.
        drawElementTicks(dc, shape, object.nume, scale);
        if (object.Selected)
            drawSelectionMarks(dc, shape, scale);
    }
    // Lifts the clip set above, so that later drawing on dc is not confined to the plot rectangle.
    dc.removeClip();
}

} // namespace k2d::designer
