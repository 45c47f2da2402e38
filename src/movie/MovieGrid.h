// SPDX-License-Identifier: GPL-3.0-or-later
// The sampling grid of a replayed run. Movies do not record it (their readers assume 60 x 60), but the
// stress symbols are sized by its cells, so a run sampled on another grid would replay with symbols of
// another size than it had live.
#pragma once

#include "records/ResultArrays.h"

namespace k2d::movie {

// Sets GridNumX and GridNumY from the stress records when they begin with a regular grid in row order
// (rows of equal y, each starting at the first record's x, as the engine writes them) from the window's
// lower left to its upper right corner; otherwise leaves both as they are.
void takeSamplingGrid(records::ResultArrays& arrays);

} // namespace k2d::movie
