// SPDX-License-Identifier: GPL-3.0-or-later
// Subcritical growth: a tip below the critical criterion still advances at v = V1 (G_I / Gic)^n1 +
// V2 (G_II / Giic)^n2, the two modes adding, in time steps chosen so that no tip grows more than one
// element per step.
#pragma once

#include "Namespace.h"

#include "TipIntensity.h"

#include <vector>

namespace k2d::solver::physics {

struct CreepParameters {
    double v1 = 0, v2 = 0; // maximum crack velocities of modes I and II, m/s
    int n1 = 0, n2 = 0;    // exponents
    double totalTime = 0;  // s
    double minStep = 0;    // s
    double maxStep = 0;    // s

    // Creep runs when a velocity and the total time are positive and finite.
    bool active() const;
};

// Tip velocity, m/s; 0 for a mode whose energy release rate or velocity is not positive.
double creepVelocity(const CreepParameters& creep, const Toughness& toughness, double gI, double gII);

struct CreepStep {
    double dt = 0;          // s; 0 when there is no time left or nothing moves
    double maxVelocity = 0; // m/s
};

// The step from `time`: the time the fastest tip takes to grow one element (velocities[i] for a tip whose
// element is lengths[i] long), within [minStep, maxStep] and no farther than totalTime. A maximum step of 0
// or less leaves the step unbounded above; a step that would advance nothing uses maxStep.
CreepStep creepStep(const CreepParameters& creep, double time, const std::vector<double>& velocities,
                    const std::vector<double>& lengths);

} // namespace k2d::solver::physics
