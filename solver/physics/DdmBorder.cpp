// SPDX-License-Identifier: GPL-3.0-or-later
// Growth of the system by new fracture elements without refactorising it: the bordered update of the
// boundary solve W and of the fracture Schur complement S0 (BorderedSystem::border; see DdmSolver.h).
#include "DdmSolver.h"

namespace k2d::solver::physics {

int DdmSolver::addFractureElements(const std::vector<Element>& added)
{
    std::vector<Element> fresh;
    for (const Element& e : added)
        if (!e.isBoundary() && lengthOf(e) > 0)
            fresh.push_back(e);
    if (fresh.empty())
        return 0;
    const int k = int(fresh.size());

    // prepareGeometry recomputes the arrays of every element and resets the per-element state: keep it.
    std::vector<int> states = m_states, signs = m_signs, luStates = m_luStates, luSigns = m_luSigns;
    std::vector<double> pressure = m_pressure, ds = m_ds, dn = m_dn;
    std::vector<ElementResult> results = m_results;
    const bool assembled = m_assembled && (m_boundary.empty() || m_system.coreValid());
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

    // The system gains the new elements' two unknowns each (the last fracture indices of blocks()).
    const ProgressHook none;
    ProgressGate gate(none, m_interval);
    m_luSValid = false;
    if (!m_system.border(blocks(), 2 * k, gate)) {
        m_assembled = false; // stopped (never with this gate): the next solve assembles anew
        return k;
    }
    m_assembled = true;
    m_luSValid = false; // the fracture block is refactorised by the next solve (order 2 nf only)
    ++m_borderUpdates;
    return k;
}

} // namespace k2d::solver::physics
