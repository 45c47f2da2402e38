// SPDX-License-Identifier: GPL-3.0-or-later
// Fracture growth against published behaviour: tip stress intensity factors, the critical load of a
// straight crack, wing cracks in compression, and the bordered update against a full assembly.
#include "SolverFixtures.h"

#include "physics/GrowthCycle.h"
#include "physics/Propagation.h"
#include "physics/TipIntensity.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace k2d::solver::physics;
using namespace k2d::solver::testing;

namespace {

// A crack with open faces and stiff closed ones: kn, ks large, no cohesion.
JointProperties crackJoint(double phi = 30)
{
    JointProperties j;
    j.kn = 1e14;
    j.ks = 1e14;
    j.phi = phi;
    return j;
}

// The stress intensity factors at both tips of a solved straight crack of nume elements.
std::pair<TipState, TipState> tipStates(const DdmSolver& solver, const Toughness& toughness)
{
    const std::vector<FractureTip> tips = findTips(solver.elements());
    EXPECT_EQ(tips.size(), 2u);
    return {evaluateTip(solver, toughness, tips[0]), evaluateTip(solver, toughness, tips[1])};
}

} // namespace

TEST(SolverGrowth, InclinedCrackStressIntensityFactors)
{
    // Uniaxial tension sigma along x; the crack makes the angle beta with it.
    const Rock rock;
    const double a = 1.0, sigma = 2e6;
    for (double betaDeg : {30.0, 45.0, 60.0, 90.0}) {
        const double beta = betaDeg * pi / 180;
        DdmSolver solver(rock, straightCrack(a, beta, 40), {crackJoint()});
        solver.setFarField({sigma, 0, 0});
        ASSERT_EQ(solver.solve(), SolveStatus::Converged);
        const double kI = sigma * std::sin(beta) * std::sin(beta) * std::sqrt(pi * a);
        // Positive K_II moves the left face (seen from the tip) backwards; this load moves it forwards.
        const double kII = -sigma * std::sin(beta) * std::cos(beta) * std::sqrt(pi * a);
        const auto [start, end] = tipStates(solver, Toughness{});
        for (const TipState& tip : {start, end}) {
            EXPECT_NEAR(tip.factors.kI, kI, 0.05 * kI) << "beta " << betaDeg;
            EXPECT_NEAR(tip.factors.kII, kII, 0.05 * std::abs(kII) + 1e-9) << "beta " << betaDeg;
        }
    }
}

TEST(SolverGrowth, StraightCrackGrowsAlongItsPlaneFromTheCriticalTension)
{
    const Rock rock;
    const Toughness toughness;
    const double a = 1.0, nume = 20, element = 2 * a / nume;
    const double kIc = std::sqrt(rock.young * toughness.gic / (1 - rock.poisson * rock.poisson));
    const double critical = kIc / std::sqrt(pi * a);
    for (double factor : {0.95, 1.05}) {
        DdmSolver solver(rock, straightCrack(a, 0.0, int(nume)), {crackJoint()});
        solver.setFarField({0, factor * critical, 0});
        GrowthSettings settings;
        settings.toughness = toughness;
        GrowthCycle cycle(solver, settings);
        bool changed = false;
        ASSERT_EQ(cycle.step({}, true, changed), SolveStatus::Converged);
        EXPECT_EQ(cycle.added(), 0); // the first cycle only solves
        ASSERT_EQ(cycle.step({}, false, changed), SolveStatus::Converged);
        if (factor < 1) {
            EXPECT_EQ(cycle.added(), 0) << "grew below the critical tension";
            EXPECT_FALSE(changed);
            continue;
        }
        ASSERT_EQ(cycle.added(), 2) << "both tips grow above the critical tension";
        for (int i = int(nume); i < solver.elementCount(); ++i) {
            const Element& e = solver.elements()[std::size_t(i)];
            EXPECT_NEAR(std::hypot(e.x2 - e.x1, e.y2 - e.y1), element, 1e-9);
            EXPECT_NEAR(e.y1, 0.0, 1e-3 * element);
            EXPECT_NEAR(e.y2, 0.0, 1e-3 * element);
            EXPECT_EQ(e.type, FractureType);
            EXPECT_EQ(e.material, 1);
        }
        // New elements emit events, and the crack is longer at both ends.
        EXPECT_GT(cycle.emissions()[std::size_t(nume)], -6.0f);
        EXPECT_NEAR(solver.elements()[std::size_t(nume)].x1, -a - element, 1e-9);
        EXPECT_NEAR(solver.elements()[std::size_t(nume) + 1].x2, a + element, 1e-9);
    }
}

