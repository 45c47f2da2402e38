// SPDX-License-Identifier: GPL-3.0-or-later
#include "Propagation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace k2d::solver::physics {

namespace {

// Inclusive, so that coincident points match even at zero tolerance.
bool near(double x1, double y1, double x2, double y2, double tolerance)
{
    return std::hypot(x1 - x2, y1 - y2) <= tolerance;
}

// The parameter t in [0, limit] at which segment e first blocks the path p + t d, or +inf: where it crosses
// or touches the path, or, lying along it, where it begins (0 when it already reaches p).
double blocking(const Element& e, double px, double py, double dx, double dy, double limit)
{
    // Infinity lets the caller take a plain minimum over the elements.
    constexpr double none = std::numeric_limits<double>::infinity();
    const double ex = e.x2 - e.x1, ey = e.y2 - e.y1;
    const double dl = std::hypot(dx, dy), el = std::hypot(ex, ey);
    // The cross product of path and element equals dl * el * sin(angle), so the test below bounds
    // the sine of the angle whatever the lengths.
    const double denom = dx * ey - dy * ex;
    const double qx = e.x1 - px, qy = e.y1 - py;
    if (std::abs(denom) < 1e-9 * dl * el) {
        // Parallel: it blocks only when it lies on the path's line and overlaps the path.
        if (std::abs(qx * dy - qy * dx) > 1e-6 * dl * dl)
            return none;
        // Both ends of the element are projected onto the path as values of t. One lying from 0.5
        // to 1.5 blocks at 0.5; one from -0.5 to 0.5 already covers p and blocks at 0.
        const double t1 = (qx * dx + qy * dy) / (dl * dl), t2 = ((e.x2 - px) * dx + (e.y2 - py) * dy) / (dl * dl);
        const double lo = std::min(t1, t2), hi = std::max(t1, t2);
        if (hi < -1e-9 || lo > limit)
            return none;
        return std::max(lo, 0.0);
    }
    // Solves p + t d = (x1, y1) + u e; u between 0 and 1 lies on the element.
    const double t = (qx * ey - qy * ex) / denom;
    const double u = (qx * dy - qy * dx) / denom;
    // A meeting at the tip itself (t near 0) does not count, or an element that merely shares the
    // tip point would stop the growth. The slack on u lets a path through an element's end point
    // count as blocked.
    if (t <= 1e-9 || t > limit || u < -1e-9 || u > 1 + 1e-9)
        return none;
    return t;
}

// Boundary elements count as well as fractures. The two ends of a closed fracture chain touch each
// other's elements, so both its tips come out arrested.
bool touchesOther(const std::vector<Element>& elements, int self, const Point2& p, double tolerance)
{
    for (int j = 0; j < int(elements.size()); ++j)
        if (j != self && distanceToSegment(elements[j], p.x, p.y) <= tolerance)
            return true;
    return false;
}

} // namespace

Point2 tipPoint(const Element& e, bool atEnd) { return atEnd ? Point2{e.x2, e.y2} : Point2{e.x1, e.y1}; }

Point2 tipDirection(const Element& e, bool atEnd)
{
    const double l = lengthOf(e);
    const double sign = atEnd ? 1.0 : -1.0;
    // A zero-length element falls back to the x axis, which avoids dividing by zero and keeps the
    // result a unit vector.
    return l > 0 ? Point2{sign * (e.x2 - e.x1) / l, sign * (e.y2 - e.y1) / l} : Point2{sign, 0.0};
}

// Chains follow the list order and need the end of one element at the start of the next. Where a
// neighbour is stored the other way round the chain splits, but the two tips at the shared point
// touch each other's elements and are arrested, so no growth starts from the middle of a fracture.
std::vector<FractureTip> findTips(const std::vector<Element>& elements)
{
    std::vector<FractureTip> tips;
    const int n = int(elements.size());
    int i = 0;
    while (i < n) {
        if (elements[i].isBoundary()) {
            ++i;
            continue;
        }
        int last = i;
        while (last + 1 < n && !elements[last + 1].isBoundary() && elements[last + 1].object == elements[i].object
               && near(elements[last].x2, elements[last].y2, elements[last + 1].x1, elements[last + 1].y1,
                       1e-6 * std::max(lengthOf(elements[last]), 1e-12)))
            ++last;
        FractureTip start{i, false};
        FractureTip end{last, true};
        start.arrested = touchesOther(elements, i, tipPoint(elements[i], false), 0.05 * lengthOf(elements[i]));
        end.arrested = touchesOther(elements, last, tipPoint(elements[last], true), 0.05 * lengthOf(elements[last]));
        tips.push_back(start);
        tips.push_back(end);
        // Resumes after the whole chain, so its inner elements give no tips.
        i = last + 1;
    }
    return tips;
}

