// SPDX-License-Identifier: GPL-3.0-or-later
// Fracture initiation in intact rock: inside the initiation window, where the Mohr-Coulomb (friction angle,
// cohesion) or the tensile strength of the rock is exceeded, a new element opens in the failure plane.
#pragma once

#include "Namespace.h"

#include "DdmSolver.h"

#include <optional>

namespace k2d::solver::physics {

struct RockStrength {
    double phi = 30;      // friction angle, degrees
    double cohesion = 2e9; // Pa
    double tensile = 1e9;  // Pa
};

struct InitiationWindow {
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0; // m
    bool present() const { return xmax > xmin && ymax > ymin; }
};

struct Failure {
    double excess = 0; // stress over strength: failure at 1 and above
    double plane = 0;  // direction of the failure plane, radians from +x
};

// Of the stresses (Pa, tension positive) against the strength: the larger of the tensile ratio
// sigma_max / T (plane normal to sigma_max) and the Mohr-Coulomb ratio tau_max / (c cos phi - s_mean sin phi)
// (plane at 45 - phi / 2 degrees off the most compressive stress, which must be a compression).
Failure failureOf(const RockStrength& strength, double sxx, double syy, double sxy);

// The most overstressed point of a grid of about 24 x 24 points over the window that lies in the rock and
// farther than two element lengths from every element, and the element of that length centred on it in
// the failure plane (kind 6); nothing when no point fails.
std::optional<Element> initiationElement(const DdmSolver& solver, const RockStrength& strength,
                                         const InitiationWindow& window, double length, int material);

} // namespace k2d::solver::physics
