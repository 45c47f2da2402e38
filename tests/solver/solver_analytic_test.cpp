// SPDX-License-Identifier: GPL-3.0-or-later
// The solver against closed-form elasticity solutions.
#include "SolverFixtures.h"

#include "physics/Principal.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace k2d::solver::physics;
using namespace k2d::solver::testing;

namespace {

// Solves small meshes from the fixtures and compares the answers with textbook formulas. Each test
// builds elements, sets a far field where the problem has one, requires solve() to converge, and
// only then reads results. The hole tests sample the rock around the opening at the points of
// ringPoints, the disc test looks at its centre, and the crack tests read the results of the
// elements themselves.
struct Ring {
    double r;     // radius as a multiple of the hole radius
    double theta; // degrees
};

// Five radii with 16 angles each give 80 points. They start at 1.3 radii because a wall made of
// straight elements distorts the field close to it. The step of 22.5 is exact in binary, so the
// loop ends cleanly before 360.
std::vector<Ring> ringPoints()
{
    std::vector<Ring> points;
    for (double r : {1.3, 1.6, 2.0, 3.0, 5.0})
        for (double theta = 0; theta < 360; theta += 22.5)
            points.push_back({r, theta});
    return points;
}

} // namespace

TEST(SolverAnalytic, KirschHoleInBiaxialCompression)
{
    const double a = 1.0, p = -10e6, q = -25e6;
    DdmSolver solver(Rock{}, circularHole(a, 128), {});
    solver.setFarField({p, q, 0});
    ASSERT_EQ(solver.solve(), SolveStatus::Converged);

    // Two per cent of the larger far-field stress, here 0.5 MPa, used at all points so that small
    // stresses do not get an unreasonably tight limit.
    const double tolerance = 0.02 * std::max(std::abs(p), std::abs(q));
    for (const Ring& ring : ringPoints()) {
        const double theta = ring.theta * pi / 180, r = ring.r * a;
        const PointResult got = solver.pointAt(r * std::cos(theta), r * std::sin(theta));
        ASSERT_TRUE(got.valid) << ring.r << " " << ring.theta;
        PointResult expected;
        const StressTensor s = toCartesian(kirsch(p, q, a, r, theta), theta);
        expected.sxx = s.sxx;
        expected.syy = s.syy;
        expected.sxy = s.sxy;
        // Principal values do not depend on the axes, so this compares magnitudes and not
        // directions.
        const PrincipalResult pg = principalOf(got), pe = principalOf(expected);
        EXPECT_NEAR(pg.sigma1, pe.sigma1, tolerance) << "r/a " << ring.r << " theta " << ring.theta;
        EXPECT_NEAR(pg.sigma2, pe.sigma2, tolerance) << "r/a " << ring.r << " theta " << ring.theta;
    }
}

TEST(SolverAnalytic, HydrostaticHoleConvergesRadially)
{
    // Induced by the excavation under far-field p in all directions: u_r = p a^2 / (2 G r).
    const Rock rock;
    const double a = 2.0, p = -20e6, g = shearModulus(rock);
    DdmSolver solver(rock, circularHole(a, 128), {});
    solver.setFarField({p, p, 0});
    ASSERT_EQ(solver.solve(), SolveStatus::Converged);
    for (const Ring& ring : ringPoints()) {
        const double theta = ring.theta * pi / 180, r = ring.r * a;
        const PointResult got = solver.pointAt(r * std::cos(theta), r * std::sin(theta));
        // Projects the Cartesian displacement onto the radial direction; the next line does the
        // same for the tangential one.
        const double ur = got.ux * std::cos(theta) + got.uy * std::sin(theta);
        const double ut = -got.ux * std::sin(theta) + got.uy * std::cos(theta);
        const double expected = p * a * a / (2 * g * r);
        // The expected value is negative, since compression moves the wall inwards, so the
        // tolerance needs its absolute value.
        EXPECT_NEAR(ur, expected, 0.02 * std::abs(expected)) << ring.r << " " << ring.theta;
        EXPECT_NEAR(ut, 0.0, 0.02 * std::abs(expected)) << ring.r << " " << ring.theta;
    }
}