void addElementTips(const std::vector<Element>& elements, int element, std::vector<FractureTip>& tips)
{
    const Element& e = elements[std::size_t(element)];
    for (bool atEnd : {false, true}) {
        FractureTip tip{element, atEnd};
        tip.arrested = touchesOther(elements, element, tipPoint(e, atEnd), 0.05 * lengthOf(e));
        tips.push_back(tip);
    }
}

// Reads the discontinuities by the tip's element index, so the solver's results must already cover
// that element: after elements are added, a solve has to come first.
TipState evaluateTip(const DdmSolver& solver, const Toughness& toughness, const FractureTip& tip)
{
    TipState state;
    const Element& e = solver.elements()[std::size_t(tip.element)];
    const ElementResult& r = solver.elementResults()[std::size_t(tip.element)];
    state.length = lengthOf(e);
    state.factors = tipFactors(solver.rock(), r.ds, r.dn, 0.5 * state.length);
    // Squaring would turn a negative K_I into a positive energy, so a tip pressed shut is given
    // none in mode I.
    state.gI = state.factors.kI > 0 ? energyRelease(solver.rock(), state.factors.kI) : 0.0;
    state.gII = energyRelease(solver.rock(), state.factors.kII);
    state.best = bestGrowthDirection(solver.rock(), toughness, state.factors);
    return state;
}

// Works in units of the requested length: t is the share of it at which the nearest obstacle lies.
// It leaves the element list and the tip alone; the caller must add the element and take over the
// arrested flag.
Extension extendTip(const std::vector<Element>& elements, const FractureTip& tip, double theta, double length)
{
    Extension out;
    const Element& e = elements[std::size_t(tip.element)];
    const Point2 p = tipPoint(e, tip.atEnd), x = tipDirection(e, tip.atEnd);
    // x' turned by theta counter-clockwise.
    const double dx = x.x * std::cos(theta) - x.y * std::sin(theta);
    const double dy = x.x * std::sin(theta) + x.y * std::cos(theta);
    // Looking a quarter length past the end avoids leaving a sliver of rock. An obstacle at t =
    // 1.1 stretches the element to 1.1 lengths so that it ends there; one at 1.3 is not seen and
    // the element keeps its full length.
    constexpr double lookAhead = 1.25;
    double t = lookAhead;
    // The tip's own element is skipped because it ends at p, where a path folding back along it
    // would be blocked at once.
    for (int j = 0; j < int(elements.size()); ++j)
        if (j != tip.element)
            t = std::min(t, blocking(elements[std::size_t(j)], p.x, p.y, dx * length, dy * length, lookAhead));
    if (t < lookAhead) {
        out.arrested = true;
        if (t < 0.2)
            return out; // too short to be an element: the tip simply stops here
    } else {
        t = 1.0;
    }
    const double qx = p.x + t * dx * length, qy = p.y + t * dy * length;
    // The copy carries over every field but the end points, which are set below.
    Element grown = e;
    if (tip.atEnd) {
        grown.x1 = p.x;
        grown.y1 = p.y;
        grown.x2 = qx;
        grown.y2 = qy;
    } else {
        // At a start tip the new element ends at p, so it runs the same way as its neighbour and
        // the signs of ds and dn keep their meaning. The free end is again the start point, so
        // atEnd holds for the new tip too.
        grown.x1 = qx;
        grown.y1 = qy;
        grown.x2 = p.x;
        grown.y2 = p.y;
    }
    out.element = grown;
    out.valid = true;
    return out;
}

} // namespace k2d::solver::physics
