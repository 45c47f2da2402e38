// SPDX-License-Identifier: GPL-3.0-or-later
// The namespace of solver/linear (the system the solver factorises and solves), with the names of the layers below it in view.
#pragma once

#include "base/Namespace.h"
#include "kernel/Namespace.h"

namespace k2d::solver::linear {
using namespace k2d::solver::base;
using namespace k2d::solver::kernel;
} // namespace k2d::solver::linear
