// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/qt/PainterDC.h"

#include "device/qt/QtGdi.h"

#include <QFontMetrics>
#include <QImage>
#include <QList>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPathStroker>
#include <QPolygon>
#include <QPolygonF>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace k2d::device {

namespace {

// On/off runs in pixels of the styled cosmetic pens.
std::span<const int> dashPattern(int style)
{
    // The arrays are static so that the returned spans stay valid after the call. Runs alternate
    // on and off and come in pairs, so the repeated pattern starts with an on run again. An empty
    // span means the style has no gaps to draw, and callers take it as a solid line.
    static constexpr std::array<int, 2> dash{18, 6};
    static constexpr std::array<int, 2> dot{3, 3};
    static constexpr std::array<int, 4> dashDot{9, 6, 3, 6};
    static constexpr std::array<int, 6> dashDotDot{9, 3, 3, 3, 3, 3};
    switch (style) {
    case PS_DASH: return dash;
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashDot;
    case PS_DASHDOTDOT: return dashDotDot;
    default: return {};
    }
}

// Gives 6 for the dot pattern and 24 for the three others. The result is used as a divisor, so an
// empty pattern must not get that far.
int patternLength(std::span<const int> pattern)
{
    int total = 0;
    for (int run : pattern)
        total += run;
    return total;
}

// Whether the pixel at `phase` along a styled line is on (the first run of a pattern is on).
bool patternOn(std::span<const int> pattern, int phase)
{
    // Reduces the phase to one repeat, then walks the runs. For dash-dot at phase 40: 40 % 24 =
    // 16, less 9 is 7, less 6 is 1, which lies in the third run (index 2, even), so the pixel is
    // on.
    int position = phase % patternLength(pattern);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (position < pattern[i])
            return i % 2 == 0;
        position -= pattern[i];
    }
    return true;
}

// Qt's shapes for a GDI box: the outline runs through the first and last pixel of the box.
QRectF shapeRect(const Rect& box)
{
    // A box from 10 to 50 gives a rectangle from 10 to 49, the coordinate of its last pixel.
    return QRectF(box.left, box.top, box.right - box.left - 1, box.bottom - box.top - 1);
}

// Region boxes cover exactly the pixels left..right-1, top..bottom-1.
QRectF areaRect(const Rect& box)
{
    return QRectF(box.left, box.top, box.right - box.left, box.bottom - box.top);
}

// Counter-clockwise angle (degrees, y up) of a radial point, as the parameter Qt's arcs take for this box.
double arcParameter(const QRectF& rect, Point through)
{
    const QPointF centre = rect.center();
    // The vertical difference is taken as centre minus point because y grows downwards here while
    // the angle is counted with y up.
    const double a = std::atan2(centre.y() - through.y, through.x - centre.x());
    // Qt places an arc angle on the unit circle and then scales it to the box; GDI takes the true direction.
    const double rx = rect.width() / 2.0;
    const double ry = rect.height() / 2.0;
    // A point at parameter t lies at (rx cos t, ry sin t), so its direction is a when tan t = rx
    // sin a / (ry cos a). With rx 20, ry 10 and a direction of 45 degrees, t is about 63.4
    // degrees. A box without width or height keeps the plain angle.
    const double t = (rx > 0 && ry > 0) ? std::atan2(rx * std::sin(a), ry * std::cos(a)) : a;
    return t * 180.0 / std::numbers::pi;
}

// Start angle and counter-clockwise sweep in degrees; equal radials give the whole ellipse.
std::pair<double, double> arcAngles(const QRectF& rect, Point start, Point end)
{
    const double a0 = arcParameter(rect, start);
    const double a1 = arcParameter(rect, end);
    // Both angles lie between -180 and 180 and fmod keeps the sign, so a negative difference is
    // turned forward by a full circle: from 170 to -170 is -340, which becomes 20. The small
    // tolerance makes rounding noise between equal radials count as the whole ellipse.
    double sweep = std::fmod(a1 - a0, 360.0);
    if (sweep <= 1e-9)
        sweep += 360.0;
    return {a0, sweep};
}

