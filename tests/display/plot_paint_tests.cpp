// The paint pipeline: layer order and clipping on a recording device, the switches that hide the frame,
// and one real image through the off-screen buffer.
#include "display/PlotBuffer.h"
#include "display/PlotPainter.h"
#include "display/RotationAngleRules.h"
#include "platform/RecordingDC.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <string>
#include <vector>

using namespace k2d::display;
using k2d::platform::DeviceContext;
using k2d::platform::Rect;
using k2d::platform::RecordingDC;

namespace {

// Checks the plot painter on a recording device context, then one real raster image and the
// rotation dialog's text rules. The log hands out callbacks that append their name, whether a clip
// was active and the magnifier scale at that moment, so one PaintPlot call leaves parallel records
// that can be compared index by index. framedPlot supplies a fixed plot rectangle where no layout
// is run, while the image test lets layout compute it. The callbacks hold the log's address, so a
// log has to stay in place for as long as its layers are in use.
struct LayerLog {
    std::vector<std::string> order;
    std::vector<bool> clipped;
    // While this is null the slots record no scale. Pointing it at the float that is also passed
    // to PaintPlot lets the slots see a temporary change to that float.
    float* magnifierScale = nullptr;
    std::vector<float> scaleSeen;

    LayerPaint slot(const char* name)
    {
        // Only the pointer to the name is captured, so the text has to outlive the callback, as
        // string literals do.
        return [this, name](DeviceContext& dc) {
            order.push_back(name);
            clipped.push_back(dc.clip() != nullptr);
            if (magnifierScale)
                scaleSeen.push_back(*magnifierScale);
        };
    }

    PlotLayers layers()
    {
        PlotLayers l;
        l.clipRegions = slot("clip regions");
        l.materialBackgrounds = slot("material backgrounds");
        l.fieldImageAndContours = slot("field");
        l.boundariesAndFractures = slot("boundaries");
        l.acousticEmission = slot("emission");
        l.principalStress = slot("principal");
        l.maxShearStress = slot("shear");
        l.displacement = slot("displacement");
        l.shearDisplacement = slot("shear displacement");
        l.normalDisplacement = slot("normal displacement");
        l.aperture = slot("aperture");
        l.colourBar = slot("colour bar");
        l.legend = slot("legend");
        return l;
    }
};

PlotFrame framedPlot()
{
    PlotFrame frame;
    // Left, top, right, bottom: a plot 280 wide and 210 high, set directly so that no layout call
    // is needed.
    frame.setPlotRect(Rect{60, 40, 340, 250});
    return frame;
}

} // namespace

TEST(PaintPlotPipeline, LayersRunInOrderInsideThePlotClip)
{
    struct Case {
        const char* name;
        bool gridding;
        bool symbols;
        std::vector<std::string> order;
    } const cases[] = {
        {"symbols shown",
         false,
         true,
         {"clip regions", "material backgrounds", "field", "boundaries", "emission", "principal", "shear",
          "displacement", "shear displacement", "normal displacement", "aperture", "colour bar", "legend"}},
        {"gridding skips the field layer, no symbols",
         true,
         false,
         {"boundaries", "emission", "colour bar", "legend"}},
    };
    for (const Case& c : cases) {
        RecordingDC dc;
        PlotFrame frame = framedPlot();
        frame.setGriddingInProgress(c.gridding);
        frame.paras().XMax = 1.5f; // zoomed: the symbol step refreshes ZoomFactor
        // Starts at 2 because the layers are expected to see 1; both the temporary change and the
        // restoring afterwards can then be told apart.
        float magnifierScale = 2;
        LayerLog log;
        log.magnifierScale = &magnifierScale;
        PlotViewSwitches switches;
        switches.symbols = c.symbols;
        PaintPlot(dc, frame, log.layers(), switches, &magnifierScale);

        EXPECT_EQ(log.order, c.order) << c.name;
        // The last two entries, colour bar and legend, are painted outside the clip. With all 13
        // layers indexes 0 to 10 must be clipped, with the four of the gridding case only 0 and 1.
        const std::size_t clippedLayers = log.order.size() - 2;
        for (std::size_t i = 0; i < log.order.size(); ++i)
            EXPECT_EQ(log.clipped[i], i < clippedLayers) << c.name << ": " << log.order[i];
        for (float seen : log.scaleSeen)
            EXPECT_EQ(seen, 1.0f) << c.name;
        EXPECT_EQ(magnifierScale, 2.0f) << c.name;
        // A clip left behind would cut off whatever is drawn on the same device next.
        EXPECT_EQ(dc.clip(), nullptr) << c.name;
        EXPECT_EQ(frame.paras().AxisXMax, 1.5f) << c.name; // the axes number the view being painted
        // Without the symbol step the factor stays at 1 although the view is zoomed.
        EXPECT_FLOAT_EQ(frame.zoomFactor(), c.symbols ? 2.0f : 1.0f) << c.name;
    }
}

