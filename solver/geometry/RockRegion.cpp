// SPDX-License-Identifier: GPL-3.0-or-later
#include "RockRegion.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace k2d::solver::geometry {

namespace {
// Answers point queries by searching a bounding box tree for two things at once: the nearest
// boundary element, whose side tells rock from outside, and any element near enough to make the
// point too close. The constructor copies the usable elements and builds the tree by halving an
// index list; classify then walks it with its own stack and skips boxes that can change neither
// answer.
constexpr int leafSize = 8;
}

RockRegion::RockRegion(const std::vector<Element>& elements, double nearFactor) : m_nearFactor(nearFactor)
{
    double scale = 0;
    m_segments.reserve(elements.size());
    for (const Element& e : elements) {
        const double dx = e.x2 - e.x1, dy = e.y2 - e.y1;
        const double length = std::hypot(dx, dy);
        // Elements of zero length have no side, and measure divides by the length; the negated
        // test also drops NaN.
        if (!(length > 0))
            continue;
        m_segments.push_back({e.x1, e.y1, dx, dy, length, e.isBoundary()});
        scale = std::max({scale, std::abs(e.x1), std::abs(e.y1), std::abs(e.x2), std::abs(e.y2)});
    }
    // Tie margin relative to the largest coordinate: 1e-6 for a model reaching 1000.
    m_eps = 1e-9 * std::max(scale, 1e-30);
    m_order.resize(m_segments.size());
    std::iota(m_order.begin(), m_order.end(), 0);
    if (!m_segments.empty())
        m_root = build(0, int(m_segments.size()));
}

// Builds the node for m_order[begin, end) and returns its index.
int RockRegion::build(int begin, int end)
{
    Node n{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
           -std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), 0, false, begin, end - begin,
           -1, -1};
    for (int k = begin; k < end; ++k) {
        const Segment& s = m_segments[m_order[k]];
        n.x0 = std::min({n.x0, s.x1, s.x1 + s.dx});
        n.x1 = std::max({n.x1, s.x1, s.x1 + s.dx});
        n.y0 = std::min({n.y0, s.y1, s.y1 + s.dy});
        n.y1 = std::max({n.y1, s.y1, s.y1 + s.dy});
        n.reach = std::max(n.reach, m_nearFactor * s.length);
        n.hasBoundary = n.hasBoundary || s.boundary;
    }
    if (end - begin > leafSize) {
        // Split at the median centre along the longer side of the box.
        const bool alongX = n.x1 - n.x0 >= n.y1 - n.y0;
        const int middle = (begin + end) / 2;
        // Only the index list is rearranged. Comparing twice the centre avoids a division, and
        // splitting by count keeps both halves non-empty, 9 elements giving 4 and 5.
        std::nth_element(m_order.begin() + begin, m_order.begin() + middle, m_order.begin() + end, [&](int a, int b) {
            const Segment& sa = m_segments[a];
            const Segment& sb = m_segments[b];
            return alongX ? 2 * sa.x1 + sa.dx < 2 * sb.x1 + sb.dx : 2 * sa.y1 + sa.dy < 2 * sb.y1 + sb.dy;
        });
        n.left = build(begin, middle);
        n.right = build(middle, end);
    }
    // Stored after its children, so n must stay a local copy: the recursive calls grow m_nodes and
    // could move its contents.
    m_nodes.push_back(n);
    return int(m_nodes.size()) - 1;
}

// Clamping t limits the distance to the segment, while side refers to the endless line. For (0,0)
// to (1,0) and the point (4,-4), t is 1, distance 5 and side 4.
void RockRegion::measure(const Segment& s, double x, double y, double& distance, double& side)
{
    const double px = x - s.x1, py = y - s.y1;
    const double t = std::clamp((px * s.dx + py * s.dy) / (s.length * s.length), 0.0, 1.0);
    const double ex = px - t * s.dx, ey = py - t * s.dy;
    distance = std::sqrt(ex * ex + ey * ey);
    side = (px * s.dy - py * s.dx) / s.length;
}

// Zero inside the box, otherwise a lower bound on the distance to every element in it, which is
// what lets classify skip whole subtrees.
double RockRegion::boxDistance(const Node& n, double x, double y)
{
    const double dx = std::max({n.x0 - x, 0.0, x - n.x1});
    const double dy = std::max({n.y0 - y, 0.0, y - n.y1});
    return std::sqrt(dx * dx + dy * dy);
}

RockRegion::Where RockRegion::classify(double x, double y) const
{
    if (m_nodes.empty())
        return Where::Rock;
    double bestDistance = std::numeric_limits<double>::max();
    double bestSide = 1; // without boundary elements everything is rock
    bool tooClose = false;
    // Each level pops one node and pushes two, so the stack grows by one per level; halving an int
    // count stays far below 128 levels.
    int stack[128];
    int top = 0;
    stack[top++] = m_root;
    while (top > 0) {
        const Node& n = m_nodes[stack[--top]];
        const double d = boxDistance(n, x, y);
        // No element below has a near distance above reach, so a box at least that far away cannot
        // make the point too close.
        const bool nearCheck = !tooClose && d < n.reach;
        // The margin keeps boxes that may hold an equally near element, needed for the corner
        // rule.
        const bool nearestCheck = n.hasBoundary && d <= bestDistance + m_eps;
        if (!nearCheck && !nearestCheck)
            continue;
        if (n.left >= 0) {
            // Visit the nearer child first (pushed last) so the best distance shrinks early.
            const int a = n.left, b = n.right;
            const bool aFirst = boxDistance(m_nodes[a], x, y) <= boxDistance(m_nodes[b], x, y);
            stack[top++] = aFirst ? b : a;
            stack[top++] = aFirst ? a : b;
            continue;
        }
        for (int k = n.first; k < n.first + n.count; ++k) {
            const Segment& s = m_segments[m_order[k]];
            double distance, side;
            measure(s, x, y, distance, side);
            tooClose = tooClose || distance < m_nearFactor * s.length;
            if (!s.boundary)
                continue;
            // At a tie the larger absolute side wins: sides 0.1 and -0.7 give outside. Taking the
            // minimum keeps repeated ties from raising the best distance.
            if (distance < bestDistance - m_eps ||
                (distance <= bestDistance + m_eps && std::abs(side) > std::abs(bestSide))) {
                bestDistance = std::min(bestDistance, distance);
                bestSide = side;
            }
        }
    }
    // Outside takes precedence over too close, and a point exactly on the deciding line counts as
    // outside.
    if (bestSide <= 0)
        return Where::Outside;
    return tooClose ? Where::TooClose : Where::Rock;
}

} // namespace k2d::solver::geometry
