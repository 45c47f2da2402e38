// SPDX-License-Identifier: GPL-3.0-or-later
// Boundaries and fractures by state and water, material backgrounds, and the records behind them:
// plot attributes, the material colour list and the "View" switches.
#include "plot/GeometryLayer.h"
#include "layers_fake_mapping.h"
#include "device/RecordingDC.h"

#include "../support/TempHome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace k2d::plot;
using k2d::plot::testing::LayersFakeMapping;
using k2d::device::DrawKind;
using k2d::device::PenSpec;
using k2d::device::Point;
using k2d::device::Rect;
using k2d::device::RecordingDC;
using k2d::device::rgb;

namespace {

// The arguments do not follow the record's order: the record takes state before type, while
// callers here pass type first. The aggregate below has to swap them, and as both are ints the
// compiler would not notice a mix-up.
KELVOR2DMODELGEOMETRY element(float x1, float y1, float x2, float y2, int type, int state = 0, int water = 0,
                              int material = 0)
{
    return KELVOR2DMODELGEOMETRY{x1, y1, x2, y2, state, type, water, material};
}

// GoogleTest builds a fresh fixture for each test, so changes to attributes or view do not carry
// over; within one test they persist, and dc keeps recording until clear().
class LayersGeometry : public ::testing::Test {
protected:
    LayersFakeMapping mapping;
    PlotAttributes attributes;
    ViewSwitches view;
    RecordingDC dc;
};

} // namespace

TEST_F(LayersGeometry, OpenFractureWithWaterLiesOnAGrayBand)
{
    // Type 5 in state 1 with water 1, drawn with the default attributes, where the line width and
    // the shade scale are both 1.
    const std::vector<KELVOR2DMODELGEOMETRY> elements{element(10, 50, 30, 50, 5, 1, 1)};
    paintGeometryLayer(dc, mapping, elements, attributes, view);
    const auto& calls = dc.calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].kind, DrawKind::Line);
    EXPECT_EQ(calls[0].points, (std::vector<Point>{{10, 50}, {30, 50}}));
    // The band is 5 x line width 1 x scale 1 = 5 pixels wide. It has to come first, or it would
    // cover the line.
    EXPECT_EQ(calls[0].state.pen, (PenSpec{k2d::device::PS_SOLID, 5, 0x808080}));
    EXPECT_EQ(calls[1].kind, DrawKind::Line);
    EXPECT_EQ(calls[1].state.pen, (PenSpec{k2d::device::PS_SOLID, 1, rgb(255, 0, 0)}));
    // The two end dots take the line's colour for both fill and outline.
    for (std::size_t i : {2u, 3u}) {
        EXPECT_EQ(calls[i].kind, DrawKind::Ellipse);
        EXPECT_EQ(calls[i].state.brush.colour, rgb(255, 0, 0));
        EXPECT_EQ(calls[i].state.pen, (PenSpec{k2d::device::PS_SOLID, 1, rgb(255, 0, 0)}));
    }
    // Radius 1 around the end point: 10 - 1 to 10 + 1 across, 50 - 1 to 50 + 1 down. World y = 50
    // is also pixel y = 50, so the flip does not show.
    EXPECT_EQ(calls[2].box, (Rect{9, 49, 11, 51}));
    EXPECT_EQ(calls[3].box, (Rect{29, 49, 31, 51}));
}

