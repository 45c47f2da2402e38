// SPDX-License-Identifier: GPL-3.0-or-later
#include "BorderedSystem.h"

#include "DenseLu.h"
#include "DenseSystem.h"

#include <cblas.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace k2d::solver::linear {

namespace {

std::vector<int> indicesUpTo(int count)
{
    std::vector<int> indices(std::size_t(std::max(count, 0)));
    std::iota(indices.begin(), indices.end(), 0);
    return indices;
}

} // namespace

BorderedSystem::BorderedSystem(std::unique_ptr<SystemMatrix> core, std::unique_ptr<SystemMatrix> border)
    : m_coreMatrix(core ? std::move(core) : std::make_unique<DenseSystem>()),
      m_borderMatrix(border ? std::move(border) : std::make_unique<DenseSystem>())
{
}

void BorderedSystem::setCore(std::unique_ptr<SystemMatrix> core)
{
    m_coreMatrix = core ? std::move(core) : std::make_unique<DenseSystem>();
    m_coreMatrix->setThreads(m_threads);
    m_borderMatrix->reset();
    m_borderRows = Eigen::MatrixXd();
    m_w = Eigen::MatrixXd();
    m_s0 = Eigen::MatrixXd();
    m_core = m_border = 0;
}

void BorderedSystem::setThreads(int threads)
{
    m_threads = threads;
    m_coreMatrix->setThreads(threads);
    m_borderMatrix->setThreads(threads);
}

BorderedSystem::Result BorderedSystem::assemble(const BlockGenerator& generator, int core, int border,
                                                ProgressGate& gate)
{
    m_borderMatrix->reset();
    m_borderRows = Eigen::MatrixXd();
    m_w = Eigen::MatrixXd();
    m_s0 = Eigen::MatrixXd();
    m_core = core;
    m_border = border;
    const int nr = core, m = border;
    const std::vector<int> all = indicesUpTo(nr + m);
    const std::span<const int> coreIndices(all.data(), std::size_t(nr)), borderIndices(all.data() + nr, std::size_t(m));
    if (!m_coreMatrix->fill(generator, coreIndices, gate))
        return Result::Cancelled;
    Eigen::MatrixXd coupling(nr, m); // A_CB, becomes W
    if (nr > 0 && m > 0 && !generator.fill(coreIndices, borderIndices, coupling.data(), nr, gate))
        return Result::Cancelled;
    m_borderRows.resize(m, nr + m);
    if (m > 0 && !generator.fill(borderIndices, all, m_borderRows.data(), m, gate))
        return Result::Cancelled;

    switch (m_coreMatrix->factorise(gate)) {
    case Result::Cancelled:
        return Result::Cancelled;
    case Result::Singular:
        m_coreMatrix->reset();
        break;
    case Result::Ok:
        break;
    }
    if (nr > 0 && !m_coreMatrix->valid())
        return Result::Singular;
    m_w = std::move(coupling);
    if (!m_coreMatrix->solve(m_w, gate))
        return Result::Cancelled;
    m_s0 = m_borderRows.rightCols(m);
    setBlasThreadsFor(std::max(nr, m), m_threads);
    if (nr > 0 && m > 0) {
        // S0 = A_BB - A_BC W, in column slices of ~1.6e9 flops so that the gate is ticked.
        const int slice = std::max(64, int(1.6e9 / (2.0 * m * nr)));
        for (int c = 0; c < m; c += slice) {
            const int w = std::min(slice, m - c);
            cblas_dgemm(CblasColMajor, CblasNoTrans, CblasNoTrans, m, w, nr, -1.0, m_borderRows.data(), m,
                        m_w.data() + std::size_t(c) * nr, nr, 1.0, m_s0.data() + std::size_t(c) * m, m);
            if (!gate.tick())
                return Result::Cancelled;
        }
    }
    if (!gate.tick())
        return Result::Cancelled;
    return Result::Ok;
}

