// SPDX-License-Identifier: GPL-3.0-or-later
#include "Principal.h"

#include <cmath>
#include <numbers>

namespace k2d::solver::physics {

PrincipalResult principalOf(const PointResult& p)
{
    constexpr double pi = std::numbers::pi;
    PrincipalResult r;
    const double centre = 0.5 * (p.sxx + p.syy);
    const double radius = std::hypot(0.5 * (p.sxx - p.syy), p.sxy);
    r.sigma1 = centre - radius;
    r.sigma2 = centre + radius;
    // 0.5 atan2 gives the direction of the larger value; sigma1 is at right angles to it.
    double angle = 0.5 * std::atan2(2.0 * p.sxy, p.sxx - p.syy) + pi / 2;
    if (angle >= pi / 2)
        angle -= pi;
    r.angle1 = angle;
    r.tauMax = radius;
    r.angleTau = angle + pi / 4;
    r.disp = std::hypot(p.ux, p.uy);
    r.angleDisp = std::atan2(p.uy, p.ux);
    return r;
}

} // namespace k2d::solver::physics
