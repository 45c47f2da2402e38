// SPDX-License-Identifier: GPL-3.0-or-later
#include "DenseSystem.h"

namespace k2d::solver::linear {

bool DenseSystem::fill(const BlockGenerator& generator, std::span<const int> indices, ProgressGate& gate)
{
    // Dropping the old factors first keeps valid() false if the gate stops the fill, and frees
    // their memory before the new entries are written.
    m_lu.reset();
    m_order = int(indices.size());
    m_entries.resize(m_order, m_order);
    if (m_order == 0)
        return gate.tick();
    return generator.fill(indices, indices, m_entries.data(), m_order, gate);
}

SystemMatrix::Result DenseSystem::factorise(ProgressGate& gate)
{
    // The entries are moved, not copied, so only one matrix of this order is held; factorising
    // again needs a new fill.
    switch (m_lu.factorise(std::move(m_entries), gate)) {
    case DenseLu::Result::Cancelled:
        return Result::Cancelled;
    case DenseLu::Result::Singular:
        return Result::Singular;
    case DenseLu::Result::Ok:
        break;
    }
    return Result::Ok;
}

void DenseSystem::reset()
{
    m_entries = Eigen::MatrixXd();
    m_lu.reset();
    m_order = 0;
}

// The first term counts entries awaiting factorisation, the second the factors.
std::int64_t DenseSystem::memoryBytes() const { return 8 * std::int64_t(m_entries.size()) + m_lu.memoryBytes(); }

} // namespace k2d::solver::linear
