// SPDX-License-Identifier: GPL-3.0-or-later
// The field driver: samples per field, derived fields, selection, clearing; the legend's line count;
// the field layer of a result plot on a recording device, and that painting it changes none of its state.
#include "plot/FieldDriver.h"
#include "plot/Legend.h"
#include "plot/PlotFrame.h"
#include "plot/PlotLayout.h"
#include "plot/ResultPlot.h"
#include "device/RecordingDC.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace k2d::plot;
using k2d::records::ResultArrays;

namespace {

// Stress records on an n x n lattice over -2 ... 2 (model metres), sampling window n x n.
std::shared_ptr<ResultArrays> latticeRun(int n, float (*sigma1)(float, float), float (*sigma2)(float, float))
{
    auto arrays = std::make_shared<ResultArrays>();
    // The arrays come with the engine's capacities; the records of this run are the first ones.
    arrays->stress.clear();
    arrays->conductivity.clear();
    arrays->geometry.clear();
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b) {
            KELVOR2DSTRESSDATA r{};
            r.x = -2 + 4.0f * a / (n - 1);
            r.y = -2 + 4.0f * b / (n - 1);
            r.sigma1 = sigma1(r.x, r.y);
            r.sigma2 = sigma2(r.x, r.y);
            r.tauMax = std::fabs(r.sigma1 - r.sigma2) / 2;
            r.disp = std::hypot(r.x, r.y) * 1e-3f;
            r.angleDisp = std::atan2(r.y, r.x);
            arrays->stress.push_back(r);
        }
    arrays->header.StressCount1 = n * n;
    arrays->header.GridNumX = n;
    arrays->header.GridNumY = n;
    return arrays;
}

PlotFrame frameOver(float lo, float hi)
{
    PlotFrame frame;
    DATAPARAS& p = frame.paras();
    p.FullXMin = p.XMin = p.FullYMin = p.YMin = lo;
    p.FullXMax = p.XMax = p.FullYMax = p.YMax = hi;
    return frame;
}

float nodeValue(const DISPDATA& f, const FieldDriver& d, int i, int j)
{
    return f.values[static_cast<std::size_t>(i) * static_cast<std::size_t>(d.gridNy()) + static_cast<std::size_t>(j)];
}

} // namespace

TEST(FactorOfSafety, CappedAtFiveAndTensileOnlyUnderTension)
{
    FosParameters p; // T = c = 1e7, phi = 40
    const double phi = 40 * 3.14159265358979323846 / 180;
    struct Case {
        float major, minor;
        double shear, tensile;
    } cases[] = {
        {-1e8f, -1e7f, (2e7 * std::cos(phi) + (1 + std::sin(phi)) * 1e7) / (1e8 * (1 - std::sin(phi))), 5},
        {-1e6f, -1e5f, 5, 5},        // far from failure: capped
        {0, 0, 5, 5},                // zero divisor
        {-1e6f, 4e7f, 0, 0.25},      // tension: T / minor; shear below 0 limited to 0
        {-1e6f, 1e6f, 5, 5},         // T / minor = 10, capped
    };
    for (const Case& c : cases) {
        const FosValues v = factorsOfSafety(c.major, c.minor, p);
        EXPECT_NEAR(v.shear, std::min(c.shear, 5.0), 1e-5) << c.major << " " << c.minor;
        EXPECT_NEAR(v.tensile, c.tensile, 1e-5) << c.major << " " << c.minor;
        EXPECT_FLOAT_EQ(v.total, std::min(v.shear, v.tensile));
        EXPECT_LE(v.shear, 5);
        EXPECT_GE(v.shear, 0);
    }
}

