// SPDX-License-Identifier: GPL-3.0-or-later
#include "Conductivity.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

namespace k2d::solver::physics {

namespace {

// One open fracture element reduced to what the disc sum needs: where it sits and its share of the
// tensor, in m^4 until divided by the disc's area.
struct Flow {
    double x, y;           // centre
    double txx, tyy, txy;  // b^3 / 12 L (t t^T)
};

} // namespace

std::vector<ConductivityResult> conductivityAt(const std::vector<Point2>& points, const std::vector<Element>& elements,
                                               const std::vector<ElementResult>& results, double radius, double xc,
                                               double yc)
{
    std::vector<ConductivityResult> out(points.size());
    for (std::size_t p = 0; p < points.size(); ++p) {
        out[p].x = points[p].x;
        out[p].y = points[p].y;
    }
    // Written as !(radius > 0) so that a NaN radius leaves here too; the points come back with
    // their coordinates and zero conductivity.
    if (!(radius > 0))
        return out;
    std::vector<Flow> flows;
    for (std::size_t i = 0; i < elements.size() && i < results.size(); ++i) {
        const Element& e = elements[i];
        const double b = results[i].dn;
        if (e.isBoundary() || !(b > 0))
            continue;
        const double dx = e.x2 - e.x1, dy = e.y2 - e.y1, l = std::hypot(dx, dy);
        if (!(l > 0))
            continue;
        // An aperture of 1e-3 m over a length of 2 m gives k = 1.7e-10 m^4; at 45 degrees txx, tyy
        // and txy are half of it.
        const double c = dx / l, s = dy / l, k = b * b * b / 12.0 * l;
        flows.push_back({0.5 * (e.x1 + e.x2), 0.5 * (e.y1 + e.y2), k * c * c, k * s * s, k * c * s});
    }
    if (flows.empty())
        return out;
    // Buckets of the disc's size: a point looks at its own and the eight around it.
    auto key = [&](double x, double y) {
        // floor, not a cast: -0.5 and 0.5 radii must fall in cells -1 and 0, where a cast would
        // put both in cell 0. The mask keeps a negative j out of the bits of i.
        const long long i = (long long)std::floor(x / radius), j = (long long)std::floor(y / radius);
        return (i << 32) ^ (j & 0xffffffffLL);
    };
    std::unordered_map<long long, std::vector<int>> buckets;
    for (int f = 0; f < int(flows.size()); ++f)
        buckets[key(flows[f].x, flows[f].y)].push_back(f);
    const double area = std::numbers::pi * radius * radius;
    for (std::size_t p = 0; p < points.size(); ++p) {
        const double x = points[p].x, y = points[p].y;
        double kxx = 0, kyy = 0, kxy = 0;
        for (int di = -1; di <= 1; ++di)
            for (int dj = -1; dj <= 1; ++dj) {
                const auto it = buckets.find(key(x + di * radius, y + dj * radius));
                if (it == buckets.end())
                    continue;
                for (int f : it->second) {
                    const Flow& fl = flows[std::size_t(f)];
                    // The centre decides: an element centred in the disc counts with its whole
                    // length, even where it sticks out.
                    if (std::hypot(fl.x - x, fl.y - y) > radius)
                        continue;
                    kxx += fl.txx;
                    kyy += fl.tyy;
                    kxy += fl.txy;
                }
            }
        kxx /= area;
        kyy /= area;
        kxy /= area;
        const double rx = x - xc, ry = y - yc, r = std::hypot(rx, ry);
        // At the centre itself the radial direction is undefined and x stands in for it.
        const double c = r > 0 ? rx / r : 1.0, s = r > 0 ? ry / r : 0.0;
        ConductivityResult& o = out[p];
        o.cx = kxx;
        o.cy = kyy;
        // The tensor turned to the direction of (rx, ry): straight above the centre c = 0 and s =
        // 1, so cr = kyy and cs = kxx.
        o.cr = c * c * kxx + 2 * c * s * kxy + s * s * kyy;
        o.cs = s * s * kxx - 2 * c * s * kxy + c * c * kyy;
    }
    return out;
}

} // namespace k2d::solver::physics
