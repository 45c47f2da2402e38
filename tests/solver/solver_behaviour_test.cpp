// SPDX-License-Identifier: GPL-3.0-or-later
// The solver as the engine drives it: boundary conditions, loading steps, state changes, cancelling.
#include "SolverFixtures.h"

#include <gtest/gtest.h>

#include <set>

using namespace k2d::solver::physics;
using namespace k2d::solver::testing;

namespace {

// Radial displacement and stresses at (r, theta) in polar components.
struct PolarResult {
    double ur, srr, stt;
};

PolarResult polarAt(const DdmSolver& solver, double r, double theta)
{
    const double c = std::cos(theta), s = std::sin(theta);
    const PointResult p = solver.pointAt(r * c, r * s);
    return {p.ux * c + p.uy * s, c * c * p.sxx + s * s * p.syy + 2 * s * c * p.sxy,
            s * s * p.sxx + c * c * p.syy - 2 * s * c * p.sxy};
}

void expectHydrostaticHole(const DdmSolver& solver, double a, double p, const char* what)
{
    // Excavation in far-field p (all directions): u_r = p a^2 / (2 G r), sigma_rr = p (1 - a^2/r^2),
    // sigma_tt = p (1 + a^2/r^2).
    const double g = shearModulus(Rock{});
    for (double r : {1.3 * a, 2 * a, 4 * a}) {
        for (double theta : {0.0, 0.7, 2.0, 4.0}) {
            const PolarResult got = polarAt(solver, r, theta);
            const double ur = p * a * a / (2 * g * r);
            EXPECT_NEAR(got.ur, ur, 0.02 * std::abs(ur)) << what << " r " << r;
            EXPECT_NEAR(got.srr, p * (1 - a * a / (r * r)), 0.02 * std::abs(p)) << what << " r " << r;
            EXPECT_NEAR(got.stt, p * (1 + a * a / (r * r)), 0.02 * std::abs(p)) << what << " r " << r;
        }
    }
}

JointProperties frictionalJoint()
{
    JointProperties j;
    j.kn = 5e12;
    j.ks = 2e12;
    j.cohesion = 0.5e6;
    j.phi = 25;
    return j;
}

} // namespace

TEST(SolverBoundaryConditions, EveryKodeReproducesTheSameExcavation)
{
    // The same hole with each kind of condition, its values taken from the closed-form solution at the wall:
    // no traction, no shear displacement, and a normal displacement (out of the rock, towards the centre)
    // of -u_r(a).
    const double a = 1.0, p = -12e6, g = shearModulus(Rock{});
    const double un = -p * a / (2 * g);
    struct Case {
        int kode;
        double bvs, bvn;
    } cases[] = {{1, 0, 0}, {2, 0, 0}, {3, 0, un}, {4, 0, un}};
    for (const Case& c : cases) {
        DdmSolver solver(Rock{}, circularHole(a, 128, c.kode, c.bvs, c.bvn), {});
        solver.setFarField({p, p, 0});
        ASSERT_EQ(solver.solve(), SolveStatus::Converged) << c.kode;
        const std::string what = "kode " + std::to_string(c.kode);
        expectHydrostaticHole(solver, a, p, what.c_str());
        for (const ElementResult& res : solver.elementResults()) {
            EXPECT_NEAR(res.normalTraction, 0.0, 0.02 * std::abs(p)) << what;
            EXPECT_NEAR(res.shearTraction, 0.0, 0.01 * std::abs(p)) << what;
            EXPECT_NEAR(res.un, un, 0.02 * un) << what;
            EXPECT_NEAR(res.us, 0.0, 0.01 * un) << what;
        }
    }
}

