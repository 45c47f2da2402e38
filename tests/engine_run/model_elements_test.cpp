// SPDX-License-Identifier: GPL-3.0-or-later
// What the engine refuses in a model before it builds a solver, one row per class of fault, and the
// placements next to those faults that it must still accept.
#include "sim/ModelElements.h"
#include "sim/UnsettledStates.h"
#include "geometry/BoundaryOrientation.h"
#include "model/ModelInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace k2d;

namespace {

// Feeds buildModelElements small hand-made models and compares the first error, or the elements
// built, with what a table row expects. The helpers line, arcHole and holeWithFracture make the
// drawn objects, and a row edits a model of its own, so rows do not affect each other. The mouth
// test builds each model twice, with the fracture mouths joined to the wall and as drawn, and
// compares the two results. The last test needs no model: it passes made-up elements and state
// conflicts to unsettledStatesText and checks the wording.
model::ModelInfo line(model::ModelKind kind, float x1, float y1, float x2, float y2, int nume = 4)
{
    model::ModelInfo o = model::makeFreshObject();
    o.Kind = uint8_t(kind);
    o.X1 = x1, o.Y1 = y1, o.X2 = x2, o.Y2 = y2;
    // The mouth test counts on the default of 4: its edge brings the hole's 32 boundary elements
    // to 36, and its crack must come out as 4 elements.
    o.nume = nume;
    return o;
}

// A hole of radius 1 at the origin (32 chords, one vertex at (1, 0)) and a fracture beside it.
model::PropertyParams holeWithFracture()
{
    model::PropertyParams m;
    model::ModelInfo hole = model::makeFreshObject();
    hole.Kind = uint8_t(model::ModelKind::ArcHole);
    hole.setArcBox(0, 0, 1);
    hole.Ang1 = 0;
    hole.Ang2 = 360;
    hole.nume = 32;
    // The hole must go in first: rows reach it as Objects[0] and the fracture as Objects[1], and
    // the expected errors number them object 1 and object 2.
    m.addObject(hole);
    m.addObject(line(model::ModelKind::Fracture, 1.5f, 0, 2.5f, 0));
    return m;
}

// One row of the fault table. The change edits a fresh holeWithFracture in place, so a row states
// just its difference from a model that is accepted.
struct Case {
    const char* name;
    std::function<void(model::PropertyParams&)> change;
    const char* error; // part of the first error; empty: the model is accepted
};

// At namespace scope, so the captureless lambdas in the table can name them.
const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Only the first error is compared, so a row's fault has to be the one reported first. Accepted
// rows sit close to the refused ones to pin the border: stiffness 0 beside -1, a disc beside a
// hole, fractures end to end beside overlapping ones.
TEST(ModelElements, RefusesWhatCannotBeComputedAndAcceptsTheNeighbours)
{
    const Case cases[] = {
        {"the plain model", [](model::PropertyParams&) {}, ""},
        {"count beyond the limit", [](model::PropertyParams& m) { m.Objects[1].nume = 2000000000; },
         "the model has 2000000032 elements, more than the 16000"},
        {"counts that overflow 32 bits together",
         [](model::PropertyParams& m) {
             // Each count fits a 32-bit int, but their sum of 4000000000 does not: wrapped, it
             // would be -294967296 and slip under the limit of 16000.
             m.Objects[0].nume = 2000000000;
             m.Objects[1].nume = 2000000000;
         },
         "has 4000000000 elements"},
        {"unknown symmetry", [](model::PropertyParams& m) { m.Symmetry = 9; }, "symmetry code 9 is not known (0 to 4)"},
        {"every known symmetry, the lines clear of the model",
         [](model::PropertyParams& m) {
             // The hole spans -1 to 1 and the fracture reaches 2.5, so lines at -5 leave the whole
             // model on one side. Left at 0, they would cut the hole, which the symmetry test
             // below expects to be refused.
             m.Symmetry = 4;
             m.SymX = -5;
             m.SymY = -5;
         },
         ""},
        {"zero cycles", [](model::PropertyParams& m) { m.Cycles = 0; }, "must be at least 1 (it is 0)"},
        {"negative cycles", [](model::PropertyParams& m) { m.Cycles = -3; }, "must be at least 1 (it is -3)"},
        {"infinite window", [](model::PropertyParams& m) { m.xur = kInf; }, "the sampling window (SWINDOW) has a value"},
        {"window not a number", [](model::PropertyParams& m) { m.yll = kNaN; }, "the sampling window (SWINDOW)"},
        {"infinite stress", [](model::PropertyParams& m) { m.syy = -kInf; }, "far-field stresses (STRESSES)"},
        {"stress not a number", [](model::PropertyParams& m) { m.sxy = kNaN; }, "far-field stresses (STRESSES)"},
        {"negative normal stiffness", [](model::PropertyParams& m) { m.Fractures[0].kn = -1; },
         "property set 1 has a negative joint stiffness (kn = -1, ks = 1e+13)"},
        {"zero stiffness", [](model::PropertyParams& m) { m.Fractures[0].kn = 0; }, ""},
        {"joint property not finite", [](model::PropertyParams& m) { m.Fractures[0].phi = kNaN; },
         "property set 1 has a value that is not a finite number"},
        {"fracture through the hole wall",
         [](model::PropertyParams& m) { m.Objects[1] = line(model::ModelKind::Fracture, 0.5f, 0.1f, 2, 0.1f); },
         "object 2 (Fracture) crosses the boundary of object 1 (Arc Hole)"},
        {"fracture through a vertex of the hole's chords",
         [](model::PropertyParams& m) { m.Objects[1] = line(model::ModelKind::Fracture, 0.5f, 0, 2, 0); },
         "object 2 (Fracture) crosses the boundary of object 1"},
        {"fracture across an edge (through its element ends)",
         [](model::PropertyParams& m) {
             // The edge's 4 elements end at y = -1, -0.5, 0, 0.5 and 1, the fracture's at x = 1.5,
             // 1.75, 2, 2.25 and 2.5. They cross at (2, 0), an element end of both, so a check
             // that looked just for crossings inside elements would miss it.
             m.addObject(line(model::ModelKind::Edge, 2, -1, 2, 1));
         },
         "object 2 (Fracture) crosses the boundary of object 3 (Edge)"},
        {"edge crack starting on the wall",
         [](model::PropertyParams& m) { m.Objects[1] = line(model::ModelKind::Fracture, 1, 0, 2, 0); }, ""},
        {"fracture ending on an edge",
         [](model::PropertyParams& m) { m.addObject(line(model::ModelKind::Edge, 2.5f, -1, 2.5f, 1)); }, ""},
        {"fracture inside the hole",
         [](model::PropertyParams& m) { m.Objects[1] = line(model::ModelKind::Fracture, -0.5f, 0, 0.5f, 0.3f); },
         "object 2 (Fracture) lies inside the hole of object 1 (Arc Hole)"},
        {"fracture inside a disc",
         [](model::PropertyParams& m) {
             // Same fracture as in the row above. Only the kind of the round object differs, and
             // with it whether there is material inside the circle.
             m.Objects[0].Kind = uint8_t(model::ModelKind::ArcDisc);
             m.Objects[1] = line(model::ModelKind::Fracture, -0.5f, 0, 0.5f, 0.3f);
         },
         ""},
        {"the same fracture twice", [](model::PropertyParams& m) { m.addObject(m.Objects[1]); },
         "object 3 (Fracture) lies on object 2 (Fracture)"},
        {"fractures overlapping on one line, drawn the other way",
         [](model::PropertyParams& m) { m.addObject(line(model::ModelKind::Fracture, 3, 0, 2, 0)); },
         "object 3 (Fracture) lies on object 2 (Fracture)"},
        {"fractures meeting end to end",
         [](model::PropertyParams& m) { m.addObject(line(model::ModelKind::Fracture, 2.5f, 0, 3.5f, 0)); }, ""},
        {"parallel fractures close by",
         [](model::PropertyParams& m) { m.addObject(line(model::ModelKind::Fracture, 1.5f, 0.01f, 2.5f, 0.01f)); }, ""},
        {"crossing fractures", [](model::PropertyParams& m) { m.addObject(line(model::ModelKind::Fracture, 2, -0.5f, 2, 0.5f)); },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model::PropertyParams m = holeWithFracture();
        c.change(m);
        // The limit of 16000 is quoted in the expected text of the first count row, so the two
        // must change together.
        const solver::sim::ModelElements built = solver::sim::buildModelElements(m, 16000);
        if (*c.error == '\0') {
            // The streamed front() is evaluated only when the expectation fails, that is when
            // there is an error to show.
            EXPECT_TRUE(built.errors.empty()) << built.errors.front();
            EXPECT_FALSE(built.elements.empty());
            continue;
        }
        // This has to be an ASSERT: the next line calls front(), which is undefined on an empty
        // vector. A failure here also ends the test, so the rows after it do not run.
        ASSERT_FALSE(built.errors.empty());
        EXPECT_NE(built.errors.front().find(c.error), std::string::npos) << built.errors.front();
    }
}

// Part of the wall of a hole of radius 1 about the origin, from ang1 to ang2 in degrees: 0 to 90
// is the quarter in x > 0, y > 0, and 0 to 180 the half above y = 0.
model::ModelInfo arcHole(float ang1, float ang2, int nume)
{
    model::ModelInfo hole = model::makeFreshObject();
    hole.Kind = uint8_t(model::ModelKind::ArcHole);
    hole.setArcBox(0, 0, 1);
    hole.Ang1 = ang1;
    hole.Ang2 = ang2;
    hole.nume = nume;
    return hole;
}

// The drawn part of a symmetric model lies on one side of each line it is mirrored in: it may end on a
// line, not cross it, lie on it or reach past it.
TEST(ModelElements, ASymmetricModelsDrawnPartLiesOnOneSideOfItsLines)
{
    struct SymmetryCase {
        const char* name;
        // As the rows use them: 1 mirrors in the vertical line, 2 in the horizontal line, 3 is
        // symmetry about a point and 4 mirrors in both lines.
        int code;
        std::vector<model::ModelInfo> objects;
        const char* error; // part of the first error; empty: accepted
    };
    using K = model::ModelKind;
    // No row sets SymX or SymY, so the lines are x = 0 and y = 0 and the point is the origin.
    // Refused parts would meet their own images or another part's. Under code 3, (x, y) maps to
    // (-x, -y): the fracture from x = -2 to -1 lands exactly on the one from 1 to 2, while one
    // from 2.5 to 3 lands on -3 to -2.5, clear of it. An arc of 200 degrees overlaps its image, an
    // arc of 180 just meets it.
    const SymmetryCase cases[] = {
        {"a quarter tunnel ending on both lines", 4, {arcHole(0, 90, 8)}, ""},
        {"a quarter tunnel with an edge crack off the wall", 4,
         {arcHole(0, 90, 8), line(K::Fracture, 0.8f, 0.6f, 1.6f, 1.2f)}, ""},
        {"the whole tunnel with both lines", 4, {arcHole(0, 360, 32)},
         "object 1 (Arc Hole) crosses the symmetry line x = 0"},
        {"four quarters drawn out", 4, {arcHole(0, 90, 8), arcHole(90, 180, 8)},
         "object 2 (Arc Hole) lies on the other side of the symmetry line x = 0 from object 1 (Arc Hole)"},
        {"a fracture across the vertical line", 1, {arcHole(-90, 90, 16), line(K::Fracture, -0.5f, 2, 0.5f, 2.5f)},
         "object 2 (Fracture) crosses the symmetry line x = 0"},
        {"a fracture along the horizontal line", 2, {arcHole(0, 180, 16), line(K::Fracture, 1.5f, 0, 2.5f, 0)},
         "object 2 (Fracture) lies on the symmetry line y = 0"},
        {"a fracture ending on the horizontal line", 2,
         {arcHole(0, 180, 16), line(K::Fracture, 1.5f, 0, 2.5f, 0.5f)}, ""},
        {"half a tunnel about the point", 3, {arcHole(0, 180, 16)}, ""},
        {"more than half a tunnel about the point", 3, {arcHole(0, 200, 16)},
         "object 1 (Arc Hole) crosses both symmetry lines through the point (0, 0)"},
        {"a fracture through the point", 3, {line(K::Fracture, -1, -1, 1, 1)},
         "object 1 (Fracture) passes through the point of symmetry (0, 0)"},
        {"parts on both sides of the point", 3, {arcHole(0, 90, 8), line(K::Fracture, -3, -3, -2, -3)},
         "object 2 (Fracture) lies on the other side of the point of symmetry (0, 0) from the objects before it"},
        {"fractures along a line through the point on both sides of it", 3,
         {line(K::Fracture, 1, 0, 2, 0), line(K::Fracture, -2, 0, -1, 0)},
         "object 2 (Fracture) lies on a line through the point of symmetry (0, 0) on the other side of it"},
        {"fractures along a line through the point on one side of it", 3,
         {line(K::Fracture, 1, 0, 2, 0), line(K::Fracture, 2.5f, 0, 3, 0)}, ""},
    };
    for (const SymmetryCase& c : cases) {
        SCOPED_TRACE(c.name);
        model::PropertyParams m;
        m.Symmetry = uint8_t(c.code);
        // Objects go in the order of the row, which fixes the numbers in the errors: "object 2" is
        // the second one listed.
        for (const model::ModelInfo& o : c.objects)
            m.addObject(o);
        const solver::sim::ModelElements built = solver::sim::buildModelElements(m, 16000);
        if (*c.error == '\0') {
            EXPECT_TRUE(built.errors.empty()) << built.errors.front();
            continue;
        }
        ASSERT_FALSE(built.errors.empty());
        EXPECT_NE(built.errors.front().find(c.error), std::string::npos) << built.errors.front();
    }
}

// A mirror image reverses the sign of Sxy, so a nonzero far-field shear contradicts mirror
// symmetry. A half turn about a point leaves it unchanged, so code 3 accepts the same stress.
TEST(ModelElements, MirrorSymmetryRefusesAFarFieldShearAndCountsTheImages)
{
    model::PropertyParams m;
    m.addObject(arcHole(0, 90, 8));
    m.Symmetry = 4;
    m.sxy = 1e6f;
    std::vector<std::string> errors = solver::sim::buildModelElements(m, 16000).errors;
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("the far-field shear stress Sxy = 1e+06 is not mirror symmetric"), std::string::npos)
        << errors.front();
    // The shear is still 1e6 here; acceptance therefore comes from the change of symmetry and not
    // from a milder load.
    m.Symmetry = 3;
    m.Objects[0] = arcHole(0, 180, 8);
    EXPECT_TRUE(solver::sim::buildModelElements(m, 16000).errors.empty()) << "a point keeps any far field";

    // 8 drawn elements and 3 images each: 32 records.
    m.sxy = 0;
    // Mirror symmetry again, which is why the shear had to go back to zero first: it would be
    // refused under this code whatever the count.
    m.Symmetry = 4;
    m.Objects[0] = arcHole(0, 90, 8);
    EXPECT_TRUE(solver::sim::buildModelElements(m, 32).errors.empty());
    // One below the need. The limit is inclusive: 32 elements pass at 32 and are refused at 31.
    errors = solver::sim::buildModelElements(m, 31).errors;
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("the model has 32 elements with its symmetric images, more than the 31"),
              std::string::npos)
        << errors.front();
}

