// SPDX-License-Identifier: GPL-3.0-or-later
// The design window's dialogs without their widgets: what the edits show and what OK stores.
#include "DesignFixture.h"
#include "designer/DesignDialogRules.h"

#include <gtest/gtest.h>

using namespace k2d;
using namespace k2d::designer;

namespace {

// Drives the dialogs as plain functions: a model is turned into edit texts, the texts are altered
// as a user would type them, and the reading is checked against the model. The setup dialog takes
// three calls, texts, reading and applySetup, so a refused reading reaches the model only if the
// caller applies it. The object, edge and fracture dialogs read and store in one call and return
// an error text or nothing, so ASSERT_FALSE on them means that OK succeeded. The model built here
// has values with too many decimals and captions with blanks around them, which an unedited OK
// must tidy.
model::PropertyParams oddModel()
{
    model::PropertyParams m;
    m.xll = -4.123456f;
    m.xur = 4.000051f;
    m.sxx = 0.00001f;
    m.syy = -2.5e7f;
    m.Title = "  Tunnel  ";
    m.XLabel = " East ";
    m.YLabel = "North  ";
    m.IWindow = {1.23456f, 2, -1, 1};
    m.rphi = 33.33333f;
    return m;
}

} // namespace

// The setup texts carry four decimals, so pressing OK alone may alter a model: -4.123456 is shown
// as -4.1235 and stored like that, and 0.00001 becomes 0. Large values such as -2.5e7 must survive
// the same trip.
TEST(ModelSetupRules, OkWithoutChangesRoundsToFourDecimalsAndTrimsCaptions)
{
    model::PropertyParams m = oddModel();
    plot::DATAPARAS view = k2d::testing::designView(m);
    const SetupTexts texts = setupDialogTexts(m, view);
    EXPECT_EQ(texts.xMin, "-4.1235");
    EXPECT_EQ(texts.gridX, 30);
    const SetupReadBack back = readSetupDialog(texts);
    ASSERT_TRUE(back.ok) << back.error;
    applySetup(back.values, m, view);
    EXPECT_FLOAT_EQ(m.xll, -4.1235f);
    EXPECT_FLOAT_EQ(m.xur, 4.0001f);
    // The view holds its own copies of the range, captions and grid, so applySetup has to update
    // both. Setting only the model would leave the window drawn with the old range.
    EXPECT_FLOAT_EQ(view.FullXMin, -4.1235f);
    EXPECT_FLOAT_EQ(view.XMin, -4.1235f);
    // Compared exactly, not with a float tolerance, because the rounded text has to give a true
    // zero.
    EXPECT_EQ(m.sxx, 0.0f);
    EXPECT_FLOAT_EQ(m.syy, -2.5e7f);
    EXPECT_FLOAT_EQ(m.IWindow[0], 1.2346f);
    EXPECT_FLOAT_EQ(m.rphi, 33.3333f);
    EXPECT_EQ(m.Title, "Tunnel");
    EXPECT_EQ(view.Title, "Tunnel");
    EXPECT_EQ(m.XLabel, "East");
    EXPECT_EQ(view.TopXLabel, "East");
    EXPECT_EQ(m.YLabel, "North");
    EXPECT_EQ(view.RightYLabel, "North");
    EXPECT_EQ(m.numx, 30);
    EXPECT_EQ(view.LastNodeX, 30);
    EXPECT_EQ(m.Young, model::PropertyParams{}.Young); // "4.0E+10" reads back exactly
}