TEST(SolverAnalytic, GriffithCrackOpensLikeSneddon)
{
    const Rock rock;
    const double a = 1.0, sigma = 5e6;
    DdmSolver solver(rock, straightCrack(a, 0.0, 40), {JointProperties{}});
    solver.setFarField({0, sigma, 0});
    ASSERT_EQ(solver.solve(), SolveStatus::Converged);
    // The crack opening is this factor times sqrt(a^2 - x^2), which is largest at the middle and
    // zero at the tips.
    const double factor = 4 * (1 - rock.poisson * rock.poisson) * sigma / rock.young;
    for (int i = 0; i < solver.elementCount(); ++i) {
        const Element& e = solver.elements()[i];
        const ElementResult& res = solver.elementResults()[i];
        EXPECT_EQ(res.state, Open) << i;
        const double x = (e.x1 + e.x2) / 2;
        // Elements of constant opening fit poorly near the tips, where the profile falls steeply.
        // Midpoints lie 0.05 apart, so 0.775 is kept and 0.825 skipped: four elements are left out
        // at each end, after their state has been checked.
        if (std::abs(x) > 0.8 * a)
            continue;
        const double expected = factor * std::sqrt(a * a - x * x);
        EXPECT_NEAR(res.dn, expected, 0.05 * expected) << "x " << x;
        EXPECT_NEAR(res.ds, 0.0, 1e-3 * expected) << "x " << x;
        // An open crack transmits no stress, so its faces must be free of normal traction.
        EXPECT_NEAR(res.normalTraction, 0.0, 1e-6 * sigma);
    }
}

TEST(SolverAnalytic, PrescribedRadialDisplacementOfAHole)
{
    // u_r = u0 a / r; with no volume change sigma_rr = 2 G du/dr = -2 G u0 a / r^2, sigma_tt = -sigma_rr.
    const Rock rock;
    const double a = 1.5, u0 = 2e-3, g = shearModulus(rock);
    // The normal displacement of a boundary points out of the rock, towards the centre of a hole.
    DdmSolver solver(rock, circularHole(a, 128, 4, 0.0, -u0), {});
    ASSERT_EQ(solver.solve(), SolveStatus::Converged);
    for (const Ring& ring : ringPoints()) {
        const double theta = ring.theta * pi / 180, r = ring.r * a;
        const PointResult got = solver.pointAt(r * std::cos(theta), r * std::sin(theta));
        const double c = std::cos(theta), s = std::sin(theta);
        const double ur = got.ux * c + got.uy * s;
        const double srr = c * c * got.sxx + s * s * got.syy + 2 * s * c * got.sxy;
        const double stt = s * s * got.sxx + c * c * got.syy - 2 * s * c * got.sxy;
        // At twice the hole radius, for example, the displacement is half of u0, 1e-3, while the
        // stress falls to a quarter of its wall value.
        const double expectedU = u0 * a / r, expectedS = 2 * g * u0 * a / (r * r);
        EXPECT_NEAR(ur, expectedU, 0.02 * expectedU) << ring.r << " " << ring.theta;
        EXPECT_NEAR(srr, -expectedS, 0.02 * expectedS) << ring.r << " " << ring.theta;
        EXPECT_NEAR(stt, expectedS, 0.02 * expectedS) << ring.r << " " << ring.theta;
    }
    // The rock face of every element moved as prescribed.
    for (const ElementResult& res : solver.elementResults()) {
        // The prescribed displacement is a condition of the equations and not an approximation, so
        // the limit is far tighter than at points in the rock.
        EXPECT_NEAR(res.un, -u0, 1e-9 * u0);
        EXPECT_NEAR(res.us, 0.0, 1e-9 * u0);
    }
}