TEST(SolverLoading, IncrementsReuseTheFactorisation)
{
    const double a = 1.0, g = shearModulus(Rock{});
    DdmSolver solver(Rock{}, circularHole(a, 96), {});
    ASSERT_EQ(solver.solve(), SolveStatus::Converged);
    EXPECT_EQ(solver.factorisations(), 1);

    // Far-field steps add up to the far field of one step.
    solver.addFarFieldIncrement(-4e6, -4e6, 0);
    solver.addFarFieldIncrement(-6e6, -6e6, 0);
    ASSERT_EQ(solver.solve(), SolveStatus::Converged);
    EXPECT_EQ(solver.farField().sxx, -10e6);
    expectHydrostaticHole(solver, a, -10e6, "far-field steps");

    // A boundary increment on a traction-free hole is a pressure on its wall: with internal pressure P
    // (normal traction -P on the rock face) the hole adds u_r = P a^2 / (2 G r) to the excavation.
    solver.setFarField({});
    const double pressure = 5e6;
    solver.addBoundaryIncrement(0, -pressure);
    ASSERT_EQ(solver.solve(), SolveStatus::Converged);
    for (double r : {1.5, 3.0}) {
        const PolarResult got = polarAt(solver, r, 0.4);
        const double ur = pressure * a * a / (2 * g * r);
        EXPECT_NEAR(got.ur, ur, 0.02 * ur);
        EXPECT_NEAR(got.srr, -pressure * a * a / (r * r), 0.02 * pressure);
    }
    for (const Element& e : solver.elements())
        EXPECT_EQ(e.bvn, -pressure);
    EXPECT_EQ(solver.factorisations(), 1) << "only right-hand sides changed";
}

TEST(SolverLoading, FractureStatesFollowTheLoadingPath)
{
    // A closed crack at 30 degrees: held, then sheared past its strength, then pulled open, then shut.
    const double beta = 30 * pi / 180;
    DdmSolver solver(Rock{}, straightCrack(1.0, beta, 20), {frictionalJoint()});
    auto statesAre = [&](int state) {
        for (const ElementResult& res : solver.elementResults())
            if (res.state != state)
                return false;
        return true;
    };
    solver.setFarField({-10e6, -10e6, 0});
    ASSERT_EQ(solver.solve(), SolveStatus::Converged);
    EXPECT_TRUE(statesAre(Elastic));
    const int afterFirst = solver.factorisations();

    ASSERT_EQ(solver.solve(), SolveStatus::Converged);
    EXPECT_EQ(solver.iterations(), 1);
    EXPECT_EQ(solver.factorisations(), afterFirst) << "nothing changed, nothing refactorised";

    solver.addFarFieldIncrement(-25e6, 0, 0);
    ASSERT_EQ(solver.solve(), SolveStatus::Converged);
    EXPECT_TRUE(statesAre(Slipping));
    EXPECT_GT(solver.factorisations(), afterFirst);

    solver.setFarField({3e6, 3e6, 0});
    ASSERT_EQ(solver.solve(), SolveStatus::Converged);
    EXPECT_TRUE(statesAre(Open));
    for (const ElementResult& res : solver.elementResults())
        EXPECT_GT(res.dn, 0);

    solver.setFarField({-5e6, -5e6, 0});
    ASSERT_EQ(solver.solve(), SolveStatus::Converged);
    EXPECT_TRUE(statesAre(Elastic));
    for (const ElementResult& res : solver.elementResults())
        EXPECT_LT(res.dn, 0) << "a closed joint is compressed";
}

TEST(SolverLoading, IterationCapIsReported)
{
    DdmSolver solver(Rock{}, straightCrack(1.0, 30 * pi / 180, 20), {frictionalJoint()});
    solver.setFarField({-30e6, -5e6, 0});
    EXPECT_EQ(solver.solve({}, 1), SolveStatus::NotConverged);
    EXPECT_EQ(solver.elementResults()[0].state, Elastic) << "results of the one iteration done";
    EXPECT_EQ(solver.solve(), SolveStatus::Converged);
    EXPECT_EQ(solver.elementResults()[0].state, Slipping);
}

