// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/DesignGeometry.h"

#include "platform/NumberFormat.h"
#include "plot/PlotFrame.h"
#include "plot/PlotLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace k2d::designer {

using plot::truncateToInt;

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

int rounded(double value) { return truncateToInt(value + 0.5); }

double degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

// The bounds may come in either order and both count as inside; strictlyWithin leaves both out.
bool within(int value, int a, int b) { return value >= std::min(a, b) && value <= std::max(a, b); }
bool strictlyWithin(int value, int a, int b) { return value > std::min(a, b) && value < std::max(a, b); }

// Tests a square, not a circle: a tolerance of 3 accepts 7 by 7 pixels around q.
bool near(Point p, Point q, int tolerance)
{
    return std::abs(p.x - q.x) <= tolerance && std::abs(p.y - q.y) <= tolerance;
}

} // namespace

Point DesignMapping::toScreen(double x, double y) const { return plot::plotToScreen(view, plotRect, x, y); }

plot::WorldPoint DesignMapping::toWorld(Point p) const { return plot::screenToPlot(view, plotRect, p.x, p.y); }

// Expects a as the left top corner and b as the right bottom one, since the sides are compared
// with their signs. The longer side is cut back from b, so a stays in place: (10,10) to (110,70)
// becomes (10,10) to (70,70), with centre (40,40) and radius 30.
ObjectScreen arcGeometry(Point a, Point b, double ang1Degrees, double ang2Degrees)
{
    ObjectScreen s;
    s.arc = true;
    const int w = b.x - a.x;
    const int h = b.y - a.y;
    if (h < w)
        b.x = a.x + h;
    else
        b.y = a.y + w;
    s.a = a;
    s.b = b;
    // Whole-number division: a side of 61 pixels gives a radius of 30.
    s.radius = std::abs(a.x - b.x) / 2;
    s.centre = Point{(a.x + b.x) / 2, (a.y + b.y) / 2};
    const double r = s.radius;
    const double a1 = ang1Degrees * std::numbers::pi / 180.0;
    const double a2 = ang2Degrees * std::numbers::pi / 180.0;
    // The sine is subtracted because screen y grows downwards: 90 degrees around (40,40) with
    // radius 30 gives (40,10), straight above the centre.
    s.start = Point{rounded(s.centre.x + r * std::cos(a1)), rounded(s.centre.y - r * std::sin(a1))};
    s.end = Point{rounded(s.centre.x + r * std::cos(a2)), rounded(s.centre.y - r * std::sin(a2))};
    return s;
}

// The two model points are box corners for an arc but end points for a line. A line keeps a equal
// to start and b equal to end, and its centre and radius stay at zero, so callers check `arc`
// before they use those.
ObjectScreen screenGeometry(const model::ModelInfo& object, const DesignMapping& mapping)
{
    const Point first = mapping.toScreen(object.X1, object.Y1);
    const Point second = mapping.toScreen(object.X2, object.Y2);
    if (model::isArcKind(object.Kind))
        return arcGeometry(first, second, object.Ang1, object.Ang2);
    ObjectScreen s;
    s.a = s.start = first;
    s.b = s.end = second;
    return s;
}

double angleAround(Point c, Point p)
{
    // The centre itself has no direction and is given angle 0.
    if (p == c)
        return 0;
    // atan2 gives angles from -pi to pi; the negative ones are moved up by a full turn, so
    // straight below becomes 3 pi / 2 and not -pi / 2.
    double a = std::atan2(static_cast<double>(c.y - p.y), static_cast<double>(p.x - c.x));
    if (a < 0)
        a += kTwoPi;
    // Keeps the range half-open should the addition round up to a full turn.
    if (a >= kTwoPi)
        a -= kTwoPi;
    return a;
}