TEST_F(LayersGeometry, ColourAndWidthByState)
{
    // Three different widths let a mix-up between the states show. The 0 tests the lower bound of
    // the dot radius, and the scale of 1.5 gives a fraction that has to be truncated.
    attributes.ElasticLineWidth = 0;
    attributes.OpenLineWidth = 2;
    attributes.SlippingLineWidth = 3;
    attributes.WaterShadeScale = 1.5f;
    struct {
        int state;
        int water;
        COLORREF colour;
        int width;
        // Equals the line width but never drops below 1, so the ends of a line of width 0 still
        // show.
        int dotRadius;
        int shadeWidth; // 0: no shade
    } const cases[] = {
        {0, 0, rgb(0, 0, 255), 0, 1, 0},
        {1, 0, rgb(255, 0, 0), 2, 2, 0},
        {2, 0, rgb(0, 128, 0), 3, 3, 0},
        {2, 1, rgb(0, 128, 0), 3, 3, 22}, // trunc(5 x 3 x 1.5)
        {0, 1, rgb(0, 0, 255), 0, 1, 0},  // a shade of width 0 is still drawn, one pixel wide
    };
    for (const auto& c : cases) {
        dc.clear();
        const std::vector<KELVOR2DMODELGEOMETRY> elements{element(10, 50, 30, 50, 5, c.state, c.water)};
        paintGeometryLayer(dc, mapping, elements, attributes, view);
        auto lines = dc.lines();
        // A wet element gives two lines, the shade and then the element itself, even if the
        // shade's width works out as 0.
        ASSERT_EQ(lines.size(), c.water ? 2u : 1u) << c.state;
        if (c.water) {
            EXPECT_EQ(lines[0].state.pen, (PenSpec{k2d::device::PS_SOLID, c.shadeWidth, attributes.WaterShadeColor}));
            // Dropping the shade leaves the element's own line at index 0 for wet and dry cases
            // alike.
            lines.erase(lines.begin());
        }
        EXPECT_EQ(lines[0].state.pen, (PenSpec{k2d::device::PS_SOLID, c.width, c.colour})) << c.state;
        const auto dots = dc.ellipses();
        ASSERT_EQ(dots.size(), 2u);
        EXPECT_EQ(dots[0].box, (Rect{10 - c.dotRadius, 50 - c.dotRadius, 10 + c.dotRadius, 50 + c.dotRadius}));
        EXPECT_EQ(dots[0].state.pen.width, c.width);
    }
}

