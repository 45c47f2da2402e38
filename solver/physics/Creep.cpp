// SPDX-License-Identifier: GPL-3.0-or-later
#include "Creep.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace k2d::solver::physics {

bool CreepParameters::active() const
{
    auto positive = [](double v) { return v > 0 && std::isfinite(v); };
    return (positive(v1) || positive(v2)) && positive(totalTime);
}

double creepVelocity(const CreepParameters& creep, const Toughness& toughness, double gI, double gII)
{
    double v = 0;
    if (creep.v1 > 0 && std::isfinite(creep.v1) && gI > 0 && toughness.gic > 0)
        v += creep.v1 * std::pow(gI / toughness.gic, creep.n1);
    if (creep.v2 > 0 && std::isfinite(creep.v2) && gII > 0 && toughness.giic > 0)
        v += creep.v2 * std::pow(gII / toughness.giic, creep.n2);
    return std::isfinite(v) ? v : 0.0;
}

CreepStep creepStep(const CreepParameters& creep, double time, const std::vector<double>& velocities,
                    const std::vector<double>& lengths)
{
    CreepStep step;
    const double left = creep.totalTime - time;
    if (!creep.active() || !(left > 0))
        return step;
    double dt = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < velocities.size() && i < lengths.size(); ++i) {
        step.maxVelocity = std::max(step.maxVelocity, velocities[i]);
        // Tips at rest set no limit; elements of 0.1 m at 1e-4 and 2e-4 m/s ask for 1000 and 500
        // s, and 500 is taken.
        if (velocities[i] > 0)
            dt = std::min(dt, lengths[i] / velocities[i]);
    }
    // Steps that are not numbers count as absent.
    const double upper = creep.maxStep > 0 && std::isfinite(creep.maxStep) ? creep.maxStep
                                                                           : std::numeric_limits<double>::infinity();
    const double lower = creep.minStep > 0 && std::isfinite(creep.minStep) ? creep.minStep : 0.0;
    if (!std::isfinite(dt))
        dt = std::isfinite(upper) ? upper : left;
    // The upper limit comes last, so a maxStep below minStep wins; the time left then cuts either.
    dt = std::min(std::max(dt, lower), upper);
    step.dt = std::min(dt, left);
    return step;
}

} // namespace k2d::solver::physics
