// SPDX-License-Identifier: GPL-3.0-or-later
// What a model costs the engine in memory, and how much memory the engine may use. Here, below the engine,
// so that the designer can refuse a model the engine would refuse; the engine uses it as solver/linear's.
//
// The dense matrices of the solver's BorderedSystem dominate (its memoryBytes is the matrix term below).
// With nb boundary and nf fracture elements, L closed loops held by rigid-mode constraints, nr = 2 nb + 3 L
// boundary rows and m = 2 nf fracture unknowns, a solve holds (in doubles)
//   the boundary factors nr², W = A_BB⁻¹ A_BF nr·m, the fracture rows A_F m·(nr + m), S0 m² and its
//   factors m²:                                              nr² + 2 nr m + 3 m²,
// and a bordered growth update, which keeps the old W, A_F and S0 while it forms the new ones, peaks at
//                                                             nr² + 3 nr m + 3 m²   (m after the update).
// A hierarchical boundary block (HMatrixSystem) takes a nr log2 nr + b nr² doubles in place of nr² (a = 56,
// b = 0.014, measured).
// Each element adds some 10 KB (its records and the BLAS buffers), each sampled point 256 bytes, the
// threads 8 MB. bench/memory_need.cpp checks the figures against the peak resident memory of real solves.
// The host's own memory (the program or k2dplot and its result arrays) is not counted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace k2d::model {

struct SystemSize {
    int64_t boundary = 0;         // boundary elements
    int64_t fractures = 0;        // fracture elements
    int64_t constrainedLoops = 0; // closed traction loops with rigid-mode constraints
    int64_t stressPoints = 0;     // sampled points (grid and beside the boundary)
    bool hierarchical = false;    // the boundary block is a hierarchical matrix (HMatrixSystem)
};

// Peak bytes of a solve of the system as it stands.
int64_t solveMemoryBytes(const SystemSize& size);
// Peak bytes of a bordered growth update that brings the system to size.fractures fracture elements.
int64_t growthMemoryBytes(const SystemSize& size);
// The most fracture elements that growth may bring the system to within budget bytes (never below
// size.fractures).
int64_t mostFracturesWithin(const SystemSize& size, int64_t budgetBytes);

// The memory budget in bytes and where it came from.
struct MemoryBudget {
    int64_t bytes = 0;
    std::string warning; // set when the variable holds no size and the default was used
};

// The budget from $KELVOR2D_MEMORY_BUDGET (gigabytes, e.g. "6" or "0.5"; "MB" or "GB" may follow) when it
// holds a size, else the default: half of the physical memory, or of the control group's memory limit
// when that is lower. Read anew on every call.
MemoryBudget memoryBudget();

// The same rule on given inputs, for checking: the variable's text (none: unset), the physical memory and
// the control group's limit in bytes (0: none).
MemoryBudget memoryBudgetOf(const std::optional<std::string>& variable, int64_t physicalBytes, int64_t cgroupBytes);

// Bytes as gigabytes with one decimal ("8.4 GB"; "0.05 GB" style below 0.1 GB).
std::string gigabytesText(int64_t bytes);

// The name of the variable that overrides the budget.
inline constexpr const char* kMemoryBudgetVariable = "KELVOR2D_MEMORY_BUDGET";

} // namespace k2d::model
