// SPDX-License-Identifier: GPL-3.0-or-later
// DXF drawings in and out: the entities the import takes, layer kinds, units, scale and offset, the
// warning for a drawing far from the origin, what is skipped, refused input, and the round trip.
#include "ModelTestSupport.h"

#include "model/DxfExport.h"
#include "model/DxfImport.h"
#include "model/ModelFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace k2d::model;
using namespace k2d::model::testing;

namespace {

// Checks that DXF text turns into model objects and back, or is refused with a reason. Small
// builders make drawings as text. That text goes through readDxfText, which yields a drawing or an
// error, and then through importDxf, which yields objects, counts, warnings and a summary. The two
// stages fail separately, so a test first makes sure that the read succeeded before it judges the
// import. Expected objects are compared by position, so the order of import is part of what is
// tested. Scale, offset, element length and layer kinds are passed through DxfImportOptions.
const std::string kFixture = K2D_TEST_DATA_DIR "/dxf/entities.dxf";

// A drawing of the given entity groups ("0\nLINE\n8\nA\n...") in a bare ENTITIES section.
std::string drawing(const std::string& entities)
{
    // The entity text must end with a line end, or the closing group code would run into its last
    // value. There is no HEADER and so no unit: the tests then expect one drawing unit to count as
    // one metre.
    return "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

std::string line(const std::string& layer, double x1, double y1, double x2, double y2)
{
    // Group 8 is the layer, 10 and 20 the start, 11 and 21 the end. std::to_string writes six
    // decimals and no exponent, so 1e39 comes out as a long row of digits and anything finer than
    // 1e-6 is lost.
    return "0\nLINE\n8\n" + layer + "\n10\n" + std::to_string(x1) + "\n20\n" + std::to_string(y1) + "\n11\n" +
           std::to_string(x2) + "\n21\n" + std::to_string(y2) + "\n";
}

DxfImportResult importText(const std::string& text, const DxfImportOptions& options = {})
{
    // A failed read is recorded with EXPECT because ASSERT cannot be used in a function that
    // returns a value. The import still runs, so a caller may report a second failure after this
    // one.
    const DxfReadResult read = readDxfText(text);
    EXPECT_TRUE(read.ok) << read.error;
    return importDxf(read.drawing, options);
}

struct Expected {
    ModelKind kind;
    // For edges and fractures these are the two end points; for arcs they are the left, top, right
    // and bottom of the circle's box, with the angles in degrees.
    float x1, y1, x2, y2, ang1, ang2;
    int nume;
};

void expectObject(const ModelInfo& object, const Expected& e, int index)
{
    SCOPED_TRACE("object " + std::to_string(index));
    EXPECT_EQ(object.Kind, std::uint8_t(e.kind));
    EXPECT_NEAR(object.X1, e.x1, 1e-5);
    EXPECT_NEAR(object.Y1, e.y1, 1e-5);
    EXPECT_NEAR(object.X2, e.x2, 1e-5);
    EXPECT_NEAR(object.Y2, e.y2, 1e-5);
    // Only arcs have their angles compared; the zeros in the rows for straight lines are fillers.
    if (isArcKind(object.Kind)) {
        EXPECT_NEAR(object.Ang1, e.ang1, 1e-4);
        EXPECT_NEAR(object.Ang2, e.ang2, 1e-4);
    }
    EXPECT_EQ(object.nume, e.nume);
}

} // namespace

// Runs the fixture through the import and compares the result with a table in file order, followed
// by the ellipse, whose number of chords is left open.
TEST(ModelDxf, EveryEntityTypeOfTheFixtureBecomesItsObjects)
{
    const DxfReadResult read = readDxfFile(kFixture);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.drawing.unitName, "mm");
    DxfImportOptions options;
    // This fixes the element counts in the table, which are the length over 0.1 rounded up: a half
    // turn of radius 0.2 is 0.628 long and gives 7, one of radius 0.5 is 1.571 long and gives 16,
    // and the quarter of radius 0.05 gives 1.
    options.elementLength = 0.1;
    const DxfImportResult result = importDxf(read.drawing, options);
    ASSERT_TRUE(result.ok) << result.error;