TEST(FieldDriver, PrincipalStressFieldsAndFactorsOfSafety)
{
    auto arrays = latticeRun(5, [](float x, float) { return -1e6f * (3 + x); }, [](float, float y) { return -1e6f * (3 - y); });
    PlotFrame frame = frameOver(-2, 2);
    FieldDriver driver;
    ViewSwitches view;
    view.displacement = false;
    view.principalStress = true;
    EXPECT_FALSE(driver.prepare(view, *arrays, frame)) << "nothing is built while image and contours are off";
    driver.view().image = true;
    ASSERT_TRUE(driver.prepare(view, *arrays, frame));
    EXPECT_EQ(driver.gridNx(), 15);
    EXPECT_EQ(driver.gridNy(), 15);
    EXPECT_EQ(frame.paras().NodesY, 15);
    const DISPDATA& major = driver.field(kMajorStress);
    const DISPDATA& minor = driver.field(kMinorStress);
    ASSERT_TRUE(major.computed && minor.computed);
    // Node (i, j) lies at model y = -2 + i dy, x = -2 + j dx (the grid's first axis is y).
    for (int i : {0, 7, 14})
        for (int j : {0, 4, 14}) {
            const float y = -2 + 4.0f * i / 14, x = -2 + 4.0f * j / 14;
            const float s1 = -1e6f * (3 + x), s2 = -1e6f * (3 - y);
            EXPECT_NEAR(nodeValue(major, driver, i, j), std::min(s1, s2), 1.0f) << i << "," << j;
            EXPECT_NEAR(nodeValue(minor, driver, i, j), std::max(s1, s2), 1.0f) << i << "," << j;
        }
    EXPECT_FLOAT_EQ(major.contour.MinLevel, major.rangeMin);
    for (int f : {kShearFos, kTensileFos, kTotalFos}) {
        ASSERT_TRUE(driver.field(f).computed) << f;
        for (float v : driver.field(f).values)
            ASSERT_TRUE(v >= 0 && v <= 5);
    }
    EXPECT_EQ(selectedField(view, driver.buttons(), driver.fields()), kMajorStress);
    driver.buttons().press(kTensileFos);
    EXPECT_EQ(selectedField(view, driver.buttons(), driver.fields()), kTensileFos);
    // No tension anywhere: the tensile factor of safety is 5 throughout, and its range goes round that
    // value inside a factor of safety's own limits (not 5 - 127 ... 5 + 127).
    const DISPDATA& tensile = driver.field(kTensileFos);
    EXPECT_FLOAT_EQ(tensile.dataMin, 5);
    EXPECT_FLOAT_EQ(tensile.dataMax, 5);
    EXPECT_FLOAT_EQ(tensile.rangeMin, 4);
    EXPECT_FLOAT_EQ(tensile.rangeMax, 5);
    EXPECT_FALSE(tensile.userRange) << "the range is still the program's, recomputed at the next gridding";
    EXPECT_EQ(tensile.bytes.front(), 255);
}

TEST(FieldDriver, DisplacementComponentsAndTheirMagnitude)
{
    auto arrays = latticeRun(4, [](float, float) { return 0.0f; }, [](float, float) { return 0.0f; });
    PlotFrame frame = frameOver(-2, 2);
    FieldDriver driver;
    driver.view().contours = true;
    ViewSwitches view; // displacement view
    ASSERT_TRUE(driver.prepare(view, *arrays, frame));
    for (int f : {kTotalDisplacement, kDisplacementX, kDisplacementY})
        EXPECT_TRUE(driver.field(f).computed) << f;
    EXPECT_FALSE(driver.field(kMajorStress).computed) << "stresses all 0: left out, and not this view";
    const auto& dx = driver.field(kDisplacementX).values;
    const auto& dy = driver.field(kDisplacementY).values;
    const auto& total = driver.field(kTotalDisplacement).values;
    for (std::size_t k = 0; k < total.size(); k += 17)
        EXPECT_FLOAT_EQ(total[k], std::hypot(dx[k], dy[k]));
    // x displacement = x * 1e-3 on the plane; node (i, j) is at x = -2 + j dx.
    EXPECT_NEAR(nodeValue(driver.field(kDisplacementX), driver, 5, 11), (-2 + 4.0f * 11 / 11) * 1e-3f, 1e-7);
    EXPECT_EQ(selectedField(view, driver.buttons(), driver.fields()), kDisplacementX);
}

