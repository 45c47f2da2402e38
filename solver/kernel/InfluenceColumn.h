// SPDX-License-Identifier: GPL-3.0-or-later
// The influence of one source element on the collocation equations of many receiving elements: the inner
// loop of assembly, vectorised.
#pragma once

#include "DdKernel.h"
#include "FastMath.h"

namespace k2d::solver::kernel {

struct SourceElement {
    double cx, cy;     // centre, m
    double cos, sin;   // direction
    double cos2, sin2; // twice the direction
    double half;       // half-length, m
};

// Receivers as parallel arrays: centres (m), direction cosines and those of twice the direction, the factor
// applied to their traction equations, and per equation 1 when it prescribes a displacement, else 0.
struct ReceiverArrays {
    const double* cx;
    const double* cy;
    const double* cos;
    const double* sin;
    const double* cos2;
    const double* sin2;
    const double* scale;
    const double* shearDisplacement;
    const double* normalDisplacement;
    int count;
};

// Fills the source's two columns (unit shear and unit normal discontinuity, opening positive) for every
// receiver r: rows 2r (shear equation) and 2r + 1 (normal equation) of shearColumn and normalColumn hold
// the receiver's scaled traction, or its displacement read on the left face, in its own axes. A receiver at
// the source's own centre gets the left-face values; the caller sets the element's own entries.
void influenceColumn(const SourceElement& source, const ReceiverArrays& receivers, const KernelConstants& k,
                     double* shearColumn, double* normalColumn);

} // namespace k2d::solver::kernel
