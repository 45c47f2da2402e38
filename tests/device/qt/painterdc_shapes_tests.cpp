// SPDX-License-Identifier: GPL-3.0-or-later
// Pixels of the painter device context on a fixed-size image, antialiasing off.
#include "device/qt/PainterDC.h"

#include "painterdc_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>
#include <QSvgRenderer>

#include <array>
#include <vector>

using namespace k2d::device;
using k2d::testing::colourBox;
using k2d::testing::inkBox;
using k2d::testing::PixelBox;
using k2d::testing::pixelAt;
using k2d::testing::whiteImage;

namespace {

// COLORREF keeps red in the low byte and blue in the high one of its three bytes, so 0x0000FF is
// red and 0xFF0000 is blue, the reverse of the usual web order.
constexpr COLORREF white = 0xFFFFFF;
constexpr COLORREF black = 0;
constexpr COLORREF red = 0x0000FF;
constexpr COLORREF blue = 0xFF0000;

} // namespace

TEST(PainterDcLines, ThinLinesLeaveOutTheirLastPixel)
{
    struct Case {
        Point from, to;
        // The box holds left, top, right and bottom, all inclusive, and then the number of inked
        // pixels.
        PixelBox expected;
    };
    // The longer axis sets the pixel count. From (60, 60) to (70, 65) there are 10 steps in x, so
    // 10 pixels at x 60 to 69; the last one lies at y 64.5, which shows up as row 65 even though
    // the end point itself is not drawn.
    const Case cases[] = {
        {{10, 20}, {40, 20}, {10, 20, 39, 20, 30}},
        {{40, 20}, {10, 20}, {11, 20, 40, 20, 30}}, // the end, not the larger coordinate, is left out
        {{50, 10}, {50, 60}, {50, 10, 50, 59, 50}},
        {{10, 20}, {40, 50}, {10, 20, 39, 49, 30}},
        {{60, 60}, {70, 65}, {60, 60, 69, 65, 10}},
    };
    for (const Case& c : cases) {
        // Width 0 must give the same one-pixel line as width 1, so both share the expected box.
        for (int width : {0, 1}) {
            QImage image = whiteImage();
            {
                // The inner block destroys the context before the image is read, so whatever the
                // context does at its end is already part of the pixels under test.
                PainterDC dc(image);
                dc.selectObject(createPen(PS_SOLID, width, black));
                dc.moveTo(c.from.x, c.from.y);
                dc.lineTo(c.to.x, c.to.y);
            }
            EXPECT_EQ(inkBox(image), c.expected) << "width " << width << " to " << c.to.x << "," << c.to.y;
        }
    }
}

TEST(PainterDcLines, ThreePixelLineIsCentredOnItsAxis)
{
    QImage image = whiteImage();
    {
        PainterDC dc(image);
        dc.selectObject(createPen(PS_SOLID, 3, red));
        dc.moveTo(10, 20);
        dc.lineTo(40, 20);
    }
    // Width 3 around y = 20 covers rows 19 to 21. The columns sampled stay away from the ends,
    // where the caps are allowed some play.
    for (int x : {15, 25, 35}) {
        EXPECT_EQ(pixelAt(image, x, 18), white);
        EXPECT_EQ(pixelAt(image, x, 19), red);
        EXPECT_EQ(pixelAt(image, x, 20), red);
        EXPECT_EQ(pixelAt(image, x, 21), red);
        EXPECT_EQ(pixelAt(image, x, 22), white);
    }
    const auto box = inkBox(image);
    // An empty optional must stop the test here, since the lines below dereference it.
    ASSERT_TRUE(box);
    // Round ends reach about half the width beyond both end points.
    EXPECT_GE(box->left, 8);
    EXPECT_LE(box->left, 10);
    // The lower bound of 39 also accepts a wide line that leaves out its end pixel at x = 40; only
    // the reach of the cap is limited upwards.
    EXPECT_GE(box->right, 39);
    EXPECT_LE(box->right, 42);
}

