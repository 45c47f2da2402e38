// SPDX-License-Identifier: GPL-3.0-or-later
// Which matrix type holds the boundary block: dense LU for small models, hierarchical matrices above a
// crossover in boundary unknowns (measured by bench/hmatrix.cpp on two cores), or the one that
// $KELVOR2D_SOLVER names ("dense" or "hmatrix").
#pragma once

#include "Namespace.h"

#include "SystemMatrix.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace k2d::solver::linear {

enum class CoreSolver { Dense, Hierarchical };

// Boundary unknowns (2 per boundary element, 3 per constrained loop) from which the hierarchical
// matrices are chosen. On two cores they are as fast as the dense LU at 1000 elements (0.18 s against
// 0.20 s), twice as fast at 2000 (0.59 s against 1.16 s) with a sixth of the memory; below 2000 the dense
// LU takes about a second at most and is exact.
inline constexpr int64_t kHierarchicalCrossover = 2 * 2000;

// The name of the variable that forces a matrix type.
inline constexpr const char* kSolverVariable = "KELVOR2D_SOLVER";

struct CoreSolverChoice {
    CoreSolver solver = CoreSolver::Dense;
    std::string error; // set when the variable holds neither name; then nothing was chosen
    bool ok() const { return error.empty(); }
};

// The choice for a boundary block of the given order, by $KELVOR2D_SOLVER (read anew on every call).
CoreSolverChoice coreSolverFor(int64_t coreOrder);
// The same rule on a given variable text (none: unset).
CoreSolverChoice coreSolverOf(const std::optional<std::string>& variable, int64_t coreOrder);

// A matrix of the chosen type; tolerance is that of the hierarchical matrices.
std::unique_ptr<SystemMatrix> makeCoreMatrix(CoreSolver solver, double tolerance);

// What the log says: "dense LU" or "hierarchical matrices (tolerance 1e-09)".
std::string coreSolverText(CoreSolver solver, double tolerance);

} // namespace k2d::solver::linear