TEST(ModelElements, CountsAreCheckedBeforeAnyElementIsBuilt)
{
    model::PropertyParams m = holeWithFracture();
    m.Objects[1].nume = 50000000;
    // The 32 chords of the hole plus the fracture's 50000000, worked out from the objects without
    // building elements.
    EXPECT_EQ(solver::sim::countModelElements(m), 50000032);
    const solver::sim::ModelElements built = solver::sim::buildModelElements(m, 16000);
    EXPECT_TRUE(built.elements.empty());
    // Capacity, not just size: a vector that had been reserved or filled and then cleared would be
    // empty too, but would have taken the memory.
    EXPECT_EQ(built.elements.capacity(), 0u);
    ASSERT_EQ(built.errors.size(), 1u);
}

} // namespace

namespace {

// Whether (x, y) is an end of a boundary element, to the six digits of a model file.
bool isBoundaryNode(const std::vector<solver::sim::Element>& elements, double x, double y)
{
    // Fracture elements are skipped because the mouth is an end of one and would match itself. The
    // comparison is by distance, since drawn coordinates pass through float and rarely equal a
    // computed chord end bit for bit.
    for (const solver::sim::Element& e : elements)
        if (e.isBoundary() && (std::hypot(e.x1 - x, e.y1 - y) < 1e-6 || std::hypot(e.x2 - x, e.y2 - y) < 1e-6))
            return true;
    return false;
}

// Copies keep the order of the build, so for a single crack front() holds its first drawn end and
// back() its last.
std::vector<solver::sim::Element> fractureElements(const std::vector<solver::sim::Element>& elements)
{
    std::vector<solver::sim::Element> out;
    for (const solver::sim::Element& e : elements)
        if (!e.isBoundary())
            out.push_back(e);
    return out;
}

} // namespace