TEST(FieldDriver, AnEmptySamplingWindowBuildsNothing)
{
    auto arrays = latticeRun(4, [](float x, float) { return x; }, [](float, float y) { return y; });
    arrays->header.GridNumX = 0;
    PlotFrame frame = frameOver(-2, 2);
    FieldDriver driver;
    driver.view().image = true;
    ViewSwitches view;
    view.displacement = false;
    view.maxShearStress = true;
    EXPECT_FALSE(driver.prepare(view, *arrays, frame));
    EXPECT_FALSE(driver.field(kMaxShearStress).computed);
}

TEST(FieldDriver, ConductivityIsGriddedAsLogarithm)
{
    auto arrays = latticeRun(3, [](float, float) { return 0.0f; }, [](float, float) { return 0.0f; });
    for (float x : {-2.0f, 2.0f})
        for (float y : {-2.0f, 2.0f}) {
            KELVOR2D_PERMEABILITY c{};
            c.x = x;
            c.y = y;
            c.cx = x < 0 ? 1e-9f : -1e-5f; // the sign is ignored
            arrays->conductivity.push_back(c);
        }
    arrays->header.ConductivityCount = 4;
    PlotFrame frame = frameOver(-2, 2);
    FieldDriver driver;
    driver.view().image = true;
    ViewSwitches view;
    view.displacement = false;
    view.hydraulicConductivity = true;
    std::vector<std::string> log;
    k2d::fields::FieldReport report;
    report.log = [&](const std::string& s) { log.push_back(s); };
    ASSERT_TRUE(driver.prepare(view, *arrays, frame, report));
    const DISPDATA& f = driver.field(kConductivityX);
    EXPECT_TRUE(f.logarithmic);
    EXPECT_FALSE(f.contour.ShowLabel);
    EXPECT_NEAR(f.dataMin, -9, 1e-5);
    EXPECT_NEAR(f.dataMax, -5, 1e-5);
    EXPECT_EQ(log.back(), "DataPermX: (1e-09, 1e-05)");
}

// Intact rock has no conductivity: it is no value of the field (not log 0, the top of the scale), the
// range spans the open cracks only, the image shows the background there and the readout says 0.
TEST(FieldDriver, IntactRockHasNoConductivity)
{
    auto arrays = latticeRun(3, [](float, float) { return 0.0f; }, [](float, float) { return 0.0f; });
    arrays->header.GridNumX = arrays->header.GridNumY = 9;
    // A crack along y = 0 from x = -2 to 2 conducts 1e-10 ... 3.6e-9 m^2; everything else is intact.
    for (int a = 0; a < 9; ++a)
        for (int b = 0; b < 9; ++b) {
            KELVOR2D_PERMEABILITY c{};
            c.x = -2 + 0.5f * static_cast<float>(a);
            c.y = -2 + 0.5f * static_cast<float>(b);
            if (b == 4)
                c.cx = 1e-10f + (3.6e-9f - 1e-10f) * static_cast<float>(a) / 8;
            arrays->conductivity.push_back(c);
        }
    arrays->header.ConductivityCount = 81;
    EmissionHistory history;
    PlotSettings settings = defaultPlotSettings();
    settings.view = {};
    settings.view.displacement = false;
    settings.view.hydraulicConductivity = true;
    settings.view.fillMaterialBackgrounds = false;
    DATAPARAS& p = settings.paras;
    p.FullXMin = p.XMin = p.FullYMin = p.YMin = -2;
    p.FullXMax = p.XMax = p.FullYMax = p.YMax = 2;
    ResultPlot plot(arrays, history, settings);
    plot.frame().setPlotRect({50, 20, 350, 320});
    plot.fieldDriver().view().image = true;
    ASSERT_TRUE(plot.prepareFields());
    const DISPDATA& f = plot.fieldDriver().field(kConductivityX);
    EXPECT_NEAR(f.dataMin, -10, 1e-4);
    EXPECT_NEAR(f.dataMax, std::log10(3.6e-9), 1e-4);
    EXPECT_NEAR(f.rangeMin, -10, 1e-4) << "the scale spans the conducting values";
    EXPECT_NEAR(f.rangeMax, std::log10(3.6e-9), 1e-4);
    EXPECT_TRUE(f.holes);
    const FieldDriver& d = plot.fieldDriver();
    const int nx = d.gridNx(), ny = d.gridNy();
    EXPECT_TRUE(std::isnan(nodeValue(f, d, 0, 0))) << "a corner is intact rock";
    EXPECT_FALSE(std::isnan(nodeValue(f, d, nx / 2, ny / 2))) << "the crack conducts";
    EXPECT_EQ(f.bytes[0], k2d::fields::kNoValueByte);
    EXPECT_GE(f.bytes[static_cast<std::size_t>(nx / 2) * static_cast<std::size_t>(ny) + static_cast<std::size_t>(ny / 2)], 1);

    k2d::device::RecordingDC dc;
    plot.layout(dc, 600, 400);
    plot.paint(dc, 600, 400);
    const auto images = dc.images();
    ASSERT_FALSE(images.empty());
    // The field image is the first image; its colour for intact rock is the white under it.
    ASSERT_FALSE(images.front().colourTable.empty());
    EXPECT_EQ(images.front().colourTable[0], k2d::device::rgb(255, 255, 255));
    EXPECT_FLOAT_EQ(plot.colourBar().ValueMin, f.rangeMin);
}

