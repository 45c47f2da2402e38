// SPDX-License-Identifier: GPL-3.0-or-later
// The namespace of solver/linear (the system the solver factorises and solves), with the names of the layers below it in view.
// The kernel is not among them: the matrix code reaches it only through a BlockGenerator.
#pragma once

#include "base/Namespace.h"

namespace k2d::solver::linear {
using namespace k2d::solver::base;
} // namespace k2d::solver::linear
