// SPDX-License-Identifier: GPL-3.0-or-later
// The namespace of solver/geometry (boundary chains, the rock region, discretisation and sample points), with the names of the layers below it in view.
#pragma once

#include "base/Namespace.h"

namespace k2d::solver::geometry {
using namespace k2d::solver::base;
} // namespace k2d::solver::geometry
