// SPDX-License-Identifier: GPL-3.0-or-later
// The small units beside the growth cycle: emission magnitudes, conductivity by the cubic law, initiation
// in intact rock, and the CPUs the engine sizes its threads from.
#include "SolverFixtures.h"

#include "base/AvailableCpus.h"
#include "physics/Conductivity.h"
#include "physics/Creep.h"
#include "physics/Emission.h"
#include "physics/GrowthCycle.h"
#include "physics/Initiation.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <cmath>
#include <limits>

using namespace k2d::solver::physics;
using namespace k2d::solver::testing;

TEST(SolverEmission, MagnitudeFollowsTheEnergyOnALogScale)
{
    EXPECT_NEAR(emissionMagnitude(1e3), 2.0 / 3.0 * 3 - 3.2, 1e-6);
    EXPECT_NEAR(emissionMagnitude(1e6) - emissionMagnitude(1e3), 2.0, 1e-5); // 1000 x the energy: 2 units
    EXPECT_EQ(emissionMagnitude(0), kNoEmission);
    EXPECT_EQ(emissionMagnitude(-1), kNoEmission);
    EXPECT_EQ(emissionMagnitude(1e-12), kSmallestEmission); // tiny but real: still an event
    EXPECT_GT(kSmallestEmission, -6.0f);
    EXPECT_LT(kNoEmission, -6.0f);

    // Only elements that turn to slipping or open, and new ones, emit.
    std::vector<Element> elements = straightCrack(1, 0, 4);
    std::vector<ElementResult> before(3), after(4);
    before[0].state = Elastic;
    after[0].state = Slipping;
    before[0].shearTraction = 5e6;
    after[0].ds = 1e-4;
    before[1].state = Open;
    after[1].state = Elastic; // closing is no event
    after[2].state = Elastic;
    const std::vector<float> events = stepEmissions(elements, before, after, {0, 0, 0, 50.0});
    EXPECT_NEAR(events[0], emissionMagnitude(0.5 * 0.5 * 5e6 * 1e-4), 1e-5);
    EXPECT_EQ(events[1], kNoEmission);
    EXPECT_EQ(events[2], kNoEmission);
    EXPECT_NEAR(events[3], emissionMagnitude(50.0), 1e-6);
}

TEST(SolverConductivity, CubicLawTensorTurnedIntoPolarAxes)
{
    // One open element along x with aperture b, length L at the origin; radius R about each point.
    std::vector<Element> elements = straightCrack(0.05, 0.0, 1);
    std::vector<ElementResult> results(1);
    const double b = 1e-4, length = 0.1, radius = 1.0;
    results[0].dn = b;
    results[0].state = Open;
    const double k = b * b * b / 12 * length / (pi * radius * radius);
    // Points: on the x axis, on the y axis (both within reach), and out of reach.
    const std::vector<ConductivityResult> c =
        conductivityAt({{0.5, 0}, {0, 0.5}, {3, 0}}, elements, results, radius, 0, 0);
    EXPECT_NEAR(c[0].cx, k, 1e-12 * k);
    EXPECT_NEAR(c[0].cy, 0, 1e-12 * k);
    EXPECT_NEAR(c[0].cr, k, 1e-9 * k); // radial is x there
    EXPECT_NEAR(c[0].cs, 0, 1e-9 * k);
    EXPECT_NEAR(c[1].cr, 0, 1e-9 * k); // radial is y there: across the element
    EXPECT_NEAR(c[1].cs, k, 1e-9 * k);
    EXPECT_EQ(c[2].cx, 0);
    EXPECT_EQ(c[2].x, 3);
    // A closed element conducts nothing.
    results[0].dn = -b;
    EXPECT_EQ(conductivityAt({{0.5, 0}}, elements, results, radius, 0, 0)[0].cx, 0);
}

