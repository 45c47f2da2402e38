// SPDX-License-Identifier: GPL-3.0-or-later
// Growth of the system by new fracture elements without refactorising it: the bordered update of the
// boundary solve W and of the fracture Schur complement S0 (see DdmSolver.h).
#include "DdmSolver.h"

#include "kernel/DdKernel.h"
#include "base/ParallelFor.h"

#include <cblas.h>

#include <algorithm>

namespace k2d::solver::physics {

int DdmSolver::addFractureElements(const std::vector<Element>& added)
{
    std::vector<Element> fresh;
    for (const Element& e : added)
        if (!e.isBoundary() && lengthOf(e) > 0)
            fresh.push_back(e);
    if (fresh.empty())
        return 0;
    const int oldCount = elementCount(), oldFractures = int(m_fractures.size()), k = int(fresh.size());
    const int nr = boundaryRows();

    // prepareGeometry recomputes the arrays of every element and resets the per-element state: keep it.
    std::vector<int> states = m_states, signs = m_signs, luStates = m_luStates, luSigns = m_luSigns;
    std::vector<double> pressure = m_pressure, ds = m_ds, dn = m_dn;
    std::vector<ElementResult> results = m_results;
    const bool assembled = m_assembled && (m_boundary.empty() || m_luB.valid());
    m_elements.insert(m_elements.end(), fresh.begin(), fresh.end());
    prepareGeometry();
    m_region = RockRegion(imagedElements());
    const int n = elementCount();
    auto keep = [&](auto& into, auto& from, auto fill) {
        from.resize(std::size_t(n), fill);
        into = std::move(from);
    };
    keep(m_states, states, int(Elastic));
    keep(m_signs, signs, 1);
    keep(m_pressure, pressure, 0.0);
    keep(m_ds, ds, 0.0);
    keep(m_dn, dn, 0.0);
    keep(m_results, results, ElementResult{});
    imageDiscontinuities();
    if (!assembled)
        return k; // the first solve assembles everything
    if (!luStates.empty()) {
        keep(m_luStates, luStates, int(Elastic));
        keep(m_luSigns, luSigns, 1);
    }

    const int nf = int(m_fractures.size()); // oldFractures + k
    // Each old matrix is let go as soon as its part is copied into the new one, and the fracture factors
    // (refactorised by the next solve anyway) at once, so that the update holds at most the old and new
    // forms of one matrix at a time (the peak MemoryNeed.h counts).
    m_luS.reset();
    m_luSValid = false;
    const KernelConstants kc = KernelConstants::of(m_rock.young, m_rock.poisson);
    const ReceiverArrays boundaryReceivers = m_boundaryReceivers.view();
    const ReceiverArrays allFractures = m_fractureReceivers.view();
    ReceiverArrays newFractures = allFractures;
    auto offset = [&](const double* p) { return p + oldFractures; };
    newFractures = {offset(allFractures.cx),   offset(allFractures.cy),   offset(allFractures.cos),
                    offset(allFractures.sin),  offset(allFractures.cos2), offset(allFractures.sin2),
                    offset(allFractures.scale), offset(allFractures.shearDisplacement),
                    offset(allFractures.normalDisplacement), k};

    // The fracture rows of every column: the old block, then the new sources' columns for all fracture
    // receivers and the old sources' columns for the new receivers.
    Eigen::MatrixXd af = Eigen::MatrixXd::Zero(2 * nf, nr + 2 * nf);
    af.topLeftCorner(2 * oldFractures, nr + 2 * oldFractures) = m_af;
    m_af = Eigen::MatrixXd();
    Eigen::MatrixXd abfNew = Eigen::MatrixXd::Zero(nr, 2 * k);
    const ProgressHook none;
    ProgressGate gate(none, m_interval);
    auto sourceOf = [&](int j) {
        return SourceElement{m_cx[j], m_cy[j], m_cos[j], m_sin[j], m_cos2[j], m_sin2[j], m_half[j]};
    };
    const int copies = 1 + m_symmetry.images();
    const int chunk = std::max(1, 20000 / std::max(copies * (nf + int(m_boundary.size())), 1));
    parallelFor(k, chunk, m_threads, gate, [&](int begin, int end) {
        std::vector<double> scratch;
        for (int q = begin; q < end; ++q) {
            const int j = oldCount + q, slot = m_slot[j];
            const SourceElement source = sourceOf(j);
            if (!m_boundary.empty())
                influenceColumn(source, boundaryReceivers, kc, abfNew.col(2 * q).data(), abfNew.col(2 * q + 1).data());
            double* fS = af.col(nr + 2 * slot).data();
            double* fN = fS + 2 * nf;
            influenceColumn(source, allFractures, kc, fS, fN);
            // The element on itself, as in assemble.
            fS[2 * slot] = -4.0 * kc.c;
            fN[2 * slot] = 0.0;
            fS[2 * slot + 1] = 0.0;
            fN[2 * slot + 1] = -4.0 * kc.c;
            if (!m_boundary.empty())
                addImageColumns(j, boundaryReceivers, kc, abfNew.col(2 * q).data(), abfNew.col(2 * q + 1).data(),
                                scratch);
            addImageColumns(j, allFractures, kc, fS, fN, scratch);
        }
    });
    std::vector<double> rowS(std::size_t(2 * k) * n), rowN(std::size_t(2 * k) * n);
    parallelFor(oldCount, std::max(1, 20000 / std::max(copies * k, 1)), m_threads, gate, [&](int begin, int end) {
        std::vector<double> scratch;
        for (int j = begin; j < end; ++j) {
            double* shear = rowS.data() + std::size_t(2 * k) * j;
            double* normal = rowN.data() + std::size_t(2 * k) * j;
            influenceColumn(sourceOf(j), newFractures, kc, shear, normal);
            addImageColumns(j, newFractures, kc, shear, normal, scratch);
        }
    });
    for (int j = 0; j < oldCount; ++j) {
        const int col = m_elements[j].isBoundary() ? 2 * m_slot[j] : nr + 2 * m_slot[j];
        for (int r = 0; r < 2 * k; ++r) {
            af(2 * oldFractures + r, col) = rowS[std::size_t(2 * k) * j + r];
            af(2 * oldFractures + r, col + 1) = rowN[std::size_t(2 * k) * j + r];
        }
    }

    // W of the new columns: one solve with the kept boundary factors per column.
    Eigen::MatrixXd w(nr, 2 * nf);
    w.leftCols(2 * oldFractures) = m_w;
    m_w = Eigen::MatrixXd();
    if (nr > 0) {
        m_luB.solve(abfNew, gate);
        w.rightCols(2 * k) = abfNew;
    }

    // S0 = A_FF - A_FB W, bordered: the new columns for all rows, the new rows for the old columns.
    Eigen::MatrixXd s0(2 * nf, 2 * nf);
    s0.topLeftCorner(2 * oldFractures, 2 * oldFractures) = m_s0;
    m_s0 = Eigen::MatrixXd();
    s0.rightCols(2 * k) = af.rightCols(2 * k);
    s0.bottomLeftCorner(2 * k, 2 * oldFractures) = af.block(2 * oldFractures, nr, 2 * k, 2 * oldFractures);
    setBlasThreadsFor(std::max(nr, 2 * nf), m_threads);
    if (nr > 0) {
        cblas_dgemm(CblasColMajor, CblasNoTrans, CblasNoTrans, 2 * nf, 2 * k, nr, -1.0, af.data(), 2 * nf,
                    w.data() + std::size_t(2 * oldFractures) * nr, nr, 1.0,
                    s0.data() + std::size_t(2 * oldFractures) * 2 * nf, 2 * nf);
        if (oldFractures > 0)
            cblas_dgemm(CblasColMajor, CblasNoTrans, CblasNoTrans, 2 * k, 2 * oldFractures, nr, -1.0,
                        af.data() + 2 * oldFractures, 2 * nf, w.data(), nr, 1.0, s0.data() + 2 * oldFractures,
                        2 * nf);
    }
    m_af = std::move(af);
    m_w = std::move(w);
    m_s0 = std::move(s0);
    m_assembled = true;
    m_luSValid = false; // the fracture block is refactorised by the next solve (order 2 nf only)
    ++m_borderUpdates;
    return k;
}

} // namespace k2d::solver::physics