TEST(PainterDcLines, PolylineDrawsEachJointOnce)
{
    // Under not-xor a pixel drawn twice would turn back to white.
    QImage image = whiteImage();
    const std::array<Point, 4> points{Point{10, 10}, Point{30, 10}, Point{30, 30}, Point{10, 30}};
    {
        PainterDC dc(image);
        // With a black pen this mode inverts the destination: white turns black on the first pass
        // and white again on the second. No pen is selected, so the test also relies on a new
        // context starting with a thin black one.
        dc.setROP2(R2_NOTXORPEN);
        dc.polyline(points);
    }
    EXPECT_EQ(pixelAt(image, 30, 10), black);
    EXPECT_EQ(pixelAt(image, 30, 30), black);
    EXPECT_EQ(pixelAt(image, 10, 30), white) << "the last point is not drawn";
    // Three segments of 20 pixels each, every one without its own end: x 10 to 29, then y 10 to
    // 29, then x 30 down to 11. A joint that was skipped or hit twice would change the sum.
    EXPECT_EQ(inkBox(image)->count, 60);
}

TEST(PainterDcLines, StyledPenPatternAndOpaqueGaps)
{
    for (int mode : {TRANSPARENT, OPAQUE}) {
        QImage image = whiteImage();
        // Green differs from both the pen and the background colour, so a gap left alone can be
        // told from one filled with blue.
        image.fill(QColor(0, 255, 0));
        {
            PainterDC dc(image);
            dc.selectObject(createPen(PS_DASH, 1, black));
            dc.setBkMode(mode);
            dc.setBkColor(blue);
            // The 48 pixels hold two full periods of 24: dashes at 0 to 17 and 24 to 41, gaps at
            // 18 to 23 and 42 to 47. The checks sit on both sides of each change in the first
            // period.
            dc.moveTo(0, 5);
            dc.lineTo(48, 5);
        }
        // Dashes of 18 pixels with gaps of 6.
        EXPECT_EQ(pixelAt(image, 0, 5), black);
        EXPECT_EQ(pixelAt(image, 17, 5), black);
        EXPECT_EQ(pixelAt(image, 24, 5), black);
        const COLORREF gap = mode == OPAQUE ? blue : rgb(0, 255, 0);
        EXPECT_EQ(pixelAt(image, 18, 5), gap);
        EXPECT_EQ(pixelAt(image, 23, 5), gap);
    }
}

TEST(PainterDcShapes, BoxesExcludeRightAndBottom)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*draw)(DeviceContext&);
    };
    // All four shapes get the box (10, 20) to (50, 40), so one set of expected edges serves them
    // all. The pie has both radials through the same point (30, 20), which must give the whole
    // ellipse and not an empty slice.
    const Case cases[] = {
        {"rectangle", [](DeviceContext& dc) { dc.rectangle(10, 20, 50, 40); }},
        {"ellipse", [](DeviceContext& dc) { dc.ellipse(10, 20, 50, 40); }},
        {"fillRect", [](DeviceContext& dc) { dc.fillRect(Rect{10, 20, 50, 40}, black); }},
        {"pie", [](DeviceContext& dc) { dc.pie(10, 20, 50, 40, 30, 20, 30, 20); }},
    };
    for (const Case& c : cases) {
        QImage image = whiteImage();
        {
            PainterDC dc(image);
            dc.selectObject(stockObject(BLACK_BRUSH));
            c.draw(dc);
        }
        const auto box = inkBox(image);
        ASSERT_TRUE(box) << c.name;
        EXPECT_EQ(box->left, 10) << c.name;
        EXPECT_EQ(box->top, 20) << c.name;
        EXPECT_EQ(box->right, 49) << c.name;
        EXPECT_EQ(box->bottom, 39) << c.name;
    }
}