TEST(SolverGrowth, InclinedFlawInCompressionGrowsWingsTowardTheCompression)
{
    // Uniaxial compression along y on a flaw at 45 degrees: the flaw slips and tensile wings grow from both
    // tips, kinking off the flaw and turning toward the y axis.
    const Rock rock;
    const double a = 0.5, beta = pi / 4;
    DdmSolver solver(rock, straightCrack(a, beta, 20), {crackJoint(20)});
    solver.setFarField({0, -10e6, 0});
    GrowthCycle cycle(solver, GrowthSettings{});
    bool changed = false;
    for (int i = 0; i < 10; ++i)
        ASSERT_NE(cycle.step({}, i == 0, changed), SolveStatus::Singular);
    // Follow each wing from its root (an element that touches an end of the flaw) outwards.
    const auto& elements = solver.elements();
    ASSERT_GE(elements.size(), 24u);
    std::vector<double> startAngles, endAngles;
    auto offAxis = [](const Element& e) {
        const double angle = std::atan2(e.y2 - e.y1, e.x2 - e.x1);
        return std::abs(std::remainder(angle - pi / 2, pi)); // 0: along the compression
    };
    std::vector<const Element*> wingA, wingB;
    for (std::size_t i = 20; i < elements.size(); ++i)
        (elements[i].x1 + elements[i].x2 > 0 ? wingA : wingB).push_back(&elements[i]);
    for (const auto* wing : {&wingA, &wingB}) {
        ASSERT_GE(wing->size(), 2u) << "a wing grew from each tip";
        const double first = offAxis(*wing->front()), last = offAxis(*wing->back());
        EXPECT_GT(first, 10 * pi / 180) << "the wing kinks off the flaw";
        EXPECT_LT(first, 45 * pi / 180);
        EXPECT_LT(last, first) << "and turns toward the compression";
        EXPECT_LT(last, 12 * pi / 180);
    }
}

TEST(SolverGrowth, BorderedUpdateMatchesAFullAssembly)
{
    // A hole with a crack beside it, grown by three elements: the bordered system solves like a new one.
    const Rock rock;
    std::vector<Element> base = circularHole(1.0, 48);
    divideLine(base, 1.3, 0.0, 1.9, 0.3, 6, fractureProto());
    std::vector<Element> extra;
    divideLine(extra, 1.9, 0.3, 2.2, 0.45, 3, fractureProto());
    const StressTensor far{-10e6, -25e6, 3e6};

    DdmSolver grown(rock, base, {crackJoint()});
    grown.setFarField(far);
    ASSERT_EQ(grown.solve(), SolveStatus::Converged);
    const int factorised = grown.factorisations();
    ASSERT_EQ(grown.addFractureElements(extra), 3);
    ASSERT_EQ(grown.solve(), SolveStatus::Converged);
    EXPECT_EQ(grown.borderUpdates(), 1);
    // Only the fracture block was factorised again, never the boundary block.
    EXPECT_LE(grown.factorisations() - factorised, 2);

    std::vector<Element> all = grown.elements();
    DdmSolver fresh(rock, all, {crackJoint()}, false);
    fresh.setFarField(far);
    ASSERT_EQ(fresh.solve(), SolveStatus::Converged);
    ASSERT_EQ(fresh.elementCount(), grown.elementCount());
    double scale = 0;
    for (const ElementResult& r : fresh.elementResults())
        scale = std::max({scale, std::abs(r.ds), std::abs(r.dn)});
    for (int i = 0; i < fresh.elementCount(); ++i) {
        EXPECT_NEAR(grown.elementResults()[std::size_t(i)].ds, fresh.elementResults()[std::size_t(i)].ds, 1e-9 * scale);
        EXPECT_NEAR(grown.elementResults()[std::size_t(i)].dn, fresh.elementResults()[std::size_t(i)].dn, 1e-9 * scale);
        EXPECT_EQ(grown.elementResults()[std::size_t(i)].state, fresh.elementResults()[std::size_t(i)].state);
    }
}

