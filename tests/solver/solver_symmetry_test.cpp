// SPDX-License-Identifier: GPL-3.0-or-later
// A symmetric model's drawn part with its images against the whole model drawn out: the same boundary
// results, the same field everywhere, and the same fracture paths.
#include "SolverFixtures.h"

#include "physics/GrowthCycle.h"
#include "physics/Propagation.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace k2d::solver::physics;
using namespace k2d::solver::testing;

namespace {

// The element of `all` whose centre is (x, y), or -1.
int elementAt(const std::vector<Element>& all, double x, double y, double tolerance)
{
    for (int i = 0; i < int(all.size()); ++i) {
        const Element& e = all[std::size_t(i)];
        if (std::hypot(0.5 * (e.x1 + e.x2) - x, 0.5 * (e.y1 + e.y2) - y) <= tolerance)
            return i;
    }
    return -1;
}

struct KirschCase {
    const char* name;
    int code;
    double ang1, ang2; // the drawn arc, degrees
    int nume;
    StressTensor farField;
    int constrainedLoops; // the loop its images close keeps a rigid mode unless both lines hold it
};

void PrintTo(const KirschCase& c, std::ostream* os) { *os << c.name; }

class SolverSymmetry : public ::testing::TestWithParam<KirschCase> {};

} // namespace