TEST(PainterDcShapes, SmallEllipsesKeepTheirBoxAndShape)
{
    // Dots a few pixels across take a faster road than large ellipses; they must look the same.
    struct Case {
        Rect box;
        COLORREF pen, brush;
    };
    const Case cases[] = {
        {{20, 10, 25, 15}, red, blue},    // radius 2: blue inside a red ring
        {{30, 10, 38, 14}, black, black}, // wider than high
        {{40, 10, 52, 22}, red, red},     // the largest of the fast ones
    };
    for (const Case& c : cases) {
        QImage image = whiteImage(80, 40);
        {
            PainterDC dc(image);
            dc.selectObject(createPen(PS_SOLID, 1, c.pen));
            dc.selectObject(createSolidBrush(c.brush));
            dc.ellipse(c.box.left, c.box.top, c.box.right, c.box.bottom);
        }
        const auto box = inkBox(image);
        ASSERT_TRUE(box) << c.box.left;
        EXPECT_EQ(box->left, c.box.left);
        EXPECT_EQ(box->top, c.box.top);
        EXPECT_EQ(box->right, c.box.right - 1);
        EXPECT_EQ(box->bottom, c.box.bottom - 1);
        // For the 5 x 5 box at (20, 10) the centre is (22, 12). Pixel (0, 0) lies outside every
        // box and serves as the background colour.
        const int w = c.box.right - c.box.left, h = c.box.bottom - c.box.top;
        // The centre is painted; for boxes of 5 pixels and more the corners stay white.
        EXPECT_NE(pixelAt(image, c.box.left + w / 2, c.box.top + h / 2), pixelAt(image, 0, 0));
        // The 8 x 4 box is left out here because its height is below 5, so its corners may be
        // inked.
        if (w >= 5 && h >= 5) {
            EXPECT_EQ(pixelAt(image, c.box.left, c.box.top), pixelAt(image, 0, 0));
        }
        // Left-right mirror symmetry.
        for (int y = c.box.top; y < c.box.bottom; ++y)
            for (int x = c.box.left; x < c.box.right; ++x)
                EXPECT_EQ(pixelAt(image, x, y), pixelAt(image, c.box.right - 1 - (x - c.box.left), y)) << x << "," << y;
    }
    // The loop above checks extent and symmetry but not which colour went where, so the
    // two-coloured dot is drawn once more and its centre and ring are looked at by colour.
    QImage ring = whiteImage(80, 40);
    {
        PainterDC dc(ring);
        dc.selectObject(createPen(PS_SOLID, 1, red));
        dc.selectObject(createSolidBrush(blue));
        dc.ellipse(20, 10, 25, 15);
    }
    EXPECT_EQ(pixelAt(ring, 22, 12), blue); // the inside takes the brush, the ring the pen
    EXPECT_TRUE(colourBox(ring, blue).has_value());
    EXPECT_TRUE(colourBox(ring, red).has_value());
}

TEST(PainterDcShapes, NullBrushAndNullPen)
{
    QImage image = whiteImage();
    {
        PainterDC dc(image);
        dc.selectObject(createPen(PS_SOLID, 1, red));
        dc.selectObject(stockObject(NULL_BRUSH));
        dc.rectangle(10, 10, 50, 50);
        dc.ellipse(60, 10, 100, 50);
        // From here on the red pen is gone, so red to the right of the ellipse can only come from
        // a null pen that still draws.
        dc.selectObject(stockObject(NULL_PEN));
        dc.selectObject(createSolidBrush(blue));
        dc.rectangle(110, 10, 150, 50);
    }
    EXPECT_EQ(pixelAt(image, 10, 30), red);
    EXPECT_EQ(pixelAt(image, 30, 30), white) << "a null brush leaves the inside alone";
    EXPECT_EQ(pixelAt(image, 80, 30), white);
    EXPECT_EQ(pixelAt(image, 60, 30), red);
    // The red shapes end at x = 99, as the ellipse's right side of 100 is excluded. An outline on
    // the third box would push this edge to 110 or beyond.
    EXPECT_FALSE(colourBox(image, red)->right >= 110) << "a null pen draws no outline";
    EXPECT_EQ(pixelAt(image, 130, 30), blue);
}

TEST(PainterDcShapes, ArcRunsCounterClockwise)
{
    QImage image = whiteImage();
    {
        PainterDC dc(image);
        // From the radial to the right to the radial upwards: the upper right quarter.
        dc.arc(20, 20, 81, 81, 100, 50, 50, 0);
    }
    const auto box = inkBox(image);
    ASSERT_TRUE(box);
    // The centre is at (50, 50), and one pixel of play is left at the two cut ends. Running the
    // other way round would cover the remaining three quarters and bring left down to 20 and
    // bottom to 80.
    EXPECT_GE(box->left, 49);
    EXPECT_LE(box->bottom, 51);
    EXPECT_EQ(box->right, 80);
    EXPECT_EQ(box->top, 20);
}

