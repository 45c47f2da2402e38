// SPDX-License-Identifier: GPL-3.0-or-later
// LU factorisation with partial pivoting of a dense column-major matrix on LAPACK/OpenBLAS, and solves
// with it. The progress gate is ticked every few ms throughout: up to the direct limit one dgetrf runs on a
// helper thread (a stop takes effect when it returns: about 1 s at order 4000 and 6 s at order 8000 on two
// cores); larger matrices are factorised block by block (LAPACK's algorithm on dgetrf panels, dlaswp, dtrsm
// and dgemm, 10 to 30 % slower) so that a stop takes effect within tens of ms.
#pragma once

#include "Namespace.h"

#include "base/ProgressGate.h"

#include <Eigen/Core>
#include <lapacke.h>

#include <cstdint>
#include <vector>

namespace k2d::solver::linear {

// Sets OpenBLAS's thread count for work on a matrix of the given order: one thread per 256 rows, at most
// maxThreads (0: OpenBLAS's own default). Small systems run faster on one thread, and stay fast when the
// machine is busy.
void setBlasThreadsFor(int order, int maxThreads);

class DenseLu {
public:
    enum class Result { Ok, Singular, Cancelled };

    // Largest order factorised by one dgetrf call, by default.
    static constexpr int defaultDirectLimit = 8192;

    explicit DenseLu(int directLimit = defaultDirectLimit) : m_directLimit(directLimit) {}

    // Takes the square matrix and factorises it in place. The factors are LAPACK's, usable with dgetrs.
    Result factorise(Eigen::MatrixXd&& matrix, ProgressGate& gate);
    // Solves A x = b in place with the last good factorisation (b has the matrix's size).
    void solve(Eigen::VectorXd& b) const;
    // Solves A X = B in place for every column of b, ticking the gate between slices of columns; false when
    // the gate said stop (b is then partly solved).
    bool solve(Eigen::MatrixXd& b, ProgressGate& gate) const;
    bool valid() const { return m_valid; }
    // Most OpenBLAS threads to use (0: OpenBLAS's default).
    void setThreads(int threads) { m_threads = threads; }
    void reset();
    int size() const { return int(m_lu.rows()); }
    // Bytes of the factors and pivots.
    std::int64_t memoryBytes() const
    {
        return 8 * std::int64_t(m_lu.size()) + std::int64_t(sizeof(lapack_int) * m_pivots.size());
    }

private:
    int m_directLimit;
    int m_threads = 0;
    Eigen::MatrixXd m_lu;
    std::vector<lapack_int> m_pivots;
    bool m_valid = false;
};

} // namespace k2d::solver::linear
