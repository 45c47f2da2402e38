// SPDX-License-Identifier: GPL-3.0-or-later
// A square system of equations as the solver keeps it: filled from a BlockGenerator, factorised once,
// then solved for one or many right-hand sides.
//
// A new matrix type provides, for the principal block of a generator's matrix on a list of indices:
//   fill        take the entries it needs from the generator (all of them for a dense matrix; a hierarchical
//               one asks for its admissible blocks and compresses them), ticking the gate;
//   factorise   a factorisation that solve can use; the filled entries may be consumed by it;
//   solve       A x = b in place, for one vector and for the columns of a matrix (ticking the gate);
//   memoryBytes what it holds now, in bytes;
//   valid, order, reset, setThreads.
// Growth by new unknowns is not the matrix type's business: BorderedSystem borders any core through
// the Schur complement and keeps the core's factors.
#pragma once

#include "Namespace.h"

#include "BlockGenerator.h"
#include "base/ProgressGate.h"

#include <Eigen/Core>

#include <cstdint>
#include <span>

namespace k2d::solver::linear {

class SystemMatrix {
public:
    enum class Result { Ok, Singular, Cancelled };

    virtual ~SystemMatrix() = default;

    // Takes the entries A(indices[i], indices[j]) of the generator's matrix, forgetting any factors; false
    // when the gate said stop (then nothing is usable until the next fill).
    virtual bool fill(const BlockGenerator& generator, std::span<const int> indices, ProgressGate& gate) = 0;
    // Factorises what fill took.
    virtual Result factorise(ProgressGate& gate) = 0;
    // Solves A x = b in place with the last good factorisation (b has the system's order).
    virtual void solve(Eigen::VectorXd& b) const = 0;
    // Solves A X = B in place for every column of b; false when the gate said stop (b is then partly solved).
    virtual bool solve(Eigen::MatrixXd& b, ProgressGate& gate) const = 0;
    // Whether the last factorisation succeeded.
    virtual bool valid() const = 0;
    virtual int order() const = 0;
    // Lets go of the entries and the factors.
    virtual void reset() = 0;
    // Most threads the linear algebra may use (0: the library's default).
    virtual void setThreads(int threads) = 0;
    // Bytes held now (entries, factors, pivots).
    virtual std::int64_t memoryBytes() const = 0;
};

} // namespace k2d::solver::linear