TEST(SolverGrowth, PressurisedBoreholeCracksFillWithWaterAndTurnToTheLargerCompression)
{
    // A borehole of radius 0.5 m under 30 MPa with starter cracks at 45 degrees; the larger compression is
    // along y, so the cracks turn toward y as they grow.
    const Rock rock;
    const double r = 0.5, p = 30e6;
    std::vector<Element> elements = circularHole(r, 64, 1, 0, -p);
    const double c = std::cos(pi / 4), s = std::sin(pi / 4);
    Element crack = fractureProto(1, 1);
    divideLine(elements, r * c, r * s, (r + 0.2) * c, (r + 0.2) * s, 4, crack);
    crack.object = 2;
    divideLine(elements, -r * c, -r * s, -(r + 0.2) * c, -(r + 0.2) * s, 4, crack);
    DdmSolver solver(rock, elements, {crackJoint()});
    solver.setFarField({-5e6, -15e6, 0});
    GrowthCycle cycle(solver, GrowthSettings{});
    bool changed = false;
    for (int i = 0; i < 12; ++i)
        ASSERT_NE(cycle.step({}, i == 0, changed), SolveStatus::Singular);
    const auto& all = solver.elements();
    ASSERT_GT(all.size(), 64u + 8u + 4u) << "both cracks grew";
    // Water at the borehole pressure in the open elements of both cracks, from the mouth on.
    EXPECT_DOUBLE_EQ(cycle.water()[64], p);
    EXPECT_DOUBLE_EQ(cycle.water()[68], p);
    for (std::size_t i = 0; i < 64; ++i)
        EXPECT_EQ(cycle.water()[i], 0.0);
    int wet = 0;
    for (std::size_t i = 64; i < all.size(); ++i)
        if (cycle.water()[i] > 0) {
            ++wet;
            EXPECT_EQ(solver.elementResults()[i].state, Open) << i;
        }
    EXPECT_GT(wet, 8);
    // The tips' last elements lie nearer the y axis than the starter cracks' 45 degrees.
    for (const FractureTip& tip : cycle.tips()) {
        if (!tip.grown)
            continue;
        const Element& e = all[std::size_t(tip.element)];
        const double offAxis = std::abs(std::remainder(std::atan2(e.y2 - e.y1, e.x2 - e.x1) - pi / 2, pi));
        EXPECT_LT(offAxis, 30 * pi / 180) << "tip element " << tip.element;
    }
}

TEST(SolverGrowth, CreepAdvancesTimeAndGrowsAtThePowerLawRate)
{
    const Rock rock;
    const Toughness toughness;
    const double a = 1.0, element = 0.1;
    const double critical = std::sqrt(rock.young * toughness.gic / (1 - rock.poisson * rock.poisson)) / std::sqrt(pi * a);
    std::vector<double> velocities;
    for (double factor : {0.6, 0.8}) {
        DdmSolver solver(rock, straightCrack(a, 0.0, 20), {crackJoint()});
        solver.setFarField({0, factor * critical, 0});
        GrowthCycle cycle(solver, GrowthSettings{});
        CreepParameters creep;
        creep.v1 = 1e-3;
        creep.n1 = 3;
        creep.totalTime = 1e6;
        creep.minStep = 1;
        creep.maxStep = 1e5;
        cycle.setCreep(creep);
        bool changed = false;
        cycle.step({}, true, changed);
        cycle.step({}, false, changed);
        // The step lets the tips grow exactly one element.
        const double v = cycle.maxCrackVelocity();
        ASSERT_GT(v, 0);
        EXPECT_NEAR(cycle.creepTimeStep(), element / v, 1e-6 * element / v);
        EXPECT_DOUBLE_EQ(cycle.creepTime(), cycle.creepTimeStep());
        EXPECT_EQ(cycle.added(), 2);
        EXPECT_TRUE(changed);
        // v = V1 (G / Gic)^n with G = K^2 (1 - nu^2) / E and K = sigma sqrt(pi a).
        const double g = std::pow(factor * critical, 2) * pi * a * (1 - rock.poisson * rock.poisson) / rock.young;
        EXPECT_NEAR(v, creep.v1 * std::pow(g / toughness.gic, creep.n1), 0.05 * v);
        velocities.push_back(v);
        // The total time bounds the last step.
        creep.totalTime = cycle.creepTime() + 10;
        cycle.setCreep(creep);
        cycle.step({}, false, changed);
        EXPECT_NEAR(cycle.creepTime(), creep.totalTime, 1e-9 * creep.totalTime);
        cycle.step({}, false, changed);
        EXPECT_FALSE(changed) << "no time is left";
    }
    // Both loads on the same crack: the rates differ by (sigma ratio)^(2 n).
    EXPECT_NEAR(velocities[1] / velocities[0], std::pow(0.8 / 0.6, 6), 0.03 * std::pow(0.8 / 0.6, 6));
}

