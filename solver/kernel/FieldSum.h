// SPDX-License-Identifier: GPL-3.0-or-later
// The field induced by all elements at one point: the inner loop of sampling, vectorised.
#pragma once

#include "DdKernel.h"
#include "FastMath.h"

namespace k2d::solver::kernel {

// Element data as parallel arrays: centres (m), direction cosines and those of twice the direction,
// half-lengths (m) and the shear and normal discontinuities (m, opening positive).
struct ElementArrays {
    const double* cx;
    const double* cy;
    const double* cos;
    const double* sin;
    const double* cos2;
    const double* sin2;
    const double* half;
    const double* ds;
    const double* dn;
    int count;
};

struct InducedField {
    double sxx, syy, sxy; // Pa
    double ux, uy;        // m
};

// Sum of every element's stresses and displacements at (x, y), m, in global axes. A point on an element
// reads its left face.
InducedField inducedField(const ElementArrays& elements, const KernelConstants& k, double x, double y);

} // namespace k2d::solver::kernel