TEST(ModelSetupRules, EditedValuesAndFailures)
{
    // One edit of the setup texts and its expected outcome. The check pointer may be null only
    // where ok is false, since the loop leaves such a case before calling it.
    struct Case {
        const char* name;
        void (*edit)(SetupTexts&);
        bool ok;
        void (*check)(const model::PropertyParams&);
    };
    // Blank text is judged by field: stresses, tensile-style extras and the window accept it as 0,
    // while a range limit and the cycle count refuse it. The "empty range" case also sets valid
    // cycles, so the range alone causes its failure. 1e40 is a well-formed number but exceeds the
    // largest float, about 3.4e38, and so is refused as well.
    const Case cases[] = {
        {"SymX cleared, SymY 2", [](SetupTexts& t) { t.symX = ""; t.symY = "2"; t.symmetry = 4; }, true,
         [](const model::PropertyParams& m) {
             EXPECT_EQ(m.SymX, 0);
             EXPECT_EQ(m.SymY, 2);
             EXPECT_EQ(m.Symmetry, 4);
         }},
        {"properties page is kept",
         [](SetupTexts& t) { t.young = "2.5E+09"; t.poisson = "0.3"; t.gic = "12"; t.giic = "34"; }, true,
         [](const model::PropertyParams& m) {
             EXPECT_FLOAT_EQ(m.Young, 2.5e9f);
             EXPECT_FLOAT_EQ(m.Poisson, 0.3f);
             EXPECT_EQ(m.Gic, 12);
             EXPECT_EQ(m.Giic, 34);
         }},
        {"empty stresses and window read 0",
         [](SetupTexts& t) { t.sxx = " "; t.window = {"", "", "", ""}; t.sigt = ""; }, true,
         [](const model::PropertyParams& m) {
             EXPECT_EQ(m.sxx, 0);
             EXPECT_FALSE(m.hasIWindow());
             EXPECT_EQ(m.sigt, 0);
         }},
        {"empty range", [](SetupTexts& t) { t.xMax = ""; t.cycles = "5"; }, false, nullptr},
        {"lone minus", [](SetupTexts& t) { t.sxy = "-"; }, false, nullptr},
        {"empty cycles", [](SetupTexts& t) { t.cycles = ""; }, false, nullptr},
        {"beyond float", [](SetupTexts& t) { t.rcoh = "1e40"; }, false, nullptr},
    };
    // Model, view and texts are built afresh for each case, so no edit carries over into the next
    // one.
    for (const Case& c : cases) {
        model::PropertyParams m;
        plot::DATAPARAS view = k2d::testing::designView(m);
        const model::PropertyParams before = m;
        SetupTexts texts = setupDialogTexts(m, view);
        c.edit(texts);
        const SetupReadBack back = readSetupDialog(texts);
        EXPECT_EQ(back.ok, c.ok) << c.name;
        if (!back.ok) {
            EXPECT_NE(back.error.find("is not a valid"), std::string::npos) << c.name;
            // Nothing is stored: the dialog stays open with the error.
            EXPECT_EQ(m.Cycles, before.Cycles);
            // Skips applySetup, whose values would come from a refused reading, and the check,
            // which is null for these cases.
            continue;
        }
        applySetup(back.values, m, view);
        c.check(m);
    }
}

TEST(ModelSetupRules, GridUpDownAndSymmetryEdits)
{
    struct Grid {
        const char* text;
        int last;
        int want;
    };
    // The edit's text wins only when it is a number from 1 to 100; otherwise the position falls
    // back to the last one. So "100" gives 100, but "101" after 40 gives 40, and "0" or an empty
    // text after 5 gives 5.
    for (const Grid& g : {Grid{"40", 30, 40}, Grid{"100", 30, 100}, Grid{"101", 40, 40}, Grid{"250", 7, 7},
                          Grid{"0", 5, 5}, Grid{"", 5, 5}, Grid{"1", 5, 1}})
        EXPECT_EQ(gridPositionAfterEdit(g.text, g.last), g.want) << g.text;

    // The second argument is the state before the change. Codes 0, 1, 2 and 4 are expected to fix
    // the state, while code 3 hands back what it was given, so its result depends on the code
    // chosen before it.
    const SymmetryEditStates off{false, false};
    EXPECT_EQ(symmetryEditStates(0, {true, true}), off);
    EXPECT_EQ(symmetryEditStates(1, off), (SymmetryEditStates{true, false}));
    EXPECT_EQ(symmetryEditStates(2, off), (SymmetryEditStates{false, true}));
    EXPECT_EQ(symmetryEditStates(3, off), off); // after "No sysmmetry" both stay disabled
    EXPECT_EQ(symmetryEditStates(3, (SymmetryEditStates{true, false})), (SymmetryEditStates{true, false}));
    EXPECT_EQ(symmetryEditStates(4, off), (SymmetryEditStates{true, true}));
}