// Four frictional cracks close together in shear: switching every element that asks to at once circles
// through the same sets of states for ever; damped, the iteration settles on states that keep the joint law.
TEST(SolverLoading, ACirclingStateIterationIsDampedIntoTheJointLaw)
{
    std::vector<Element> elements;
    divideLine(elements, 0.363, 0.261, 0.443, 0.505, 2, fractureProto(1, 0));
    divideLine(elements, 0.387, 0.087, 0.733, 0.215, 4, fractureProto(1, 1));
    divideLine(elements, 0.316, 0.368, 0.443, 0.816, 2, fractureProto(1, 2));
    divideLine(elements, 0.464, 0.439, 0.634, 0.848, 2, fractureProto(1, 3));
    const JointProperties joint{1.5e11, 3.6e11, 0, 20};
    DdmSolver solver(Rock{}, elements, {joint});
    solver.setFarField({-1e6, -2.9e6, -4.2e6});
    ASSERT_EQ(solver.solve(), SolveStatus::Converged);
    EXPECT_TRUE(solver.unsettled().empty());
    const double tanPhi = std::tan(joint.phi * pi / 180), tol = 1e-6 * 4.2e6;
    std::set<int> states;
    for (int i = 0; i < solver.elementCount(); ++i) {
        const ElementResult& r = solver.elementResults()[i];
        states.insert(r.state);
        switch (r.state) {
        case Open:
            EXPECT_GT(r.dn, 0) << i;
            EXPECT_NEAR(r.normalTraction, 0, tol) << i;
            EXPECT_NEAR(r.shearTraction, 0, tol) << i;
            break;
        case Slipping:
            EXPECT_LE(r.normalTraction, tol) << i;
            EXPECT_NEAR(std::abs(r.shearTraction), -r.normalTraction * tanPhi, tol) << i;
            break;
        default:
            EXPECT_LE(r.normalTraction, tol) << i;
            EXPECT_LE(std::abs(r.shearTraction), -r.normalTraction * tanPhi + tol) << i;
            break;
        }
    }
    EXPECT_EQ(states, (std::set<int>{Open, Slipping})) << "both laws take part";
}

// A crack that stops a tenth of a millimetre short of a pressurised hole's wall, beside the centre of a
// wall element: its equations admit no consistent states, and the solve names the elements that switch.
TEST(SolverLoading, StatesThatCannotSettleAreNamed)
{
    std::vector<Element> elements = circularHole(0.1, 48, 1, 0, -3e7);
    const double a = 48.75 * pi / 180, mouth = 0.1 * std::cos(3.75 * pi / 180) + 1e-4;
    divideLine(elements, mouth * std::cos(a), mouth * std::sin(a), 0.2 * std::cos(a), 0.2 * std::sin(a), 5,
               fractureProto(1, 1));
    DdmSolver solver(Rock{}, elements, {JointProperties{}});
    solver.setFarField({-5e6, -12e6, 0});
    for (int i = 48; i < 53; ++i)
        solver.setFacePressure(i, 3e7);
    EXPECT_EQ(solver.solve(), SolveStatus::NotConverged);
    EXPECT_LT(solver.iterations(), 100) << "it stops once every way on has been tried";
    ASSERT_FALSE(solver.unsettled().empty());
    for (const DdmSolver::StateConflict& c : solver.unsettled()) {
        EXPECT_GE(c.element, 48);
        EXPECT_NE(c.state, c.wanted);
        EXPECT_EQ(solver.elementResults()[c.element].state, c.state) << "the results are in the state named";
    }
    // Solved again from those states, the answer is the same.
    EXPECT_EQ(solver.solve(), SolveStatus::NotConverged);

    // A cap reached is reported with the elements that still wanted to switch.
    DdmSolver capped(Rock{}, straightCrack(1.0, 30 * pi / 180, 20), {frictionalJoint()});
    capped.setFarField({-30e6, -5e6, 0});
    ASSERT_EQ(capped.solve({}, 1), SolveStatus::NotConverged);
    ASSERT_FALSE(capped.unsettled().empty());
    EXPECT_EQ(capped.unsettled().front().state, Elastic);
    EXPECT_EQ(capped.unsettled().front().wanted, Slipping);
    EXPECT_EQ(capped.solve(), SolveStatus::Converged);
    EXPECT_TRUE(capped.unsettled().empty());
}

