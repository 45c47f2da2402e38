// SPDX-License-Identifier: GPL-3.0-or-later
#include "InfluenceColumn.h"

namespace k2d::solver::kernel {

namespace {

// The field of kernelTerms and localField in the form of localCombination, per unit discontinuity: stresses
// as sxx + syy, sxx - syy and 2 sxy, which turn with twice the angle between source and receiver.
// Not under ThreadSanitizer: the clone resolver runs before the sanitizer's run time is up.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
// Local to this file: the clones of an external function are exported even with hidden visibility.
__attribute__((target_clones("arch=x86-64-v3", "default")))
#endif
void fillColumns(const SourceElement& src, const ReceiverArrays& rcv, const KernelConstants& k, double* shearColumn,
                 double* normalColumn)
{
    const double cj = src.cos, sj = src.sin, c2j = src.cos2, s2j = src.sin2, a = src.half;
    const double xj = src.cx, yj = src.cy;
    const double m2 = k.twoOneMinusNu, m12 = k.oneMinusTwoNu;
    const double stress = 2.0 * k.twoG * k.c; // 4 G c
    // Constants in locals: a load through k inside the loop could alias the stores and keeps it scalar.
    const double kc = k.c;
    const double* cx = rcv.cx;
    const double* cy = rcv.cy;
    const double* ci = rcv.cos;
    const double* si = rcv.sin;
    const double* c2i = rcv.cos2;
    const double* s2i = rcv.sin2;
    const double* scale = rcv.scale;
    const double* shearDisp = rcv.shearDisplacement;
    const double* normalDisp = rcv.normalDisplacement;
#pragma omp simd
    for (int r = 0; r < rcv.count; ++r) {
        const double dx = cx[r] - xj, dy = cy[r] - yj;
        const double lx = dx * cj + dy * sj, ly = -dx * sj + dy * cj + 0.0;
        const FastKernelTerms terms = fastKernelTerms(lx, ly, a);
        // The field of a unit shear and a unit normal discontinuity.
        const LocalCombination fS = localCombination(terms, ly, One{}, None{}, m2, m12);
        const LocalCombination fN = localCombination(terms, ly, None{}, One{}, m2, m12);

        // Angles from the source's axes to the receiver's: once and twice.
        const double cg = cj * ci[r] + sj * si[r], sg = sj * ci[r] - cj * si[r];
        const double c2g = c2j * c2i[r] + s2j * s2i[r], s2g = s2j * c2i[r] - c2j * s2i[r];
        // Receiver tractions from local sxx + syy (p), sxx - syy (d) and 2 sxy (t): shear = t' / 2,
        // normal = (p - d') / 2 with d' = c2g d - s2g t, t' = s2g d + c2g t.
        const double traction = 0.5 * stress * scale[r];
        const double pS = fS.p, dS = fS.d, tS = fS.t;
        const double pN = fN.p, dN = fN.d, tN = fN.t;
        const double tsS = traction * (s2g * dS + c2g * tS), tnS = traction * (pS - (c2g * dS - s2g * tS));
        const double tsN = traction * (s2g * dN + c2g * tN), tnN = traction * (pN - (c2g * dN - s2g * tN));
        // Displacements, local then turned into the receiver's axes.
        const double uxS = kc * fS.ux, uyS = kc * fS.uy;
        const double uxN = kc * fN.ux, uyN = kc * fN.uy;
        const double usS = cg * uxS - sg * uyS, unS = sg * uxS + cg * uyS;
        const double usN = cg * uxN - sg * uyN, unN = sg * uxN + cg * uyN;
        // The equation kinds are 0 or 1, so blending by arithmetic picks one of the two exactly.
        const double sd = shearDisp[r], st = 1.0 - sd, nd = normalDisp[r], nt = 1.0 - nd;
        shearColumn[2 * r] = sd * usS + st * tsS;
        shearColumn[2 * r + 1] = nd * unS + nt * tnS;
        normalColumn[2 * r] = sd * usN + st * tsN;
        normalColumn[2 * r + 1] = nd * unN + nt * tnN;
    }
}

} // namespace

void influenceColumn(const SourceElement& source, const ReceiverArrays& receivers, const KernelConstants& k,
                     double* shearColumn, double* normalColumn)
{
    fillColumns(source, receivers, k, shearColumn, normalColumn);
}

} // namespace k2d::solver::kernel