TEST(ObjectPropertyRules, FillAndOkByKind)
{
    model::ModelInfo disc = model::makeDrawnObject(model::ModelKind::ArcDisc);
    // Centre (1, 2) and radius 0.5, so the texts below can be checked as whole short numbers.
    disc.setArcBox(1, 2, 0.5f);
    disc.Ang1 = 90;
    disc.Ang2 = 180;
    ObjectPropertyTexts t = objectPropertyTexts(disc);
    EXPECT_EQ(t.cenxLabel, "Centre_x:");
    EXPECT_EQ(t.cenx, "1");
    EXPECT_EQ(t.ceny, "2");
    EXPECT_EQ(t.strAngle, "180"); // a disc's start angle is Ang2
    EXPECT_EQ(t.rad, "0.5");
    EXPECT_EQ(t.angleUnit, "(degree)");
    EXPECT_EQ(t.defineCaption, "Define boundary conditions");

    // A new radius keeps the centre and the angles.
    ASSERT_FALSE(readObjectProperty({t.cenx, t.ceny, t.strAngle, t.endAngle, "-2", "25"}, disc));
    // The texts go in as centre, start angle, end angle, radius and element count. The radius was
    // typed as "-2" and is stored as 2: the sign is dropped rather than refused.
    EXPECT_FLOAT_EQ(disc.centreX(), 1);
    EXPECT_FLOAT_EQ(disc.centreY(), 2);
    EXPECT_FLOAT_EQ(disc.radius(), 2);
    EXPECT_EQ(disc.Ang1, 90);
    EXPECT_EQ(disc.Ang2, 180);
    EXPECT_EQ(disc.nume, 25);

    model::ModelInfo fracture = model::makeDrawnObject(model::ModelKind::Fracture);
    // A 3-4-5 triangle, so the length shown is exactly 5. For a line that edit is a result of the
    // end points and is disabled.
    fracture.X1 = 0, fracture.Y1 = 0, fracture.X2 = 3, fracture.Y2 = 4;
    t = objectPropertyTexts(fracture);
    EXPECT_EQ(t.strAngleLabel, "end_x:");
    EXPECT_EQ(t.radLabel, "Line Length:");
    EXPECT_EQ(t.rad, "5");
    EXPECT_FALSE(t.radEnabled);
    EXPECT_EQ(t.defineCaption, "Define fracture properties");
    ASSERT_FALSE(readObjectProperty({"1", "1", "2", "2", "whatever", "8"}, fracture)); // length not read
    EXPECT_EQ(fracture.X2, 2);

    const model::ModelInfo before = fracture;
    // Only the second text is bad, and the count "9" after it is valid. The unchanged count shows
    // that a failure in one field keeps the others from being stored too.
    const std::optional<std::string> error = readObjectProperty({"1", "x", "2", "2", "", "9"}, fracture);
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, "Start_y: 'x' is not a valid floating point value");
    EXPECT_EQ(fracture.nume, before.nume); // nothing stored

    // Centre and radius each within range, but the arc's box beyond it: refused, nothing stored.
    const model::ModelInfo discBefore = disc;
    // 3E38 fits in a float, but centre plus radius is 6E38, above the limit of about 3.4E38.
    // Checking the fields one by one would miss this, so the box has to be tested as a whole
    // before it is stored.
    const std::optional<std::string> beyond = readObjectProperty({"3E38", "0", "90", "180", "3E38", "10"}, disc);
    ASSERT_TRUE(beyond);
    EXPECT_NE(beyond->find("beyond the largest coordinate"), std::string::npos) << *beyond;
    EXPECT_EQ(disc.X2, discBefore.X2);
    EXPECT_EQ(disc.nume, discBefore.nume);
}

