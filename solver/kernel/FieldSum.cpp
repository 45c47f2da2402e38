// SPDX-License-Identifier: GPL-3.0-or-later
#include "FieldSum.h"

namespace k2d::solver::kernel {

namespace {

// The same field as kernelTerms and localField, rearranged for speed: the factors c and 2G are taken out
// of the sum, and stresses are summed as sxx + syy (invariant), sxx - syy and 2 sxy, which turn with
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
        const FastKernelTerms terms = fastKernelTerms(lx, ly, a);
        const double fx = terms.fx, fy = terms.fy, fxy = terms.fxy, fxx = terms.fxx;
        const double yfxyy = terms.yfxyy, yfyyy = terms.yfyyy;
        // Local sxx + syy, sxx - syy and 2 sxy, divided by 4 G c.
        const double p = ds * fxy - dn * fxx;
        const double d = ds * (fxy + yfxyy) + dn * yfyyy;
        const double t = ds * (yfyyy - fxx) - dn * yfxyy;
        sumP += p;
        sumD += cs2[j] * d - sn2[j] * t;
        sumT += sn2[j] * d + cs2[j] * t;
        // Local displacements divided by c.
        const double ux = ds * (m2 * fy - ly * fxx) + dn * (-m12 * fx - ly * fxy);
        const double uy = ds * (m12 * fx - ly * fxy) + dn * (m2 * fy + ly * fxx);
        sumUx += c * ux - s * uy;
        sumUy += s * ux + c * uy;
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