// Clip figures use the full pixel area of their box, unlike drawn shapes, which go through
// shapeRect. Open kinds are closed as well, since a clip needs an area: a polyline back to its
// start, an arc by its chord. A pie or arc with fewer than two points gives an empty path.
QPainterPath figurePath(const Figure& figure)
{
    QPainterPath path;
    switch (figure.kind) {
    case FigureKind::Rectangle: path.addRect(areaRect(figure.box)); break;
    case FigureKind::Ellipse: path.addEllipse(areaRect(figure.box)); break;
    case FigureKind::Polygon:
    case FigureKind::Polyline: {
        QPolygonF polygon;
        for (const Point& p : figure.points)
            polygon << QPointF(p.x, p.y);
        path.addPolygon(polygon);
        path.closeSubpath();
        break;
    }
    case FigureKind::Pie:
    case FigureKind::Arc: {
        if (figure.points.size() < 2)
            break;
        const QRectF rect = areaRect(figure.box);
        const auto [startAngle, sweep] = arcAngles(rect, figure.points[0], figure.points[1]);
        if (figure.kind == FigureKind::Pie) {
            path.moveTo(rect.center());
            path.arcTo(rect, startAngle, sweep);
        } else {
            path.arcMoveTo(rect, startAngle);
            path.arcTo(rect, startAngle, sweep);
        }
        path.closeSubpath();
        break;
    }
    }
    return path;
}

// Figures of one step combine by the even-odd rule, so a rectangle lying inside another one cuts a
// hole instead of merging with it.
QPainterPath stepArea(const ClipStep& step)
{
    QPainterPath area;
    area.setFillRule(Qt::OddEvenFill);
    for (const Figure& figure : step.figures)
        area.addPath(figurePath(figure));
    return area;
}

// Pixels of a line without its last one (the line from a point to itself has none).
void appendLinePixels(Point from, Point to, QList<QPoint>& pixels)
{
    // Integer error stepping, which may move in x and y in the same round. From (0,0) to (4,2) it
    // gives (0,0), (1,1), (2,1) and (3,2). Leaving out the end lets joined segments share a vertex
    // without painting it twice, which would cancel it under the inverting raster operation.
    int x = from.x;
    int y = from.y;
    const int dx = std::abs(to.x - from.x);
    const int dy = -std::abs(to.y - from.y);
    const int sx = from.x < to.x ? 1 : -1;
    const int sy = from.y < to.y ? 1 : -1;
    int error = dx + dy;
    while (x != to.x || y != to.y) {
        pixels.append(QPoint(x, y));
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
}

} // namespace

// The resolution is fixed so that text sizes and device caps do not depend on the screen in use.
// The pixels are not initialised here; the caller has to fill the image before drawing on it.
QImage screenImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780); // 96 dpi
    image.setDotsPerMeterY(3780);
    return image;
}

// Paints on the image through a painter of its own, so the image must outlive this object. The
// state saved here is the one the destructor restores.
PainterDC::PainterDC(QImage& image)
    : m_ownedPainter(std::make_unique<QPainter>(&image)), m_painter(m_ownedPainter.get())
{
    m_painter->save();
    setAntialiasing(false);
}

// Borrows a painter that must be active and outlive this object. Saving its state first lets the
// destructor hand it back with the caller's pen, clip, hints and composition mode.
PainterDC::PainterDC(QPainter& painter) : m_painter(&painter)
{
    m_painter->save();
    setAntialiasing(false);
    // PDF writers and printers would store the field image as JPEG, blurring the colour bands and the
    // edges of the rock; the other devices ignore the hint.
    m_painter->setRenderHint(QPainter::LosslessImageRendering, true);
}

// The restore matches the save of either constructor and has to come before end(), as a painter
// should not end with saved states left. A borrowed painter stays active.
PainterDC::~PainterDC()
{
    m_painter->restore();
    if (m_ownedPainter)
        m_ownedPainter->end();
}

// Besides the hint, m_antialias decides whether thin lines are set pixel by pixel and whether
// paths are nudged onto the pixel grid. Smooth scaling stays off either way, so enlarged image
// cells keep hard edges.
void PainterDC::setAntialiasing(bool on)
{
    m_antialias = on;
    m_painter->setRenderHint(QPainter::Antialiasing, on);
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
}

bool PainterDC::isVectorDevice() const
{
    const QPaintEngine* engine = m_painter->paintEngine();
    return engine && engine->type() != QPaintEngine::Raster;
}