TEST(SolverInitiation, IntactRockFailsInItsFailurePlane)
{
    const RockStrength strength{30, 1e6, 1e6};
    // Tension along x beyond the tensile strength: a plane along y.
    Failure f = failureOf(strength, 2e6, 0, 0);
    EXPECT_NEAR(f.excess, 2.0, 1e-9);
    EXPECT_NEAR(std::abs(std::remainder(f.plane - pi / 2, pi)), 0, 1e-9);
    // Uniaxial compression of 10 MPa along y: tau_max 5 MPa over c cos(phi) + 5 MPa sin(phi), the plane at
    // 30 degrees off y.
    f = failureOf(strength, 0, -10e6, 0);
    EXPECT_NEAR(f.excess, 5e6 / (1e6 * std::cos(pi / 6) + 5e6 * 0.5), 1e-9);
    EXPECT_NEAR(std::abs(std::remainder(f.plane - pi / 2, pi)), pi / 6, 1e-9);

    // Around a tunnel in compression the weak rock fails inside the window: one element of kind 6 there,
    // clear of the wall.
    DdmSolver solver(Rock{}, circularHole(1.0, 64), {JointProperties{}});
    solver.setFarField({-5e6, -30e6, 0});
    GrowthSettings settings;
    settings.strength = {30, 8e6, 5e6};
    settings.window = {1.0, 2.0, -0.5, 0.5};
    GrowthCycle cycle(solver, settings);
    bool changed = false;
    cycle.step({}, true, changed);
    EXPECT_EQ(cycle.added(), 0);
    cycle.step({}, false, changed);
    ASSERT_EQ(cycle.added(), 1);
    const Element& e = solver.elements().back();
    EXPECT_EQ(e.type, 6);
    const double x = 0.5 * (e.x1 + e.x2), y = 0.5 * (e.y1 + e.y2);
    EXPECT_GE(x, 1.0);
    EXPECT_LE(x, 2.0);
    EXPECT_GE(y, -0.5);
    EXPECT_LE(y, 0.5);
    EXPECT_GT(std::hypot(x, y), 1.0 + 2 * std::hypot(e.x2 - e.x1, e.y2 - e.y1) - 1e-9);
    EXPECT_GT(cycle.emissions().back(), -6.0f);
    // Strong rock: nothing.
    DdmSolver strong(Rock{}, circularHole(1.0, 64), {JointProperties{}});
    strong.setFarField({-5e6, -30e6, 0});
    settings.strength = {30, 2e9, 1e9};
    GrowthCycle quiet(strong, settings);
    quiet.step({}, true, changed);
    quiet.step({}, false, changed);
    EXPECT_EQ(quiet.added(), 0);
}

TEST(SolverThreads, SizedFromTheCpusTheProcessMayUse)
{
    struct Case {
        int affinity;
        long long quota, period;
        int machine, expected;
    };
    for (const Case& c : {Case{2, -1, 100000, 15, 2},     // taskset -c 0,1
                          Case{15, 200000, 100000, 15, 2}, // a container with two CPUs
                          Case{15, 150000, 100000, 15, 2}, // one and a half: two threads
                          Case{4, 50000, 100000, 15, 1},   // half a CPU
                          Case{0, -1, 0, 6, 6},            // affinity unknown: the machine
                          Case{0, -1, 0, 0, 1}})
        EXPECT_EQ(availableCpusOf(c.affinity, c.quota, c.period, c.machine), c.expected)
            << c.affinity << " " << c.quota << " " << c.period;
    cpu_set_t set;
    CPU_ZERO(&set);
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    EXPECT_LE(availableCpus(), CPU_COUNT(&set));
    EXPECT_EQ(DdmSolver(Rock{}, straightCrack(1, 0, 2), {}).threads(), availableCpus());
}

TEST(SolverCreep, StepsStayWithinTheirBoundsAndIgnoreValuesThatAreNotNumbers)
{
    CreepParameters creep;
    creep.v1 = 1e-3;
    creep.n1 = 2;
    creep.totalTime = 100;
    creep.minStep = 2;
    creep.maxStep = 50;
    // The fastest tip decides: 0.1 m at 0.01 m/s is 10 s.
    CreepStep step = creepStep(creep, 0, {0.01, 0.001}, {0.1, 0.1});
    EXPECT_DOUBLE_EQ(step.dt, 10);
    EXPECT_DOUBLE_EQ(step.maxVelocity, 0.01);
    EXPECT_DOUBLE_EQ(creepStep(creep, 0, {10.0}, {0.1}).dt, 2);      // held at the minimum
    EXPECT_DOUBLE_EQ(creepStep(creep, 0, {1e-6}, {0.1}).dt, 50);     // and at the maximum
    EXPECT_DOUBLE_EQ(creepStep(creep, 95, {1e-6}, {0.1}).dt, 5);     // not beyond the total time
    EXPECT_DOUBLE_EQ(creepStep(creep, 100, {0.01}, {0.1}).dt, 0);    // no time left
    creep.minStep = std::nan("");
    creep.maxStep = std::numeric_limits<double>::infinity();
    EXPECT_DOUBLE_EQ(creepStep(creep, 0, {0.01}, {0.1}).dt, 10);
    creep.totalTime = std::nan("");
    EXPECT_FALSE(creep.active());
    EXPECT_EQ(creepStep(creep, 0, {0.01}, {0.1}).dt, 0);
    // The power law per mode, the modes adding.
    creep.v2 = 2e-3;
    creep.n2 = 1;
    const Toughness t{50, 1000};
    EXPECT_DOUBLE_EQ(creepVelocity(creep, t, 25, 500), 1e-3 * 0.25 + 2e-3 * 0.5);
    EXPECT_DOUBLE_EQ(creepVelocity(creep, t, 0, 0), 0);
}
