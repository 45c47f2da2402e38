// SPDX-License-Identifier: GPL-3.0-or-later
// What a model costs the engine in memory, and the memory budget: the rule lives in src/model (so that the
// designer refuses what the engine would refuse) and is the linear layer's under its own names here.
#pragma once

#include "Namespace.h"
#include "model/MemoryNeed.h"

namespace k2d::solver::linear {

using model::SystemSize;
using model::solveMemoryBytes;
using model::growthMemoryBytes;
using model::mostFracturesWithin;
using model::MemoryBudget;
using model::memoryBudget;
using model::memoryBudgetOf;
using model::gigabytesText;
using model::kMemoryBudgetVariable;

} // namespace k2d::solver::linear