    // Millimetres in the file; boxes of arcs are left, top, right, bottom.
    const std::vector<Expected> expected = {
        {ModelKind::Edge, 0, 0, 1, 0, 0, 0, 10},                        // LINE on WALL
        {ModelKind::ArcHole, 0.3f, 0.7f, 0.7f, 0.3f, 0, 180, 7},        // ARC on TUNNEL
        {ModelKind::ArcHole, 1.9f, 0.1f, 2.1f, -0.1f, 0, 360, 7},       // CIRCLE on TUNNEL
        {ModelKind::ArcDisc, 0, 1.5f, 1, 0.5f, 180, 360, 16},           // bulge 1: a half turn counter-clockwise
        {ModelKind::Edge, 1, 1, 1, 2, 0, 0, 10},                        // the straight segment after it
        {ModelKind::ArcDisc, 0, -0.5f, 1, -1.5f, 0, 180, 16},           // bulge -1: clockwise, over the chord
        {ModelKind::Fracture, 3, 0, 3, 1, 0, 0, 10},                    // POLYLINE on FAULT
        {ModelKind::Fracture, 3, 1, 4, 1, 0, 0, 10},
        {ModelKind::ArcHole, -0.15f, 0.05f, -0.05f, -0.05f, 90, 180, 1}, // ARC with extrusion -z, mirrored
    };
    // Strictly more, because the chords of the ellipse follow the listed objects. It is an ASSERT
    // since the loops below index up to and past the table's size.
    ASSERT_GT(result.objects.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        expectObject(result.objects[i], expected[i], int(i));

    // The ellipse (centre (0, -3), semi-axes 1 and 0.5) is cut into edges within the tolerance.
    ASSERT_DOUBLE_EQ(result.tolerance, 0.01);
    const std::size_t chords = result.objects.size() - expected.size();
    EXPECT_GE(chords, 16u);
    for (std::size_t i = expected.size(); i < result.objects.size(); ++i) {
        const ModelInfo& chord = result.objects[i];
        EXPECT_EQ(chord.Kind, std::uint8_t(ModelKind::Edge));
        // Shifting by the centre and dividing by the semi-axes maps the ellipse to the unit
        // circle: the point (0, -2.5) becomes (0, 1), for example.
        const double u = chord.X1, v = (chord.Y1 + 3) / 0.5;
        EXPECT_NEAR(u * u + v * v, 1, 1e-5) << "chord ends lie on the ellipse";
        const double mx = (chord.X1 + chord.X2) / 2, my = (chord.Y1 + chord.Y2) / 2 + 3;
        // The middle of a chord is where it lies deepest inside the curve. The depth is measured
        // on the unit circle; as the longer semi-axis is 1, the real distance to the ellipse is no
        // greater, so the check is on the strict side.
        EXPECT_LT(1 - std::hypot(mx, my / 0.5), result.tolerance) << "chord " << i;
    }
    const ModelInfo& last = result.objects.back();
    EXPECT_NEAR(last.X2, result.objects[expected.size()].X1, 1e-6) << "the ellipse closes";

    // The counts are of objects made, not of entities read: one ellipse counts once for each of
    // its chords.
    EXPECT_EQ(result.imported.at({"LWPOLYLINE", "WALL"}), 3);
    EXPECT_EQ(result.imported.at({"POLYLINE", "FAULT"}), 2);
    EXPECT_EQ(result.imported.at({"ELLIPSE", "WALL"}), int(chords));
    EXPECT_FALSE(result.farFromOrigin);
    // The order matters here, and layers that gave no object, such as NOTES, are listed too.
    EXPECT_EQ(read.drawing.layers, (std::vector<std::string>{"0", "WALL", "TUNNEL", "FAULT", "NOTES"}));
}

TEST(ModelDxf, SkippedEntitiesAreListedByTypeLayerAndReason)
{
    const DxfReadResult read = readDxfFile(kFixture);
    ASSERT_TRUE(read.ok) << read.error;
    const DxfImportResult result = importDxf(read.drawing, {});
    ASSERT_TRUE(result.ok) << result.error;
    // The key joins entity type, layer and reason, so the same type skipped for two reasons would
    // give two entries. The LINE is of a supported type and is left out only for lying in paper
    // space.
    const std::map<DxfSkipKey, int> expected = {
        {{"INSERT", "WALL", "a block reference: explode blocks first"}, 1},
        {{"LINE", "NOTES", "in paper space"}, 1},
        {{"SPLINE", "WALL", "splines are not imported: convert them to polylines first"}, 1},
        {{"TEXT", "NOTES", "not a line or curve"}, 1},
    };
    // Comparing whole maps also catches an entity skipped without being expected, and a change in
    // the wording of a reason.
    EXPECT_EQ(result.skipped, expected);
    for (const char* text : {"skipped SPLINE on WALL: 1 (splines are not imported", "skipped TEXT on NOTES: 1",
                             "LINE on WALL (edge): 1 object", "POLYLINE on FAULT (fracture): 2 objects",
                             "units mm", "4 entities skipped"})
        EXPECT_NE(result.summary.find(text), std::string::npos) << text << "\n" << result.summary;
}

TEST(ModelDxf, LayerKindsFromTheCallerAndFromLayerNames)
{
    const struct {
        const char* layer;
        // With nullopt the layer's name decides the kind; a given kind wins over the name, as the
        // rows with Faults as edges and Boundary as fractures show.
        std::optional<DxfLayerKind> given;
        ModelKind lineKind; // what a LINE on the layer becomes; Circle: nothing
    } cases[] = {
        {"Boundary", std::nullopt, ModelKind::Edge},
        {"Faults", std::nullopt, ModelKind::Fracture},
        {"JOINTS-SET1", std::nullopt, ModelKind::Fracture},
        {"tunnel_outline", std::nullopt, ModelKind::Edge}, // a hole layer: its lines are edges
        {"Dimensions", std::nullopt, ModelKind::Circle},
        {"Faults", DxfLayerKind::Edge, ModelKind::Edge},
        {"Boundary", DxfLayerKind::Fracture, ModelKind::Fracture},
        {"Boundary", DxfLayerKind::Ignore, ModelKind::Circle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layer);
        DxfImportOptions options;
        // Without a given kind the layer must stay out of the map, since an entry would override
        // the rule by name that the row is testing.
        if (c.given)
            options.layerKinds[c.layer] = *c.given;
        // The second line keeps the drawing importable when the first layer is ignored; with
        // nothing left to import, importDxf would refuse the drawing and the row could not tell
        // the two cases apart.
        const std::string text = drawing(line(c.layer, 0, 0, 1, 0) + line("keep", 0, 1, 1, 1));
        const DxfImportResult result = importText(text, options);
        ASSERT_TRUE(result.ok) << result.error;
        if (c.lineKind == ModelKind::Circle) {
            ASSERT_EQ(result.objects.size(), 1u);
        } else {
            ASSERT_EQ(result.objects.size(), 2u);
            EXPECT_EQ(result.objects[0].Kind, std::uint8_t(c.lineKind));
        }
    }
    // An arc becomes a hole on a hole layer and a disc on an edge layer.
    const std::string arc = "0\nARC\n8\nTunnel\n10\n0\n20\n0\n40\n1\n50\n0\n51\n90\n";
    // The layer kind turns the same ARC into different objects. at(0) throws on an empty result,
    // which fails the test instead of reading past the end.
    EXPECT_EQ(importText(drawing(arc)).objects.at(0).Kind, std::uint8_t(ModelKind::ArcHole));
    DxfImportOptions asEdge;
    asEdge.layerKinds["Tunnel"] = DxfLayerKind::Edge;
    EXPECT_EQ(importText(drawing(arc), asEdge).objects.at(0).Kind, std::uint8_t(ModelKind::ArcDisc));
    EXPECT_EQ(dxfLayerKindFromName("Fracture"), DxfLayerKind::Fracture);
    // A word that names no layer kind gives nullopt rather than some default kind.
    EXPECT_EQ(dxfLayerKindFromName("disc"), std::nullopt);
}

// A position is the drawing coordinate times the unit in metres times the scale, plus the offset.
// In the second row x = 1 gives 1 * 1 * 2 + 10 = 12 and y = 2 gives 2 * 2 - 20 = -16, so the
// offset is in metres and is not scaled.
TEST(ModelDxf, UnitsScaleAndOffsetPlaceTheObjects)
{
    const std::string inFeet = "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n2\n0\nENDSEC\n" +
                               drawing(line("A", 1, 2, 3, 4)).substr(0);
    const struct {
        // nullopt takes the unit from the file, where $INSUNITS 2 means feet, hence 0.3048 for x =
        // 1. A given value replaces the file's unit.
        std::optional<double> unitMetres;
        double scale;
        std::array<double, 2> offset;
        float x1, y1, x2, y2;
    } cases[] = {
        {std::nullopt, 1, {0, 0}, 0.3048f, 0.6096f, 0.9144f, 1.2192f},
        {1.0, 2, {10, -20}, 12, -16, 16, -12},
        {0.001, 1000, {0.5, 0}, 1.5f, 2, 3.5f, 4},
    };
    for (const auto& c : cases) {
        DxfImportOptions options;
        options.unitMetres = c.unitMetres;
        options.scale = c.scale;
        options.offset = c.offset;
        const DxfImportResult result = importText(inFeet, options);
        ASSERT_TRUE(result.ok) << result.error;
        // The element count is taken from the object itself, so this comparison covers kind and
        // position only.
        expectObject(result.objects.at(0), {ModelKind::Edge, c.x1, c.y1, c.x2, c.y2, 0, 0, result.objects[0].nume}, 0);
    }
    DxfImportOptions zero;
    // A zero scale would put the whole drawing on one point, so the import has to refuse it.
    zero.scale = 0;
    EXPECT_FALSE(importText(inFeet, zero).ok);
}

TEST(ModelDxf, ADrawingFarFromTheOriginIsFlaggedWithARoundOffset)
{
    // Typical survey coordinates. Near 4.1 million, single precision moves in steps of 0.25 m,
    // which is why such a drawing needs an offset.
    const std::string site = drawing(line("A", 512301, 4123401, 512351, 4123451));
    const DxfReadResult read = readDxfText(site);
    ASSERT_TRUE(read.ok) << read.error;
    const DxfImportResult far = importDxf(read.drawing, {});
    ASSERT_TRUE(far.ok) << far.error;
    // Distance alone does not refuse a drawing: the import succeeds and only sets the flag and a
    // warning.
    EXPECT_TRUE(far.farFromOrigin);
    const std::array<double, 2> proposed = proposedDxfOffset(read.drawing, {});
    // The middle of the drawing is (512326, 4123426); the proposal is its negative rounded to
    // tens.
    EXPECT_EQ(proposed, (std::array<double, 2>{-512330, -4123430}));
    ASSERT_EQ(far.warnings.size(), 1u);
    EXPECT_NE(far.warnings[0].find("an offset of -512330, -4123430 m brings it near the origin"), std::string::npos)
        << far.warnings[0];
    EXPECT_NE(far.summary.find("warning: the drawing lies"), std::string::npos);

    DxfImportOptions moved;
    moved.offset = proposed;
    const DxfImportResult near = importDxf(read.drawing, moved);
    ASSERT_TRUE(near.ok) << near.error;
    EXPECT_FALSE(near.farFromOrigin);
    EXPECT_TRUE(near.warnings.empty());
    // The start, 512301 - 512330 and 4123401 - 4123430, is -29 in both directions; the end is 21
    // in both.
    expectObject(near.objects.at(0), {ModelKind::Edge, -29, -29, 21, 21, 0, 0, near.objects[0].nume}, 0);
    // A drawing already near the origin gets a zero offset, so applying the proposal leaves it
    // where it is.
    EXPECT_EQ(proposedDxfOffset(readDxfText(drawing(line("A", 1, 1, 5, 5))).drawing, {}),
              (std::array<double, 2>{0, 0}));
}

TEST(ModelDxf, RoundTripThroughADrawingKeepsTheGeometry)
{
    PropertyParams model;
    ASSERT_TRUE(readModel(K2D_TEST_DATA_DIR "/../../examples/tunnel-joints.dat", model).ok());
    ModelInfo edge = makeDrawnObject(ModelKind::Edge);
    edge.X1 = -5, edge.Y1 = -5.25f, edge.X2 = 5.125f, edge.Y2 = -5.25f;
    ModelInfo disc = makeDrawnObject(ModelKind::ArcDisc);
    disc.setArcBox(1.5f, -2, 0.75f);
    // The arc runs through angle 0, and its end is given as 420 rather than 60, so the round trip
    // also covers angles beyond 360.
    disc.Ang1 = 300, disc.Ang2 = 420;
    model.addObject(edge);
    model.addObject(disc);

    const std::string text = modelDxfText(model);
    // No layer kinds are passed, so the object kinds can survive only through what the export
    // itself writes into the drawing.
    const DxfImportResult back = importText(text);
    ASSERT_TRUE(back.ok) << back.error;
    ASSERT_EQ(back.objects.size(), model.Objects.size());
    for (std::size_t i = 0; i < model.Objects.size(); ++i) {
        const ModelInfo& a = model.Objects[i];
        const ModelInfo& b = back.objects[i];
        SCOPED_TRACE("object " + std::to_string(i));
        EXPECT_EQ(a.Kind, b.Kind);
        for (const auto& [u, v] : {std::pair{a.X1, b.X1}, {a.Y1, b.Y1}, {a.X2, b.X2}, {a.Y2, b.Y2}})
            EXPECT_NEAR(u, v, 1e-5);
        if (isArcKind(a.Kind)) {
            const double sweepA = a.Ang2 - a.Ang1, sweepB = b.Ang2 - b.Ang1;
            // Angles may come back shifted by full turns, so the original sweep is reduced to the
            // range above 0 up to 360: the disc's 420 - 300 stays 120, and a full circle, whose
            // remainder is 0, counts as 360. The imported sweep is not reduced and must already
            // lie in that range.
            EXPECT_NEAR(std::fmod(sweepA + 720, 360.0) == 0 ? 360 : std::fmod(sweepA + 720, 360.0), sweepB, 1e-3);
            EXPECT_NEAR(std::fmod(a.Ang1 + 720, 360.0), std::fmod(b.Ang1 + 720, 360.0), 1e-3);
        }
    }
    EXPECT_NE(text.find("$INSUNITS\n70\n6\n"), std::string::npos) << "metres";
    EXPECT_EQ(text.substr(text.size() - 7), "\n0\nEOF\n");
}

TEST(ModelDxf, BadDrawingsAreRefusedWithAReason)
{
    const struct {
        const char* name;
        // A std::string rather than a char pointer, because two of the samples contain a NUL byte
        // that would end a C string early.
        std::string text;
        const char* error;
    } cases[] = {
        {"empty", "", "is empty"},
        {"blank", " \n\r\n", "is empty"},
        {"binary", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + "xx", "is a binary DXF file"},
        {"NUL byte", drawing(line("A", 0, 0, 1, 1)).insert(20, 1, '\0'), "NUL bytes"},
        {"not a group code", "0\nSECTION\nXX\nENTITIES\n", "line 3: 'XX' is not a group code"},
        {"group code out of range", "0\nSECTION\n-5\nENTITIES\n", "line 3: '-5' is not a group code"},
        {"cut short in a pair", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10", "group code 10 has no value"},
        {"cut short in a section", "0\nSECTION\n2\nENTITIES\n0\nLINE\n", "has no ENDSEC"},
        {"no EOF", "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n", "ends without EOF"},
        {"no ENTITIES", "0\nSECTION\n2\nHEADER\n0\nENDSEC\n0\nEOF\n", "no ENTITIES section"},
        {"not DXF", "hello\nworld\n", "line 1: 'hello' is not a group code"},
        {"number that does not scan", drawing("0\nLINE\n8\nA\n10\n1,5x\n20\n0\n11\n1\n21\n1\n"),
         "'1,5x' is not a number (group 10 of LINE)"},
        {"infinite number", drawing("0\nCIRCLE\n8\nA\n10\ninf\n20\n0\n40\n1\n"), "'inf' is not a number"},
        {"bad vertex count word", drawing("0\nLWPOLYLINE\n8\nA\n70\nclosed\n10\n0\n20\n0\n10\n1\n20\n0\n"),
         "'closed' is not a whole number (group 70 of LWPOLYLINE)"},
        {"layer name too long", drawing(line(std::string(300, 'L'), 0, 0, 1, 1)), "layer name of more than 255"},
        {"more lines than a model takes", [] {
             std::string vertices;
             // The loop includes its upper bound, so it writes 200,002 vertices, which make
             // 200,001 segments: one more than the limit.
             for (int i = 0; i <= 200'001; ++i)
                 vertices += "10\n" + std::to_string(i) + "\n20\n0\n";
             // Group 90 announces 3 vertices while far more follow, so the limit has to hold for
             // what is actually read, not for the announced count.
             return drawing("0\nLWPOLYLINE\n8\nA\n90\n3\n" + vertices);
         }(), "holds more than 200000 lines and curves"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DxfReadResult read = readDxfText(c.text);
        EXPECT_FALSE(read.ok);
        EXPECT_NE(read.error.find(c.error), std::string::npos) << read.error;
    }

    // Read, but nothing the model can take, or a model it cannot hold.
    const struct {
        const char* name;
        std::string text;
        // The element length matters for the long line: 1000 / 0.001 asks for a million elements.
        // The rows at 4.4e7 rest on single precision, which there moves in steps of 4, so that
        // 4.4e7 + 1 rounds back to 4.4e7.
        double elementLength;
        const char* error;
    } imports[] = {
        {"only unsupported entities", drawing("0\nSPLINE\n8\nA\n70\n8\n0\nTEXT\n8\nA\n1\nx\n"), 0,
         "holds no line or curve to import (2 entities skipped)"},
        {"no entities", drawing(""), 0, "holds no line or curve to import"},
        {"beyond the float range", drawing(line("A", 0, 0, 1e39, 0)), 1, "is beyond the model's range"},
        {"too many elements", drawing(line("A", 0, 0, 1000, 0)), 0.001, "gives 1e+06 elements to one LINE on layer A"},
        {"arc lost to single precision", drawing("0\nCIRCLE\n8\nA\n10\n4.4e7\n20\n0\n40\n1\n"), 1,
         "shrinks to a point in single precision"},
        {"line lost to single precision", drawing(line("A", 4.4e7, 0, 4.4e7 + 1, 0)), 1,
         "shrinks to a point in single precision"},
        {"arc too small for where it lies", drawing("0\nCIRCLE\n8\nA\n10\n4.4e7\n20\n0\n40\n100\n"), 1,
         "cannot be held in a model file"},
    };
    for (const auto& c : imports) {
        SCOPED_TRACE(c.name);
        const DxfReadResult read = readDxfText(c.text);
        // These drawings must pass the reader, so that the refusal checked below comes from the
        // import.
        ASSERT_TRUE(read.ok) << read.error;
        DxfImportOptions options;
        options.elementLength = c.elementLength;
        const DxfImportResult result = importDxf(read.drawing, options);
        EXPECT_FALSE(result.ok);
        // A refused import hands back no partial list of objects.
        EXPECT_TRUE(result.objects.empty());
        EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
    }

    ScratchDir dir;
    EXPECT_NE(readDxfFile(dir.file("missing.dxf").string()).error.find("cannot open"), std::string::npos);
    EXPECT_NE(readDxfFile(dir.path().string()).error.find("is not a regular file"), std::string::npos);
    // A huge file is refused by its size, unread (a sparse file of 300 MB).
    const auto huge = dir.file("huge.dxf");
    writeBytes(huge, "0\nSECTION\n");
    // 300 shifted by 20 bits is 314,572,800 bytes, so the MB in the message are units of 2^20
    // bytes. Had the content been read, the bytes added here, which are zeros, would have led to
    // another error.
    std::filesystem::resize_file(huge, 300ull << 20);
    EXPECT_NE(readDxfFile(huge.string()).error.find("is 300 MB; a DXF drawing is read up to 256 MB"), std::string::npos)
        << readDxfFile(huge.string()).error;
}

TEST(ModelDxf, ExportWritesWholeFilesOrNone)
{
    ScratchDir dir;
    const auto path = dir.file("out.dxf");
    std::string error;
    // Each group is a layer name with its segments as x1, y1, x2, y2. The import has only these
    // names to tell fractures from edges.
    const std::string text = segmentsDxfText({{"FRACTURE", {{0, 0, 1, 1}, {1, 1, 2, 0}}}, {"BOUNDARY", {{0, 0, 0, 1}}}});
    ASSERT_TRUE(writeDxfFile(path.string(), text, error)) << error;
    // Reading the file back in binary shows that it holds exactly the given text, with no line
    // ends converted and nothing cut off.
    EXPECT_EQ(readBytes(path), text);
    const DxfImportResult back = importText(text);
    ASSERT_TRUE(back.ok) << back.error;
    ASSERT_EQ(back.objects.size(), 3u);
    EXPECT_EQ(back.objects[1].Kind, std::uint8_t(ModelKind::Fracture));
    EXPECT_EQ(back.objects[2].Kind, std::uint8_t(ModelKind::Edge));
    // The writer does not create missing folders; it returns false and puts the reason in error.
    EXPECT_FALSE(writeDxfFile((dir.path() / "no-such-folder" / "x.dxf").string(), text, error));
    EXPECT_NE(error.find("cannot write"), std::string::npos);
}