// Setting single pixels is right only while one logical unit is one device pixel. Under scaling or
// rotation, with antialiasing or on another engine, thin lines go through strokeNative instead.
bool PainterDC::rastersThinLines() const
{
    const QPaintEngine* engine = m_painter->paintEngine();
    return !m_antialias && engine && engine->type() == QPaintEngine::Raster &&
           m_painter->deviceTransform().type() <= QTransform::TxTranslate;
}

// On such an engine the clip is kept as a path in m_geometricClip and not set on the painter, so
// drawing code has to cut its shapes to it itself.
bool PainterDC::clipsByGeometry() const
{
    const QPaintEngine* engine = m_painter->paintEngine();
    return engine && engine->type() == QPaintEngine::SVG;
}

// Leaves the painter with no pen and with `colour` as its brush; code that strokes afterwards must
// set both again.
void PainterDC::fillClipped(const QPainterPath& area, const QColor& colour)
{
    m_painter->setPen(Qt::NoPen);
    m_painter->setBrush(colour);
    m_painter->drawPath(m_geometricClip ? area.intersected(*m_geometricClip) : area);
}

// Under R2_NOTXORPEN, drawing the same thing twice brings back what was there. Engines without
// raster operations, and the other modes, get plain painting. The mode stays on the painter, so
// calls that ignore the raster operation switch back with useCopy first.
void PainterDC::usePenRaster()
{
    const QPaintEngine* engine = m_painter->paintEngine();
    const bool notXor = rop2() == R2_NOTXORPEN && engine && engine->hasFeature(QPaintEngine::RasterOpModes);
    m_painter->setCompositionMode(notXor ? QPainter::RasterOp_NotSourceXorDestination
                                         : QPainter::CompositionMode_SourceOver);
}

void PainterDC::useCopy()
{
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// Expects a pen that is not null and a device for which rastersThinLines holds. The dash phase
// runs on from m_stylePhase, which the callers reset where a new line begins.
void PainterDC::strokeThinPixels(std::span<const Point> points)
{
    const std::span<const int> pattern = dashPattern(pen().style);
    if (pattern.empty() && points.size() == 2 && (points[0].x == points[1].x || points[0].y == points[1].y)) {
        // A solid axis-parallel line is a one-pixel-wide rectangle, its last pixel left out as always.
        const Point a = points[0], b = points[1];
        if (a == b)
            return;
        // Running backwards, the rectangle starts one past the end point: from x 10 to x 5 it
        // covers 6 to 10, the same pixels the stepping would give.
        QRect run;
        if (a.y == b.y)
            run = a.x < b.x ? QRect(a.x, a.y, b.x - a.x, 1) : QRect(b.x + 1, a.y, a.x - b.x, 1);
        else
            run = a.y < b.y ? QRect(a.x, a.y, 1, b.y - a.y) : QRect(a.x, b.y + 1, 1, a.y - b.y);
        usePenRaster();
        m_painter->fillRect(run, toQColor(pen().colour));
        return;
    }
    // Member lists serve as scratch space from call to call, so they must be emptied first.
    QList<QPoint>& on = m_onPixels;
    QList<QPoint>& off = m_offPixels;
    on.clear();
    off.clear();
    // Written as i + 1 < size so that an empty span does not wrap around; with no point or one
    // point nothing is drawn.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        if (pattern.empty()) {
            appendLinePixels(points[i], points[i + 1], on);
            continue;
        }
        QList<QPoint> segment;
        appendLinePixels(points[i], points[i + 1], segment);
        // The phase advances once per pixel across vertices. With the dash pattern, a first
        // segment of 20 pixels has 18 on and 2 off, and the next segment begins with the 4 gap
        // pixels still due.
        for (const QPoint& p : segment)
            (patternOn(pattern, m_stylePhase++) ? on : off).append(p);
    }
    usePenRaster();
    m_painter->setBrush(Qt::NoBrush);
    // Opaque mode paints the gaps of a styled pen in the background colour.
    if (!off.isEmpty() && bkMode() == OPAQUE) {
        m_painter->setPen(QPen(toQColor(bkColor()), 0));
        m_painter->drawPoints(off.constData(), static_cast<int>(off.size()));
    }
    if (!on.isEmpty()) {
        // Setting an equal pen again still costs the engine a pen update; most lines share the pen.
        const QColor colour = toQColor(pen().colour);
        const QPen& current = m_painter->pen();
        if (current.style() != Qt::SolidLine || current.widthF() != 0 || current.color() != colour
            || current.brush().style() != Qt::SolidPattern)
            m_painter->setPen(QPen(colour, 0));
        m_painter->drawPoints(on.constData(), static_cast<int>(on.size()));
    }
}

