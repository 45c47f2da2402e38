// SPDX-License-Identifier: GPL-3.0-or-later
// The namespace of solver/protocol (the conversation with the program through the bridge), with the names of the layers below it in view.
#pragma once

#include "sim/Namespace.h"

namespace k2d::solver::protocol {
using namespace k2d::solver::sim;
} // namespace k2d::solver::protocol