TEST(FieldDriver, ClearKeepsSettingsAndResetForgetsRanges)
{
    auto arrays = latticeRun(4, [](float x, float) { return x; }, [](float, float y) { return y; });
    PlotFrame frame = frameOver(-2, 2);
    FieldDriver driver;
    driver.view().image = true;
    ViewSwitches view;
    view.displacement = false;
    view.maxShearStress = true;
    DISPDATA& f = driver.field(kMaxShearStress);
    f.userRange = 1;
    f.rangeMin = 0.1f;
    f.rangeMax = 0.2f;
    f.contour.NumberOfContours = 7;
    ASSERT_TRUE(driver.prepare(view, *arrays, frame));
    EXPECT_FLOAT_EQ(f.rangeMin, 0.1f) << "a user range survives gridding";
    driver.clear();
    EXPECT_FALSE(f.computed);
    EXPECT_TRUE(f.values.empty());
    EXPECT_FALSE(driver.view().any());
    EXPECT_TRUE(f.userRange);
    EXPECT_FLOAT_EQ(f.rangeMax, 0.2f);
    EXPECT_EQ(f.contour.NumberOfContours, 7);
    driver.reset();
    EXPECT_FALSE(f.userRange);
    EXPECT_FLOAT_EQ(f.rangeMax, 0);
}

TEST(Legend, LineCounts)
{
    struct Case {
        const char* name;
        void (*set)(ViewSwitches&);
        bool company, date, creep;
        int lines;
    } cases[] = {
        {"fractures only", [](ViewSwitches& v) { v = {}; v.modelBoundary = false; v.displacement = false; }, false, false, false, 6},
        {"principal stress", [](ViewSwitches& v) { v = {}; v.fractures = false; v.displacement = false; v.principalStress = true; }, false, false, false, 7},
        {"displacement, company, date", [](ViewSwitches& v) { v = {}; v.fractures = false; }, true, true, false, 4},
        {"shear, emission, creep, conductivity", [](ViewSwitches& v) { v = {}; v.fractures = false; v.displacement = false; v.maxShearStress = true; v.acousticEmission = true; v.hydraulicConductivity = true; }, false, false, true, 13},
    };
    for (const Case& c : cases) {
        ViewSwitches v;
        c.set(v);
        LEGENDPARAS legend;
        legend.Company = c.company ? "Ostrel Ltd" : "";
        legend.ShowDate = c.date;
        legend.ShowCreepInfo = c.creep;
        EXPECT_EQ(legendLineCount(legend, v), c.lines) << c.name;
    }
}