QPainterPath PainterDC::onPixelGrid(const QPainterPath& path) const
{
    // Aliased strokes of curves round their far extremes inwards (an ellipse of the box 10..49 would end
    // at 48); a quarter-pixel nudge puts both extremes on their pixels and leaves fills unchanged.
    if (m_antialias || !m_painter->paintEngine() || m_painter->paintEngine()->type() != QPaintEngine::Raster)
        return path;
    return path.translated(0.25, 0.25);
}

// Strokes through Qt where pixels are not set one by one. Thin pens are cosmetic, one device pixel
// wide at any scale, with flat caps; wider ones scale with the drawing and have round ends and
// joins.
void PainterDC::strokeNative(const QPainterPath& path)
{
    const PenSpec& current = pen();
    if (current.style == PS_NULL)
        return;
    const bool thin = current.width <= 1;
    QPen qpen(toQColor(current.colour), thin ? 1 : current.width);
    qpen.setCosmetic(thin);
    qpen.setCapStyle(thin ? Qt::FlatCap : Qt::RoundCap);
    qpen.setJoinStyle(thin ? Qt::MiterJoin : Qt::RoundJoin);
    usePenRaster();
    m_painter->setBrush(Qt::NoBrush);
    const std::span<const int> pattern = dashPattern(current.style);
    if (!pattern.empty()) {
        // The whole path is first stroked solid in the background colour and the dashes then go
        // over it, so the background shows in the gaps. The order matters.
        if (bkMode() == OPAQUE) {
            QPen gaps = qpen;
            gaps.setColor(toQColor(bkColor()));
            strokePath(path, gaps);
        }
        QList<qreal> dashes;
        // Qt counts dash lengths in pen widths, so the runs are pixels for a thin pen, while a
        // dash of 18 comes out 54 units long for a pen 3 wide.
        for (int run : pattern)
            dashes.append(run);
        qpen.setDashPattern(dashes);
    }
    strokePath(path, qpen);
}

void PainterDC::strokePath(const QPainterPath& path, const QPen& pen)
{
    if (!m_geometricClip) {
        m_painter->setPen(pen);
        m_painter->drawPath(onPixelGrid(path));
        return;
    }
    // The stroke as an outline, so that it can be cut to the clip like any area.
    QPainterPathStroker stroker(pen);
    // An outline is built in logical units, where a cosmetic width in device pixels has no
    // meaning, so one unit is used.
    if (pen.isCosmetic())
        stroker.setWidth(1);
    fillClipped(stroker.createStroke(path), pen.color());
    // fillClipped has left the stroke colour as the brush, which would fill the inside of a path
    // stroked later.
    m_painter->setBrush(Qt::NoBrush);
}

// Fills first so that the outline lies on top. A brush other than BS_SOLID leaves the inside as it
// is, and a null pen is dropped by strokeNative.
void PainterDC::paintArea(const QPainterPath& area, const QPainterPath& outline)
{
    if (brush().style == BS_SOLID) {
        usePenRaster();
        if (m_geometricClip) {
            fillClipped(area, toQColor(brush().colour));
        } else {
            m_painter->setPen(Qt::NoPen);
            m_painter->setBrush(toQColor(brush().colour));
            m_painter->drawPath(onPixelGrid(area));
        }
    }
    strokeNative(outline);
}

