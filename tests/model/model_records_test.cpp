// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ModelKinds.h"
#include "model/PropertyParams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace k2d::model;

// Pins down the plain records of a model in memory, without files: their starting values, the
// texts for their codes, the geometry worked out from a box or a line, and the edits of the object
// and fracture lists. A default PropertyParams, makeFreshObject and makeDrawnObject are three
// separate starting points, and the last two differ in selection and element count. Most floats
// are compared exactly, because the values are stored as given or come out of the arithmetic
// without rounding.
TEST(ModelRecords, DefaultModelIsWhatNewStartsFrom)
{
    const PropertyParams model;
    EXPECT_EQ(model.Title, "Model Design");
    EXPECT_EQ(model.XLabel, "X-Axis (m)");
    EXPECT_EQ(model.YLabel, "Y-Axis (m)");
    EXPECT_EQ(model.Symmetry, 0);
    EXPECT_EQ(model.SymX, 0.0f);
    EXPECT_EQ(model.SymY, 0.0f);
    EXPECT_EQ(model.Poisson, 0.25f);
    EXPECT_EQ(model.Young, 4e10f);
    EXPECT_EQ(model.Gic, 50.0f);
    EXPECT_EQ(model.Giic, 1000.0f);
    EXPECT_EQ(model.rphi, 30.0f);
    EXPECT_EQ(model.rcoh, 2e9f);
    EXPECT_EQ(model.sigt, 1e9f);
    // The default window is four zeros, which counts as having no window.
    EXPECT_FALSE(model.hasIWindow());
    // An ASSERT, because the next lines index into the list and must not run on an empty one.
    ASSERT_EQ(model.Fractures.size(), 1u);
    EXPECT_EQ(model.Fractures[0].kn, 1e13f);
    EXPECT_EQ(model.Fractures[0].ks, 1e13f);
    EXPECT_EQ(model.Fractures[0].coh, 0.0f);
    EXPECT_EQ(model.Fractures[0].phi, 30.0f);
    EXPECT_EQ(model.xll, -4.0f);
    EXPECT_EQ(model.yll, -4.0f);
    EXPECT_EQ(model.xur, 4.0f);
    EXPECT_EQ(model.yur, 4.0f);
    EXPECT_EQ(model.numx, 30);
    EXPECT_EQ(model.numy, 30);
    EXPECT_EQ(model.sxx, -1.5e7f);
    EXPECT_EQ(model.syy, -7.5e7f);
    EXPECT_EQ(model.sxy, 0.0f);
    EXPECT_EQ(model.Cycles, 1000);
    EXPECT_TRUE(model.Objects.empty());
}

TEST(ModelRecords, FreshObjectHasTheFileReadInitialValues)
{
    const ModelInfo object = makeFreshObject();
    EXPECT_EQ(object.X1, 0.0f);
    EXPECT_EQ(object.Y1, 0.0f);
    EXPECT_EQ(object.X2, 0.0f);
    EXPECT_EQ(object.Y2, 0.0f);
    EXPECT_EQ(object.Ang1, 0.0f);
    EXPECT_EQ(object.Ang2, 0.0f);
    EXPECT_EQ(object.Colour, 255u);
    // A fresh object is unselected and has no elements, where makeDrawnObject gives 1 and 10.
    EXPECT_EQ(object.Selected, 0);
    EXPECT_EQ(object.nume, 0);
    EXPECT_EQ(object.bvs, 0.0f);
    EXPECT_EQ(object.bvn, 0.0f);
    EXPECT_EQ(object.mat, 1);
    EXPECT_EQ(object.kode, 1);
}