// The legend box widens to hold its longest line: "5.44092E+7" ran over the right edge of the default
// box. A legend whose lines fit keeps its width.
TEST(Legend, BoxWidensToFitItsValues)
{
    ResultArrays arrays;
    arrays.header.Cycle = 12;
    arrays.header.CycleCount = 100;
    ViewSwitches view;
    view.displacement = false;
    view.principalStress = true;
    view.fractures = true;
    const PlotAttributes attributes;
    for (const bool wide : {false, true}) {
        LEGENDPARAS legend;
        legend.Company.clear();
        legend.ShowDate = false;
        legend.LegendFont.lfHeight = -11;
        legend.LegendFont.lfWidth = wide ? 7 : 4;
        legend.Pxx = -1.23456e7f;
        legend.Pyy = -5.44092e7f;
        legend.MaxCompressiveStress = -5.44092e7f;
        legend.MaxTensileStress = 1.23457e6f;
        k2d::device::RecordingDC dc;
        layOutLegend(dc, legend, arrays, view, FieldButtons{});
        drawLegend(dc, legend, arrays, view, FieldButtons{}, attributes);
        SCOPED_TRACE(wide ? "wide font" : "narrow font");
        if (wide)
            EXPECT_GT(legend.LegendRect.width(), 208);
        else
            EXPECT_EQ(legend.LegendRect.width(), 208) << "nothing to widen for";
        bool sawValue = false;
        for (const auto& t : dc.texts()) {
            EXPECT_LT(t.box.right, legend.LegendRect.right) << t.text;
            sawValue = sawValue || t.text == "5.44092E+7";
        }
        EXPECT_TRUE(sawValue);
        // The second column (Pyy) starts after the first (Pxx) ends.
        int pxxEnd = 0, pyyStart = 0;
        const auto texts = dc.texts();
        for (std::size_t k = 0; k + 1 < texts.size(); ++k) {
            if (texts[k].text == "Pxx (Pa): ")
                pxxEnd = texts[k + 1].box.right;
            if (texts[k].text == "Pyy (Pa): ")
                pyyStart = texts[k].box.left;
        }
        EXPECT_LT(pxxEnd, pyyStart);
    }
}

TEST(ResultPlotFields, ImageContoursColourBarAndLegendAreDrawn)
{
    auto arrays = latticeRun(6, [](float x, float y) { return -1e6f * (3 + x * y); }, [](float, float y) { return -1e6f * (2 - y); });
    EmissionHistory history;
    PlotSettings settings = defaultPlotSettings();
    settings.view.displacement = false;
    settings.view.principalStress = true;
    DATAPARAS& p = settings.paras;
    p.FullXMin = p.XMin = p.FullYMin = p.YMin = -2;
    p.FullXMax = p.XMax = p.FullYMax = p.YMax = 2;
    ResultPlot plot(arrays, history, settings);
    plot.frame().setPlotRect({50, 20, 350, 320});
    plot.fieldDriver().view().image = true;
    plot.fieldDriver().view().contours = true;
    ASSERT_TRUE(plot.prepareFields());
    EXPECT_EQ(plot.shownField(), kMajorStress);
    k2d::device::RecordingDC dc;
    plot.layout(dc, 600, 400);
    plot.paint(dc, 600, 400);
    const auto images = dc.images();
    ASSERT_GE(images.size(), 2u) << "field image and colour bar";
    EXPECT_FALSE(dc.polylines().empty()) << "contour lines";
    EXPECT_EQ(plot.colourBar().Title, "Principal Major Stress  (Pa)");
    EXPECT_FLOAT_EQ(plot.colourBar().ValueMax, plot.fieldDriver().field(kMajorStress).rangeMax);
    bool legendCycle = false;
    for (const auto& t : dc.texts())
        legendCycle = legendCycle || t.text == "Cycle: ";
    EXPECT_TRUE(legendCycle);

    plot.showColourBar() = false;
    plot.fieldDriver().view().contours = false;
    k2d::device::RecordingDC second;
    plot.paint(second, 600, 400);
    EXPECT_EQ(second.images().size(), 1u) << "no colour bar";
}