TEST(PainterDcShapes, NotXorTwiceRestoresTheImage)
{
    QImage image = whiteImage();
    {
        PainterDC dc(image);
        dc.fillRect(Rect{0, 0, 100, 200}, rgb(30, 140, 200));
        dc.fillRect(Rect{40, 40, 160, 160}, rgb(250, 10, 70));
    }
    // A deep copy is needed, as later painting goes into the same image.
    const QImage before = image.copy();
    const std::array<Point, 3> triangle{Point{5, 190}, Point{100, 120}, Point{190, 195}};
    // The lambda sets mode, pens and brush itself because each call gets a new context with fresh
    // state; both passes must draw exactly the same pixels. Per channel, a black pen turns 200
    // into 55 and then 55 back into 200. Pixels where the shapes cross are changed more than once
    // in a pass, and that cancels out as well.
    auto rubberBand = [&](DeviceContext& dc) {
        dc.setROP2(R2_NOTXORPEN);
        dc.selectObject(createPen(PS_SOLID, 1, black));
        dc.selectObject(stockObject(NULL_BRUSH));
        dc.rectangle(20, 30, 150, 120);
        dc.moveTo(0, 0);
        dc.lineTo(199, 150);
        dc.selectObject(createPen(PS_SOLID, 3, rgb(0, 200, 0)));
        dc.polygon(triangle);
    };
    {
        PainterDC dc(image);
        rubberBand(dc);
    }
    // Without this check the test would also pass if nothing were drawn at all.
    EXPECT_NE(image, before);
    {
        PainterDC dc(image);
        rubberBand(dc);
    }
    EXPECT_EQ(image, before);
}

TEST(PainterDcClip, DiffLeavesTheHoleUntouchedAndAndKeepsOnlyIt)
{
    struct Case {
        int mode;
        COLORREF inHole;
        COLORREF outside;
    };
    // RGN_DIFF takes the path out of the current clip, so the hole stays white and the rest of the
    // rectangle turns blue. RGN_AND keeps only what both share, so the colours swap.
    const Case cases[] = {{RGN_DIFF, white, blue}, {RGN_AND, blue, white}};
    const std::array<Point, 4> hole{Point{50, 50}, Point{100, 50}, Point{100, 100}, Point{50, 100}};
    for (const Case& c : cases) {
        QImage image = whiteImage();
        {
            PainterDC dc(image);
            dc.selectClipRect(Rect{20, 20, 180, 180});
            // Between beginPath and endPath the polygon is recorded as an outline and not painted;
            // selectClipPath then combines it with the clip rectangle set above.
            dc.beginPath();
            dc.selectObject(stockObject(NULL_PEN));
            dc.polygon(hole);
            dc.endPath();
            ASSERT_TRUE(dc.selectClipPath(c.mode));
            // The fill covers the whole image, so the clip alone decides which pixels turn blue.
            dc.fillRect(Rect{0, 0, 200, 200}, blue);
            dc.removeClip();
            dc.setPixel(199, 199, red); // drawing works again without a clip
        }
        EXPECT_EQ(pixelAt(image, 50, 50), c.inHole) << c.mode;
        EXPECT_EQ(pixelAt(image, 99, 99), c.inHole) << c.mode;
        // Columns 49 and 100 are the direct neighbours of the hole, whose pixels run from 50 to
        // 99, so a clip that is one pixel off shows up here.
        EXPECT_EQ(pixelAt(image, 100, 75), c.outside) << c.mode;
        EXPECT_EQ(pixelAt(image, 49, 75), c.outside) << c.mode;
        EXPECT_EQ(pixelAt(image, 19, 75), white) << "outside the clip rectangle";
        EXPECT_EQ(pixelAt(image, 199, 199), red);
    }
    // The hole's pixels are exactly its box.
    QImage image = whiteImage();
    {
        PainterDC dc(image);
        dc.selectClipPolygon(hole);
        dc.fillRect(Rect{0, 0, 200, 200}, blue);
    }
    EXPECT_EQ(inkBox(image), (PixelBox{50, 50, 99, 99, 2500}));
}

TEST(PainterDcClip, EllipseClipAndRestoreDC)
{
    QImage image = whiteImage();
    {
        PainterDC dc(image);
        // The state is saved before any clip exists; restoreDC(-1) goes back to the most recent
        // save and so drops the ellipse.
        dc.saveDC();
        dc.selectClipEllipse(Rect{0, 0, 100, 100});
        dc.fillRect(Rect{0, 0, 200, 200}, blue);
        dc.restoreDC(-1);
        dc.fillRect(Rect{150, 150, 160, 160}, red);
    }
    EXPECT_EQ(pixelAt(image, 50, 50), blue);
    // The point (2, 2) is about 68 pixels from the centre (50, 50), well beyond the radius of 50.
    EXPECT_EQ(pixelAt(image, 2, 2), white) << "corner outside the ellipse";
    EXPECT_EQ(pixelAt(image, 120, 50), white);
    // This square lies outside the ellipse, so it could not be painted if the clip were still in
    // force.
    EXPECT_EQ(pixelAt(image, 155, 155), red) << "restoreDC removed the clip";
}

