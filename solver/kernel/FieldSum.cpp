// SPDX-License-Identifier: GPL-3.0-or-later
#include "FieldSum.h"

namespace k2d::solver::kernel {

namespace {

// The field of kernelTerms and localField in the form of localCombination: the factors c and 2G are taken
// out of the sum, and stresses are summed as sxx + syy (invariant), sxx - syy and 2 sxy, which turn with
// twice the element direction.
// Not under ThreadSanitizer: the clone resolver runs before the sanitizer's run time is up.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
// One build for AVX2/FMA machines and one for the baseline, chosen at load time. (Local to this file, as
// the clones of an external function are exported even from a library built with hidden visibility.)
__attribute__((target_clones("arch=x86-64-v3", "default")))
#endif
InducedField sumOverElements(const ElementArrays& e, const KernelConstants& k, double x, double y)
{
    double sumP = 0, sumD = 0, sumT = 0, sumUx = 0, sumUy = 0;
    const double* cx = e.cx;
    const double* cy = e.cy;
    const double* cs = e.cos;
    const double* sn = e.sin;
    const double* cs2 = e.cos2;
    const double* sn2 = e.sin2;
    const double* half = e.half;
    const double* dsArray = e.ds;
    const double* dnArray = e.dn;
    const double m2 = k.twoOneMinusNu, m12 = k.oneMinusTwoNu;
#pragma omp simd reduction(+ : sumP, sumD, sumT, sumUx, sumUy)
    for (int j = 0; j < e.count; ++j) {
        const double c = cs[j], s = sn[j], a = half[j], ds = dsArray[j], dn = dnArray[j];
        const double dx = x - cx[j], dy = y - cy[j];
        // + 0.0 turns -0 into +0: a point on the element reads its left face.
        const double lx = dx * c + dy * s, ly = -dx * s + dy * c + 0.0;
        const LocalCombination f = localCombination(fastKernelTerms(lx, ly, a), ly, ds, dn, m2, m12);
        sumP += f.p;
        sumD += cs2[j] * f.d - sn2[j] * f.t;
        sumT += sn2[j] * f.d + cs2[j] * f.t;
        sumUx += c * f.ux - s * f.uy;
        sumUy += s * f.ux + c * f.uy;
    }
    const double stress = 2.0 * k.twoG * k.c; // 4 G c
    const double p = stress * sumP, d = stress * sumD, t = stress * sumT;
    return {0.5 * (p + d), 0.5 * (p - d), 0.5 * t, k.c * sumUx, k.c * sumUy};
}

} // namespace

InducedField inducedField(const ElementArrays& elements, const KernelConstants& k, double x, double y)
{
    return sumOverElements(elements, k, x, y);
}

} // namespace k2d::solver::kernel
