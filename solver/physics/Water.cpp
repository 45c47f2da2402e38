// SPDX-License-Identifier: GPL-3.0-or-later
#include "Water.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace k2d::solver::physics {

namespace {

// Tries all four pairings, so the direction in which either element is stored does not matter.
bool endsMeet(const Element& a, const Element& b, double tolerance)
{
    const double ax[2] = {a.x1, a.x2}, ay[2] = {a.y1, a.y2}, bx[2] = {b.x1, b.x2}, by[2] = {b.y1, b.y2};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            if (std::hypot(ax[i] - bx[j], ay[i] - by[j]) <= tolerance)
                return true;
    return false;
}

} // namespace

std::vector<Borehole> findBoreholes(const std::vector<Element>& elements, const BoundaryOrientation& orientation)
{
    std::vector<Borehole> out;
    for (const BoundaryChain& chain : orientation.chains) {
        // Skipping empty chains also keeps the mean below from dividing by zero.
        if (chain.kind != BoundaryChain::ClosedLoop || chain.rockInside || chain.elements.empty())
            continue;
        bool pressed = true;
        double sum = 0;
        for (int i : chain.elements) {
            const Element& e = elements[std::size_t(i)];
            // One element without a compressive normal traction rules out the whole hole.
            pressed = pressed && (e.kode == 1 || e.kode == 3) && e.bvn < 0;
            // The sign is turned to make compression positive. Elements count equally whatever
            // their length: bvn of -10e6 and -12e6 give 11e6 Pa.
            sum -= e.bvn;
        }
        if (pressed)
            out.push_back({chain.elements, sum / double(chain.elements.size())});
    }
    return out;
}

// Floods the fractures breadth first: elements touching a hole are the seeds, and the queue then
// spreads their pressure from end to end. An element is marked wet when it is queued, so it is
// queued once at most and networks with loops still finish.
std::vector<double> waterPressures(const std::vector<Element>& elements, const std::vector<ElementResult>& results,
                                   const std::vector<Borehole>& boreholes)
{
    const int n = int(elements.size());
    std::vector<double> pressure(std::size_t(n), 0.0);
    if (boreholes.empty())
        return pressure;
    std::vector<int> fractures;
    for (int i = 0; i < n; ++i)
        if (!elements[std::size_t(i)].isBoundary())
            fractures.push_back(i);
    std::deque<int> front;
    std::vector<char> wet(std::size_t(n), 0);
    for (const Borehole& hole : boreholes)
        for (int f : fractures) {
            const Element& e = elements[std::size_t(f)];
            // An element touching two holes keeps the pressure of the one listed first.
            if (wet[std::size_t(f)])
                continue;
            // The same 5 percent of the element's length by which findTips arrests a tip, so a
            // crack that counts as ended on the hole also takes its water.
            const double tolerance = 0.05 * lengthOf(e);
            for (int b : hole.elements) {
                const Element& h = elements[std::size_t(b)];
                if (distanceToSegment(h, e.x1, e.y1) <= tolerance || distanceToSegment(h, e.x2, e.y2) <= tolerance) {
                    wet[std::size_t(f)] = 1;
                    pressure[std::size_t(f)] = hole.pressure;
                    front.push_back(f);
                    break;
                }
            }
        }
    // An element beyond the end of the results counts as closed: it can fill but does not pass
    // water on.
    auto isOpen = [&](int i) { return std::size_t(i) < results.size() && results[std::size_t(i)].state == Open; };
    while (!front.empty()) {
        const int f = front.front();
        front.pop_front();
        // The closed element keeps the pressure it was given; only its neighbours get nothing
        // through it.
        if (!isOpen(f))
            continue; // water stops at a closed element
        const Element& e = elements[std::size_t(f)];
        for (int g : fractures) {
            if (wet[std::size_t(g)])
                continue;
            const Element& o = elements[std::size_t(g)];
            // Only shared end points connect. Fractures that cross mid-element, or a tip that
            // stops against another's side, pass no water.
            if (endsMeet(e, o, 1e-3 * std::min(lengthOf(e), lengthOf(o)))) {
                wet[std::size_t(g)] = 1;
                // The pressure is handed on without loss along the fracture. Where water from two
                // holes could arrive, the element keeps whichever reaches it first in the queue.
                pressure[std::size_t(g)] = pressure[std::size_t(f)];
                front.push_back(g);
            }
        }
    }
    return pressure;
}

} // namespace k2d::solver::physics
