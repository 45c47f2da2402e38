// SPDX-License-Identifier: GPL-3.0-or-later
// The entries of a matrix, computed block by block on request: what a matrix type fills itself from.
//
// Indices are those of the generator's own matrix; a block is any list of rows by any list of columns, so
// a matrix type that keeps only some blocks whole (and others compressed) asks for exactly those. The
// solver's physics implements it by asking the kernel; the matrix code reaches the kernel only this way.
// It may also give a position per unknown, for matrix types that compress the blocks of distant unknowns.
#pragma once

#include "Namespace.h"

#include "base/ProgressGate.h"

#include <span>

namespace k2d::solver::linear {

class BlockGenerator {
public:
    virtual ~BlockGenerator() = default;

    // Writes A(rows[i], columns[j]) to block[i + j * ld] (column-major, ld >= rows.size()) for every i and
    // j. May run on several threads and tick the gate (on the caller's thread only); false when the gate
    // said stop, the block then partly written.
    virtual bool fill(std::span<const int> rows, std::span<const int> columns, double* block, int ld,
                      ProgressGate& gate) const = 0;

    // Where the unknowns of the given indices sit: x at xy[2 i], y at xy[2 i + 1]. A matrix type that
    // groups unknowns by distance (HMatrixSystem) asks for them; false when the generator has none.
    virtual bool positions(std::span<const int> indices, double* xy) const
    {
        (void)indices;
        (void)xy;
        return false;
    }
};

} // namespace k2d::solver::linear
