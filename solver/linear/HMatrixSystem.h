// SPDX-License-Identifier: GPL-3.0-or-later
// The hierarchical SystemMatrix (hmat-oss): the unknowns are grouped into a cluster tree (boxes halved) by
// the positions the generator gives, blocks of clusters far enough apart (the standard admissibility, eta
// 2) are kept as low-rank products (each computed whole, then compressed by cross approximation), the
// rest whole; the LU factorisation is hierarchical, with the low-rank sums truncated to the same tolerance.
// Memory and work grow as N log N rather than N² and N³; results differ from the dense LU's by about the
// tolerance times the condition of the system.
//
// The library numbers the unknowns in the order of its tree; the blocks it asks for are mapped back to the
// generator's indices, and the right-hand sides are renumbered by the library's own solve.
// A generator without positions puts unknown i at (i, 0): correct, but without compression to speak of.
// Unknowns the generator gives no position (NaN: the rigid-mode constraints) stay out of the tree and are
// solved through their dense Schur complement, so the hierarchical LU, which pivots only within its
// leaves, never meets their zero diagonal.
// The library's work runs on the calling thread; its BLAS calls use at most setThreads threads.
// A stop takes effect between blocks of the fill and between slices of right-hand sides; the
// factorisation ticks the gate as it goes but runs to its end.
#pragma once

#include "Namespace.h"

#include "SystemMatrix.h"

#include <memory>

namespace k2d::solver::linear {

class HMatrixSystem final : public SystemMatrix {
public:
    // The relative accuracy of the compressed blocks and of the truncations in the factorisation. 1e-9
    // keeps holes of 2000 to 10,000 elements within 1e-7 of the dense solve (1e-8: 1.1e-6 at 2000), for
    // some 4 % more memory.
    static constexpr double defaultTolerance = 1e-9;

    explicit HMatrixSystem(double tolerance = defaultTolerance);
    ~HMatrixSystem() override;
    HMatrixSystem(const HMatrixSystem&) = delete;
    HMatrixSystem& operator=(const HMatrixSystem&) = delete;

    bool fill(const BlockGenerator& generator, std::span<const int> indices, ProgressGate& gate) override;
    Result factorise(ProgressGate& gate) override;
    void solve(Eigen::VectorXd& b) const override;
    bool solve(Eigen::MatrixXd& b, ProgressGate& gate) const override;
    bool valid() const override;
    int order() const override;
    void reset() override;
    void setThreads(int threads) override;
    std::int64_t memoryBytes() const override;

    double tolerance() const { return m_tolerance; }

    struct Impl; // the library's objects, reached by its callbacks

private:
    Result factoriseFree(ProgressGate& gate);
    bool solvePlaced(Eigen::MatrixXd& b, ProgressGate& gate) const;

    double m_tolerance;
    std::unique_ptr<Impl> m;
};

} // namespace k2d::solver::linear