// A movie's first frame is shown before the model window (the symbols' scale) is taken: the crosses are
// scaled by the frame's own stresses, a cell long at most, not millions of pixels.
TEST(ResultPlotFields, SymbolsOfTheFirstFrameKeepToTheirCells)
{
    auto arrays = latticeRun(6, [](float x, float y) { return -1e7f * (3 + x * y); }, [](float, float y) { return -1e7f * (2 - y); });
    EmissionHistory history;
    PlotSettings settings = defaultPlotSettings();
    settings.view.displacement = false;
    settings.view.principalStress = true;
    settings.view.displacementStressSymbols = true;
    arrays->header.WindowXMin = arrays->header.WindowYMin = -2;
    arrays->header.WindowXMax = arrays->header.WindowYMax = 2;
    ResultPlot plot(arrays, history, settings);
    plot.updateFromResults(false);
    k2d::device::RecordingDC dc;
    plot.layout(dc, 600, 400);
    plot.paint(dc, 600, 400);
    const int cell = std::max(plot.frame().plotRect().width(), plot.frame().plotRect().height()) / 5;
    int strokes = 0;
    for (const auto& line : dc.lines()) {
        if (line.state.pen.colour != settings.attributes.CompressiveStressLineColor &&
            line.state.pen.colour != settings.attributes.TensileStressLineColor)
            continue; // axes and frame
        const double length = std::hypot(line.points[1].x - line.points[0].x, line.points[1].y - line.points[0].y);
        ASSERT_LE(length, cell * settings.attributes.StressDispScale + 2);
        ++strokes;
    }
    EXPECT_GE(strokes, 60) << "two arms for (nearly) every point";
}

TEST(ResultPlotFields, SelectFieldByShortName)
{
    auto arrays = latticeRun(5, [](float x, float) { return -1e6f * (3 + x); }, [](float, float y) { return -1e6f * (2 - y); });
    EmissionHistory history;
    PlotSettings settings = defaultPlotSettings();
    DATAPARAS& p = settings.paras;
    p.FullXMin = p.XMin = p.FullYMin = p.YMin = -2;
    p.FullXMax = p.XMax = p.FullYMax = p.YMax = 2;
    ResultPlot plot(arrays, history, settings);
    plot.fieldDriver().view().image = true;
    struct Case {
        const char* name;
        int field;
    } cases[] = {{"smax", kMajorStress}, {"fos", kTotalFos}, {"dy", kDisplacementY}, {"disp", kTotalDisplacement}, {"shear", kMaxShearStress}};
    for (const Case& c : cases) {
        ASSERT_EQ(fieldOfShortName(c.name), c.field);
        ASSERT_TRUE(plot.selectField(c.field));
        ASSERT_TRUE(plot.prepareFields()) << c.name;
        EXPECT_EQ(plot.shownField(), c.field) << c.name;
    }
    EXPECT_EQ(fieldOfShortName("nonsense"), -1);
    EXPECT_FALSE(plot.selectField(-1));
}

