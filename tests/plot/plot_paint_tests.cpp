// SPDX-License-Identifier: GPL-3.0-or-later
// The paint pipeline: layer order and clipping on a recording device, the switches that hide the frame,
// the client paint.
#include "plot/PlotPainter.h"
#include "device/RecordingDC.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace k2d::plot;
using k2d::device::DeviceContext;
using k2d::device::Rect;
using k2d::device::RecordingDC;

namespace {

// Captures what each paint layer sees when PaintPlot calls it, so that a test can compare the
// whole sequence afterwards. A LayerLog hands out callbacks that append to its own vectors,
// PaintPlot runs them against a RecordingDC, and the checks then read the log, the device and the
// frame. The callbacks hold the log's address, so the log has to stay in place and outlive the
// painting.
struct LayerLog {
    std::vector<std::string> order;
    std::vector<bool> clipped;
    // Optional: when set before painting, each callback also samples the pointed-to value at the
    // moment it runs. Left null, scaleSeen stays empty.
    float* magnifierScale = nullptr;
    std::vector<float> scaleSeen;

    // The callback keeps the name pointer until it runs, so the text must still exist then; string
    // literals do.
    LayerPaint slot(const char* name)
    {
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
        frame.paras().XMax = 1.5f; // zoomed, as a layout or a pan prepares it
        frame.prepareView();
        // Starts at 2 rather than 1, so that both the change to 1 while layers run and the return
        // to 2 afterwards can be seen.
        float magnifierScale = 2;
        LayerLog log;
        log.magnifierScale = &magnifierScale;
        PlotViewSwitches switches;
        switches.symbols = c.symbols;
        PaintPlot(dc, frame, log.layers(), switches, &magnifierScale);

        EXPECT_EQ(log.order, c.order) << c.name;
        // The colour bar and legend come last and are painted outside the clip. With 13 layers,
        // indices 0 to 10 must be clipped; with 4, only 0 and 1.
        const std::size_t clippedLayers = log.order.size() - 2;
        for (std::size_t i = 0; i < log.order.size(); ++i)
            EXPECT_EQ(log.clipped[i], i < clippedLayers) << c.name << ": " << log.order[i];
        for (float seen : log.scaleSeen)
            EXPECT_EQ(seen, 1.0f) << c.name;
        EXPECT_EQ(magnifierScale, 2.0f) << c.name;
        // The clip must not outlast the paint call, or later drawing on the same device would be
        // cut off.
        EXPECT_EQ(dc.clip(), nullptr) << c.name;
        EXPECT_EQ(frame.paras().AxisXMax, 1.5f) << c.name; // the axes number the view being painted
        EXPECT_FLOAT_EQ(frame.zoomFactor(), 2.0f) << c.name;
    }
}

TEST(PaintPlotPipeline, FrameOnlyWithOneOfTheFiveLayerSwitches)
{
    struct Case {
        const char* name;
        // A pointer to member lets a table row pick the switch to turn on; null turns on none.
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
        // These two are cleared explicitly so that the row's own switch is the only one of the
        // five that is on.
        switches.modelBoundary = switches.fractures = false;
        switches.symbols = true; // not one of the five
        if (c.on)
            switches.*c.on = true;
        RecordingDC dc;
        PlotFrame frame = framedPlot();
        LayerLog log;
        // Only two slots are filled, so this also covers painting with the other layers unset.
        PlotLayers layers;
        layers.colourBar = log.slot("colour bar");
        layers.legend = log.slot("legend");
        PaintPlot(dc, frame, layers, switches);
        // The frame shows up as exactly one rectangle, and its axis numbers as text, so both are
        // absent together in the "none" row.
        EXPECT_EQ(dc.rectangles().size(), c.on ? 1u : 0u) << c.name;
        EXPECT_EQ(dc.texts().empty(), c.on == nullptr) << c.name;
        // The colour bar and legend run in every row, even when the frame is hidden.
        EXPECT_EQ(log.order, (std::vector<std::string>{"colour bar", "legend"})) << c.name;
    }
}