TEST(SolverAnalytic, BrazilianDiscMatchesHondros)
{
    // A disc of radius R loaded by pressure p on two opposite arcs of half-angle alpha about the x axis;
    // at the centre sigma_parallel = -(2p/pi)(sin 2 alpha + alpha), sigma_perpendicular = (2p/pi)(sin 2 alpha
    // - alpha). Tractions all round: the disc's rigid motion is free and must not disturb the answer.
    const double radius = 0.05, p = 20e6, alpha = 11.25 * pi / 180;
    std::vector<Element> disc;
    // 128 elements of 2.8125 degrees starting at -11.25 put elements 0 to 7 on the arc from -11.25
    // to 11.25, and 64 to 71 on the opposite one from 168.75 to 191.25. The others stay free of
    // traction.
    divideArc(disc, 0, 0, radius, -11.25, 348.75, 128, boundaryProto(DiscType, 1, 0, 0));
    for (int k = 0; k < 8; ++k)
        disc[k].bvn = disc[64 + k].bvn = -p;
    DdmSolver solver(Rock{}, disc, {});
    ASSERT_EQ(solver.solve(), SolveStatus::Converged);
    const PointResult centre = solver.pointAt(0, 0);
    // With these numbers the centre carries about -7.37 MPa along the load and 2.37 MPa across it.
    const double parallel = -(2 * p / pi) * (std::sin(2 * alpha) + alpha);
    const double perpendicular = (2 * p / pi) * (std::sin(2 * alpha) - alpha);
    EXPECT_NEAR(centre.sxx, parallel, 0.02 * std::abs(parallel));
    // The tolerance is again taken from the larger stress, the one along the load.
    EXPECT_NEAR(centre.syy, perpendicular, 0.02 * std::abs(parallel));
    EXPECT_NEAR(centre.sxy, 0.0, 1e-6 * p);
    // Symmetric loading leaves the centre where it was.
    EXPECT_NEAR(std::hypot(centre.ux, centre.uy), 0.0, 1e-12);
    EXPECT_TRUE(centre.valid);
    EXPECT_FALSE(solver.inRock(2 * radius, 0));
}

struct InclinedCrack {
    const char* name;
    double betaDegrees;
    // The expected outcome, which the test first confirms from the far field before it runs the
    // solver.
    bool slips;
};

// Adds nothing of its own; it only ties the parameter type to the test.
class SolverFrictionalCrack : public ::testing::TestWithParam<InclinedCrack> {};

TEST_P(SolverFrictionalCrack, SlipsOnlyPastMohrCoulomb)
{
    const InclinedCrack& c = GetParam();
    const StressTensor far{-30e6, -5e6, 0};
    JointProperties joint;
    joint.kn = 5e12;
    joint.ks = 2e12;
    joint.cohesion = 0.5e6;
    joint.phi = 25;
    const double beta = c.betaDegrees * pi / 180, tanPhi = std::tan(joint.phi * pi / 180);
    double resolvedShear, resolvedNormal;
    // At 30 degrees this gives a shear of 10.8 MPa and a normal stress of -11.25 MPa. The limit is
    // 0.5 + 11.25 * tan 25 = 5.7 MPa, so the crack slips. At 80 degrees the shear is 4.3 MPa
    // against a limit of about 14.1 MPa, so it holds.
    resolve(far, beta, resolvedShear, resolvedNormal);
    // The case table is chosen on either side of the limit; check that from the far field alone.
    ASSERT_EQ(std::abs(resolvedShear) > joint.cohesion - resolvedNormal * tanPhi, c.slips);

    DdmSolver solver(Rock{}, straightCrack(1.0, beta, 40), {joint});
    solver.setFarField(far);
    ASSERT_EQ(solver.solve(), SolveStatus::Converged);
    for (const ElementResult& res : solver.elementResults()) {
        // Compression is negative, so this confirms that the faces are in contact, without which
        // friction would not apply.
        ASSERT_LT(res.normalTraction, 0.0);
        if (c.slips) {
            EXPECT_EQ(res.state, Slipping);
            // The limit uses the element's own normal traction, as friction acts on the stress
            // that the joint really carries.
            const double limit = joint.cohesion + std::abs(res.normalTraction) * tanPhi;
            EXPECT_NEAR(std::abs(res.shearTraction), limit, 0.01 * limit);
            // Traction and slip must both follow the sign of the far-field shear; the -30 degree
            // case covers the negative direction.
            EXPECT_EQ(res.shearTraction > 0, resolvedShear > 0);
            EXPECT_EQ(res.ds > 0, resolvedShear > 0);
        } else {
            EXPECT_EQ(res.state, Elastic);
            EXPECT_LT(std::abs(res.shearTraction), joint.cohesion + std::abs(res.normalTraction) * tanPhi);
            // Below the limit the joint acts as a spring, with shear traction equal to stiffness
            // times shear displacement.
            EXPECT_NEAR(res.shearTraction, joint.ks * res.ds, 1e-6 * std::abs(resolvedShear));
        }
    }
}

// The names become part of the test names, where GoogleTest allows no minus sign, hence
// "negative30".
INSTANTIATE_TEST_SUITE_P(Cases, SolverFrictionalCrack,
                         ::testing::Values(InclinedCrack{"flat30", 30, true}, InclinedCrack{"negative30", -30, true},
                                           InclinedCrack{"steep80", 80, false}),
                         [](const auto& info) { return std::string(info.param.name); });