TEST(SolverLoading, FracturesBesideAHoleSatisfyEveryEquation)
{
    // A hole with an open crack in tension beside it: both blocks of equations meet at once.
    std::vector<Element> elements = circularHole(1.0, 64);
    std::vector<Element> crack;
    divideLine(crack, 1.5, -0.5, 1.5, 0.5, 10, fractureProto());
    elements.insert(elements.end(), crack.begin(), crack.end());
    DdmSolver solver(Rock{}, elements, {JointProperties{}});
    solver.setFarField({2e6, 1e6, 0});
    ASSERT_EQ(solver.solve(), SolveStatus::Converged);
    for (int i = 0; i < solver.elementCount(); ++i) {
        const ElementResult& res = solver.elementResults()[i];
        EXPECT_NEAR(res.normalTraction, 0.0, 1e-3 * 2e6) << i;
        EXPECT_NEAR(res.shearTraction, 0.0, 1e-3 * 2e6) << i;
        // The hole's discontinuities stay of the size of the deformation (its rigid modes are held).
        EXPECT_LT(std::abs(res.dn) + std::abs(res.ds), 1e-3) << i;
        if (!solver.elements()[i].isBoundary()) {
            EXPECT_EQ(res.state, Open) << i;
            EXPECT_GT(res.dn, 0) << i;
        }
    }

    // A crack whose joint is all but rigid leaves the Kirsch field of the hole alone.
    JointProperties rigid;
    rigid.kn = rigid.ks = 1e20;
    DdmSolver stiff(Rock{}, elements, {rigid});
    stiff.setFarField({-10e6, -25e6, 0});
    ASSERT_EQ(stiff.solve(), SolveStatus::Converged);
    for (double theta : {1.0, 2.0, 3.0, 4.0}) {
        const double r = 1.3;
        const PointResult got = stiff.pointAt(r * std::cos(theta), r * std::sin(theta));
        const StressTensor expected = toCartesian(kirsch(-10e6, -25e6, 1.0, r, theta), theta);
        EXPECT_NEAR(got.sxx, expected.sxx, 0.02 * 25e6);
        EXPECT_NEAR(got.syy, expected.syy, 0.02 * 25e6);
        EXPECT_NEAR(got.sxy, expected.sxy, 0.02 * 25e6);
    }
}

TEST(SolverResults, JointRecordsShowBothFacesOfAnOpenCrack)
{
    DdmSolver solver(Rock{}, straightCrack(1.0, 0.0, 10), {JointProperties{}});
    solver.setFarField({0, 4e6, 0});
    ASSERT_EQ(solver.solve(), SolveStatus::Converged);
    const std::vector<JointResult> joints = solver.jointResults();
    ASSERT_EQ(joints.size(), 20u);
    for (int i = 0; i < 10; ++i) {
        const ElementResult& res = solver.elementResults()[i];
        const JointResult& left = joints[2 * i];
        const JointResult& right = joints[2 * i + 1];
        const Element& e = solver.elements()[i];
        EXPECT_DOUBLE_EQ(left.x, (e.x1 + e.x2) / 2);
        EXPECT_DOUBLE_EQ(right.y, (e.y1 + e.y2) / 2);
        EXPECT_DOUBLE_EQ(left.normalDisp, res.dn / 2);
        EXPECT_DOUBLE_EQ(left.aperture, res.dn / 2);
        EXPECT_DOUBLE_EQ(right.aperture, res.dn / 2);
        EXPECT_NEAR(left.normalAngle, pi / 2, 1e-12) << "the upper face rises";
        EXPECT_NEAR(right.normalAngle, -pi / 2, 1e-12);
        EXPECT_NEAR(left.apertureAngle, pi / 2, 1e-12);
        EXPECT_NEAR(right.apertureAngle, -pi / 2, 1e-12);
        EXPECT_NEAR(left.shearDisp, 0.0, 1e-6 * res.dn);
    }
}

TEST(SolverProgress, HookCanStopSolveAndSampling)
{
    DdmSolver solver(Rock{}, circularHole(1.0, 400), {});
    solver.setFarField({-10e6, -20e6, 0});
    solver.setProgressInterval(std::chrono::steady_clock::duration::zero());
    int calls = 0;
    EXPECT_EQ(solver.solve([&] { return ++calls, false; }), SolveStatus::Cancelled);
    EXPECT_GE(calls, 1);
    EXPECT_EQ(solver.elementResults()[0].dn, 0.0) << "a stopped solve changes nothing";

    int ticks = 0;
    EXPECT_EQ(solver.solve([&] { return ++ticks, true; }), SolveStatus::Converged);
    EXPECT_GT(ticks, 1);

    std::vector<PointResult> out;
    const std::vector<Point2> points = gridPoints(-3, -3, 3, 3, 40, 40);
    EXPECT_FALSE(solver.sample(points, out, [] { return false; }));
    ASSERT_TRUE(solver.sample(points, out));
    ASSERT_EQ(out.size(), points.size());
    for (std::size_t k = 0; k < out.size(); ++k) {
        EXPECT_EQ(out[k].x, points[k].x);
        EXPECT_EQ(out[k].valid, solver.inRock(points[k].x, points[k].y));
        if (!out[k].valid)
            EXPECT_EQ(out[k].sxx, 0.0);
        else
            EXPECT_DOUBLE_EQ(out[k].syy, solver.pointAt(out[k].x, out[k].y).syy);
    }
}