// A build whose host gives up half-way (new results, another build) is dropped whole: no field of it
// and no node grid reach the driver or the frame; the next build goes through.
TEST(FieldDriver, ACancelledBuildInstallsNothing)
{
    auto arrays = latticeRun(4, [](float x, float) { return x - 5; }, [](float, float y) { return y - 5; });
    PlotFrame frame = frameOver(-2, 2);
    FieldDriver driver;
    driver.view().image = true;
    ViewSwitches view;
    view.displacement = false;
    view.principalStress = true;
    const DATAPARAS before = frame.paras();
    // How often a whole build asks; then given up at its first, middle and last question.
    int questions = 0;
    {
        k2d::fields::FieldReport counting;
        counting.cancelled = [&] { return ++questions, false; };
        ASSERT_FALSE(buildFields(*driver.buildInput(view, *arrays, frame), counting).cancelled);
    }
    ASSERT_GT(questions, 4);
    for (int asked : {1, questions / 2, questions}) {
        SCOPED_TRACE(asked);
        std::optional<FieldBuildInput> input = driver.buildInput(view, *arrays, frame);
        ASSERT_TRUE(input);
        k2d::fields::FieldReport report;
        int checks = 0;
        report.cancelled = [&] { return ++checks >= asked; };
        FieldBuildResult result = buildFields(std::move(*input), report);
        EXPECT_TRUE(result.cancelled);
        driver.install(std::move(result), frame);
        for (int k = 0; k < kFieldCount; ++k)
            EXPECT_FALSE(driver.field(k).computed) << k;
        EXPECT_EQ(frame.paras().NodesX, before.NodesX);
        EXPECT_EQ(frame.paras().XMin, before.XMin);
    }
    ASSERT_TRUE(driver.prepare(view, *arrays, frame));
    EXPECT_TRUE(driver.field(kMajorStress).computed);
    EXPECT_TRUE(driver.field(kTotalFos).computed);
}

namespace {

// What painting could leave behind in a result plot.
struct PaintedState {
    k2d::device::Rect legend;
    float zoomFactor;
    std::array<float, 4> axes;
    std::array<float, 4> view;
    k2d::device::Rect plotRect;
    k2d::device::Rect colourBar;
    float barMin, barMax;
    // The clip regions: the model frame's and the regions' screen copies, and what is built.
    std::array<k2d::device::Point, 5> regionFrame;
    std::vector<std::vector<k2d::device::Point>> screenRegions;
    bool modelRegionsBuilt, materialRegionsBuilt;
    bool operator==(const PaintedState&) const = default;
};

PaintedState stateOf(ResultPlot& plot)
{
    const DATAPARAS& p = plot.frame().paras();
    std::vector<std::vector<k2d::device::Point>> screenRegions;
    for (const auto& region : plot.regions().screenRegions())
        screenRegions.push_back(region.points);
    return PaintedState{plot.legend().LegendRect,
                        plot.frame().zoomFactor(),
                        {p.AxisXMin, p.AxisXMax, p.AxisYMin, p.AxisYMax},
                        {p.XMin, p.XMax, p.YMin, p.YMax},
                        plot.frame().plotRect(),
                        plot.colourBar().BarRect,
                        plot.colourBar().ValueMin,
                        plot.colourBar().ValueMax,
                        plot.regions().framePolygon(),
                        screenRegions,
                        plot.regions().modelRegionsBuilt(),
                        plot.regions().materialRegionsBuilt()};
}

std::string describe(const PaintedState& s)
{
    std::string text = "legend " + std::to_string(s.legend.left) + "," + std::to_string(s.legend.top) + "," +
                       std::to_string(s.legend.right) + "," + std::to_string(s.legend.bottom) + "; zoom " +
                       std::to_string(s.zoomFactor) + "; axes";
    for (float a : s.axes)
        text += " " + std::to_string(a);
    text += "; region frame";
    for (const auto& c : s.regionFrame)
        text += " " + std::to_string(c.x) + "," + std::to_string(c.y);
    text += "; " + std::to_string(s.screenRegions.size()) + " screen regions";
    if (!s.screenRegions.empty())
        text += ", first at " + std::to_string(s.screenRegions[0][0].x) + "," + std::to_string(s.screenRegions[0][0].y);
    text += s.modelRegionsBuilt ? "; model regions built" : "; no model regions";
    text += s.materialRegionsBuilt ? "; material regions built" : "; no material regions";
    return text;
}

} // namespace