// A crack drawn from a wall meets the wall at a node: a constant element's end beside another's centre
// gives equations whose fracture states never settle. Mouths already on a node keep their elements.
TEST(ModelElements, AFractureDrawnFromAWallMeetsItAtANode)
{
    constexpr double chord = 360.0 / 32; // the hole's chords, degrees; a vertex at 0
    // A straight fracture along the ray at the given angle, between two distances from the hole's
    // centre. The first end is drawn at "from", so the inward row (2 to 1) has its mouth at the
    // second end.
    const auto radial = [](double degrees, double from, double to = 2.0) {
        const double a = degrees * std::acos(-1.0) / 180;
        return line(model::ModelKind::Fracture, float(from * std::cos(a)), float(from * std::sin(a)),
                    float(to * std::cos(a)), float(to * std::sin(a)));
    };
    // A chord is about 0.196 long and its centre lies at radius 0.9952. A mouth on the circle
    // there is 0.0048 off the chord and still meets the wall; one at radius 1.01 is 0.0148 off and
    // does not. A mouth 0.05 of an element from a vertex moves onto it and the count stays 32; at
    // 0.2 or 0.5 it stays put and the element is split there, giving 33.
    struct Placement {
        const char* name;
        model::ModelInfo fracture;
        bool edge;          // an edge x = 3 from y = -1 to 1 in 4 elements beside the hole
        int boundary;       // boundary elements built
        bool moved;         // the mouth is moved onto a node (else it stays as drawn)
        bool meets;         // the mouth is a node of the wall
    } const cases[] = {
        {"mouth on a node", radial(0, 1), false, 32, false, true},
        {"mouth on a node, drawn inwards", radial(2 * chord, 2, 1), false, 32, false, true},
        {"mouth mid-element", radial(chord / 2, 1), false, 33, false, true},
        {"mouth on the chord's centre", radial(chord / 2, std::cos(chord / 2 * std::acos(-1.0) / 180)), false, 33, false, true},
        {"mouth a twentieth of an element from a node", radial(chord * 0.95, 1), false, 32, true, true},
        {"mouth a fifth of an element from a node", radial(chord * 1.2, 1), false, 33, false, true},
        {"fracture stopping short of the wall", radial(chord / 2, 1.01), false, 32, false, false},
        {"fracture ending mid-element on an edge", line(model::ModelKind::Fracture, 1.5f, 0.25f, 3, 0.25f), true, 37,
         false, true},
        {"fractures from both walls", line(model::ModelKind::Fracture, 1, 0.0f, 3, 0.3f), true, 37, false, true},
    };
    for (const Placement& c : cases) {
        SCOPED_TRACE(c.name);
        model::PropertyParams m = holeWithFracture();
        // The fracture replaces object index 1, so the hole keeps index 0, which the closed-loop
        // check below relies on.
        m.Objects[1] = c.fracture;
        if (c.edge)
            m.addObject(line(model::ModelKind::Edge, 3, -1, 3, 1));
        const solver::sim::ModelElements built = solver::sim::buildModelElements(m);
        ASSERT_TRUE(built.errors.empty()) << built.errors.front();
        // The same model without mouth treatment, as the reference for what was split or moved.
        const solver::sim::ModelElements drawn = solver::sim::buildModelElements(m, 16000, solver::sim::FractureMouths::AsDrawn);
        EXPECT_EQ(built.boundaryCount, c.boundary);
        EXPECT_EQ(int(built.elements.size()) - built.fractureCount, c.boundary);
        // Each split turns one boundary element into two, so the splits equal the growth in count:
        // 37 - 36 = 1 for the rows with an edge.
        EXPECT_EQ(built.mouthSplits, c.boundary - drawn.boundaryCount);
        EXPECT_EQ(drawn.mouthSplits, 0);

        const std::vector<solver::sim::Element> crack = fractureElements(built.elements), asDrawn = fractureElements(drawn.elements);
        // Treating the mouth may change the wall's count but not the crack's. front() and back()
        // below need a crack that is not empty.
        ASSERT_EQ(crack.size(), 4u);
        const solver::sim::Element& mouth = crack.front();
        // The mouth can be at either end of the crack: the inward row and the row ending on the
        // edge have it at the last element's second end. In the row with both walls the end at (1,
        // 0) already satisfies this, so the split of the edge shows in the count of 37.
        EXPECT_EQ(isBoundaryNode(built.elements, mouth.x1, mouth.y1) || isBoundaryNode(built.elements, crack.back().x2, crack.back().y2),
                  c.meets);
        // The far end stays where it was drawn, and the elements stay equal.
        EXPECT_EQ(crack.back().x2, asDrawn.back().x2);
        EXPECT_EQ(crack.back().y2, asDrawn.back().y2);
        EXPECT_EQ(mouth.x1 != asDrawn.front().x1 || mouth.y1 != asDrawn.front().y1, c.moved);
        // Drawn at 0.95 * 11.25 = 10.6875 degrees, the mouth is 0.5625 degrees short of the vertex
        // at 11.25, so it moves by about 0.0098.
        if (c.moved) {
            // Along the circle by a twentieth of a chord's angle, onto the vertex.
            EXPECT_NEAR(std::hypot(mouth.x1 - asDrawn.front().x1, mouth.y1 - asDrawn.front().y1),
                        2 * std::sin(0.05 * chord / 2 * std::acos(-1.0) / 180), 1e-6);
            // Moving the mouth changes the crack's length; the change must be shared among the
            // elements, not taken up by the first one alone.
            EXPECT_NEAR(solver::sim::lengthOf(crack.front()), solver::sim::lengthOf(crack.back()), 1e-12);
        }
        // With neither a move nor a split, the build must leave the elements exactly as drawn,
        // hence the comparison without a tolerance.
        if (!c.moved && built.mouthSplits == 0) {
            // Stops here if the sizes differ, because the loop indexes both vectors by the size of
            // the first.
            ASSERT_EQ(built.elements.size(), drawn.elements.size());
            for (std::size_t i = 0; i < built.elements.size(); ++i) {
                EXPECT_EQ(built.elements[i].x1, drawn.elements[i].x1) << i;
                EXPECT_EQ(built.elements[i].y2, drawn.elements[i].y2) << i;
            }
        }
        // Split or not, the hole is still one closed loop.
        std::vector<solver::sim::Element> oriented = built.elements;
        // Keeps just the hole's wall. An edge's elements would add a chain of their own and spoil
        // the count of one.
        std::erase_if(oriented, [](const solver::sim::Element& e) { return !e.isBoundary() || e.object != 0; });
        const solver::sim::BoundaryOrientation orientation = solver::sim::orientBoundary(oriented);
        // A split whose halves did not share their new node, or lost the old ends, would leave a
        // gap and so no single closed loop.
        ASSERT_EQ(orientation.chains.size(), 1u);
        EXPECT_EQ(orientation.chains.front().kind, solver::sim::BoundaryChain::ClosedLoop);
    }
}