TEST(BoundaryDialogRules, LabelsArcFormAndCodesOutOfRange)
{
    model::ModelInfo edge = model::makeDrawnObject(model::ModelKind::Edge);
    // Codes count from 1 and combo entries from 0, so code 3 is shown as index 2, and OK with
    // index 1 further down stores code 2.
    edge.kode = 3;
    edge.bvs = 1.234567f;
    EdgeTexts t = edgeDialogTexts(edge);
    EXPECT_EQ(t.caption, "Edge Boundary Dialog box");
    EXPECT_TRUE(t.comboEnabled);
    EXPECT_EQ(t.comboIndex, 2);
    ASSERT_TRUE(t.labels);
    EXPECT_EQ(t.labels->normal, "Normal Displacement (m):");
    EXPECT_EQ(t.bvs, "1.2346");
    // The shear text comes first and the normal text second, so "-6" ends up in bvn.
    ASSERT_FALSE(readEdgeDialog("5", "-6", 1, edge));
    EXPECT_EQ(edge.kode, 2);
    EXPECT_EQ(edge.bvn, -6);

    model::ModelInfo hole = model::makeDrawnObject(model::ModelKind::ArcHole);
    t = edgeDialogTexts(hole);
    EXPECT_EQ(t.groupCaption, " Arc Boundary Condition ");
    EXPECT_EQ(t.caption, " Arc Boundary Dialog ");
    EXPECT_FALSE(t.comboEnabled);

    // A code the dialog has no labels for. The edits stay empty and the combo shows index 3, and
    // because empty edits are refused, pressing OK cannot replace the 9 with the code of the entry
    // shown.
    edge.kode = 9;
    edge.bvs = 7;
    t = edgeDialogTexts(edge);
    EXPECT_FALSE(t.labels);
    EXPECT_EQ(t.bvs, "");
    EXPECT_EQ(t.comboIndex, 3);
    EXPECT_TRUE(readEdgeDialog(t.bvs, t.bvn, 0, edge)); // the empty edits do not convert
    EXPECT_EQ(edge.kode, 9);
    EXPECT_EQ(edge.bvs, 7);
}

TEST(FractureDialogRules, SteppingShowsSetsAndOkStoresWhatIsShown)
{
    // The first initialiser is kn and the last is phi. FractureTexts has another order, with the
    // friction angle as its third text, so the two lists must not be copied across by position.
    std::vector<model::FractureProperty> sets{{1e13f, 2e13f, 0, 30}, {5e9f, 6e9f, 1e5f, 25}};
    // Set numbers count from 1 and are held within the existing sets: 0 becomes 1, and 9 of 2
    // becomes 2.
    EXPECT_EQ(fractureShownIndex(0, 2), 1);
    EXPECT_EQ(fractureShownIndex(9, 2), 2);
    FractureTexts t = fractureTexts(sets[0]);
    EXPECT_EQ(t.ns, "1e+13");
    EXPECT_EQ(t.friction, "30");

    struct Step {
        const char* text;
        std::optional<int> show;
    };
    // With two sets, "3" is the place for a new material and has no values to show, so nothing is
    // returned and the edits stay as they are. A blank text behaves alike, while "0" is raised to
    // 1.
    for (const Step& s : {Step{"", std::nullopt}, Step{"  ", std::nullopt}, Step{"3", std::nullopt},
                          Step{"2", 2}, Step{"1", 1}, Step{"0", 1}})
        EXPECT_EQ(fractureSetToShow(s.text, sets.size()), s.show) << s.text;

    // Set 1 edited, then set 2 shown: OK stores what set 2's edits show, set 1 keeps its values.
    t.friction = "40";
    t = fractureTexts(sets[1]);
    int mat = 1;
    // The number passed is the set on display, counted from 1. On success it also becomes the
    // object's material, which is why mat moves from 1 to 2.
    ASSERT_FALSE(readFractureDialog(t, 2, sets, mat));
    EXPECT_EQ(mat, 2);
    EXPECT_EQ(sets[0].phi, 30);
    EXPECT_EQ(sets[1].phi, 25);

    // Stepping to n + 1 keeps the shown values; OK appends them as a new material.
    ASSERT_FALSE(fractureSetToShow("3", sets.size()));
    t.cohesion = "7";
    ASSERT_FALSE(readFractureDialog(t, 3, sets, mat));
    // Has to stop the test on failure, since the lines after it index the third set.
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(mat, 3);
    EXPECT_EQ(sets[2].coh, 7);
    EXPECT_EQ(sets[2].kn, 5e9f);

    // One text that does not convert refuses the whole dialog: the material stays 3 although set 1
    // was named, and that set keeps its stiffness.
    t.ns = "";
    EXPECT_TRUE(readFractureDialog(t, 1, sets, mat));
    EXPECT_EQ(mat, 3);
    EXPECT_EQ(sets[0].kn, 1e13f);
}