// A side stays if the counter-clockwise sweep from a1 to a2 passes the direction in which the
// circle touches it: right at 0, top at 90, left at 180, bottom at 270 degrees. From 45 to 135 it
// passes only 90, so only the top stays; from 135 to 45 it passes the other three.
StayingSides stayingSides(double a1, double a2)
{
    // Both limits belong to the quadrant, so 90 fits quadrants 1 and 2 and the first matching row
    // decides. The order of the table's rows therefore matters for such angles.
    const auto in = [](int quadrant, double a) { return a >= 90.0 * (quadrant - 1) && a <= 90.0 * quadrant; };
    struct Row {
        int q1;
        int q2;
        StayingSides stay; // left, top, right, bottom
    };
    static constexpr Row table[] = {
        {1, 2, {false, true, false, false}}, {2, 1, {true, false, true, true}},
        {1, 3, {true, true, false, false}},  {3, 1, {false, false, true, true}},
        {1, 4, {true, true, false, true}},   {4, 1, {false, false, true, false}},
        {2, 3, {true, false, false, false}}, {3, 2, {false, true, true, true}},
        {2, 4, {true, false, false, true}},  {4, 2, {false, true, true, false}},
        {3, 4, {false, false, false, true}}, {4, 3, {true, true, true, false}},
    };
    for (const Row& row : table)
        if (in(row.q1, a1) && in(row.q2, a2))
            return row.stay;
    // Reached when both angles lie in one quadrant. From 10 to 80 degrees the sweep passes no
    // side; from 80 to 10 it goes nearly all the way round and passes all four.
    if (a2 > a1)
        return {};
    return {true, true, true, true};
}

Rect handleBox(const ObjectScreen& arc)
{
    Rect box = arc.box();
    // A full circle keeps its whole box; its equal angles say nothing about the sweep.
    if (arc.start == arc.end)
        return box;
    // With centre (100,100), radius 50 and angles 45 and 135 the end points are (135,65) and
    // (65,65). Only the top stays at 50, and the box shrinks to left 65, right 135 and bottom 65.
    const StayingSides stay = stayingSides(degrees(angleAround(arc.centre, arc.start)),
                                           degrees(angleAround(arc.centre, arc.end)));
    if (!stay.left)
        box.left = std::min(arc.start.x, arc.end.x);
    if (!stay.right)
        box.right = std::max(arc.start.x, arc.end.x);
    if (!stay.top)
        box.top = std::min(arc.start.y, arc.end.y);
    if (!stay.bottom)
        box.bottom = std::max(arc.start.y, arc.end.y);
    return box;
}

bool hitsArc(const ObjectScreen& arc, Point p)
{
    const double dx = p.x - arc.centre.x;
    const double dy = p.y - arc.centre.y;
    // Compares squares, which needs no root, and in double, so that a large radius does not
    // overflow an int. Points on the circle itself still count.
    if (dx * dx + dy * dy > static_cast<double>(arc.radius) * arc.radius)
        return false;
    const double s = angleAround(arc.centre, arc.start);
    const double e = angleAround(arc.centre, arc.end);
    const double a = angleAround(arc.centre, p);
    if (e > s)
        return a >= s && a <= e;
    // The sector runs through angle 0: from 300 to 60 degrees both 350 and 20 hit. If start and
    // end are equal, one of the two tests holds for any angle, so a full circle hits everywhere
    // inside.
    return a >= s || a <= e;
}

// Nearly upright and nearly level lines are handled first, because the strict range test at the
// end would leave them almost no pixels. A line of zero length ends in the first branch too, so
// the division by length below never meets a zero.
bool hitsLine(Point a, Point b, Point p)
{
    if (std::abs(a.x - b.x) <= 1)
        return std::abs(p.x - a.x) <= 1 && within(p.y, a.y, b.y);
    if (std::abs(a.y - b.y) <= 1)
        return std::abs(p.y - a.y) <= 1 && within(p.x, a.x, b.x);
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    const double along = std::hypot(p.x - a.x, p.y - a.y);
    // q is the point on the line as far from a as p is. For a line from (0,0) to (30,40), p =
    // (7,8) gives q = (6,8), one pixel off and a hit; p = (10,5) also gives (6,8), but is 4 and 3
    // pixels off and misses.
    const Point q{truncateToInt(a.x + (b.x - a.x) * along / length), truncateToInt(a.y + (b.y - a.y) * along / length)};
    if (std::abs(q.x - p.x) > 1 && std::abs(q.y - p.y) > 1)
        return false;
    // The distance from a carries no direction and may exceed the length, so points outside the
    // box of the two ends are ruled out here.
    return strictlyWithin(p.x, a.x, b.x) && strictlyWithin(p.y, a.y, b.y);
}

