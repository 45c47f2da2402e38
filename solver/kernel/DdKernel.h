// SPDX-License-Identifier: GPL-3.0-or-later
// The influence of one constant displacement discontinuity element in an infinite plane (plane strain).
// Local axes: x along the element from its start to its end, y its left normal, origin at its centre,
// half-length a. The discontinuity is D = u(y = 0+) - u(y = 0-), so a positive normal value opens.
#pragma once

#include "FastMath.h"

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
// This is the plain statement of the kernel, kept apart as the reference of the fast form: inducedField and
// influenceColumn evaluate the same field through fastKernelTerms and localCombination below.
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

// Weights of localCombination for the influence of a unit discontinuity: exactly one (One) and exactly
// none (None), which add no operation to the expressions (a multiplication by 1.0 or 0.0 would, and 0.0
// would also turn the sign of zeros and infinities into NaN).
struct One {};
struct None {};
inline double operator*(One, double x) { return x; }
inline None operator*(None, double) { return {}; }
inline double operator+(double x, None) { return x; }
inline double operator-(double x, None) { return x; }
inline double operator+(None, double x) { return x; }
inline double operator-(None, double x) { return -x; }

// The field of discontinuities ds, dn in the element's axes, in the rearranged form the vectorised loops
// share: stresses divided by 4 G c as sxx + syy (p), sxx - syy (d) and 2 sxy (t), which turn with twice an
// angle, and displacements divided by c. From fastKernelTerms at local (lx, ly); m2 = 2 (1 - nu) and
// m12 = 1 - 2 nu come as numbers (a load through KernelConstants inside a loop may alias its stores and
// keep it scalar). ds and dn are numbers, or One and None for the influence of a unit discontinuity.
struct LocalCombination {
    double p, d, t, ux, uy;
};

template <typename Shear, typename Normal>
[[gnu::always_inline]] inline LocalCombination localCombination(const FastKernelTerms& k, double ly, Shear ds,
                                                                Normal dn, double m2, double m12)
{
    LocalCombination f;
    f.p = ds * k.fxy - dn * k.fxx;
    f.d = ds * (k.fxy + k.yfxyy) + dn * k.yfyyy;
    f.t = ds * (k.yfyyy - k.fxx) - dn * k.yfxyy;
    f.ux = ds * (m2 * k.fy - ly * k.fxx) + dn * (-m12 * k.fx - ly * k.fxy);
    f.uy = ds * (m12 * k.fx - ly * k.fxy) + dn * (m2 * k.fy + ly * k.fxx);
    return f;
}

} // namespace k2d::solver::kernel