TEST(SaveAsRules, ExtensionsOfTheChosenNameAndOfATypeChange)
{
    struct Case {
        const char* chosen;
        int filter;
        const char* path;
    };
    // A name without an extension gets .dat under both filters, and one that has an extension
    // keeps it. The dot in "/m/a.b/name" belongs to the folder and must not be taken for an
    // extension.
    for (const Case& c : {Case{"/m/plain", 1, "/m/plain.dat"}, Case{"/m/plain", 2, "/m/plain.dat"},
                          Case{"/m/other.txt", 2, "/m/other.txt"}, Case{"/m/a.b/name", 1, "/m/a.b/name.dat"}})
        EXPECT_EQ(modelSavePath(c.chosen, c.filter), c.path) << c.chosen;
    // A type change proposes a bare file name without its folder, or nothing when there is nothing
    // to change. Type 1 turns model.txt into model.dat; an empty name gets no proposal, so it
    // never becomes a lone ".dat".
    EXPECT_EQ(saveTypeChangedName(1, "/m/model.txt"), std::optional<std::string>("model.dat"));
    EXPECT_EQ(saveTypeChangedName(1, "model"), std::optional<std::string>("model.dat"));
    EXPECT_EQ(saveTypeChangedName(2, "model.dat"), std::nullopt);
    EXPECT_EQ(saveTypeChangedName(1, ""), std::nullopt);
}

// Values a model cannot mean are refused in the dialog, each message naming the page and the field.
TEST(ModelSetupRules, RefusesReversedRangesAbsurdCountsAndNamesTheField)
{
    // The error is compared as a whole text, and control is the name of the edit at fault, so
    // renaming an edit or rewording a label must be matched here.
    struct Case {
        void (*edit)(SetupTexts&);
        const char* error;
        const char* control;
    };
    // Min and Max must differ: 2 to 2 is refused just like 8 to -8. An empty count is reported as
    // not being a number, whereas 0 is a number outside 1 to 32500. Window entry 1 is the X
    // maximum.
    const Case cases[] = {
        {[](SetupTexts& t) { t.xMin = "8"; t.xMax = "-8"; },
         "XY-Ranges page, X Axis(m): the Min Value (8) must be less than the Max Value (-8)", "minxnew"},
        {[](SetupTexts& t) { t.yMin = "2"; t.yMax = "2"; },
         "XY-Ranges page, Y Axis(m): the Min Value (2) must be less than the Max Value (2)", "minynew"},
        {[](SetupTexts& t) { t.cycles = "0"; }, "Calculation Cycles: 0 is out of range (1 to 32500)", "cycEdit"},
        {[](SetupTexts& t) { t.cycles = "100000"; }, "Calculation Cycles: 100000 is out of range (1 to 32500)",
         "cycEdit"},
        {[](SetupTexts& t) { t.cycles = ""; }, "Calculation Cycles: '' is not a valid integer value", "cycEdit"},
        {[](SetupTexts& t) { t.gridXText = "150"; },
         "XY-Ranges page, X Axis(m), Grid Number: 150 is out of range (1 to 100)", "internew"},
        {[](SetupTexts& t) { t.gridYText = "0"; },
         "XY-Ranges page, Y Axis(m), Grid Number: 0 is out of range (1 to 100)", "interynew"},
        {[](SetupTexts& t) { t.sxx = "-"; },
         "Properties page, Far-Field Stresses (Pa), Sxx: '-' is not a valid floating point value", "SxxEdit"},
        {[](SetupTexts& t) { t.window[1] = "abc"; },
         "Frac. Init. Window page, X Axis(m), Max Value: 'abc' is not a valid floating point value", "ixmaxnew"},
        {[](SetupTexts& t) { t.xMax = ""; },
         "XY-Ranges page, X Axis(m), Max Value: '' is not a valid floating point value", "maxxnew"},
    };
    for (const Case& c : cases) {
        model::PropertyParams m;
        const plot::DATAPARAS view = k2d::testing::designView(m);
        SetupTexts texts = setupDialogTexts(m, view);
        c.edit(texts);
        const SetupReadBack back = readSetupDialog(texts);
        EXPECT_FALSE(back.ok) << c.error;
        EXPECT_EQ(back.error, c.error);
        EXPECT_EQ(back.control, c.control) << c.error;
    }
    // The grid numbers typed in range are taken as typed.
    model::PropertyParams m;
    SetupTexts texts = setupDialogTexts(m, k2d::testing::designView(m));
    // Only the text is changed; the numeric gridX still holds 30. The value read must therefore
    // come from the text. The blank in " 1" below is ignored.
    texts.gridXText = "100";
    texts.gridYText = " 1";
    const SetupReadBack back = readSetupDialog(texts);
    ASSERT_TRUE(back.ok) << back.error;
    EXPECT_EQ(back.values.gridX, 100);
    EXPECT_EQ(back.values.gridY, 1);
}