bool hits(const ObjectScreen& object, Point p)
{
    return object.arc ? hitsArc(object, p) : hitsLine(object.start, object.end, p);
}

// The geometry is computed anew at each call, so a changed model, view or plot rectangle takes
// effect at once.
std::optional<std::size_t> firstHit(const std::vector<model::ModelInfo>& objects, const DesignMapping& mapping, Point p)
{
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (hits(screenGeometry(objects[i], mapping), p))
            return i;
    return std::nullopt;
}

int handleTest(const ObjectScreen& object, Point p)
{
    if (!object.arc) {
        const auto close = [&](Point q) { return std::abs(p.x - q.x) < 2 && std::abs(p.y - q.y) < 2; };
        if (close(object.start))
            return kStartPoint;
        if (close(object.end))
            return kEndPoint;
        return kNoHandle;
    }
    // The end points come before the corners because they can share a place: for an arc from 45 to
    // 135 degrees they are the two lower corners of the handle box. On a full circle the start
    // point wins over the end point.
    if (near(p, object.start, 3))
        return kStartPoint;
    if (near(p, object.end, 3))
        return kEndPoint;
    const Rect box = handleBox(object);
    if (near(p, {box.left, box.top}, 3))
        return kTopLeft;
    if (near(p, {box.right, box.bottom}, 3))
        return kBottomRight;
    if (near(p, {box.right, box.top}, 3))
        return kTopRight;
    if (near(p, {box.left, box.bottom}, 3))
        return kBottomLeft;
    return kNoHandle;
}

// Each step starts from the geometry at the press and not from the step before, so rounding does
// not build up during a drag. A step that changes nothing returns the box and radius of the press.
ArcReshape reshapeArc(const ObjectScreen& atPress, int handle, Point press, Point p)
{
    ArcReshape step;
    step.box = atPress.box();
    step.radius = atPress.radius;
    const Point c = atPress.centre;
    // So close to the centre the pointer gives no usable angle; corner drags stop here as well.
    if (near(p, c, 1))
        return step;
    // An end-point handle sets one angle and leaves box, radius and the other angle alone.
    if (handle == kStartPoint || handle == kEndPoint) {
        const double angle = degrees(angleAround(c, p));
        (handle == kStartPoint ? step.ang1 : step.ang2) = angle;
        step.changed = true;
        return step;
    }
    const int dx = std::abs(press.x - p.x);
    const int dy = std::abs(press.y - p.y);
    // A corner has to move in both directions before the radius changes.
    if (dx == 0 || dy == 0)
        return step;
    // The smaller movement sets the amount, while the x direction alone decides between growing
    // and shrinking. With radius 50, dragging the bottom right corner by (8,5) gives 55.
    const int d = std::min(dx, dy);
    const int r = atPress.radius;
    const auto grown = [&](bool larger) {
        // A radius below one pixel would turn the box inside out.
        return std::max(1, larger ? r + d : r - d);
    };
    Rect& box = step.box;
    switch (handle) {
    case kTopLeft:
        step.radius = grown(p.x < press.x);
        // Grows around the centre, unlike the bottom right corner, which keeps the left top corner
        // fixed.
        box = Rect{c.x - step.radius, c.y - step.radius, c.x + step.radius, c.y + step.radius};
        break;
    case kBottomRight:
        step.radius = grown(p.x > press.x);
        box.right = box.left + 2 * step.radius;
        box.bottom = box.top + 2 * step.radius;
        break;
    case kTopRight:
        step.radius = grown(p.x > press.x);
        // Two sides move and the other two stay, so the box is not square during this drag; the
        // bottom left corner works the same way and releasedArcBox makes up for it.
        box.right = c.x + step.radius;
        box.top = c.y - step.radius;
        break;
    case kBottomLeft:
        step.radius = grown(p.x < press.x);
        box.left = c.x - step.radius;
        box.bottom = c.y + step.radius;
        break;
    default: return step;
    }
    step.changed = true;
    return step;
}

// A box dragged by its top right corner from 50..150 to radius 55 is left 50, top 45, right 155,
// bottom 150; it becomes right 160, bottom 155. Boxes dragged by the top left or bottom right
// corner are square already and come out unchanged.
Rect releasedArcBox(const Rect& dragged, int radius)
{
    return Rect{dragged.left, dragged.top, dragged.left + 2 * radius, dragged.top + 2 * radius};
}