// The settle error lists the elements by object and pair of states, numbered as the user counts them.
TEST(UnsettledStates, TheErrorGroupsTheElementsByObjectAndStates)
{
    std::vector<solver::sim::Element> elements(40);
    for (std::size_t i = 0; i < elements.size(); ++i) {
        // Indices 0 to 9 belong to object 0, 10 to 19 to object 1, 20 to 37 to object 2, and 38
        // and 39 to no drawn object (-1), which the text words as initiated in the rock.
        elements[i].type = i < 10 ? 2 : 5;
        elements[i].object = i < 10 ? 0 : i < 20 ? 1 : i < 38 ? 2 : -1;
    }
    using C = solver::sim::DdmSolver::StateConflict;
    using S = solver::sim::ElementState;
    // A conflict is an element index and two states. The text counts from 1, so index 11 is
    // element 12, and the order of the pair does not matter: open/elastic and elastic/open fall
    // into one group. Groups follow the objects, not the input: 21, 12, 38 come out as elements
    // 13, 22, 39. Of ten elements in a group, eight are listed and the rest become "and 2 more".
    struct Case {
        std::vector<C> conflicts;
        const char* text; // between "in cycle 3 (" and ");"
    } const cases[] = {
        {{{11, S::Open, S::Elastic}}, "element 12 of object 2 (Fracture) switches between elastic and open"},
        {{{13, S::Elastic, S::Open}, {11, S::Open, S::Elastic}},
         "elements 12 and 14 of object 2 (Fracture) switch between elastic and open"},
        {{{21, S::Slipping, S::Open}, {12, S::Elastic, S::Slipping}, {38, S::Elastic, S::Open}},
         "element 13 of object 2 (Fracture) switches between elastic and slipping; element 22 of object 3 "
         "(Fracture) switches between open and slipping; element 39 (initiated in the rock) switches between "
         "elastic and open"},
        {{{20, 0, 1}, {21, 0, 1}, {22, 0, 1}, {23, 0, 1}, {24, 0, 1}, {25, 0, 1}, {26, 0, 1}, {27, 0, 1}, {28, 0, 1},
          {29, 0, 1}},
         "elements 21, 22, 23, 24, 25, 26, 27, 28 and 2 more of object 3 (Fracture) switch between elastic and open"},
    };
    for (const Case& c : cases) {
        const std::string text = solver::sim::unsettledStatesText(3, c.conflicts, elements);
        // Finding the text with rfind from position 0 and getting 0 back means the message starts
        // with it. What follows "); " is left unchecked.
        EXPECT_EQ(text.rfind(std::string("the fracture states did not settle in cycle 3 (") + c.text + "); ", 0), 0u)
            << text;
    }
}
