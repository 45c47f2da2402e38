// SPDX-License-Identifier: GPL-3.0-or-later
// The namespace of solver/base (element and result types, threads and progress gates), with the names of the layers below it in view.
#pragma once

namespace k2d::solver::base {
} // namespace k2d::solver::base
