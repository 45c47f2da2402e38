// SPDX-License-Identifier: GPL-3.0-or-later
#include "Initiation.h"

#include "Principal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace k2d::solver::physics {

namespace {

constexpr double pi = std::numbers::pi;

} // namespace

// The two criteria compete for one excess: the tensile ratio is set first and the shear ratio
// replaces it only when larger. With phi 30, cohesion 2e9 and principal stresses -8e9 and 0, the
// mean is -4e9, the resistance 1.73e9 + 2e9 = 3.73e9, tauMax 4e9 and the excess 1.07, so the rock
// fails in shear. An excess of 0 means that neither criterion applied.
Failure failureOf(const RockStrength& strength, double sxx, double syy, double sxy)
{
    PointResult p;
    p.sxx = sxx;
    p.syy = syy;
    p.sxy = sxy;
    const PrincipalResult principal = principalOf(p);
    Failure out;
    if (strength.tensile > 0 && principal.sigma2 > 0) {
        // The tensile plane runs along the most compressive stress, normal to the largest tension.
        out.excess = principal.sigma2 / strength.tensile;
        out.plane = principal.angle1;
    }
    const double phi = strength.phi * pi / 180;
    const double mean = 0.5 * (principal.sigma1 + principal.sigma2);
    // The mean is negative in compression, so subtracting it raises the resistance; enough tension
    // makes it zero or negative, which the test below must exclude before the division.
    const double resistance = strength.cohesion * std::cos(phi) - mean * std::sin(phi);
    // Shear failure needs some compression; in tension the tensile strength is the cut-off.
    if (resistance > 0 && principal.sigma1 < 0) {
        const double ratio = principal.tauMax / resistance;
        if (ratio > out.excess) {
            out.excess = ratio;
            // For phi = 30 the plane lies 30 degrees off the most compressive stress. Its mirror
            // plane at -30 degrees is equally stressed; the positive turn is the fixed choice.
            out.plane = principal.angle1 + (pi / 4 - phi / 2);
        }
    }
    return out;
}

std::optional<Element> initiationElement(const DdmSolver& solver, const RockStrength& strength,
                                         const InitiationWindow& window, double length, int material)
{
    // Written as !(length > 0) so that a NaN length is refused too.
    if (!window.present() || !(length > 0))
        return std::nullopt;
    constexpr int steps = 24;
    std::vector<Point2> points;
    // Points sit at cell centres, never on the window's edge: a window from 0 to 24 m is sampled
    // at 0.5, 1.5, ... 23.5 m.
    for (int j = 0; j < steps; ++j)
        for (int i = 0; i < steps; ++i)
            points.push_back({window.xmin + (i + 0.5) * (window.xmax - window.xmin) / steps,
                              window.ymin + (j + 0.5) * (window.ymax - window.ymin) / steps});
    std::vector<PointResult> values;
    solver.sample(points, values);
    const std::vector<Element> elements = solver.imagedElements();
    Failure best;
    std::optional<Point2> at;
    for (const PointResult& v : values) {
        if (!v.valid)
            continue;
        const Failure f = failureOf(strength, v.sxx, v.syy, v.sxy);
        // The cheap comparison comes before the scan over the elements. Equal excesses keep the
        // earlier point, so the choice depends only on the grid order.
        if (f.excess < 1.0 || f.excess <= best.excess)
            continue;
        // The distance is measured from the centre of the new element, which reaches half a length
        // either way, so at least 1.5 lengths stay free around its ends.
        const bool clear = std::all_of(elements.begin(), elements.end(), [&](const Element& e) {
            return distanceToSegment(e, v.x, v.y) > 2.0 * length;
        });
        if (!clear)
            continue;
        // Updated only after the clearance test; otherwise an overstressed point too close to an
        // element would hide a weaker one that is usable.
        best = f;
        at = Point2{v.x, v.y};
    }
    if (!at)
        return std::nullopt;
    Element e;
    e.type = 6; // an element of the rock's own making: "another element" to the display
    e.material = material;
    e.object = -1;
    const double hx = 0.5 * length * std::cos(best.plane), hy = 0.5 * length * std::sin(best.plane);
    e.x1 = at->x - hx;
    e.y1 = at->y - hy;
    e.x2 = at->x + hx;
    e.y2 = at->y + hy;
    return e;
}

} // namespace k2d::solver::physics
