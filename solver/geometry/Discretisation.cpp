// SPDX-License-Identifier: GPL-3.0-or-later
#include "Discretisation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace k2d::solver::geometry {

int divideLine(std::vector<Element>& out, double x1, double y1, double x2, double y2, int nume,
               const Element& proto)
{
    if (x1 == x2 && y1 == y2)
        return 0;
    const int n = std::max(nume, 1);
    out.reserve(out.size() + n);
    for (int k = 0; k < n; ++k) {
        // Points from the same formula on both sides of a node, so neighbours share exact end points.
        const double t0 = double(k) / n;
        const double t1 = double(k + 1) / n;
        Element e = proto;
        e.x1 = k == 0 ? x1 : x1 + (x2 - x1) * t0;
        e.y1 = k == 0 ? y1 : y1 + (y2 - y1) * t0;
        e.x2 = k + 1 == n ? x2 : x1 + (x2 - x1) * t1;
        e.y2 = k + 1 == n ? y2 : y1 + (y2 - y1) * t1;
        out.push_back(e);
    }
    return n;
}

int divideArc(std::vector<Element>& out, double xc, double yc, double r, double ang1, double ang2, int nume,
              const Element& proto)
{
    if (!(r > 0))
        return 0;
    double sweep = ang2 - ang1;
    while (sweep <= 0)
        sweep += 360;
    sweep = std::min(sweep, 360.0);
    const bool full = sweep >= 360;
    // Fewer than three chords cannot enclose a circle.
    const int n = std::max(nume, full ? 3 : 1);
    const double deg = std::numbers::pi / 180;
    auto px = [&](int k) { return xc + r * std::cos((ang1 + sweep * k / n) * deg); };
    auto py = [&](int k) { return yc + r * std::sin((ang1 + sweep * k / n) * deg); };
    out.reserve(out.size() + n);
    for (int k = 0; k < n; ++k) {
        Element e = proto;
        e.x1 = px(k);
        e.y1 = py(k);
        // A full circle closes exactly on its first point.
        const int next = full && k + 1 == n ? 0 : k + 1;
        e.x2 = px(next);
        e.y2 = py(next);
        out.push_back(e);
    }
    return n;
}

} // namespace k2d::solver::geometry