TEST_F(LayersGeometry, SwitchesChooseTheElementKinds)
{
    std::vector<KELVOR2DMODELGEOMETRY> elements;
    // Gives each type a height of its own, y = 10 + 10 x type, so the type can be read back from
    // where a line was drawn.
    for (int type = 0; type <= 6; ++type)
        elements.push_back(element(10, float(10 + 10 * type), 20, float(10 + 10 * type), type));
    // Screen y of each kind's line, in drawing order.
    auto drawnKinds = [&](bool boundary, bool fractures) {
        view.modelBoundary = boundary;
        view.fractures = fractures;
        dc.clear();
        paintGeometryLayer(dc, mapping, elements, attributes, view);
        std::vector<int> kinds;
        // Undoes the screen flip and the spacing: type 5 lies at world y = 60, hence pixel 40, and
        // (100 - 40 - 10) / 10 = 5.
        for (const auto& line : dc.lines())
            kinds.push_back((100 - line.points[0].y - 10) / 10);
        return kinds;
    };
    EXPECT_EQ(drawnKinds(true, true), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    // Type 6 answers to either switch and vanishes only when both are off; types 0 to 4 follow the
    // boundary switch and type 5 the fracture switch.
    EXPECT_EQ(drawnKinds(false, true), (std::vector<int>{5, 6}));
    EXPECT_EQ(drawnKinds(true, false), (std::vector<int>{0, 1, 2, 3, 4, 6}));
    EXPECT_TRUE(drawnKinds(false, false).empty());
}

TEST_F(LayersGeometry, ElementWithOneEndInViewIsDrawnWhole)
{
    // The first element has its start inside the 0..100 view and its end far outside; the second
    // has both ends outside and is skipped.
    const std::vector<KELVOR2DMODELGEOMETRY> elements{element(50, 50, 500, 50, 0), element(200, 50, 300, 50, 0)};
    paintGeometryLayer(dc, mapping, elements, attributes, view);
    const auto lines = dc.lines();
    ASSERT_EQ(lines.size(), 1u);
    // The end keeps its pixel x = 500: the layer does not trim lines to the view.
    EXPECT_EQ(lines[0].points, (std::vector<Point>{{50, 50}, {500, 50}}));
}

TEST_F(LayersGeometry, MaterialBackgroundFillsRockAndLeavesHolesWhite)
{
    // The first four elements run clockwise round 10..90, the last four counter-clockwise round
    // 40..60. The direction decides which outline encloses rock and which is cut out.
    const std::vector<KELVOR2DMODELGEOMETRY> elements{
        element(10, 10, 10, 90, 0, 0, 0, 1), element(10, 90, 90, 90, 0, 0, 0, 1),
        element(90, 90, 90, 10, 0, 0, 0, 1), element(90, 10, 10, 10, 0, 0, 0, 1),
        element(40, 40, 60, 40, 0, 0, 0, 1), element(60, 40, 60, 60, 0, 0, 0, 1),
        element(60, 60, 40, 60, 0, 0, 0, 1), element(40, 60, 40, 40, 0, 0, 0, 1)};
    ClipRegions regions;
    const WorldBox window{0, 100, 0, 100};
    regions.prepare(elements, mapping, {FPOINT{0, 0}, FPOINT{100, 0}, FPOINT{100, 100}, FPOINT{0, 100}}, window, true);
    const PlotAreaClip plotArea{{0, 0, 101, 101}, false};
    paintMaterialBackgrounds(dc, regions, mapping, plotArea, defaultMaterialColours(), view);

    const auto fills = dc.polygons();
    ASSERT_EQ(fills.size(), 1u);
    // The fill covers the whole frame; the clip alone gives it the shape of the rock.
    EXPECT_EQ(fills[0].points, (std::vector<Point>{{0, 100}, {100, 100}, {100, 0}, {0, 0}}));
    // Material 1 takes the first entry of the colour list, so the index is the material number
    // minus 1.
    EXPECT_EQ(fills[0].state.brush.colour, rgb(220, 220, 220));
    ASSERT_TRUE(fills[0].state.clip);
    const auto& steps = fills[0].state.clip->steps;
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0].mode, k2d::device::RGN_COPY);
    EXPECT_EQ(steps[2].mode, k2d::device::RGN_AND);  // inside the outer boundary
    EXPECT_EQ(steps[3].mode, k2d::device::RGN_DIFF); // not in the hole
    // The clip used for the fill must be gone afterwards, or later drawing on the same device
    // would be cut to this material.
    EXPECT_FALSE(dc.clip());

    dc.clear();
    view.fillMaterialBackgrounds = false;
    paintMaterialBackgrounds(dc, regions, mapping, plotArea, defaultMaterialColours(), view);
    EXPECT_TRUE(dc.calls().empty());
}

TEST_F(LayersGeometry, MaterialsFillInOrderAndSkipThoseWithoutRegionsOrColour)
{
    // Material 1 has no elements, material 2 a square, material 3 a square but no colour in the list.
    std::vector<KELVOR2DMODELGEOMETRY> elements{
        element(10, 10, 10, 50, 0, 0, 0, 2), element(10, 50, 50, 50, 0, 0, 0, 2),
        element(50, 50, 50, 10, 0, 0, 0, 2), element(50, 10, 10, 10, 0, 0, 0, 2),
        element(60, 60, 60, 90, 0, 0, 0, 3), element(60, 90, 90, 90, 0, 0, 0, 3),
        element(90, 90, 90, 60, 0, 0, 0, 3), element(90, 60, 60, 60, 0, 0, 0, 3)};
    std::vector<std::string> log;
    // The log vector must be declared before regions, because the sink refers to it for as long as
    // regions exists.
    ClipRegions regions([&log](const std::string& line) { log.push_back(line); });
    const WorldBox window{0, 100, 0, 100};
    regions.prepare(elements, mapping, {FPOINT{0, 0}, FPOINT{100, 0}, FPOINT{100, 100}, FPOINT{0, 100}}, window, true);
    // Two colours serve materials 1 and 2, so index 2 for material 3 lies past the end and that
    // material has to be skipped.
    const MaterialColours colours{rgb(1, 1, 1), rgb(2, 2, 2)};
    paintMaterialBackgrounds(dc, regions, mapping, PlotAreaClip{{0, 0, 101, 101}, true}, colours, view);
    const auto fills = dc.polygons();
    ASSERT_EQ(fills.size(), 1u);
    // Material 2 keeps its own colour although material 1 was skipped: colours go by material
    // number, not by the order of the fills.
    EXPECT_EQ(fills[0].state.brush.colour, rgb(2, 2, 2));
    EXPECT_EQ(fills[0].state.clip->steps[0].figures[0].kind, k2d::device::FigureKind::Ellipse);
    EXPECT_EQ(log, std::vector<std::string>{"There is no clip region for material 1 !"});
}