TEST(SolverGrowth, AGrowingTipEndsOnTheElementInItsWay)
{
    // A crack along x ending at the origin, its tip element 0.1 m long; a wall across its path at x = d.
    struct Case {
        double wall;     // m ahead of the tip
        bool valid;      // an element is added
        double end;      // where it ends, m
    };
    for (const Case& c : {Case{0.3, true, 0.1}, Case{0.06, true, 0.06}, Case{0.115, true, 0.115},
                          Case{0.01, false, 0}}) {
        std::vector<Element> elements;
        divideLine(elements, -1.0, 0, 0, 0, 10, fractureProto());
        divideLine(elements, c.wall, -1, c.wall, 1, 4, boundaryProto(EdgeType, 1, 0, 0, 1));
        const FractureTip tip{9, true};
        const Extension ext = extendTip(elements, tip, 0.0, 0.1);
        EXPECT_EQ(ext.valid, c.valid) << c.wall;
        EXPECT_EQ(ext.arrested, c.wall < 0.125) << c.wall;
        if (c.valid) {
            EXPECT_NEAR(ext.element.x1, 0.0, 1e-12);
            EXPECT_NEAR(ext.element.x2, c.end, 1e-9) << c.wall;
            EXPECT_EQ(ext.element.type, FractureType);
        }
    }
    // A crack drawn from a wall has its tip on the wall arrested from the start.
    std::vector<Element> elements = circularHole(1.0, 32);
    divideLine(elements, 1.0, 0, 1.5, 0, 5, fractureProto(1, 1));
    const std::vector<FractureTip> tips = findTips(elements);
    ASSERT_EQ(tips.size(), 2u);
    EXPECT_TRUE(tips[0].arrested);
    EXPECT_FALSE(tips[1].arrested);
}

TEST(SolverGrowth, CracksGrowingIntoEachOtherJoinWithoutOverlapping)
{
    // Two collinear cracks one element apart under tension: the first inner tip bridges the gap and ends on
    // the other crack, the second stops; the outer tips go on and the system stays solvable.
    const Rock rock;
    std::vector<Element> elements;
    divideLine(elements, -1.05, 0, -0.05, 0, 10, fractureProto(1, 0));
    divideLine(elements, 0.05, 0, 1.05, 0, 10, fractureProto(1, 1));
    DdmSolver solver(rock, elements, {crackJoint()});
    solver.setFarField({0, 2e6, 0});
    GrowthCycle cycle(solver, GrowthSettings{});
    bool changed = false;
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(cycle.step({}, i == 0, changed), SolveStatus::Converged) << i;
    int inner = 0;
    for (std::size_t i = 20; i < solver.elements().size(); ++i) {
        const Element& e = solver.elements()[i];
        EXPECT_NEAR(e.y1, 0.0, 1e-9);
        if (std::abs(e.x1 + e.x2) < 0.2) {
            ++inner;
            EXPECT_NEAR(std::min(e.x1, e.x2), -0.05, 1e-9);
            EXPECT_NEAR(std::max(e.x1, e.x2), 0.05, 1e-9);
        }
    }
    EXPECT_EQ(inner, 1) << "one element bridges the gap";
    EXPECT_EQ(solver.elementCount(), 20 + 1 + 2 * 2) << "the outer tips grew in both growth cycles";
}