void PainterDC::doLine(Point from, Point to)
{
    if (pen().style == PS_NULL)
        return;
    if (pen().width <= 1 && rastersThinLines()) {
        // A line that starts where the last one ended carries on the dash pattern, so a curve
        // drawn as many short lines looks like one polyline. Any other start begins the pattern
        // anew.
        if (!m_chainEnd || !(*m_chainEnd == from))
            m_stylePhase = 0;
        const std::array<Point, 2> ends{from, to};
        strokeThinPixels(ends);
        m_chainEnd = to;
        return;
    }
    // The end pixel is left out, so a thin line to its own start has nothing to draw.
    if (from == to && pen().width <= 1)
        return;
    QPainterPath path(QPointF(from.x, from.y));
    path.lineTo(to.x, to.y);
    strokeNative(path);
}

// Breaks any chain of single lines, so that a following doLine starts its dashes afresh even if it
// begins at this polyline's end.
void PainterDC::doPolyline(std::span<const Point> points)
{
    m_chainEnd.reset();
    if (pen().style == PS_NULL)
        return;
    if (pen().width <= 1 && rastersThinLines()) {
        m_stylePhase = 0;
        strokeThinPixels(points);
        return;
    }
    QPolygonF polygon;
    for (const Point& p : points)
        polygon << QPointF(p.x, p.y);
    QPainterPath path;
    path.addPolygon(polygon);
    strokeNative(path);
}

void PainterDC::doPolygon(std::span<const Point> points)
{
    m_chainEnd.reset();
    QPolygonF polygon;
    for (const Point& p : points)
        polygon << QPointF(p.x, p.y);
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addPolygon(polygon);
    path.closeSubpath();
    paintArea(path, path);
}

void PainterDC::doRectangle(const Rect& box)
{
    m_chainEnd.reset();
    QPainterPath path;
    // One path serves both fill and outline. It stops at the coordinate of the last pixel, so on
    // an aliased raster the last row and column come from the pen and stay unpainted with a null
    // pen.
    path.addRect(shapeRect(box));
    paintArea(path, path);
}

bool PainterDC::paintSmallEllipse(const Rect& box)
{
    // Emission events and element end dots are ellipses a few pixels across, thousands per paint: as
    // pixel rows they cost a fraction of a curved path. Only the plain case: solid 1-pixel outline,
    // solid or no fill, copy mode, an unscaled raster device.
    const int w = box.right - box.left, h = box.bottom - box.top;
    // Returning false means nothing has been painted and the caller must draw the path.
    if (w <= 0 || h <= 0 || w > 12 || h > 12 || !rastersThinLines() || rop2() != R2_COPYPEN)
        return false;
    const PenSpec& outline = pen();
    if (outline.width > 1 || (outline.style != PS_SOLID && outline.style != PS_NULL))
        return false;
    const bool filled = brush().style == BS_SOLID;
    // A pixel belongs to the ellipse when its centre does. In a 4 by 4 box the corner pixel gives
    // 0.75² + 0.75² = 1.125 and is out, its neighbour gives 0.625 and is in, so only the four
    // corners are missing.
    const double cx = box.left + w / 2.0, cy = box.top + h / 2.0, rx = w / 2.0, ry = h / 2.0;
    auto inside = [&](int x, int y) {
        const double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
        return u * u + v * v <= 1.0 + 1e-9;
    };
    useCopy();
    const QColor fill = toQColor(brush().colour), edge = toQColor(outline.colour);
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            if (!inside(x, y))
                continue;
            // The border is each inside pixel with an outside neighbour above, below, left or
            // right. Neighbours beyond the box fail the same test, so no bounds check is needed.
            const bool border = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            if (border && outline.style == PS_SOLID)
                m_painter->fillRect(QRect(x, y, 1, 1), edge);
            else if (filled)
                m_painter->fillRect(QRect(x, y, 1, 1), fill);
        }
    }
    return true;
}

void PainterDC::doEllipse(const Rect& box)
{
    m_chainEnd.reset();
    if (paintSmallEllipse(box))
        return;
    QPainterPath path;
    path.addEllipse(shapeRect(box));
    paintArea(path, path);
}

void PainterDC::doPie(const Rect& box, Point start, Point end)
{
    m_chainEnd.reset();
    const QRectF rect = shapeRect(box);
    const auto [startAngle, sweep] = arcAngles(rect, start, end);
    // Starting at the centre makes arcTo add the first radial by itself; closing the path adds the
    // second.
    QPainterPath path(rect.center());
    path.arcTo(rect, startAngle, sweep);
    path.closeSubpath();
    paintArea(path, path);
}

