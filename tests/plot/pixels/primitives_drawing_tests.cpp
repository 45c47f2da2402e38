// SPDX-License-Identifier: GPL-3.0-or-later
// Every drawing primitive: it leaves the device context as it found it, and the geometry it records
// is the geometry it paints.
#include "plot/Mymodel.h"
#include "plot/drawTools.h"
#include "device/MyGDIObject.h"
#include "device/RecordingDC.h"
#include "device/qt/PainterDC.h"
#include "device/qt/QtGdi.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>

using namespace k2d::plot;
using namespace k2d::device;

namespace {

// Differs from white and from the pens and brushes the tests select beforehand, so ink of this
// colour can only come from the primitive.
constexpr COLORREF colour = rgb(200, 30, 60);

const std::array<Point, 4> quad{Point{30, 40}, Point{150, 60}, Point{120, 150}, Point{40, 120}};

// Wraps a drawing call so that the same one can run against the recorder and against a real image.
struct Primitive {
    const char* name;
    std::function<void(DeviceContext&)> draw;
    int penWidth; // the outline's width, for the tolerance of the painted extent
};

// Shapes have to stay inside the 200 x 200 image they are painted on, since clipping would shrink
// the painted extent but not the recorded one. Each row's penWidth has to match the width its call
// uses, or the default of 1.
const Primitive primitives[] = {
    {"line", [](DeviceContext& dc) { drawLine(dc, 10, 20, 160, 95, colour); }, 1},
    {"wide line", [](DeviceContext& dc) { drawLine(dc, 30, 170, 180, 20, colour, 3); }, 3},
    // 150 pixels of 18-on 6-off dashes: the last pixel drawn (149) lies in a dash.
    {"dashed line", [](DeviceContext& dc) { drawLine(dc, 30, 170, 180, 20, colour, 1, PS_DASH); }, 1},
    {"rectangle", [](DeviceContext& dc) { drawRectangle(dc, Rect{20, 30, 90, 70}, colour); }, 1},
    {"wide rectangle", [](DeviceContext& dc) { drawRectangle(dc, Rect{20, 30, 90, 70}, colour, 5); }, 5},
    {"ellipse", [](DeviceContext& dc) { drawEllipse(dc, Rect{20, 30, 170, 100}, colour); }, 1},
    {"filled ellipse", [](DeviceContext& dc) { drawEllipse(dc, Rect{20, 30, 170, 100}, colour, 1, PS_SOLID, Fill::Solid); }, 1},
    {"filled circle", [](DeviceContext& dc) { drawCircle(dc, 100, 100, 25, colour, 1, PS_SOLID, Fill::Solid); }, 1},
    {"dotted circle", [](DeviceContext& dc) { drawCircle(dc, 100, 100, 60, colour, 1, PS_DOT); }, 1},
    {"point circle", [](DeviceContext& dc) { drawCircle(dc, 70, 80, 0, colour, 1, PS_SOLID, Fill::Solid); }, 1},
    {"polygon", [](DeviceContext& dc) { drawPolygonPath(dc, quad, colour); }, 1},
    {"filled polygon", [](DeviceContext& dc) { drawPolygonPath(dc, quad, colour, 1, PS_SOLID, Fill::Solid); }, 1},
    {"stress arm", [](DeviceContext& dc) { drawStressArm(dc, Point{100, 100}, 60, 0.5, StressArm::Minor, colour, 1); }, 1},
    {"arrow", [](DeviceContext& dc) { drawArrow(dc, Point{100, 100}, 80, 2.0, colour, 1); }, 1},
};

struct Extent {
    // The start values are inverted and lie far beyond any coordinate used here, so the first add
    // replaces all four.
    int left = 1 << 20, top = 1 << 20, right = -(1 << 20), bottom = -(1 << 20);
    void add(int x, int y)
    {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
};

// Inclusive pixel extent of the recorded calls: boxes end one before right/bottom.
Extent recordedExtent(const RecordingDC& dc)
{
    Extent extent;
    for (const DrawCall& call : dc.calls()) {
        switch (call.kind) {
        case DrawKind::Rectangle:
        case DrawKind::Ellipse:
            extent.add(call.box.left, call.box.top);
            // Rect{20, 30, 90, 70} covers columns 20 to 89 and rows 30 to 69.
            extent.add(call.box.right - 1, call.box.bottom - 1);
            break;
        // The other kinds keep their geometry in points. For lines the end point is included
        // although it is not painted, which the tolerance of the comparison allows for.
        default:
            for (const Point& p : call.points)
                extent.add(p.x, p.y);
            break;
        }
    }
    return extent;
}

// Treats white as untouched, so the image must have been filled with white beforehand. Returns
// nothing when no pixel was painted; inked and ofColour are reset here and need no start value
// from the caller.
std::optional<Extent> paintedExtent(const QImage& image, int& inked, int& ofColour)
{
    std::optional<Extent> extent;
    inked = 0;
    ofColour = 0;
    const QRgb wanted = toQColor(colour).rgb();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Forces the alpha byte to opaque, as qRgb and toQColor(...).rgb() have it, so that
            // the comparisons below depend on the colour alone.
            const QRgb p = image.pixel(x, y) | 0xFF000000;
            if (p == qRgb(255, 255, 255))
                continue;
            if (!extent)
                extent.emplace();
            extent->add(x, y);
            ++inked;
            // The comparison adds 1 or 0. ofColour equals inked only if no pixel has a blended or
            // foreign colour.
            ofColour += p == wanted;
        }
    }
    return extent;
}

} // namespace

