// SPDX-License-Identifier: GPL-3.0-or-later
#include "Emission.h"

#include <algorithm>
#include <cmath>

namespace k2d::solver::physics {

// Converts released energy into event magnitudes and picks the elements that emit in a step.
// stepEmissions matches old and new results by index, taking the energy from growth for new
// elements and from stateChangeEnergy for changed ones. Positive energies then pass through
// emissionMagnitude.
float emissionMagnitude(double energy)
{
    // The negated comparison also rejects NaN, which a plain energy <= 0 would let through.
    if (!(energy > 0) || !std::isfinite(energy))
        return kNoEmission;
    // 1 J gives -3.2; below about 9e-5 J the floor of -5.9 takes over.
    return std::max(float(2.0 / 3.0 * std::log10(energy) - 3.2), kSmallestEmission);
}

double stateChangeEnergy(const ElementResult& before, const ElementResult& after, double length)
{
    // Absolute values keep the shear and normal terms from cancelling when their signs differ.
    return 0.5 * length
           * (std::abs(before.shearTraction) * std::abs(after.ds - before.ds)
              + std::abs(before.normalTraction) * std::abs(after.dn - before.dn));
}

double growthEnergy(double gI, double gII, double length) { return (gI + gII) * length; }

std::vector<float> stepEmissions(const std::vector<Element>& elements, const std::vector<ElementResult>& before,
                                 const std::vector<ElementResult>& after, const std::vector<double>& growth,
                                 std::vector<double>* energies)
{
    std::vector<float> out(elements.size(), kNoEmission);
    if (energies)
        energies->assign(elements.size(), 0.0);
    for (std::size_t i = 0; i < elements.size() && i < after.size(); ++i) {
        const Element& e = elements[i];
        if (e.isBoundary())
            continue;
        const double length = lengthOf(e);
        // An index past the previous results means a new element, so elements must be appended,
        // never inserted or reordered, between steps.
        if (i >= before.size()) {
            const double energy = i < growth.size() ? growth[i] : 0.0;
            // A new element always emits, however small its share of the energy.
            out[i] = energy > 0 ? emissionMagnitude(energy) : kSmallestEmission;
            if (energies && energy > 0)
                (*energies)[i] = energy;
            continue;
        }
        const int was = before[i].state, now = after[i].state;
        // Going from slipping to open, or back, emits again; staying in either state does not.
        if (now != was && (now == Slipping || now == Open)) {
            const double energy = stateChangeEnergy(before[i], after[i], length);
            out[i] = energy > 0 ? emissionMagnitude(energy) : kSmallestEmission;
            if (energies && energy > 0)
                (*energies)[i] = energy;
        }
    }
    return out;
}

} // namespace k2d::solver::physics