// Painting only reads what layout prepared: two paints in a row, after a layout or after the view was
// moved without one, leave the legend box, the zoom factor, the axes' copy of the view and the colour
// bar as they found them (the legend box once grew in paint, the axes and zoom factor were refreshed there),
// and the clip regions of the material fill and the field (they were built and moved to the view in paint).
TEST(ResultPlotPaint, PaintingChangesNoState)
{
    auto arrays = latticeRun(6, [](float x, float y) { return -1e7f * (3 + x * y); }, [](float, float y) { return -1e7f * (2 - y); });
    // A square of rock with a square hole, one material: model and material regions to clip with.
    const auto boundary = [&arrays](std::array<float, 8> c, int type) {
        for (int i = 0; i < 4; ++i)
            arrays->geometry.push_back(KELVOR2DMODELGEOMETRY{c[2 * i], c[2 * i + 1], c[(2 * i + 2) % 8],
                                                             c[(2 * i + 3) % 8], 0, type, 0, 1});
    };
    boundary({-1.9f, -1.9f, -1.9f, 1.9f, 1.9f, 1.9f, 1.9f, -1.9f}, 0);
    boundary({-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f}, 1);
    arrays->header.ElementCount = 8;
    EmissionHistory history;
    PlotSettings settings = defaultPlotSettings();
    settings.view.displacement = false;
    settings.view.principalStress = true;
    settings.view.displacementStressSymbols = true;
    settings.fields.showLegend = true;
    settings.fields.showColourBar = true;
    settings.view.fillMaterialBackgrounds = true;
    arrays->header.WindowXMin = arrays->header.WindowYMin = -2;
    arrays->header.WindowXMax = arrays->header.WindowYMax = 2;
    ResultPlot plot(arrays, history, settings);
    plot.updateFromResults(false);
    plot.fieldDriver().view().image = true;
    plot.fieldDriver().view().contours = true;
    ASSERT_TRUE(plot.prepareFields());
    k2d::device::RecordingDC metrics;
    plot.layout(metrics, 600, 400);
    // Laid out, the regions are ready for painting.
    EXPECT_TRUE(plot.regions().modelRegionsBuilt());
    EXPECT_TRUE(plot.regions().materialRegionsBuilt());
    EXPECT_EQ(plot.regions().screenRegions().size(), 2u);

    const auto paintTwice = [&plot](const char* when) {
        SCOPED_TRACE(when);
        const PaintedState before = stateOf(plot);
        k2d::device::RecordingDC first;
        plot.paint(first, 600, 400);
        const PaintedState afterFirst = stateOf(plot);
        EXPECT_TRUE(afterFirst == before) << describe(before) << "\nbecame " << describe(afterFirst);
        k2d::device::RecordingDC second;
        plot.paint(second, 600, 400);
        EXPECT_TRUE(stateOf(plot) == before) << describe(before) << "\nbecame " << describe(stateOf(plot));
        EXPECT_EQ(first.texts().size(), second.texts().size());
        EXPECT_EQ(first.lines().size(), second.lines().size());
        EXPECT_EQ(first.polylines().size(), second.polylines().size());
        // The rock is filled in its material's colour also where the regions were not prepared for the view.
        const auto filled = [&plot](const k2d::device::RecordingDC& dc) {
            const auto fills = dc.polygons();
            return std::count_if(fills.begin(), fills.end(), [&plot](const auto& fill) {
                return fill.state.brush.colour == plot.materialColours()[0];
            });
        };
        EXPECT_EQ(filled(first), 1);
        EXPECT_EQ(filled(second), 1);
    };
    paintTwice("after layout");

    // A zoom the plot has not laid out yet: painting neither prepares it nor changes anything else.
    DATAPARAS& p = plot.frame().paras();
    p.XMin = -1;
    p.XMax = 1;
    p.YMin = -1;
    p.YMax = 1;
    paintTwice("view moved without a layout");

    // Laid out, the zoom is prepared for painting.
    plot.layout(metrics, 600, 400);
    EXPECT_FLOAT_EQ(plot.frame().zoomFactor(), zoomFactorOf(plot.frame().paras()));
    EXPECT_EQ(plot.frame().paras().AxisXMin, plot.frame().paras().XMin);
    EXPECT_EQ(plot.frame().paras().AxisYMax, plot.frame().paras().YMax);
    paintTwice("after the zoom's layout");
}