TEST(PainterDcImage, EightBitImageIsStretchedIntoTheBox)
{
    // 4 x 2 indices, top row first; every index has its own colour.
    const std::vector<std::uint8_t> bytes{0, 1, 2, 3, 4, 5, 6, 255};
    std::vector<COLORREF> table(256, 0);
    // Red rises with the index while green falls, so no two entries are equal and none is white.
    // That lets the ink count below include every pixel of the image.
    for (int i = 0; i < 256; ++i)
        table[i] = rgb(i, 255 - i, (i * 7) & 0xFF);
    QImage image = whiteImage();
    {
        PainterDC dc(image);
        // The return value is the number of source rows, 2, and not the 20 rows painted.
        EXPECT_EQ(dc.stretchDIBits8(Rect{20, 30, 60, 50}, bytes, 4, 2, table), 2);
    }
    EXPECT_EQ(inkBox(image), (PixelBox{20, 30, 59, 49, 800}));
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 4; ++column) {
            // Row 1, column 3 reads bytes[7], which is 255, so the last table entry is used too.
            // Looking at all four corners of a cell catches blended colours and cell borders that
            // are off by a pixel.
            const COLORREF expected = table[bytes[row * 4 + column]];
            // Every corner of the 10 x 10 cell.
            for (int dy : {0, 9})
                for (int dx : {0, 9})
                    EXPECT_EQ(pixelAt(image, 20 + column * 10 + dx, 30 + row * 10 + dy), expected)
                        << column << "," << row;
        }
    }
}

TEST(PainterDcImage, ShortColourTableIsPaddedWithBlack)
{
    // Index 1 has no entry in the one-colour table. The target is 2 x 1, so each index owns
    // exactly one pixel.
    const std::vector<std::uint8_t> bytes{0, 1};
    const std::vector<COLORREF> table{red};
    QImage image = whiteImage();
    {
        PainterDC dc(image);
        dc.stretchDIBits8(Rect{0, 0, 2, 1}, bytes, 2, 1, table);
    }
    EXPECT_EQ(pixelAt(image, 0, 0), red);
    EXPECT_EQ(pixelAt(image, 1, 0), black);
}

TEST(PainterDcDevice, CapsComeFromThePaintDevice)
{
    QImage image = whiteImage(384, 192);
    PainterDC dc(image);
    EXPECT_EQ(dc.deviceCaps(HORZRES), 384);
    EXPECT_EQ(dc.deviceCaps(VERTRES), 192);
    EXPECT_EQ(dc.deviceCaps(LOGPIXELSX), 96);
    EXPECT_EQ(dc.deviceCaps(LOGPIXELSY), 96);
    // 384 pixels at 96 per inch are 4 inches or 101.6 mm; the tolerance allows for either way of
    // rounding.
    EXPECT_NEAR(dc.deviceCaps(HORZSIZE), 102, 1);
    // A device with more colours than a palette can count reports -1.
    EXPECT_EQ(dc.deviceCaps(NUMCOLORS), -1);
}

TEST(PainterDcDevice, BorrowedPainterGetsItsStateBack)
{
    QImage image = whiteImage();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    {
        PainterDC dc(painter);
        // The context switches antialiasing off as soon as it takes the painter over, before
        // anything is drawn.
        EXPECT_FALSE(painter.testRenderHint(QPainter::Antialiasing));
        // Clip and raster mode are changed on purpose, so that there is something to put back when
        // the context ends.
        dc.selectClipRect(Rect{0, 0, 10, 10});
        dc.setROP2(R2_NOTXORPEN);
        dc.rectangle(0, 0, 5, 5);
    }
    EXPECT_TRUE(painter.testRenderHint(QPainter::Antialiasing));
    EXPECT_FALSE(painter.hasClipping());
    EXPECT_EQ(painter.compositionMode(), QPainter::CompositionMode_SourceOver);
}