TEST_F(LayersGeometry, WithoutMaterialsTheModelRegionsTakeTheFirstColour)
{
    // These elements carry material 0, so there are no material lists and the fill falls back on
    // the model regions.
    const std::vector<KELVOR2DMODELGEOMETRY> elements{element(10, 10, 10, 90, 0), element(10, 90, 90, 90, 0),
                                                      element(90, 90, 90, 10, 0), element(90, 10, 10, 10, 0)};
    ClipRegions regions;
    const WorldBox window{0, 100, 0, 100};
    regions.prepare(elements, mapping, {FPOINT{0, 0}, FPOINT{100, 0}, FPOINT{100, 100}, FPOINT{0, 100}}, window, true);
    paintMaterialBackgrounds(dc, regions, mapping, PlotAreaClip{{0, 0, 101, 101}, false}, defaultMaterialColours(),
                             view);
    const auto fills = dc.polygons();
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].state.brush.colour, rgb(220, 220, 220));
    // Plot area, frame and outer boundary; without a hole there is no RGN_DIFF step.
    EXPECT_EQ(fills[0].state.clip->steps.size(), 3u);
}

// --- records

TEST(LayersPlotAttributes, DefaultsWithoutSettingsAndRoundTrip)
{
    // Must be created before the first read and live to the end of the test, as the settings are
    // read from and written to the file in this temporary home.
    k2d::testing::TempHome home;
    const PlotAttributes read = readPlotAttributes();
    // Colours are stored with red in the lowest byte: pure blue is 255 x 65536 = 16711680, and the
    // green 128 below is 128 x 256 = 32768.
    EXPECT_EQ(read.ElasticLineColor, 16711680u);
    EXPECT_EQ(read.SlippingLineColor, 32768u);
    EXPECT_EQ(read.WaterShadeColor, 8421504u);
    EXPECT_EQ(read.AEPreviourColor, 0u);
    EXPECT_EQ(read.AEScaler, 1.0f);
    EXPECT_EQ(read.lineColor(1), 255u);
    // A state with no colour of its own falls back to the elastic one instead of failing.
    EXPECT_EQ(read.lineColor(9), read.ElasticLineColor);

    PlotAttributes changed;
    changed.OpenLineWidth = 4;
    changed.CompressiveStressLineColor = rgb(1, 2, 3);
    changed.StressDispScale = 2.5f;
    changed.AEPreviourColor = rgb(9, 9, 9);
    writePlotAttributes(changed);
    const PlotAttributes back = readPlotAttributes();
    EXPECT_EQ(back.OpenLineWidth, 4);
    EXPECT_EQ(back.lineWidth(1), 4);
    EXPECT_EQ(back.CompressiveStressLineColor, rgb(1, 2, 3));
    EXPECT_EQ(back.StressDispScale, 2.5f);
    EXPECT_EQ(back.AEPreviourColor, rgb(9, 9, 9));
    const std::string file = k2d::testing::readFile(home.settingsFile());
    EXPECT_NE(file.find("[Plot Attributes]"), std::string::npos);
    // 9 x 65536 + 9 x 256 + 9 = 592137, written in decimal. The key has to keep exactly this
    // spelling, or values in existing settings files would no longer be found.
    EXPECT_NE(file.find("AEPreviourColor=592137"), std::string::npos);
}