TEST(PaintPlotPipeline, FrameOnlyWithOneOfTheFiveLayerSwitches)
{
    struct Case {
        const char* name;
        // Pointer to the one switch a case turns on; null leaves all five off.
        bool PlotViewSwitches::*on;
    } const cases[] = {
        {"none", nullptr},
        {"model boundary", &PlotViewSwitches::modelBoundary},
        {"fractures", &PlotViewSwitches::fractures},
        {"principal stress", &PlotViewSwitches::principalStress},
        {"max shear stress", &PlotViewSwitches::maxShearStress},
        {"displacement", &PlotViewSwitches::displacement},
    };
    for (const Case& c : cases) {
        PlotViewSwitches switches;
        // The other three of the five keep their defaults, which the "none" case needs to be off.
        switches.modelBoundary = switches.fractures = false;
        switches.symbols = true; // not one of the five
        if (c.on)
            switches.*c.on = true;
        RecordingDC dc;
        PlotFrame frame = framedPlot();
        LayerLog log;
        // Slots without a callback must be skipped by PaintPlot; only the two set below leave a
        // trace.
        PlotLayers layers;
        layers.colourBar = log.slot("colour bar");
        layers.legend = log.slot("legend");
        PaintPlot(dc, frame, layers, switches);
        EXPECT_EQ(dc.rectangles().size(), c.on ? 1u : 0u) << c.name;
        EXPECT_EQ(dc.texts().empty(), c.on == nullptr) << c.name;
        // Colour bar and legend do not depend on the frame: they are expected even in the case
        // that draws no rectangle and no text.
        EXPECT_EQ(log.order, (std::vector<std::string>{"colour bar", "legend"})) << c.name;
    }
}

TEST(PlotBufferImage, BackgroundWhitePlotAndBlackFrame)
{
    PlotFrame frame;
    frame.paras().BkgColor = k2d::platform::rgb(192, 192, 192);
    RecordingDC metrics;
    // Layout has to come first, since the plot rectangle read from the frame is used both for
    // rendering and for the pixel checks.
    ASSERT_TRUE(frame.layout(&metrics, 400, 300));
    const Rect plot = frame.plotRect();
    // An empty rectangle would let the pixel loops below pass without looking at a single pixel.
    ASSERT_GT(plot.width(), 50);

    PlotBuffer buffer;
    const QImage& image = buffer.render(400, 300, frame.paras().BkgColor, plot, [&](DeviceContext& dc) {
        PaintPlot(dc, frame, PlotLayers{}, PlotViewSwitches{});
    });
    ASSERT_EQ(image.size(), QSize(400, 300));

    const auto isBlack = [&](int x, int y) { return image.pixelColor(x, y) == QColor(0, 0, 0); };
    // Right and bottom are exclusive, so the last frame pixels lie at right - 1 and bottom - 1.
    for (int x = plot.left; x < plot.right; ++x) {
        EXPECT_TRUE(isBlack(x, plot.top)) << x;
        EXPECT_TRUE(isBlack(x, plot.bottom - 1)) << x;
    }
    for (int y = plot.top; y < plot.bottom; ++y) {
        EXPECT_TRUE(isBlack(plot.left, y)) << y;
        EXPECT_TRUE(isBlack(plot.right - 1, y)) << y;
    }
    EXPECT_EQ(image.pixelColor((plot.left + plot.right) / 2, (plot.top + plot.bottom) / 2), QColor(255, 255, 255));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(192, 192, 192));
}

TEST(RotationDialogRules, FillReadBackAndValidate)
{
    // Angles are shown with six significant digits: 30.123456 becomes 30.1235.
    const RotationTexts shown = rotationDialogTexts({30.123456f, -2.5f, 0, false});
    EXPECT_EQ(shown.angle, "30.1235");
    EXPECT_EQ(shown.originX, "-2.5");
    EXPECT_EQ(shown.originY, "0");
    EXPECT_FALSE(shown.projectDisplacements);

    // The number 1e60 fits a double but not a float, whose limit is about 3.4e38, so it is refused
    // with the same message as letters are.
    struct Case {
        RotationTexts texts;
        bool ok;
        RotationChoice choice;
        std::string error;
    } const cases[] = {
        {{"90", "1.5", "-2", true}, true, {90, 1.5f, -2, true}, ""},
        {{"", " ", "", false}, true, {0, 0, 0, false}, ""}, // empty edits read as 0
        {{"45", "abc", "0", true}, false, {}, "'abc' is not a valid floating point value"},
        {{"1e60", "0", "0", true}, false, {}, "'1e60' is not a valid floating point value"},
    };
    for (const Case& c : cases) {
        const RotationReadBack back = readRotationDialog(c.texts);
        EXPECT_EQ(back.ok, c.ok) << c.texts.angle << " " << c.texts.originX;
        EXPECT_EQ(back.error, c.error);
        // Refused texts carry only a placeholder choice, so there is nothing to compare for them.
        if (c.ok) {
            EXPECT_EQ(back.choice.degrees, c.choice.degrees);
            EXPECT_EQ(back.choice.originX, c.choice.originX);
            EXPECT_EQ(back.choice.originY, c.choice.originY);
            EXPECT_EQ(back.choice.projectDisplacements, c.choice.projectDisplacements);
        }
    }

    PlotFrame frame;
    applyRotationChoice(frame, {90, 1, 2, false});
    // 90 degrees is pi / 2. The tolerance is needed because pi / 2 has no exact floating point
    // value and its computed cosine is not exactly 0.
    EXPECT_NEAR(frame.rotation().radians, 1.5707963, 1e-6);
    EXPECT_NEAR(frame.rotation().sine, 1, 1e-6);
    EXPECT_NEAR(frame.rotation().cosine, 0, 1e-6);
    EXPECT_FALSE(frame.projectDisplacements());
    const RotationChoice back = rotationChoiceOf(frame);
    // Compared exactly: the frame has to give back the 90 that was entered, not a value that
    // drifted on the way through radians.
    EXPECT_EQ(back.degrees, 90);
    EXPECT_EQ(back.originY, 2);
}
