// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/SymbolLayers.h"

#include "plot/Mymodel.h"
#include "plot/PlotMapping.h"
#include "plot/drawTools.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace k2d::plot {

using device::DeviceContext;
using device::Point;

namespace {

// The record's point on the screen, or nothing when it is out of view.
std::optional<Point> place(const PlotMapping& mapping, float x, float y)
{
    // x and y are this function's own copies, so turning them leaves the record untouched. The
    // turn comes first because both the view test and toScreen work on the turned position.
    mapping.rotate(x, y);
    // Only the record's point is tested: a symbol centred just outside the view is dropped whole,
    // even if its arms would reach into it.
    if (!mapping.inView(x, y))
        return std::nullopt;
    return mapping.toScreen(x, y);
}

// Draws a on the major arm and b on the minor arm, both from the one angle. Each length is half
// the scaled magnitude: a = -1e7 at scale 2e-6 gives 20 pixels, so 10 is passed. The sign can show
// only through the colour.
void cross(DeviceContext& dc, const SymbolFrame& frame, Point at, double a, double b, double angle, double scale,
           bool colourBySign)
{
    const PlotAttributes& attr = frame.attributes;
    // Zero counts as tensile, and without colourBySign negative values do too. Both colours share
    // the tensile line width.
    auto colourOf = [&](double value) {
        return colourBySign && value < 0 ? attr.CompressiveStressLineColor : attr.TensileStressLineColor;
    };
    drawStressArm(dc, at, std::abs(a) * scale * 0.5, angle, StressArm::Major, colourOf(a), attr.TensileStressLineWidth);
    drawStressArm(dc, at, std::abs(b) * scale * 0.5, angle, StressArm::Minor, colourOf(b), attr.TensileStressLineWidth);
}

// The length uses the magnitude, so the direction comes from angle alone: values of 3 and -3 draw
// the same arrow.
void arrow(DeviceContext& dc, const SymbolFrame& frame, Point at, double value, double angle, double scale)
{
    drawArrow(dc, at, std::abs(value) * scale, angle, frame.attributes.DisplacementLineColor,
              frame.attributes.DisplacementLineWidth);
}

} // namespace

double symbolScale(const SymbolFrame& frame, double maximum)
{
    // Integer division drops the fraction: 805 pixels with 41 points give 20, not 20.125. The
    // lower bound of 1 keeps a count of 0 or 1 from dividing by zero.
    const int cellX = frame.plotRect.width() / std::max(frame.gridNumX - 1, 1);
    const int cellY = frame.plotRect.height() / std::max(frame.gridNumY - 1, 1);
    const double cell = std::max(cellX, cellY) * static_cast<double>(frame.mapping.zoomFactor());
    // A run without values has a maximum near zero; dividing by it would give huge or infinite
    // symbols. A NaN maximum fails the comparison too and also yields 1. Otherwise a 30-pixel cell
    // at zoom 2 with maximum 3e7 gives 60 / 3e7 = 2e-6 pixels per unit.
    double s = std::abs(maximum) >= 1e-15 ? cell / maximum : 1.0;
    s *= frame.attributes.StressDispScale;
    // plotRect remains the saved rectangle while the lens draws, so the cell size lacks the lens's
    // enlargement until this factor adds it.
    s *= frame.magnifierScale;
    return s;
}

namespace {

// Points outside the rock carry their position but no values; they get no symbol.
bool withoutResult(const KELVOR2DSTRESSDATA& p)
{
    // All four must be exactly zero, so a stress-free point that has moved still counts as a
    // result.
    return p.sigma1 == 0 && p.sigma2 == 0 && p.tauMax == 0 && p.disp == 0;
}

} // namespace

void paintPrincipalStressCrosses(DeviceContext& dc, const SymbolFrame& frame,
                                 std::span<const KELVOR2DSTRESSDATA> points, double maximum)
{
    const double s = symbolScale(frame, maximum);
    // place() turns the position only; the recorded angles need the same turn, or the crosses
    // would not follow a rotated model.
    const double turn = frame.mapping.rotationRadians();
    for (const KELVOR2DSTRESSDATA& p : points) {
        if (withoutResult(p))
            continue;
        if (const auto at = place(frame.mapping, p.x, p.y))
            cross(dc, frame, *at, p.sigma1, p.sigma2, p.angle1 + turn, s, true);
    }
}

void paintMaxShearStressCrosses(DeviceContext& dc, const SymbolFrame& frame,
                                std::span<const KELVOR2DSTRESSDATA> points, double maximum)
{
    const double s = symbolScale(frame, maximum);
    const double turn = frame.mapping.rotationRadians();
    for (const KELVOR2DSTRESSDATA& p : points) {
        if (withoutResult(p))
            continue;
        // tauMax goes to both arms, so they are equally long, and false keeps the sign out of the
        // colour.
        if (const auto at = place(frame.mapping, p.x, p.y))
            cross(dc, frame, *at, p.tauMax, p.tauMax, p.angleTau + turn, s, false);
    }
}

void paintDisplacementArrows(DeviceContext& dc, const SymbolFrame& frame, std::span<const KELVOR2DSTRESSDATA> points,
                             double maximum)
{
    const double s = symbolScale(frame, maximum);
    const double turn = frame.mapping.rotationRadians();
    for (const KELVOR2DSTRESSDATA& p : points) {
        if (withoutResult(p))
            continue;
        if (const auto at = place(frame.mapping, p.x, p.y))
            arrow(dc, frame, *at, p.disp, p.angleDisp + turn, s);
    }
}