TEST(PrimitivesDrawing, EachLeavesTheDeviceContextAsItFoundIt)
{
    for (const Primitive& primitive : primitives) {
        RecordingDC dc;
        // Style, width and colours are unlike those of the primitives, so an object left selected,
        // or used by mistake, shows up in the checks.
        const HPEN pen = createPen(PS_DOT, 7, rgb(1, 2, 3));
        const HBRUSH brush = createSolidBrush(rgb(4, 5, 6));
        dc.selectObject(pen);
        dc.selectObject(brush);
        primitive.draw(dc);
        // Compares the handles themselves: the very objects selected above must be back, not
        // merely ones that look the same.
        EXPECT_EQ(dc.currentObject(GdiObjectKind::Pen), pen) << primitive.name;
        EXPECT_EQ(dc.currentObject(GdiObjectKind::Brush), brush) << primitive.name;
        EXPECT_FALSE(dc.calls().empty()) << primitive.name;
        // Each call was drawn with the primitive's own colour, not with what was selected before.
        for (const DrawCall& call : dc.calls()) {
            // A pixel carries its colour in the call itself, whereas the other kinds take theirs
            // from the selected pen.
            if (call.kind == DrawKind::Pixel)
                EXPECT_EQ(call.colour, colour) << primitive.name;
            else
                EXPECT_EQ(call.state.pen.colour, colour) << primitive.name;
        }
    }
}

TEST(PrimitivesDrawing, OutlineAndFilledShapesUseTheirBrush)
{
    RecordingDC dc;
    drawEllipse(dc, Rect{0, 0, 10, 10}, colour);
    drawEllipse(dc, Rect{0, 0, 10, 10}, colour, 2, PS_DASH, Fill::Solid);
    drawRectangle(dc, Rect{0, 0, 10, 10}, colour);
    drawPolygonPath(dc, quad, colour, 1, PS_SOLID, Fill::Solid);
    const auto& calls = dc.calls();
    ASSERT_EQ(calls.size(), 4u);
    // A null brush leaves the interior untouched, so an outline does not cover what was drawn
    // before it.
    EXPECT_EQ(calls[0].state.brush.style, BS_NULL);
    EXPECT_EQ(calls[1].state.brush, (BrushSpec{BS_SOLID, colour}));
    EXPECT_EQ(calls[1].state.pen, (PenSpec{PS_DASH, 2, colour}));
    EXPECT_EQ(calls[2].state.brush.style, BS_NULL);
    EXPECT_EQ(calls[3].state.brush, (BrushSpec{BS_SOLID, colour}));
    // The box is centre minus radius to centre plus radius: 5 - 3 = 2 and 6 - 3 = 3, then 5 + 3 =
    // 8 and 6 + 3 = 9.
    EXPECT_EQ(circleBox(5, 6, 3), (Rect{2, 3, 8, 9}));
}