TEST_P(SolverSymmetry, TheDrawnPartOfAHoleMatchesTheWholeHole)
{
    const KirschCase& c = GetParam();
    // A traction-free hole of radius 1 about (2, -1), which is also the symmetry point.
    const double cx = 2, cy = -1, a = 1;
    std::vector<Element> whole, part;
    divideArc(whole, cx, cy, a, 0, 360, 128, boundaryProto(HoleType, 1, 0, 0));
    divideArc(part, cx, cy, a, c.ang1, c.ang2, c.nume, boundaryProto(HoleType, 1, 0, 0));
    DdmSolver full(Rock{}, whole, {});
    DdmSolver drawn(Rock{}, part, {}, true, Symmetry{c.code, cx, cy});
    full.setFarField(c.farField);
    drawn.setFarField(c.farField);
    ASSERT_EQ(full.solve(), SolveStatus::Converged);
    ASSERT_EQ(drawn.solve(), SolveStatus::Converged);
    EXPECT_EQ(drawn.elementCount(), c.nume) << "the unknowns are those of the drawn part";
    EXPECT_EQ(drawn.constrainedLoopCount(), c.constrainedLoops);
    ASSERT_EQ(int(drawn.imagedElements().size()), 128);

    // Every element of the whole hole, drawn or image, with the results of the full model.
    const double stress = std::max({std::abs(c.farField.sxx), std::abs(c.farField.syy), std::abs(c.farField.sxy)});
    double disp = 0;
    for (const ElementResult& r : full.elementResults())
        disp = std::max({disp, std::abs(r.ds), std::abs(r.dn), std::abs(r.us), std::abs(r.un)});
    const std::vector<Element> imaged = drawn.imagedElements();
    const std::vector<ElementResult> results = drawn.imagedResults();
    for (std::size_t i = 0; i < imaged.size(); ++i) {
        const Element& e = imaged[i];
        const int f = elementAt(full.elements(), 0.5 * (e.x1 + e.x2), 0.5 * (e.y1 + e.y2), 1e-9);
        ASSERT_GE(f, 0) << "element " << i;
        const Element& g = full.elements()[std::size_t(f)];
        EXPECT_NEAR(e.x1, g.x1, 1e-9) << "same direction, element " << i;
        EXPECT_NEAR(e.y2, g.y2, 1e-9) << "same direction, element " << i;
        const ElementResult& got = results[i];
        const ElementResult& want = full.elementResults()[std::size_t(f)];
        EXPECT_NEAR(got.ds, want.ds, 1e-6 * disp) << i;
        EXPECT_NEAR(got.dn, want.dn, 1e-6 * disp) << i;
        EXPECT_NEAR(got.us, want.us, 1e-6 * disp) << i;
        EXPECT_NEAR(got.un, want.un, 1e-6 * disp) << i;
        EXPECT_NEAR(got.shearTraction, want.shearTraction, 1e-6 * stress) << i;
        EXPECT_NEAR(got.normalTraction, want.normalTraction, 1e-6 * stress) << i;
    }

    // The field over the whole window, images' side included.
    int points = 0;
    for (double x = cx - 4; x <= cx + 4; x += 0.37)
        for (double y = cy - 4; y <= cy + 4; y += 0.41) {
            const PointResult want = full.pointAt(x, y), got = drawn.pointAt(x, y);
            ASSERT_EQ(got.valid, want.valid) << x << " " << y;
            if (!want.valid)
                continue;
            ++points;
            EXPECT_NEAR(got.sxx, want.sxx, 1e-6 * stress) << x << " " << y;
            EXPECT_NEAR(got.syy, want.syy, 1e-6 * stress) << x << " " << y;
            EXPECT_NEAR(got.sxy, want.sxy, 1e-6 * stress) << x << " " << y;
            EXPECT_NEAR(got.ux, want.ux, 1e-6 * disp) << x << " " << y;
            EXPECT_NEAR(got.uy, want.uy, 1e-6 * disp) << x << " " << y;
        }
    EXPECT_GT(points, 300);
    // Inside the hole, in every quarter, is no rock.
    for (double angle : {30.0, 120.0, 210.0, 300.0})
        EXPECT_FALSE(drawn.inRock(cx + 0.5 * std::cos(angle * pi / 180), cy + 0.5 * std::sin(angle * pi / 180)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SolverSymmetry,
    ::testing::Values(KirschCase{"Quarter", Symmetry::BothLines, 0, 90, 32, {-10e6, -25e6, 0}, 0},
                      KirschCase{"RightHalf", Symmetry::VerticalLine, -90, 90, 64, {-10e6, -25e6, 0}, 1},
                      KirschCase{"UpperHalf", Symmetry::HorizontalLine, 0, 180, 64, {-10e6, -25e6, 0}, 1},
                      KirschCase{"PointHalf", Symmetry::Point, 0, 180, 64, {-10e6, -25e6, 6e6}, 1}),
    [](const ::testing::TestParamInfo<KirschCase>& info) { return std::string(info.param.name); });

TEST(SolverSymmetry, AHoleBesideTheLineMatchesTheHoleAndItsTwin)
{
    // A hole that is a loop of its own, and its image: all three rigid modes of the drawn loop are held.
    std::vector<Element> one, two;
    divideArc(one, 1.5, 0.5, 1, 0, 360, 48, boundaryProto(HoleType, 1, 0, 0));
    two = one;
    divideArc(two, -1.5, 0.5, 1, 0, 360, 48, boundaryProto(HoleType, 1, 0, 0));
    DdmSolver drawn(Rock{}, one, {}, true, Symmetry{Symmetry::VerticalLine, 0, 0});
    DdmSolver full(Rock{}, two, {});
    EXPECT_EQ(drawn.constrainedLoopCount(), 1);
    EXPECT_EQ(full.constrainedLoopCount(), 2);
    for (DdmSolver* s : {&drawn, &full}) {
        s->setFarField({-10e6, -20e6, 0});
        ASSERT_EQ(s->solve(), SolveStatus::Converged);
    }
    for (double x : {-3.0, -1.5, 0.0, 0.2, 2.9})
        for (double y : {-1.5, 0.5, 1.7}) {
            const PointResult want = full.pointAt(x, y), got = drawn.pointAt(x, y);
            ASSERT_EQ(got.valid, want.valid) << x << " " << y;
            EXPECT_NEAR(got.sxx, want.sxx, 1e-6 * 20e6) << x << " " << y;
            EXPECT_NEAR(got.syy, want.syy, 1e-6 * 20e6) << x << " " << y;
            EXPECT_NEAR(got.sxy, want.sxy, 1e-6 * 20e6) << x << " " << y;
        }
}

namespace {

struct GrowthCase {
    const char* name;
    int code;
    double ang1, ang2;       // the drawn part of the borehole, degrees
    std::vector<double> all; // directions of the whole model's starter cracks, degrees; the first is drawn
};

void PrintTo(const GrowthCase& c, std::ostream* os) { *os << c.name; }

class SolverSymmetricGrowth : public ::testing::TestWithParam<GrowthCase> {};

JointProperties crackJoint()
{
    JointProperties j;
    j.kn = 1e14;
    j.ks = 1e14;
    return j;
}

void addCrack(std::vector<Element>& elements, double r, double degrees, int object)
{
    const double c = std::cos(degrees * pi / 180), s = std::sin(degrees * pi / 180);
    divideLine(elements, r * c, r * s, (r + 0.2) * c, (r + 0.2) * s, 4, fractureProto(1, object));
}

} // namespace

TEST_P(SolverSymmetricGrowth, CracksFromTheDrawnPartOfABoreholeFollowTheWholeModelsPaths)
{
    // A borehole of radius 0.5 m under 30 MPa with starter cracks; the larger compression is along y.
    const GrowthCase& c = GetParam();
    const double r = 0.5, p = 30e6;
    std::vector<Element> whole, part;
    divideArc(whole, 0, 0, r, 0, 360, 64, boundaryProto(HoleType, 1, 0, -p));
    const int nume = int(std::lround(64 * (c.ang2 - c.ang1) / 360));
    divideArc(part, 0, 0, r, c.ang1, c.ang2, nume, boundaryProto(HoleType, 1, 0, -p));
    for (std::size_t k = 0; k < c.all.size(); ++k)
        addCrack(whole, r, c.all[k], int(k) + 1);
    addCrack(part, r, c.all.front(), 1);
    DdmSolver full(Rock{}, whole, {crackJoint()});
    DdmSolver drawn(Rock{}, part, {crackJoint()}, true, Symmetry{c.code, 0, 0});
    for (DdmSolver* s : {&full, &drawn})
        s->setFarField({-5e6, -15e6, 0});
    GrowthCycle fullCycle(full, GrowthSettings{}), drawnCycle(drawn, GrowthSettings{});
    bool changed = false;
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(fullCycle.step({}, i == 0, changed), SolveStatus::Converged) << "cycle " << i;
        ASSERT_EQ(drawnCycle.step({}, i == 0, changed), SolveStatus::Converged) << "cycle " << i;
    }
    const int copies = 1 + drawn.symmetry().images();
    ASSERT_GT(drawn.fractureElementCount(), 4) << "the drawn crack grew";
    EXPECT_EQ(drawn.fractureElementCount() * copies, full.fractureElementCount());
    // The water reached the grown elements of the drawn crack as it did those of the full model's.
    EXPECT_DOUBLE_EQ(drawnCycle.water()[std::size_t(nume)], p);

    // Each tip of the drawn crack and its images lies where a tip of the whole model's cracks lies.
    int compared = 0;
    for (const FractureTip& tip : drawnCycle.tips()) {
        const Point2 at = tipPoint(drawn.elements()[std::size_t(tip.element)], tip.atEnd);
        for (int k = 0; k < copies; ++k) {
            const Point2 image = k == 0 ? at : drawn.symmetry().point(k, at.x, at.y);
            double nearest = HUGE_VAL;
            for (const FractureTip& other : fullCycle.tips()) {
                const Point2 q = tipPoint(full.elements()[std::size_t(other.element)], other.atEnd);
                nearest = std::min(nearest, std::hypot(q.x - image.x, q.y - image.y));
            }
            EXPECT_LT(nearest, 1e-6) << "tip of element " << tip.element << ", image " << k;
            ++compared;
        }
    }
    EXPECT_EQ(compared, 2 * copies);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SolverSymmetricGrowth,
    ::testing::Values(GrowthCase{"QuarterBorehole", Symmetry::BothLines, 0, 90, {45, 135, 225, 315}},
                      GrowthCase{"PointSymmetricPair", Symmetry::Point, 0, 180, {45, 225}},
                      GrowthCase{"MirroredPair", Symmetry::VerticalLine, -90, 90, {45, 135}}),
    [](const ::testing::TestParamInfo<GrowthCase>& info) { return std::string(info.param.name); });

TEST(SolverSymmetricGrowth, ATipGrowingTowardsItsImageEndsOnTheMirrorLine)
{
    // A crack in tension heading for the line x = 0, where its image comes the other way.
    std::vector<Element> crack;
    divideLine(crack, 1.05, 0.5, 0.65, 0.5, 4, fractureProto());
    DdmSolver solver(Rock{}, crack, {crackJoint()}, true, Symmetry{Symmetry::VerticalLine, 0, 0});
    solver.setFarField({0, 10e6, 0});
    GrowthCycle cycle(solver, GrowthSettings{});
    bool changed = false;
    for (int i = 0; i < 12; ++i)
        ASSERT_NE(cycle.step({}, i == 0, changed), SolveStatus::Singular);
    for (const Element& e : solver.elements()) {
        EXPECT_GE(e.x1, -1e-9);
        EXPECT_GE(e.x2, -1e-9);
    }
    bool reached = false;
    for (const FractureTip& tip : cycle.tips()) {
        const Point2 p = tipPoint(solver.elements()[std::size_t(tip.element)], tip.atEnd);
        if (std::abs(p.x) < 1e-9) {
            reached = true;
            EXPECT_TRUE(tip.arrested);
        }
    }
    EXPECT_TRUE(reached) << "the tip met its image on the line";
}

TEST(SolverSymmetricGrowth, AFractureInitiatedInIntactRockStartsInTheDrawnPart)
{
    // Half a weak tunnel about x = 0: the overstressed rock beside it has a twin on the images' side.
    std::vector<Element> part;
    divideArc(part, 0, 0, 1, -90, 90, 32, boundaryProto(HoleType, 1, 0, 0));
    DdmSolver solver(Rock{}, part, {crackJoint()}, true, Symmetry{Symmetry::VerticalLine, 0, 0});
    solver.setFarField({-5e6, -40e6, 0});
    GrowthSettings settings;
    settings.strength = {30, 2e6, 1e6};
    settings.window = {-3, 3, -3, 3};
    GrowthCycle cycle(solver, settings);
    bool changed = false;
    for (int i = 0; i < 2; ++i)
        ASSERT_NE(cycle.step({}, i == 0, changed), SolveStatus::Singular);
    ASSERT_EQ(solver.elementCount(), 33) << "one element initiated";
    const Element& e = solver.elements().back();
    EXPECT_EQ(e.type, 6);
    EXPECT_GT(0.5 * (e.x1 + e.x2), 0.0);
}