TEST(ObjectPropertyRules, RefusesZeroOrAbsurdElementCountsAndNamesTheField)
{
    model::ModelInfo edge = model::makeDrawnObject(model::ModelKind::Edge);
    edge.X2 = 1;
    const ObjectPropertyTexts t = objectPropertyTexts(edge);
    // The limit is an argument, so a caller can allow fewer elements than the general maximum.
    struct Case {
        const char* num;
        int maxElements;
        const char* error;
    };
    // Both ends of the range are tested, and the last case shows that the message quotes the limit
    // passed in, 50, rather than the general 16000.
    for (const Case& c : {Case{"0", kMaxObjectElements, "No. of element: 0 is out of range (1 to 16000 elements)"},
                          Case{"2000000000", kMaxObjectElements,
                               "No. of element: 2000000000 is out of range (1 to 16000 elements)"},
                          Case{"60", 50, "No. of element: 60 is out of range (1 to 50 elements)"}}) {
        // Each case works on a copy, so a count stored by mistake would show up against the
        // untouched edge.
        model::ModelInfo copy = edge;
        const std::optional<std::string> error =
            readObjectProperty({t.cenx, t.ceny, t.strAngle, t.endAngle, t.rad, c.num}, copy, c.maxElements);
        ASSERT_TRUE(error) << c.num;
        EXPECT_EQ(*error, c.error);
        EXPECT_EQ(copy.nume, edge.nume);
    }
    model::ModelInfo copy = edge;
    // Without a limit argument the general maximum applies, and the maximum itself is still
    // accepted.
    EXPECT_FALSE(readObjectProperty({t.cenx, t.ceny, t.strAngle, t.endAngle, t.rad, "16000"}, copy));
    EXPECT_EQ(copy.nume, 16000);

    // The inner dialogs name their fields too.
    EXPECT_EQ(readEdgeDialog("a", "1", 0, copy), std::optional<std::string>("Shear Stress (Pa): 'a' is not a valid floating point value"));
    EXPECT_EQ(readEdgeDialog("0", "-", 3, copy),
              std::optional<std::string>("Normal Displacement (m): '-' is not a valid floating point value"));
    std::vector<model::FractureProperty> sets{model::FractureProperty{}};
    int mat = 1;
    EXPECT_EQ(readFractureDialog({"1e13", "1e13", "x", "0"}, 1, sets, mat),
              std::optional<std::string>("Friction angle: 'x' is not a valid floating point value"));
}