void PainterDC::doArc(const Rect& box, Point start, Point end)
{
    m_chainEnd.reset();
    const QRectF rect = shapeRect(box);
    const auto [startAngle, sweep] = arcAngles(rect, start, end);
    QPainterPath path;
    // Moves to the start of the arc without drawing, as arcTo would otherwise join it to the
    // path's origin by a line.
    path.arcMoveTo(rect, startAngle);
    path.arcTo(rect, startAngle, sweep);
    strokeNative(path);
}

void PainterDC::doPixel(Point at, COLORREF colour)
{
    useCopy();
    // Tests the pixel's centre, because its corner lies on the edge shared with its neighbours.
    if (m_geometricClip && !m_geometricClip->contains(QPointF(at.x + 0.5, at.y + 0.5)))
        return;
    m_painter->fillRect(QRect(at.x, at.y, 1, 1), toQColor(colour));
}

void PainterDC::doFillRect(const Rect& box, COLORREF colour)
{
    useCopy();
    if (m_geometricClip) {
        QPainterPath area;
        area.addRect(QRectF(box.left, box.top, box.width(), box.height()));
        fillClipped(area, toQColor(colour));
        return;
    }
    m_painter->fillRect(QRect(box.left, box.top, box.width(), box.height()), toQColor(colour));
}

// Converts the font on first use and keeps it until fontChanged drops it; the reference is valid
// only that long.
const QFont& PainterDC::qfont()
{
    if (!m_font)
        m_font = toQFont(font());
    return *m_font;
}

void PainterDC::fontChanged()
{
    m_font.reset();
}

void PainterDC::doText(Point at, std::string_view text)
{
    const QFont& f = qfont();
    // Measuring against the painter's device makes widths follow its resolution and agree with
    // doTextExtent.
    const QFontMetrics metrics(f, m_painter->device());
    const QString string = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const int width = metrics.horizontalAdvance(string);
    int dx = 0;
    switch (textAlign() & TA_HORIZONTAL_MASK) {
    case TA_CENTER: dx = -(width / 2); break;
    case TA_RIGHT: dx = -width; break;
    default: break;
    }
    // Offset from the reference point down to the baseline: the ascent for top alignment, minus
    // the descent for bottom, zero for baseline.
    int baseline = 0;
    switch (textAlign() & TA_VERTICAL_MASK) {
    case TA_TOP: baseline = metrics.ascent(); break;
    case TA_BOTTOM: baseline = -metrics.descent(); break;
    default: break;
    }
    // The save and restore pair undoes the moved origin, rotation, font, pen and composition mode
    // together.
    m_painter->save();
    useCopy();
    // Moving the origin before rotating turns the text about its reference point, with the
    // alignment offsets turning along. Escapement is in tenths of a degree, so 900 makes the text
    // run straight up.
    m_painter->translate(at.x, at.y);
    // Escapement turns counter-clockwise on screen, that is against Qt's y-down rotation.
    if (font().lfEscapement != 0)
        m_painter->rotate(-font().lfEscapement / 10.0);
    if (bkMode() == OPAQUE)
        m_painter->fillRect(QRect(dx, baseline - metrics.ascent(), width, metrics.ascent() + metrics.descent()),
                            toQColor(bkColor()));
    m_painter->setFont(f);
    m_painter->setPen(toQColor(textColor()));
    m_painter->drawText(QPoint(dx, baseline), string);
    m_painter->restore();
}

Size PainterDC::doTextExtent(std::string_view text)
{
    const QFontMetrics metrics(qfont(), m_painter->device());
    const QString string = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    return Size{metrics.horizontalAdvance(string), metrics.ascent() + metrics.descent()};
}

TextMetrics PainterDC::doTextMetrics()
{
    const QFontMetrics metrics(qfont(), m_painter->device());
    return TextMetrics{metrics.ascent() + metrics.descent(), metrics.ascent(), metrics.descent(),
                       metrics.averageCharWidth()};
}

