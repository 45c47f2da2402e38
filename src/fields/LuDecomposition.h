// SPDX-License-Identifier: GPL-3.0-or-later
// Crout LU decomposition with implicit (row-scaled) partial pivoting, and the matching substitution.
// Matrices are row-major n x n.
#pragma once

#include "fields/FieldReport.h"

#include <cstdint>

namespace k2d::fields {

// Decomposes a in place; indx receives the pivot rows, parity +1 or -1 by the number of swaps. False
// (with "Singular matrix in routine ludcmp" through report.error) when a row is all zero.
bool ludcmp(float* a, int n, int* indx, float& parity, const FieldReport& report = {});
bool ludcmp(double* a, int n, int* indx, double& parity, const FieldReport& report = {});

// Solves with a decomposed matrix; b (the right-hand side) is replaced by the solution.
void LuSolve(const float* a, int n, const int* indx, float* b);
void LuSolve(const double* a, int n, const int* indx, double* b);

} // namespace k2d::fields