TEST(ModelRecords, DrawnObjectsAreSelectedAndColouredByKind)
{
    struct Case {
        ModelKind kind;
        std::uint32_t colour;
        float ang1;
        float ang2;
    };
    // Of these four kinds only the arcs start with angles other than zero. The fracture colour
    // 0xFF0000 is 16711680 in decimal, the number the JSON text shows.
    const Case cases[] = {
        {ModelKind::Fracture, 0xFF0000, 0, 0},
        {ModelKind::Edge, 0x008000, 0, 0},
        {ModelKind::ArcHole, 255, 90, 180},
        {ModelKind::ArcDisc, 255, 90, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        const ModelInfo object = makeDrawnObject(c.kind);
        EXPECT_EQ(object.Kind, static_cast<std::uint8_t>(c.kind));
        EXPECT_EQ(object.Selected, 1);
        EXPECT_EQ(object.nume, 10);
        EXPECT_EQ(object.Colour, c.colour);
        EXPECT_EQ(object.Ang1, c.ang1);
        EXPECT_EQ(object.Ang2, c.ang2);
        EXPECT_EQ(object.mat, 1);
        EXPECT_EQ(object.kode, 1);
    }
}

TEST(ModelRecords, KindAndBoundaryTexts)
{
    struct Case {
        int code;
        const char* shape;
        const char* property;
    };
    // Edge and fracture share the shape text "Line", so only the property text tells them apart.
    // Codes outside 0 to 5, negative ones included, get the fallback texts, which are compared
    // letter for letter.
    const Case kinds[] = {
        {0, "Circle", "Hole"},
        {1, "Arc - Disc", "Pie Disk"},
        {2, "Arc - Hole", "Arc Hole"},
        {3, "Rectangle", "Boundary"},
        {4, "Line", "Edge"},
        {5, "Line", "Fracture"},
        {6, "Unknown Model Type", "Unknow Model Property"},
        {255, "Unknown Model Type", "Unknow Model Property"},
        {-1, "Unknown Model Type", "Unknow Model Property"},
    };
    for (const Case& c : kinds) {
        EXPECT_STREQ(kindShapeString(c.code), c.shape) << c.code;
        EXPECT_STREQ(kindPropertyString(c.code), c.property) << c.code;
    }

    EXPECT_STREQ(boundaryConditionText(1), "Shear & Normal Stresses");
    EXPECT_STREQ(boundaryConditionText(2), "Shear Displacement & Normal Stress");
    EXPECT_STREQ(boundaryConditionText(3), "Shear Stress & Normal Displacement");
    EXPECT_STREQ(boundaryConditionText(4), "Shear & Normal Displacements");
    // Codes outside 1 to 4 must give an empty text and not a null pointer; EXPECT_STREQ tells the
    // two apart.
    EXPECT_STREQ(boundaryConditionText(0), "");
    EXPECT_STREQ(boundaryConditionText(5), "");
}

TEST(ModelRecords, ArcGeometryUsesTheSmallerSideOfTheBox)
{
    ModelInfo arc = makeFreshObject();
    arc.X1 = -1; // 4 m wide, 6 m high
    arc.Y1 = 3;
    arc.X2 = 3;
    arc.Y2 = -3;
    // The centre is the middle of the box, (-1 + 3) / 2 = 1 and (3 - 3) / 2 = 0, while the
    // diameter is the smaller of 4 and 6.
    EXPECT_EQ(arc.centreX(), 1.0f);
    EXPECT_EQ(arc.centreY(), 0.0f);
    EXPECT_EQ(arc.diameter(), 4.0f);
    EXPECT_EQ(arc.radius(), 2.0f);

    // A box stored the other way round still has a positive size.
    std::swap(arc.X1, arc.X2);
    std::swap(arc.Y1, arc.Y2);
    // X2 - X1 is now -4, so the size has to come from absolute differences.
    EXPECT_EQ(arc.diameter(), 4.0f);

    // The arguments are the centre and the radius: 1.5 -/+ 0.5 gives X from 1 to 2. Y1 becomes the
    // upper side, -2 + 0.5 = -1.5, and Y2 the lower one.
    arc.setArcBox(1.5f, -2, 0.5f);
    EXPECT_EQ(arc.X1, 1.0f);
    EXPECT_EQ(arc.Y1, -1.5f);
    EXPECT_EQ(arc.X2, 2.0f);
    EXPECT_EQ(arc.Y2, -2.5f);
    EXPECT_EQ(arc.diameter(), 1.0f);
}

TEST(ModelRecords, LineLength)
{
    ModelInfo line = makeDrawnObject(ModelKind::Edge);
    line.X1 = 1;
    line.Y1 = -1;
    line.X2 = 4;
    line.Y2 = 3;
    // The sides are 4 - 1 = 3 and 3 - (-1) = 4, so the length is the root of 9 + 16.
    EXPECT_DOUBLE_EQ(line.lineLength(), 5.0);
}

TEST(ModelRecords, InitiationWindowAbsentOnlyWhenAllValuesAreBelowTheThreshold)
{
    struct Case {
        std::array<float, 4> window;
        bool absent;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The threshold is 1e-15 on the absolute value, and a value equal to it already counts as a
    // window, as does a single value above it. A NaN is not below the threshold either, so a
    // window holding one is present and not silently dropped.
    const Case cases[] = {
        {{0, 0, 0, 0}, true},
        {{9e-16f, -9e-16f, 0, 5e-16f}, true},
        {{0, 0, 0, 1e-15f}, false},
        {{0, -1e-15f, 0, 0}, false},
        {{-1, 1, -1, 1}, false},
        {{0, 0, nan, 0}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isWindowAbsent(c.window), c.absent)
            << c.window[0] << " " << c.window[1] << " " << c.window[2] << " " << c.window[3];
    }
}

TEST(ModelRecords, ListEditsKeepOrderAndIgnoreBadPositions)
{
    PropertyParams model;
    for (int i = 1; i <= 3; ++i) {
        ModelInfo object = makeDrawnObject(ModelKind::Edge);
        // The element count serves as a label, so that each object can be recognised after the
        // list has shifted.
        object.nume = i;
        model.addObject(object);
    }
    model.removeObject(1);
    // Position 7 is past the end, so the list must stay as it is; the call before it took out the
    // second object.
    model.removeObject(7);
    ASSERT_EQ(model.Objects.size(), 2u);
    EXPECT_EQ(model.Objects[0].nume, 1);
    EXPECT_EQ(model.Objects[1].nume, 3);

    // The default model already has one fracture, so this one lands at position 1. Position 0 is
    // then replaced, while position 2 is just past the end and must be ignored rather than
    // appended.
    model.addFracture({1, 2, 3, 4});
    model.replaceFracture(0, {5, 6, 7, 8});
    model.replaceFracture(2, {9, 9, 9, 9});
    ASSERT_EQ(model.Fractures.size(), 2u);
    EXPECT_EQ(model.Fractures[0].kn, 5.0f);
    EXPECT_EQ(model.Fractures[1].kn, 1.0f);

    model.clearObjects();
    model.clearFractures();
    EXPECT_TRUE(model.Objects.empty());
    EXPECT_TRUE(model.Fractures.empty());
}