void PainterDC::doImage8(const Rect& dest, std::span<const std::uint8_t> bytes, int width, int height,
                         std::span<const COLORREF> colours)
{
    QImage image(width, height, QImage::Format_Indexed8);
    if (image.isNull())
        return;
    // All 256 entries exist so that every byte value is a valid index; those without a given
    // colour are black. `colours` must not hold more than 256.
    QList<QRgb> table(256, qRgb(0, 0, 0));
    for (std::size_t i = 0; i < colours.size(); ++i)
        table[static_cast<qsizetype>(i)] = qRgb(redOf(colours[i]), greenOf(colours[i]), blueOf(colours[i]));
    image.setColorTable(table);
    // Copied row by row because QImage pads its rows to 4 bytes: a width of 5 takes 8 bytes there
    // but 5 in `bytes`, which must hold width times height bytes, top row first.
    for (int row = 0; row < height; ++row)
        std::memcpy(image.scanLine(row), bytes.data() + static_cast<std::size_t>(row) * width,
                    static_cast<std::size_t>(width));
    useCopy();
    const QRectF target(dest.left, dest.top, dest.width(), dest.height());
    if (m_geometricClip && dest.width() > 0 && dest.height() > 0) {
        // Pixels outside the clip stay transparent. The image is drawn through the clip on a raster
        // painter: a composition mode would touch only the pixels a mask shape covers, leaving the rest.
        QImage cut(dest.width(), dest.height(), QImage::Format_ARGB32_Premultiplied);
        cut.fill(Qt::transparent);
        QPainter mask(&cut);
        // The clip is in drawing coordinates, while the temporary image has its origin at the
        // corner of `dest`.
        mask.setClipPath(m_geometricClip->translated(-dest.left, -dest.top));
        mask.drawImage(QRectF(0, 0, dest.width(), dest.height()), image, QRectF(0, 0, width, height));
        // The temporary painter has to finish before its image is drawn.
        mask.end();
        m_painter->drawImage(target, cut);
        return;
    }
    m_painter->drawImage(target, image, QRectF(0, 0, width, height));
}

int PainterDC::doDeviceCaps(int cap) const
{
    const QPaintDevice* device = m_painter->device();
    if (!device)
        return 0;
    switch (cap) {
    case HORZRES: return device->width();
    case VERTRES: return device->height();
    case HORZSIZE: return device->widthMM();
    case VERTSIZE: return device->heightMM();
    case LOGPIXELSX: return device->logicalDpiX();
    case LOGPIXELSY: return device->logicalDpiY();
    // As in GDI, more than 8 bits per pixel is reported as -1; 8 bits give 256.
    case NUMCOLORS: return device->depth() <= 8 ? (1 << device->depth()) : -1;
    default: return 0;
    }
}

// Replays the clip's steps in order into one path in logical coordinates. Needs a clip to be set,
// as clip() is dereferenced.
QPainterPath PainterDC::clipArea() const
{
    const QPaintDevice* device = m_painter->device();
    // One pixel of margin on each side: a device 800 wide gives -1 to 801.
    const QRectF deviceRect(-1, -1, (device ? device->width() : 0) + 2, (device ? device->height() : 0) + 2);
    QPainterPath whole;
    whole.addRect(m_painter->worldTransform().inverted().mapRect(deviceRect));
    // No value means not yet limited, which differs from an empty area. From there, AND takes the
    // shape itself, OR stays the whole device, and DIFF cuts the shape out of the whole device.
    std::optional<QPainterPath> area;
    for (const ClipStep& step : clip()->steps) {
        const QPainterPath shape = stepArea(step);
        switch (step.mode) {
        case RGN_COPY: area = shape; break;
        case RGN_AND: area = area ? area->intersected(shape) : shape; break;
        case RGN_OR: area = area ? area->united(shape) : whole; break;
        case RGN_DIFF: area = (area ? *area : whole).subtracted(shape); break;
        default: break;
        }
    }
    return area ? *area : whole;
}

void PainterDC::clipChanged()
{
    if (clipsByGeometry()) {
        m_geometricClip.reset();
        if (clip())
            m_geometricClip = clipArea();
        return;
    }
    if (!clip()) {
        m_painter->setClipping(false);
        return;
    }
    // Replaces instead of intersecting, because clipArea already holds the result of all steps. A
    // clip the caller had set on a borrowed painter is overridden until the destructor restores
    // it.
    m_painter->setClipPath(clipArea(), Qt::ReplaceClip);
}

} // namespace k2d::device