bool BorderedSystem::border(const BlockGenerator& generator, int added, ProgressGate& gate)
{
    const int nr = m_core, old = m_border, m = old + added;
    // Each old matrix is let go as soon as its part is copied into the new one, and the factors of S at
    // once, so that the update holds at most the old and new forms of one matrix at a time (the peak
    // MemoryNeed.h counts).
    m_borderMatrix->reset();
    const std::vector<int> all = indicesUpTo(nr + m);
    const std::span<const int> coreIndices(all.data(), std::size_t(nr));
    const std::span<const int> borderIndices(all.data() + nr, std::size_t(m));
    const std::span<const int> fresh(all.data() + nr + old, std::size_t(added));
    const std::span<const int> before(all.data(), std::size_t(nr + old));

    // The border rows of every column: the old block, then the new columns for all border rows and the
    // old columns for the new rows.
    Eigen::MatrixXd rows = Eigen::MatrixXd::Zero(m, nr + m);
    rows.topLeftCorner(old, nr + old) = m_borderRows;
    m_borderRows = Eigen::MatrixXd();
    Eigen::MatrixXd coupling = Eigen::MatrixXd::Zero(nr, added);
    if (nr > 0 && !generator.fill(coreIndices, fresh, coupling.data(), nr, gate))
        return false;
    if (!generator.fill(borderIndices, fresh, rows.data() + std::size_t(nr + old) * m, m, gate))
        return false;
    if (nr + old > 0 && !generator.fill(fresh, before, rows.data() + old, m, gate))
        return false;

    // W of the new columns: one solve with the kept core factors per column.
    Eigen::MatrixXd w(nr, m);
    w.leftCols(old) = m_w;
    m_w = Eigen::MatrixXd();
    if (nr > 0) {
        if (!m_coreMatrix->solve(coupling, gate))
            return false;
        w.rightCols(added) = coupling;
    }

    // S0 bordered: the new columns for all rows, the new rows for the old columns.
    Eigen::MatrixXd s0(m, m);
    s0.topLeftCorner(old, old) = m_s0;
    m_s0 = Eigen::MatrixXd();
    s0.rightCols(added) = rows.rightCols(added);
    s0.bottomLeftCorner(added, old) = rows.block(old, nr, added, old);
    setBlasThreadsFor(std::max(nr, m), m_threads);
    if (nr > 0) {
        cblas_dgemm(CblasColMajor, CblasNoTrans, CblasNoTrans, m, added, nr, -1.0, rows.data(), m,
                    w.data() + std::size_t(old) * nr, nr, 1.0, s0.data() + std::size_t(old) * m, m);
        if (old > 0)
            cblas_dgemm(CblasColMajor, CblasNoTrans, CblasNoTrans, added, old, nr, -1.0, rows.data() + old, m,
                        w.data(), nr, 1.0, s0.data() + old, m);
    }
    m_borderRows = std::move(rows);
    m_w = std::move(w);
    m_s0 = std::move(s0);
    m_border = m;
    return true;
}

BorderedSystem::Result BorderedSystem::factoriseBorder(const BlockGenerator& law, ProgressGate& gate)
{
    // The old factors go first: keeping them while S is filled would hold a third matrix of this order
    // (MemoryNeed.h counts two).
    m_borderMatrix->reset();
    const std::vector<int> indices = indicesUpTo(m_border);
    if (!m_borderMatrix->fill(law, indices, gate))
        return Result::Cancelled;
    return m_borderMatrix->factorise(gate);
}

bool BorderedSystem::Complement::fill(std::span<const int> rows, std::span<const int> columns, double* block,
                                      int ld, ProgressGate&) const
{
    const Eigen::Index order = m_s0->rows();
    for (std::size_t j = 0; j < columns.size(); ++j) {
        const double* from = m_s0->data() + std::size_t(columns[j]) * std::size_t(order);
        double* to = block + j * std::size_t(ld);
        for (std::size_t i = 0; i < rows.size(); ++i)
            to[i] = from[rows[i]];
    }
    return true;
}

void BorderedSystem::solveCore(Eigen::VectorXd& b) const { m_coreMatrix->solve(b); }

void BorderedSystem::reduce(const Eigen::VectorXd& z, Eigen::VectorXd& v) const
{
    if (m_core > 0 && m_border > 0)
        cblas_dgemv(CblasColMajor, CblasNoTrans, m_border, m_core, -1.0, m_borderRows.data(), m_border, z.data(), 1,
                    1.0, v.data(), 1);
}

void BorderedSystem::solveBorder(Eigen::VectorXd& v) const { m_borderMatrix->solve(v); }

void BorderedSystem::backSubstitute(const Eigen::VectorXd& xBorder, Eigen::VectorXd& x) const
{
    if (m_core > 0)
        cblas_dgemv(CblasColMajor, CblasNoTrans, m_core, m_border, -1.0, m_w.data(), m_core, xBorder.data(), 1, 1.0,
                    x.data(), 1);
}

void BorderedSystem::borderRows(const Eigen::VectorXd& x, Eigen::VectorXd& t) const
{
    t.setZero(m_border);
    if (m_border == 0)
        return;
    cblas_dgemv(CblasColMajor, CblasNoTrans, m_border, int(x.size()), 1.0, m_borderRows.data(), m_border, x.data(),
                1, 0.0, t.data(), 1);
}

std::int64_t BorderedSystem::memoryBytes() const
{
    return m_coreMatrix->memoryBytes() + m_borderMatrix->memoryBytes()
           + 8 * std::int64_t(m_borderRows.size() + m_w.size() + m_s0.size());
}

} // namespace k2d::solver::linear