TEST(LayersMaterialColours, ColorStringReplacesThenAppends)
{
    const MaterialColours grays = defaultMaterialColours();
    // From 220 down to 100 in steps of 10 makes 13 grays.
    ASSERT_EQ(grays.size(), 13u);
    EXPECT_EQ(grays.front(), rgb(220, 220, 220));
    EXPECT_EQ(grays.back(), rgb(100, 100, 100));

    struct {
        const char* text;
        std::vector<std::pair<std::size_t, COLORREF>> expected; // index, colour
        std::size_t size;
        // One line for each token that is not an integer, and one for an unpaired quote.
        std::size_t logLines;
    } const cases[] = {
        {"", {{0, rgb(220, 220, 220)}}, 13, 0},
        {" 255, 65280\r\n", {{0, 255}, {1, 65280}, {2, rgb(200, 200, 200)}}, 13, 0},
        {"1 2 3 4 5 6 7 8 9 10 11 12 13 14", {{12, 13}, {13, 14}}, 14, 0},
        {"\"7\",, 8\t$FF", {{0, 7}, {1, 8}, {2, 255}}, 13, 0},
        {"red 5", {{0, rgb(220, 220, 220)}, {1, 5}}, 13, 1},
        {"1 \"2 3", {{0, 1}, {1, rgb(210, 210, 210)}}, 13, 2}, // unpaired quote, then "2 3" is no integer
    };
    for (const auto& c : cases) {
        // Starts again from the grays for each case, so that entries changed by one string cannot
        // hide a fault in the next.
        MaterialColours colours = grays;
        std::vector<std::string> log;
        applyColorString(colours, c.text, [&log](const std::string& line) { log.push_back(line); });
        EXPECT_EQ(colours.size(), c.size) << c.text;
        // A token that cannot be read still uses up its position: in "red 5" the gray at index 0
        // stays and the 5 goes to index 1. Runs of separators use up none, and a leading $ marks a
        // hexadecimal number.
        for (const auto& [index, colour] : c.expected)
            EXPECT_EQ(colours.at(index), colour) << c.text << " at " << index;
        EXPECT_EQ(log.size(), c.logLines) << c.text;
    }
}

TEST(LayersMaterialColours, TokenSplitterKeepsQuotedSeparators)
{
    std::vector<std::string> log;
    const LayerLog sink = [&log](const std::string& line) { log.push_back(line); };
    EXPECT_EQ(splitTokens(" a, \"b c\" ,d ", kColorStringSeparators, sink), (std::vector<std::string>{"a", "b c", "d"}));
    // An empty pair of quotes yields an empty token, unlike two separators in a row, which yield
    // nothing.
    EXPECT_EQ(splitTokens("\"\",x", kColorStringSeparators, sink), (std::vector<std::string>{"", "x"}));
    EXPECT_TRUE(log.empty());
    // Without its closing quote the last token runs to the end of the text, separators included,
    // and is still returned along with the message.
    EXPECT_EQ(splitTokens("a \"b, c", kColorStringSeparators, sink), (std::vector<std::string>{"a", "b, c"}));
    EXPECT_EQ(log, std::vector<std::string>{"Double quotes not in pair!"});
}

TEST(LayersMaterialColours, StoredListOverlaysTheGrays)
{
    k2d::testing::TempHome home;
    MaterialColours colours = defaultMaterialColours();
    colours[1] = 42;
    // A fourteenth colour, so the round trip covers both replacing the 13 grays and appending
    // beyond them.
    colours.push_back(7);
    writeMaterialColours(colours);
    // The first gray as a decimal number: 220 x 65536 + 220 x 256 + 220 = 14474460.
    EXPECT_NE(k2d::testing::readFile(home.settingsFile()).find("ColorString=14474460,42,"), std::string::npos);
    EXPECT_EQ(readMaterialColours(), colours);
}

