// SPDX-License-Identifier: GPL-3.0-or-later
// The entries of the solver's matrix for the linear layer: the kernel's influence columns, the element's
// own entries and the images of a symmetric model, and the rigid-mode border (see DdmSolver.h).
#include "DdmSolver.h"

#include "base/ParallelFor.h"

#include <algorithm>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

namespace k2d::solver::physics {

namespace {

bool shearIsDisplacement(int kode) { return kode == 2 || kode == 4; }
bool normalIsDisplacement(int kode) { return kode == 3 || kode == 4; }

// The receiving elements of one group (boundary or fracture) that a block's rows ask for.
struct RowGroup {
    ReceiverArrays receivers{};
    int firstSlot = 0;            // group slot of receiver 0 when the receivers are a run of the group
    std::vector<int> slots;       // otherwise: the group slot of each receiver, ascending
    int direct = -1;              // block row of the first equation when the rows are that run, in order
    std::vector<std::pair<int, int>> scatter; // otherwise: (block row, receiver equation 2 q + c)
    std::vector<std::vector<double>> gathered;

    bool empty() const { return receivers.count == 0; }
    // Receiver of a group slot, or -1.
    int receiverOf(int slot) const
    {
        if (slots.empty())
            return slot >= firstSlot && slot < firstSlot + receivers.count ? slot - firstSlot : -1;
        const auto at = std::lower_bound(slots.begin(), slots.end(), slot);
        return at != slots.end() && *at == slot ? int(at - slots.begin()) : -1;
    }
};

// rowsOfGroup: (block row, group slot, component) of every requested row of the group, in block order.
RowGroup planRows(const ReceiverArrays& all, const std::vector<std::tuple<int, int, int>>& rowsOfGroup)
{
    RowGroup g;
    if (rowsOfGroup.empty())
        return g;
    const auto [p0, s0, c0] = rowsOfGroup.front();
    bool run = c0 == 0 && rowsOfGroup.size() % 2 == 0;
    for (std::size_t i = 0; i < rowsOfGroup.size() && run; ++i) {
        const auto [p, slot, c] = rowsOfGroup[i];
        run = p == p0 + int(i) && 2 * slot + c == 2 * s0 + int(i);
    }
    if (run) {
        // A run of whole elements: the group's own arrays from its first slot on, straight into the block.
        const int count = int(rowsOfGroup.size() / 2);
        g.receivers = {all.cx + s0,   all.cy + s0,   all.cos + s0,   all.sin + s0,
                       all.cos2 + s0, all.sin2 + s0, all.scale + s0, all.shearDisplacement + s0,
                       all.normalDisplacement + s0, count};
        g.firstSlot = s0;
        g.direct = p0;
        return g;
    }
    for (const auto& [p, slot, c] : rowsOfGroup)
        g.slots.push_back(slot);
    std::sort(g.slots.begin(), g.slots.end());
    g.slots.erase(std::unique(g.slots.begin(), g.slots.end()), g.slots.end());
    const double* from[9] = {all.cx,   all.cy,    all.cos,   all.sin, all.cos2, all.sin2,
                             all.scale, all.shearDisplacement, all.normalDisplacement};
    g.gathered.assign(9, std::vector<double>(g.slots.size()));
    for (int a = 0; a < 9; ++a)
        for (std::size_t q = 0; q < g.slots.size(); ++q)
            g.gathered[a][q] = from[a][g.slots[q]];
    const auto& v = g.gathered;
    g.receivers = {v[0].data(), v[1].data(), v[2].data(), v[3].data(), v[4].data(),
                   v[5].data(), v[6].data(), v[7].data(), v[8].data(), int(g.slots.size())};
    for (const auto& [p, slot, c] : rowsOfGroup)
        g.scatter.push_back({p, 2 * g.receiverOf(slot) + c});
    return g;
}

} // namespace

DdmSolver::Blocks DdmSolver::blocks() const { return Blocks(*this, m_coreSolver == CoreSolver::Hierarchical); }

bool DdmSolver::Blocks::positions(std::span<const int> indices, double* xy) const
{
    const DdmSolver& s = *m_solver;
    const int nb = int(s.m_boundary.size()), nr = s.boundaryRows();
    for (std::size_t i = 0; i < indices.size(); ++i) {
        const int r = indices[i];
        double x = 0, y = 0;
        if (r >= 2 * nb && r < nr) {
            x = y = std::numeric_limits<double>::quiet_NaN();
        } else {
            const int e = r < 2 * nb ? s.m_boundary[std::size_t(r / 2)] : s.m_fractures[std::size_t((r - nr) / 2)];
            x = s.m_cx[std::size_t(e)];
            y = s.m_cy[std::size_t(e)];
        }
        xy[2 * i] = x;
        xy[2 * i + 1] = y;
    }
    return true;
}

bool DdmSolver::Blocks::fill(std::span<const int> rows, std::span<const int> columns, double* block, int ld,
                             ProgressGate& gate) const
{
    const DdmSolver& s = *m_solver;
    const int nb = int(s.m_boundary.size()), nr = s.boundaryRows();
    if (rows.empty() || columns.empty())
        return true;
    // Mode row or column index 2 nb .. nr - 1: its loop and its column there.
    std::vector<std::pair<int, int>> modeOf;
    for (int loop = 0; loop < int(s.m_rigidModes.size()); ++loop)
        for (int q = 0; q < int(s.m_rigidModes[std::size_t(loop)].cols()); ++q)
            modeOf.push_back({loop, q});
    auto modeEntry = [&](int modeIndex, int boundaryRow) {
        const auto [loop, q] = modeOf[std::size_t(modeIndex - 2 * nb)];
        return s.m_rigidModes[std::size_t(loop)](boundaryRow, q);
    };

    // The rows by group.
    std::vector<std::tuple<int, int, int>> boundaryRows, fractureRows;
    std::vector<std::pair<int, int>> modeRows; // (block row, index)
    for (int p = 0; p < int(rows.size()); ++p) {
        const int r = rows[std::size_t(p)];
        if (r < 2 * nb)
            boundaryRows.push_back({p, r / 2, r % 2});
        else if (r < nr)
            modeRows.push_back({p, r});
        else
            fractureRows.push_back({p, (r - nr) / 2, (r - nr) % 2});
    }
    const RowGroup groups[2] = {planRows(s.m_boundaryReceivers.view(), boundaryRows),
                                planRows(s.m_fractureReceivers.view(), fractureRows)};

    // The columns: per source element the block columns of its shear and normal discontinuity.
    struct Source {
        int element = 0;
        std::vector<int> shear, normal;
    };
    std::vector<Source> sources;
    std::vector<int> sourceOf(std::size_t(s.elementCount()), -1);
    std::vector<std::pair<int, int>> modeColumns; // (block column, index)
    for (int j = 0; j < int(columns.size()); ++j) {
        const int c = columns[std::size_t(j)];
        if (c >= 2 * nb && c < nr) {
            modeColumns.push_back({j, c});
            continue;
        }
        const int element = c < 2 * nb ? s.m_boundary[std::size_t(c / 2)] : s.m_fractures[std::size_t((c - nr) / 2)];
        int& at = sourceOf[std::size_t(element)];
        if (at < 0) {
            at = int(sources.size());
            sources.push_back({element, {}, {}});
        }
        (((c < 2 * nb ? c : c - nr) % 2 == 0) ? sources[std::size_t(at)].shear : sources[std::size_t(at)].normal)
            .push_back(j);
    }

    const KernelConstants k = KernelConstants::of(s.m_rock.young, s.m_rock.poisson);
    const int receivers = groups[0].receivers.count + groups[1].receivers.count;
    const int chunk = std::max(1, 20000 / std::max(receivers * (1 + s.m_symmetry.images()), 1));
    auto column = [&](double* to, int j) { return to + std::size_t(j) * std::size_t(ld); };
    const bool done = parallelFor(int(sources.size()), chunk, s.m_threads, gate, [&](int begin, int end) {
        std::vector<double> shearColumn, normalColumn, scratch;
        for (int q = begin; q < end; ++q) {
            const Source& src = sources[std::size_t(q)];
            const int j = src.element;
            const bool boundarySource = s.m_elements[std::size_t(j)].isBoundary();
            const SourceElement source{s.m_cx[j], s.m_cy[j], s.m_cos[j], s.m_sin[j], s.m_cos2[j], s.m_sin2[j],
                                       s.m_half[j]};
            for (int group = 0; group < 2; ++group) {
                const RowGroup& g = groups[group];
                if (g.empty())
                    continue;
                const bool direct = g.direct >= 0 && src.shear.size() == 1 && src.normal.size() == 1;
                double* sS;
                double* sN;
                if (direct) {
                    sS = column(block, src.shear.front()) + g.direct;
                    sN = column(block, src.normal.front()) + g.direct;
                } else {
                    shearColumn.resize(std::size_t(2 * g.receivers.count));
                    normalColumn.resize(std::size_t(2 * g.receivers.count));
                    sS = shearColumn.data();
                    sN = normalColumn.data();
                }
                influenceColumn(source, g.receivers, k, sS, sN);
                // The element on itself: tractions at its centre are -4 G c / a per unit discontinuity on
                // either face; the rock face (right, y = -0) moves by -D / 2.
                const int self = (group == 0) == boundarySource ? g.receiverOf(s.m_slot[j]) : -1;
                if (self >= 0) {
                    const double selfTraction = -4.0 * k.c; // -4 G c / a, scaled by a / G
                    const int row = 2 * self;
                    const bool sd = boundarySource && shearIsDisplacement(s.m_elements[j].kode);
                    const bool nd = boundarySource && normalIsDisplacement(s.m_elements[j].kode);
                    sS[row] = sd ? -0.5 : selfTraction;
                    sN[row] = 0.0;
                    sS[row + 1] = 0.0;
                    sN[row + 1] = nd ? -0.5 : selfTraction;
                }
                // The images act on every receiver, the element's own one included.
                s.addImageColumns(j, g.receivers, k, sS, sN, scratch);
                if (direct)
                    continue;
                for (const auto& [p, e] : g.scatter) {
                    for (int c : src.shear)
                        column(block, c)[p] = sS[e];
                    for (int c : src.normal)
                        column(block, c)[p] = sN[e];
                }
            }
            // The constraint rows see the boundary discontinuities only.
            for (const auto& [p, index] : modeRows) {
                for (int c : src.shear)
                    column(block, c)[p] = boundarySource ? modeEntry(index, 2 * s.m_slot[j]) : 0.0;
                for (int c : src.normal)
                    column(block, c)[p] = boundarySource ? modeEntry(index, 2 * s.m_slot[j] + 1) : 0.0;
            }
        }
    });
    if (!done)
        return false;
    if (m_lift && !s.m_rigidModes.empty()) {
        std::vector<std::pair<int, int>> boundaryRowsOf, boundaryColumnsOf; // (block index, index)
        for (int p = 0; p < int(rows.size()); ++p)
            if (rows[std::size_t(p)] < 2 * nb)
                boundaryRowsOf.push_back({p, rows[std::size_t(p)]});
        for (int j = 0; j < int(columns.size()); ++j)
            if (columns[std::size_t(j)] < 2 * nb)
                boundaryColumnsOf.push_back({j, columns[std::size_t(j)]});
        for (const Eigen::MatrixXd& modes : s.m_rigidModes)
            for (int q = 0; q < int(modes.cols()); ++q) {
                const double norm = modes.col(q).squaredNorm();
                if (!(norm > 0))
                    continue;
                for (const auto& [j, c] : boundaryColumnsOf) {
                    const double mc = modes(c, q) / norm;
                    if (mc == 0.0)
                        continue;
                    for (const auto& [p, r] : boundaryRowsOf)
                        column(block, j)[p] += modes(r, q) * mc;
                }
            }
    }
    // The multipliers act on the boundary equations only.
    for (const auto& [c, index] : modeColumns)
        for (int p = 0; p < int(rows.size()); ++p) {
            const int r = rows[std::size_t(p)];
            column(block, c)[p] = r < 2 * nb ? modeEntry(index, r) : 0.0;
        }
    return true;
}

} // namespace k2d::solver::physics
