// SPDX-License-Identifier: GPL-3.0-or-later
#include "CoreSolver.h"

#include "DenseSystem.h"
#include "HMatrixSystem.h"

#include <cstdio>
#include <cstdlib>

namespace k2d::solver::linear {

// Names match exactly, so "Dense" is an error. On an error the solver field still reads Dense, its
// default, so callers must test ok() before using it.
CoreSolverChoice coreSolverOf(const std::optional<std::string>& variable, int64_t coreOrder)
{
    CoreSolverChoice choice;
    if (!variable || variable->empty()) {
        // The crossover itself counts as hierarchical: order 3999 gives dense, 4000 hierarchical.
        choice.solver = coreOrder >= kHierarchicalCrossover ? CoreSolver::Hierarchical : CoreSolver::Dense;
        return choice;
    }
    if (*variable == "dense")
        choice.solver = CoreSolver::Dense;
    else if (*variable == "hmatrix")
        choice.solver = CoreSolver::Hierarchical;
    else
        choice.error = std::string(kSolverVariable) + " is \"" + *variable +
                       "\"; it may be \"dense\" or \"hmatrix\" (or unset: chosen by the model's size)";
    return choice;
}

CoreSolverChoice coreSolverFor(int64_t coreOrder)
{
    const char* text = std::getenv(kSolverVariable);
    // getenv returns null for an unset variable, and a std::string must not be built from null,
    // hence the nullopt.
    return coreSolverOf(text ? std::optional<std::string>(text) : std::nullopt, coreOrder);
}

std::unique_ptr<SystemMatrix> makeCoreMatrix(CoreSolver solver, double tolerance)
{
    // Only the hierarchical type takes the tolerance; the dense LU ignores it.
    if (solver == CoreSolver::Hierarchical)
        return std::make_unique<HMatrixSystem>(tolerance);
    return std::make_unique<DenseSystem>();
}

std::string coreSolverText(CoreSolver solver, double tolerance)
{
    if (solver == CoreSolver::Dense)
        return "dense LU";
    char text[32];
    // One significant digit is printed, so 1.4e-9 reads 1e-09.
    std::snprintf(text, sizeof text, "%.0e", tolerance);
    return std::string("hierarchical matrices (tolerance ") + text + ")";
}

} // namespace k2d::solver::linear
