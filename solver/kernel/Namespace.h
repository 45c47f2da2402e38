// SPDX-License-Identifier: GPL-3.0-or-later
// The namespace of solver/kernel (the influence coefficients), with the names of the layers below it in view.
#pragma once

namespace k2d::solver::kernel {
} // namespace k2d::solver::kernel
