// SPDX-License-Identifier: GPL-3.0-or-later
#include "DenseLu.h"

#include "base/AvailableCpus.h"

#include <cblas.h>

#include <algorithm>
#include <chrono>
#include <future>

namespace k2d::solver::linear {

void setBlasThreadsFor(int order, int maxThreads)
{
    // OpenBLAS sizes its pool from the machine's cores; never use more than the process may run on.
    static const int blasDefault = std::min(openblas_get_num_threads(), availableCpus());
    const int most = maxThreads > 0 ? maxThreads : blasDefault;
    openblas_set_num_threads(std::clamp(order / 256, 1, std::max(most, 1)));
}

void DenseLu::reset()
{
    m_lu.resize(0, 0);
    m_pivots.clear();
    m_valid = false;
}

DenseLu::Result DenseLu::factorise(Eigen::MatrixXd&& matrix, ProgressGate& gate)
{
    m_valid = false;
    m_lu = std::move(matrix);
    const lapack_int n = lapack_int(m_lu.rows());
    m_pivots.assign(n, 0);
    if (n == 0) {
        m_valid = true;
        return Result::Ok;
    }
    double* a = m_lu.data();
    const lapack_int lda = n;
    setBlasThreadsFor(n, m_threads);
    if (n <= m_directLimit) {
        // LAPACK's own factorisation is the fastest; it runs on a helper thread while this one keeps
        // calling the hook. A stop is then honoured when the factorisation returns.
        lapack_int info = 0;
        if (n < 600) {
            info = LAPACKE_dgetrf_work(LAPACK_COL_MAJOR, n, n, a, lda, m_pivots.data());
        } else {
            std::future<lapack_int> result = std::async(std::launch::async, [&] {
                return LAPACKE_dgetrf_work(LAPACK_COL_MAJOR, n, n, a, lda, m_pivots.data());
            });
            while (result.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
                gate.tick();
            info = result.get();
        }
        if (!gate.tick())
            return Result::Cancelled;
        if (info != 0)
            return Result::Singular;
        m_valid = true;
        return Result::Ok;
    }

    // Larger ones block by block, so that a stop is honoured within a few tens of ms.
    constexpr lapack_int nb = 256;
    for (lapack_int j = 0; j < n; j += nb) {
        const lapack_int jb = std::min(nb, n - j);
        const lapack_int info =
            LAPACKE_dgetrf_work(LAPACK_COL_MAJOR, n - j, jb, a + j + j * lda, lda, m_pivots.data() + j);
        if (info != 0)
            return Result::Singular;
        for (lapack_int i = j; i < j + jb; ++i)
            m_pivots[i] += j;
        if (j > 0)
            LAPACKE_dlaswp_work(LAPACK_COL_MAJOR, j, a, lda, j + 1, j + jb, m_pivots.data(), 1);
        const lapack_int rest = n - j - jb;
        if (rest > 0) {
            double* right = a + (j + jb) * lda;
            LAPACKE_dlaswp_work(LAPACK_COL_MAJOR, rest, right, lda, j + 1, j + jb, m_pivots.data(), 1);
            cblas_dtrsm(CblasColMajor, CblasLeft, CblasLower, CblasNoTrans, CblasUnit, jb, rest, 1.0,
                        a + j + j * lda, lda, right + j, lda);
            // Trailing update in column slices of ~1.6e9 flops (some 30 ms on two cores).
            const lapack_int slice = std::max<lapack_int>(256, lapack_int(1.6e9 / (2.0 * rest * jb)));
            for (lapack_int c = 0; c < rest; c += slice) {
                const lapack_int w = std::min(slice, rest - c);
                cblas_dgemm(CblasColMajor, CblasNoTrans, CblasNoTrans, rest, w, jb, -1.0, a + (j + jb) + j * lda,
                            lda, right + j + c * lda, lda, 1.0, right + (j + jb) + c * lda, lda);
                if (!gate.tick())
                    return Result::Cancelled;
            }
        }
        if (!gate.tick())
            return Result::Cancelled;
    }
    m_valid = true;
    return Result::Ok;
}

void DenseLu::solve(Eigen::VectorXd& b) const
{
    const lapack_int n = lapack_int(m_lu.rows());
    if (!m_valid || n == 0 || b.size() != n)
        return;
    setBlasThreadsFor(n, m_threads);
    LAPACKE_dgetrs_work(LAPACK_COL_MAJOR, 'N', n, 1, m_lu.data(), n, m_pivots.data(), b.data(), n);
}

} // namespace k2d::solver::linear

namespace k2d::solver::linear {

bool DenseLu::solve(Eigen::MatrixXd& b, ProgressGate& gate) const
{
    const lapack_int n = lapack_int(m_lu.rows());
    if (!m_valid || n == 0 || b.rows() != n)
        return gate.tick();
    setBlasThreadsFor(n, m_threads);
    const lapack_int columns = lapack_int(b.cols());
    // ~2e9 flops per slice (some 30 ms on two cores): wide enough for the triangular solves to run at speed.
    const lapack_int slice = std::max<lapack_int>(32, lapack_int(1e9 / (double(n) * n)));
    for (lapack_int c = 0; c < columns; c += slice) {
        const lapack_int w = std::min(slice, columns - c);
        LAPACKE_dgetrs_work(LAPACK_COL_MAJOR, 'N', n, w, m_lu.data(), n, m_pivots.data(), b.data() + c * n, n);
        if (!gate.tick())
            return false;
    }
    return true;
}

} // namespace k2d::solver::linear