TEST(PainterDcDevice, VectorDevicesGetStrokesAndText)
{
    QBuffer buffer;
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(QSize(200, 200));
    svg.setResolution(96);
    {
        // The painter is declared first and so destroyed last: the context can still hand its
        // state back, and then the painter's end writes the SVG document into the buffer. Reading
        // the buffer before the block closes would miss it.
        QPainter painter(&svg);
        PainterDC dc(painter);
        dc.selectClipRect(Rect{0, 0, 150, 150});
        dc.selectObject(createPen(PS_DOT, 1, red));
        for (int i = 0; i < 20; ++i) {
            // The lines run to x = 199, past the clip edge at 150, so they take the road that has
            // to cut strokes.
            dc.moveTo(0, i * 7);
            dc.lineTo(199, i * 7);
        }
        dc.textOut(10, 10, "Kelvor");
    }
    const QByteArray out = buffer.data();
    // The word must be found as text in the file, which would fail if the letters were turned into
    // outlines.
    EXPECT_TRUE(out.contains("Kelvor"));
    // Twenty dotted lines as strokes: some kilobytes, not one element per pixel (hundreds of kilobytes).
    EXPECT_LT(out.size(), 100000) << out.size();
}

TEST(PainterDcDevice, SvgShapesAreCutToTheClip)
{
    // The SVG writer itself drops clips; what is drawn outside the clip must not show.
    QBuffer buffer;
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(QSize(100, 100));
    // The view box equals the size of the image rendered below, so drawing coordinates can be
    // checked as pixel coordinates.
    svg.setViewBox(QRect(0, 0, 100, 100));
    svg.setResolution(96);
    {
        QPainter painter(&svg);
        PainterDC dc(painter);
        EXPECT_TRUE(dc.isVectorDevice());
        // This rectangle covers the whole picture, which leaves the round hole as the only thing
        // that cuts the shapes.
        dc.selectClipRect(Rect{0, 0, 100, 100});
        dc.selectClipEllipse(Rect{40, 40, 60, 60}, RGN_DIFF);
        dc.selectObject(createSolidBrush(blue));
        dc.selectObject(createPen(PS_SOLID, 3, red));
        dc.rectangle(10, 10, 90, 90);
        dc.moveTo(0, 50);
        dc.lineTo(100, 50);
    }
    // The file is rendered back into pixels, so the checks see what a reader of the SVG would see,
    // whatever way the cut was made.
    QSvgRenderer renderer(buffer.data());
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        renderer.render(&painter);
    }
    // The 3-pixel line covers rows 49 to 51, so at y = 45 only the blue inside of the rectangle
    // could show; white proves that the fill was cut as well.
    EXPECT_EQ(image.pixelColor(50, 45), QColor(Qt::white)); // inside the hole taken out
    EXPECT_EQ(image.pixelColor(30, 30), QColor(Qt::blue));
    // The line is drawn after the rectangle and lies on top of its fill; at x = 20 it is 30 pixels
    // from the centre, outside the hole of radius 10.
    EXPECT_EQ(image.pixelColor(20, 50), QColor(Qt::red));
}

TEST(PainterDcDevice, SvgImagesAreMaskedToTheClip)
{
    // A field image under the rock's clip (a hole taken out of the plot) must leave the hole empty in
    // the file itself, since the writer keeps no clip; rows and columns of the hole are checked.
    QBuffer buffer;
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(QSize(100, 100));
    svg.setViewBox(QRect(0, 0, 100, 100));
    svg.setResolution(96);
    {
        QPainter painter(&svg);
        PainterDC dc(painter);
        dc.selectClipRect(Rect{10, 10, 90, 90});
        dc.beginPath();
        dc.ellipse(30, 30, 70, 70);
        dc.endPath();
        ASSERT_TRUE(dc.selectClipPath(RGN_DIFF));
        // Every cell uses index 1, blue, so black in the result would point to a wrong index.
        const std::vector<std::uint8_t> bytes(16 * 16, 1);
        const std::array<COLORREF, 2> table{black, blue};
        // The image is stretched over the full 100 x 100 area, beyond the clip rectangle and
        // across the hole, so both borders have something to mask.
        dc.stretchDIBits8(Rect{0, 0, 100, 100}, bytes, 16, 16, table);
    }
    QSvgRenderer renderer(buffer.data());
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        renderer.render(&painter);
    }
    // The hole has radius 20 around (50, 50); the samples go 10 pixels each way along its middle
    // row and column, far enough from the rim not to depend on its exact pixels.
    for (int d = -10; d <= 10; d += 5) {
        EXPECT_EQ(image.pixelColor(50 + d, 50), QColor(Qt::white)) << d;
        EXPECT_EQ(image.pixelColor(50, 50 + d), QColor(Qt::white)) << d;
    }
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::blue));  // in the clip
    EXPECT_EQ(image.pixelColor(5, 50), QColor(Qt::white));  // outside the clip rectangle
    EXPECT_EQ(image.pixelColor(95, 95), QColor(Qt::white));
}