TEST(LayersViewSwitches, FieldSwitchesExcludeEachOther)
{
    ViewSwitches view;
    // Checking one field switch clears the one that was on, so no caller has to uncheck it first.
    checkExclusively(view, ViewSwitch::PrincipalStress);
    EXPECT_TRUE(view.principalStress);
    EXPECT_FALSE(view.displacement);
    checkExclusively(view, ViewSwitch::Aperture);
    EXPECT_TRUE(view.aperture);
    EXPECT_FALSE(view.principalStress);
    checkExclusively(view, ViewSwitch::HydraulicConductivity);
    EXPECT_FALSE(view.aperture);
    checkExclusively(view, ViewSwitch::PrincipalStress);
    EXPECT_FALSE(view.hydraulicConductivity);
    // Layer switches leave the field alone.
    checkExclusively(view, ViewSwitch::AcousticEmission);
    // Acoustic emission is a layer drawn along with the field, so checking it must not clear
    // principal stress.
    EXPECT_TRUE(view.principalStress);
    EXPECT_TRUE(view.modelBoundary && view.fractures && view.acousticEmission);
}

TEST(LayersViewSwitches, TableAndSettings)
{
    k2d::testing::TempHome home;
    const ViewSwitches start = readViewSwitches();
    EXPECT_TRUE(start.modelBoundary && start.fractures && start.displacement && start.displacementStressSymbols &&
                start.fillMaterialBackgrounds);
    EXPECT_FALSE(start.acousticEmission || start.principalStress || start.aperture);

    const auto table = viewSwitchTable();
    ASSERT_EQ(table.size(), 12u);
    // Compares addresses, so the lookup has to return the table's own entry and the table must be
    // a view of that storage, not a copy. It also fails if two entries share a switch, since the
    // lookup can find just one of them.
    for (std::size_t i = 0; i < table.size(); ++i)
        EXPECT_EQ(&viewSwitchInfo(table[i].which), &table[i]);
    EXPECT_STREQ(viewSwitchInfo(ViewSwitch::MaxShearStress).shortcut, "Ctrl+S");
    EXPECT_STREQ(viewSwitchInfo(ViewSwitch::Aperture).handler, "ApertureDisplacement1Click");
    // A switch without a shortcut holds an empty string, not a null pointer, which EXPECT_STREQ
    // would report as different.
    EXPECT_STREQ(viewSwitchInfo(ViewSwitch::Aperture).shortcut, "");

    ViewSwitches changed = start;
    changed.fractures = false;
    changed.acousticEmission = true;
    // Also clears displacement, which is on by default; the check after reading back relies on
    // that.
    checkExclusively(changed, ViewSwitch::NormalDisplacement);
    writeViewSwitches(changed);
    const std::string file = k2d::testing::readFile(home.settingsFile());
    // Section and key names are part of the file format, so they are matched letter for letter,
    // odd spelling included.
    EXPECT_NE(file.find("[WrokingWndView]"), std::string::npos);
    EXPECT_NE(file.find("ViewAccousticEmmision=1"), std::string::npos);
    const ViewSwitches back = readViewSwitches();
    EXPECT_FALSE(back.fractures);
    EXPECT_TRUE(back.acousticEmission && back.normalDisplacement);
    EXPECT_FALSE(back.displacement);

    // A hand-edited file with two fields keeps the first one in menu order.
    k2d::platform::settings::writeBool("WrokingWndView", "ViewPrincipalStress", true);
    // The file now has both principal stress and normal displacement on. Reading has to settle
    // this itself, because writing past checkExclusively leaves the exclusion rule unenforced.
    const ViewSwitches two = readViewSwitches();
    EXPECT_TRUE(two.principalStress);
    EXPECT_FALSE(two.normalDisplacement);
}