// The caller must pass the maximum belonging to quantity, since it alone sets the scale and
// nothing here checks the match. Joints have no withoutResult() filter; a zero value becomes an
// arrow of length zero.
void paintFractureArrows(DeviceContext& dc, const SymbolFrame& frame, std::span<const KELVOR2D_JOINT> joints,
                         FractureQuantity quantity, double maximum)
{
    const double s = symbolScale(frame, maximum);
    const double turn = frame.mapping.rotationRadians();
    for (const KELVOR2D_JOINT& j : joints) {
        const auto at = place(frame.mapping, j.x, j.y);
        if (!at)
            continue;
        switch (quantity) {
        case FractureQuantity::ShearDisplacement:
            arrow(dc, frame, *at, j.shearDisp, j.shearAngle + turn, s);
            break;
        case FractureQuantity::NormalDisplacement:
            arrow(dc, frame, *at, j.normalDisp, j.normalAngle + turn, s);
            break;
        case FractureQuantity::Aperture:
            arrow(dc, frame, *at, j.aperture, j.apertureAngle + turn, s);
            break;
        }
    }
}

void paintSymbolLayer(DeviceContext& dc, const SymbolFrame& frame, const ViewSwitches& view, ViewSwitch layer,
                      std::span<const KELVOR2DSTRESSDATA> points, std::span<const KELVOR2D_JOINT> joints,
                      const SymbolMaxima& maxima)
{
    // Only the layer's own switch is tested here. The common displacementStressSymbols switch is
    // tested in paintSymbolLayers(), so it does not stop a direct call.
    if (!view[layer])
        return;
    const bool fromPoints = !points.empty();
    const bool fromJoints = !joints.empty();
    switch (layer) {
    case ViewSwitch::PrincipalStress:
        if (fromPoints)
            paintPrincipalStressCrosses(dc, frame, points, maxima.principalStress);
        break;
    case ViewSwitch::MaxShearStress:
        if (fromPoints)
            paintMaxShearStressCrosses(dc, frame, points, maxima.maxShearStress);
        break;
    case ViewSwitch::Displacement:
        if (fromPoints)
            paintDisplacementArrows(dc, frame, points, maxima.displacement);
        break;
    case ViewSwitch::ShearDisplacement:
        if (fromJoints)
            paintFractureArrows(dc, frame, joints, FractureQuantity::ShearDisplacement, maxima.shearDisplacement);
        break;
    case ViewSwitch::NormalDisplacement:
        if (fromJoints)
            paintFractureArrows(dc, frame, joints, FractureQuantity::NormalDisplacement, maxima.normalDisplacement);
        break;
    case ViewSwitch::Aperture:
        if (fromJoints)
            paintFractureArrows(dc, frame, joints, FractureQuantity::Aperture, maxima.aperture);
        break;
    // Switches that are not symbol layers draw nothing.
    default:
        break;
    }
}

void paintSymbolLayers(DeviceContext& dc, const SymbolFrame& frame, const ViewSwitches& view,
                       std::span<const KELVOR2DSTRESSDATA> points, std::span<const KELVOR2D_JOINT> joints,
                       const SymbolMaxima& maxima)
{
    if (!view.displacementStressSymbols)
        return;
    // The list order is the painting order: where symbols overlap, later layers cover earlier
    // ones.
    for (ViewSwitch layer : {ViewSwitch::PrincipalStress, ViewSwitch::MaxShearStress, ViewSwitch::Displacement,
                             ViewSwitch::ShearDisplacement, ViewSwitch::NormalDisplacement, ViewSwitch::Aperture})
        paintSymbolLayer(dc, frame, view, layer, points, joints, maxima);
}

int emissionRadius(float magnitude, float scaler)
{
    // Adding 0.5 before truncating rounds to the nearest step for magnitudes from -6 up. Magnitude
    // 0 with scaler 1.5 gives trunc(2.5) = 2 steps and radius 3; magnitude -6 gives radius 0.
    const double steps = std::trunc((magnitude + 6.0) / 3.0 + 0.5);
    const double radius = std::trunc(steps * scaler);
    // A wild magnitude or scaler must not overflow the conversion.
    if (!std::isfinite(radius))
        return 0;
    // Converting a double outside int's range is undefined, so the clamp precedes the cast. It
    // would let NaN through, which is why the finite test comes before it.
    return static_cast<int>(std::clamp(radius, -1.0e6, 1.0e6));
}

void paintEmissionEvents(DeviceContext& dc, const PlotMapping& mapping, const PlotAttributes& attributes,
                         const EmissionHistory& history, const ViewSwitches& view)
{
    if (!view.acousticEmission)
        return;
    const std::vector<KELVOR2D_AE>& events = history.events();
    // A negative count must become 0 before the cast; as an unsigned number it would be huge and
    // give every event the earlier colour.
    const auto previous = static_cast<std::size_t>(std::max(history.previousCount(), 0));
    for (std::size_t i = 0; i < events.size(); ++i) {
        const KELVOR2D_AE& e = events[i];
        // Written as a negated >= so that a NaN magnitude is skipped as well.
        if (!(e.magnitude >= -6.0f))
            continue;
        const auto at = place(mapping, e.x, e.y);
        if (!at)
            continue;
        // The split is by index, so earlier events must come first in the history: with 10 events
        // and previous = 7, indices 0 to 6 get the earlier colour and 7 to 9 the current one.
        const COLORREF colour = i < previous ? attributes.AEPreviourColor : attributes.AECurrentColor;
        drawCircle(dc, at->x, at->y, emissionRadius(e.magnitude, attributes.AEScaler), colour, 1, device::PS_SOLID,
                   Fill::Solid);
    }
}

} // namespace k2d::plot
