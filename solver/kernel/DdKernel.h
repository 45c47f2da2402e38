// SPDX-License-Identifier: GPL-3.0-or-later
// The influence of one constant displacement discontinuity element in an infinite plane (plane strain).
// Local axes: x along the element from its start to its end, y its left normal, origin at its centre,
// half-length a. The discontinuity is D = u(y = 0+) - u(y = 0-), so a positive normal value opens.
#pragma once

#include <cmath>
#include <numbers>

namespace k2d::solver::kernel {

struct KernelConstants {
    double c = 0;             // 1 / (4 pi (1 - nu))
    double twoG = 0;          // 2 G, Pa
    double twoOneMinusNu = 0; // 2 (1 - nu)
    double oneMinusTwoNu = 0; // 1 - 2 nu

    // E in Pa, nu dimensionless.
    static KernelConstants of(double young, double poisson)
    {
        KernelConstants k;
        k.c = 1.0 / (4.0 * std::numbers::pi * (1.0 - poisson));
        k.twoG = young / (1.0 + poisson);
        k.twoOneMinusNu = 2.0 * (1.0 - poisson);
        k.oneMinusTwoNu = 1.0 - 2.0 * poisson;
        return k;
    }
};

// Derivatives of the element's potential f at a local point; all carry the opposite sign of the classic
// u(-) - u(+) definition so that the combinations below take the opening-positive discontinuity.
// This is the plain statement of the kernel; inducedField and influenceColumn evaluate the same field in
// a rearranged, vectorised form.
struct KernelTerms {
    double fx, fy, fxy, fxx, fxyy, fyyy;
};

// fy is the angle the element subtends, continuous everywhere except across the element itself, where
// y = +0 gives the left face and y = -0 the right one.
inline KernelTerms kernelTerms(double x, double y, double a, double c)
{
    const double xm = x - a, xp = x + a;
    const double r1 = xm * xm + y * y, r2 = xp * xp + y * y;
    KernelTerms t;
    t.fx = -0.5 * c * std::log(r1 / r2);
    t.fy = c * std::atan2(2.0 * a * y, x * x + y * y - a * a);
    t.fxy = -c * y * (1.0 / r1 - 1.0 / r2);
    t.fxx = -c * (xm / r1 - xp / r2);
    t.fxyy = -c * ((xm * xm - y * y) / (r1 * r1) - (xp * xp - y * y) / (r2 * r2));
    t.fyyy = -2.0 * c * y * (xm / (r1 * r1) - xp / (r2 * r2));
    return t;
}

// Local stresses (Pa) and displacements (m) at a point from local discontinuities ds, dn (m).
struct LocalField {
    double sxx, syy, sxy, ux, uy;
};

inline LocalField localField(const KernelTerms& t, double y, double ds, double dn, const KernelConstants& k)
{
    const double fyy = -t.fxx;
    LocalField f;
    f.sxx = k.twoG * (ds * (2.0 * t.fxy + y * t.fxyy) + dn * (fyy + y * t.fyyy));
    f.syy = k.twoG * (ds * (-y * t.fxyy) + dn * (fyy - y * t.fyyy));
    f.sxy = k.twoG * (ds * (fyy + y * t.fyyy) + dn * (-y * t.fxyy));
    f.ux = ds * (k.twoOneMinusNu * t.fy - y * t.fxx) + dn * (-k.oneMinusTwoNu * t.fx - y * t.fxy);
    f.uy = ds * (k.oneMinusTwoNu * t.fx - y * t.fxy) + dn * (k.twoOneMinusNu * t.fy - y * fyy);
    return f;
}

} // namespace k2d::solver::kernel
