// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a loop body over [0, count) in chunks on several threads; the calling thread takes chunks too and
// ticks the progress gate between them, so the hook is only ever called on the caller's thread.
#pragma once

#include "ProgressGate.h"

#include <functional>

namespace k2d::solver::base {

// body(begin, end) must be safe to run concurrently on disjoint ranges. threads <= 1 runs on the caller
// only. Returns false when the gate said stop (some chunks are then left undone).
bool parallelFor(int count, int chunk, int threads, ProgressGate& gate, const std::function<void(int, int)>& body);

} // namespace k2d::solver::base