TEST(PrimitivesDrawing, TextRestoresColourModeAndAlignment)
{
    RecordingDC dc;
    // Sets a colour and an alignment that drawText is not asked for below, so that restoring them
    // can be told apart from leaving its own behind. The background mode stays at its start value,
    // OPAQUE.
    dc.setTextColor(rgb(9, 9, 9));
    dc.setTextAlign(TA_RIGHT | TA_BOTTOM);
    const HFONT previous = dc.currentObject(GdiObjectKind::Font);
    const LogFont font = makeLogFont("Arial", -20, FW_BOLD);
    drawText(dc, 40, 50, "Axis", font, colour, TA_CENTER | TA_BASELINE);

    const auto texts = dc.texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].state.font, font);
    EXPECT_EQ(texts[0].state.textColour, colour);
    EXPECT_EQ(texts[0].state.bkMode, TRANSPARENT);
    EXPECT_EQ(texts[0].state.textAlign, TA_CENTER | TA_BASELINE);
    // The recorder measures "Axis" as 40 wide and 20 high with an ascent of 16. Centring on x = 40
    // gives 20 to 60, and the baseline at y = 50 puts the top at 34 and the bottom at 54.
    EXPECT_EQ(texts[0].box, (Rect{20, 34, 60, 54}));

    EXPECT_EQ(dc.textColor(), rgb(9, 9, 9));
    EXPECT_EQ(dc.bkMode(), OPAQUE);
    EXPECT_EQ(dc.textAlign(), TA_RIGHT | TA_BOTTOM);
    EXPECT_EQ(dc.currentObject(GdiObjectKind::Font), previous);
}

TEST(PrimitivesDrawing, RecordedGeometryMatchesThePaintedPixels)
{
    for (const Primitive& primitive : primitives) {
        // The primitive runs twice, first against the recorder for the expected extent and then
        // against an image for the painted one.
        RecordingDC recording;
        primitive.draw(recording);
        const Extent expected = recordedExtent(recording);

        QImage image(200, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // Scoped so that painting has ended before the pixels are read.
            PainterDC dc(image);
            primitive.draw(dc);
        }
        int inked = 0;
        int ofColour = 0;
        const auto painted = paintedExtent(image, inked, ofColour);
        // ASSERT, because the checks below dereference the optional.
        ASSERT_TRUE(painted) << primitive.name;
        // A line leaves out its last pixel; a wide pen reaches half its width beyond the geometry.
        const int slack = 1 + primitive.penWidth / 2;
        EXPECT_NEAR(painted->left, expected.left, slack) << primitive.name;
        EXPECT_NEAR(painted->top, expected.top, slack) << primitive.name;
        EXPECT_NEAR(painted->right, expected.right, slack) << primitive.name;
        EXPECT_NEAR(painted->bottom, expected.bottom, slack) << primitive.name;
        // Also fails on antialiasing, whose edge pixels would be blends of the colour with white.
        EXPECT_EQ(ofColour, inked) << primitive.name << ": every painted pixel has the primitive's colour";
    }
}

TEST(PrimitivesDrawing, TextPaintsInsideItsCellAroundTheReferencePoint)
{
    const LogFont font = makeLogFont("Arial", -24);
    // The three combinations use each horizontal and each vertical alignment once.
    for (TextAlign align : {TA_LEFT | TA_TOP, TA_CENTER | TA_BASELINE, TA_RIGHT | TA_BOTTOM}) {
        QImage image(200, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        Size extent;
        TextMetrics metrics;
        {
            PainterDC dc(image);
            drawText(dc, 100, 100, "Kelvor", font, colour, align);
            // drawText puts the previous font back, so the font has to be selected again before
            // measuring, or the extent and metrics would belong to another one. Declared after dc,
            // this object is destroyed before it.
            MyGDIObject selected(dc, createFontIndirect(font));
            extent = dc.textExtent("Kelvor");
            metrics = dc.textMetrics();
        }
        // Works back from the reference point (100, 100) to the top left corner of the text cell.
        // Left and top alignment need no shift, centring takes off half the width, and the
        // baseline takes off the ascent.
        int left = 100;
        if ((align & TA_HORIZONTAL_MASK) == TA_CENTER)
            left -= extent.cx / 2;
        if ((align & TA_HORIZONTAL_MASK) == TA_RIGHT)
            left -= extent.cx;
        int top = 100;
        if ((align & TA_VERTICAL_MASK) == TA_BASELINE)
            top -= metrics.ascent;
        if ((align & TA_VERTICAL_MASK) == TA_BOTTOM)
            top -= metrics.height;

        int inked = 0;
        int ofColour = 0;
        const auto painted = paintedExtent(image, inked, ofColour);
        ASSERT_TRUE(painted) << align;
        // Leaves one pixel for a glyph that reaches slightly left of its cell.
        EXPECT_GE(painted->left, left - 1) << align;
        EXPECT_LE(painted->right, left + extent.cx) << align;
        EXPECT_GE(painted->top, top) << align;
        EXPECT_LE(painted->bottom, top + metrics.height) << align;
        // Staying inside the cell is not enough: the ink must span more than three quarters of the
        // measured width, so text that is cut short fails.
        EXPECT_GT(painted->right - painted->left, extent.cx * 3 / 4) << align;
    }
}