Point symmetryPoint(const model::PropertyParams& model, const DesignMapping& mapping)
{
    return mapping.toScreen(model.SymX, model.SymY);
}

std::vector<ObjectScreen> symmetryImages(const ObjectScreen& object, int code, Point s)
{
    const auto reflect = [&](bool inX, bool inY) {
        // Reflection about s: with s.x = 100 a point at x = 130 goes to 70.
        const auto mirror = [&](Point p) { return Point{inX ? 2 * s.x - p.x : p.x, inY ? 2 * s.y - p.y : p.y}; };
        // The copy keeps `arc` and the radius, which no reflection changes.
        ObjectScreen image = object;
        image.centre = mirror(object.centre);
        Point start = mirror(object.start);
        Point end = mirror(object.end);
        if (inX != inY)
            std::swap(start, end); // one reflection turns the sense of the arc and of the edge's band
        image.start = start;
        image.end = end;
        if (object.arc) {
            // Mirroring turns left into right or top into bottom, so the corners are sorted again;
            // box() and the drawing need a as the left top one.
            const Point a = mirror(object.a);
            const Point b = mirror(object.b);
            image.a = Point{std::min(a.x, b.x), std::min(a.y, b.y)};
            image.b = Point{std::max(a.x, b.x), std::max(a.y, b.y)};
        } else {
            // Keeps a and b equal to the ends, as screenGeometry does for lines.
            image.a = start;
            image.b = end;
        }
        return image;
    };
    switch (code) {
    case 1: return {reflect(true, false)};
    case 2: return {reflect(false, true)};
    // Code 3 is a half turn about s and yields one image, whereas code 4 fills all three other
    // quarters. Two reflections together keep the sense, so start and end are not exchanged.
    case 3: return {reflect(true, true)};
    case 4: return {reflect(true, false), reflect(false, true), reflect(true, true)};
    default: return {};
    }
}

std::string objectCountText(std::size_t count) { return "Num of Objects: " + std::to_string(count); }

StatusTexts statusTexts(double x, double y, std::size_t count)
{
    return {"X: " + platform::formatFloat("####0.#####", x), "Y: " + platform::formatFloat("####0.#####", y),
            objectCountText(count)};
}

// Overwrites just the fields taken from the model and keeps the rest of the view, such as its
// fonts. Setting the visible extent along with the full one ends any zoom.
void applyModelToView(const model::PropertyParams& model, plot::DATAPARAS& view)
{
    view.Orientation = 0;
    view.FullXMin = view.XMin = model.xll;
    view.FullXMax = view.XMax = model.xur;
    view.FullYMin = view.YMin = model.yll;
    view.FullYMax = view.YMax = model.yur;
    view.NodesY = model.numy;
    view.NodesX = model.numx;
    // Node numbers start at 1 and the last one is included, so the range covers the whole grid.
    view.FirstNodeY = 1;
    view.FirstNodeX = 1;
    view.LastNodeY = model.numy;
    view.LastNodeX = model.numx;
    view.Title = model.Title;
    view.XLabel = view.TopXLabel = model.XLabel;
    view.YLabel = view.RightYLabel = model.YLabel;
}

// DesignMapping builds on this rectangle, so painting and hit tests must use the same one, or
// clicks would land beside the objects. Margins come first, because the aspect ratio is fitted
// into the space they leave.
Rect designPlotRect(const device::TextMetrics& tick, const device::TextMetrics& title,
                    const plot::DATAPARAS& view, int clientWidth, int clientHeight)
{
    const Rect client{0, 0, clientWidth, clientHeight};
    return plot::fitAspectRatio(plot::marginPlotRect(tick, title, view, client), view, clientWidth, clientHeight);
}

// Has to keep the same steps as the version above, so that both give the same rectangle for the
// same fonts.
Rect designPlotRect(device::DeviceContext& dc, const plot::DATAPARAS& view, int clientWidth, int clientHeight)
{
    const Rect client{0, 0, clientWidth, clientHeight};
    return plot::fitAspectRatio(plot::marginPlotRect(dc, view, client), view, clientWidth, clientHeight);
}

} // namespace k2d::designer
