// SPDX-License-Identifier: GPL-3.0-or-later
// Acoustic emission events: an element that turns to slipping or open, and every new element, emits one
// event at its centre whose magnitude follows from the energy it released (docs/emission-magnitude.md).
#pragma once

#include "Namespace.h"

#include "base/SolverTypes.h"

#include <vector>

namespace k2d::solver::physics {

// Magnitude of the records that carry no event: below -6.
constexpr float kNoEmission = -10.0f;
// The smallest magnitude an event is given, so that every event shows (records below -6 are no event).
constexpr float kSmallestEmission = -5.9f;

// M = (2/3) log10(W) - 3.2 for the energy W in J released over a unit thickness (1 m) of rock, kept at
// kSmallestEmission or above; no event (kNoEmission) when W is not positive.
float emissionMagnitude(double energy);

// Energy released by an element that changed state: half the work its tractions before the change do on
// the change of its discontinuities, over its length (J per metre of thickness).
double stateChangeEnergy(const ElementResult& before, const ElementResult& after, double length);

// Energy released by a new element that a tip grew: the energy release rate that drove it times its
// length (J per metre of thickness).
double growthEnergy(double gI, double gII, double length);

// Per element: the event magnitude of this step (kNoEmission for none). before holds the results of the
// previous step for the elements that existed then (a shorter vector: the rest are new); growth[i] > 0
// is the growth energy of a new element i. energies, when given, gets the energy of each event (J per
// metre of thickness; 0 where there is none).
std::vector<float> stepEmissions(const std::vector<Element>& elements, const std::vector<ElementResult>& before,
                                 const std::vector<ElementResult>& after, const std::vector<double>& growth,
                                 std::vector<double>* energies = nullptr);

} // namespace k2d::solver::physics
