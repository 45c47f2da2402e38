// SPDX-License-Identifier: GPL-3.0-or-later
// The metafile device context against the recording one: the same drawing gives the same calls with the
// same state when the enhanced metafile is played back; the header, frame and description; the
// placeable metafile's header.
#include "device/metafile/MetafileDC.h"
#include "device/MyGDIObject.h"
#include "device/RecordingDC.h"
#include "support/EmfReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <vector>

using namespace k2d::device;
using k2d::testing::playEmf;

namespace {

// Drawing that touches every call and state of the layer.
void drawEverything(DeviceContext& dc)
{
    const std::array<Point, 4> quad{Point{10, 10}, Point{60, 12}, Point{55, 50}, Point{12, 45}};
    const std::array<Point, 3> zigzag{Point{100, 10}, Point{120, 40}, Point{140, 10}};
    dc.selectObject(createPen(PS_DASH, 1, rgb(200, 0, 0)));
    dc.moveTo(5, 5);
    dc.lineTo(80, 5);
    dc.lineTo(80, 60); // continues from the current position
    dc.polyline(zigzag);
    HBRUSH green = createSolidBrush(rgb(0, 160, 0));
    HGDIOBJ oldBrush = dc.selectObject(green);
    dc.polygon(quad);
    dc.rectangle(70, 70, 120, 110);
    dc.selectObject(oldBrush);
    {
        MyGDIObject pen(&dc, createPen(PS_SOLID, 3, rgb(0, 0, 255)));
        dc.ellipse(130, 70, 190, 110);
        dc.pie(200, 70, 260, 130, 260, 100, 230, 70);
        dc.arc(270, 70, 330, 130, 300, 70, 270, 100);
    }
    dc.setPixel(3, 3, rgb(1, 2, 3));
    dc.fillRect(Rect{0, 200, 40, 240}, rgb(250, 250, 0));
    dc.setROP2(R2_NOTXORPEN);
    dc.rectangle(0, 0, 10, 10);
    dc.setROP2(R2_COPYPEN);
    LogFont turned = makeLogFont("Arial", -18, FW_BOLD);
    turned.lfEscapement = 900;
    MyGDIObject font(&dc, createFontIndirect(turned));
    dc.setTextColor(rgb(0, 0, 128));
    dc.setBkMode(TRANSPARENT);
    dc.setTextAlign(TA_CENTER | TA_BASELINE);
    dc.textOut(300, 300, "Y (m) 45\xC2\xB0");
    dc.saveDC();
    dc.selectClipRect(Rect{0, 0, 300, 300});
    dc.selectClipEllipse(Rect{20, 20, 200, 200}, RGN_AND);
    dc.beginPath();
    dc.polygon(quad);
    dc.endPath();
    dc.selectClipPath(RGN_DIFF);
    dc.selectClipRect(Rect{5, 5, 250, 250}, RGN_AND);
    dc.pie(0, 0, 300, 300, 300, 150, 150, 0); // a pie is drawn under the clip, not cut to it
    dc.restoreDC(-1);
    // Unclipped, so that it is one record (an image under a clip is cut to it: MetafileClip below).
    const std::vector<std::uint8_t> pixels{0, 1, 2, 3, 4, 5};
    const std::array<COLORREF, 6> table{rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255), 0, rgb(9, 9, 9), 0xFFFFFF};
    dc.stretchDIBits8(Rect{10, 150, 70, 190}, pixels, 3, 2, table);
    dc.setBkMode(OPAQUE);
    dc.setTextAlign(TA_LEFT | TA_TOP);
    dc.textOut(10, 260, "plain");
}

void expectSameCalls(const std::vector<DrawCall>& expected, const std::vector<DrawCall>& played)
{
    ASSERT_EQ(played.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const DrawCall& e = expected[i];
        const DrawCall& p = played[i];
        ASSERT_EQ(p.kind, e.kind);
        if (e.kind != DrawKind::Image) {
            EXPECT_EQ(p.points, e.points);
        }
        if (e.kind != DrawKind::Text && e.kind != DrawKind::Line && e.kind != DrawKind::Polyline &&
            e.kind != DrawKind::Polygon && e.kind != DrawKind::Pixel) {
            EXPECT_EQ(p.box, e.box);
        }
        EXPECT_EQ(p.text, e.text);
        if (e.kind == DrawKind::Pixel || e.kind == DrawKind::FillRect) {
            EXPECT_EQ(p.colour, e.colour);
        }
        if (e.kind == DrawKind::Image) {
            EXPECT_EQ(p.imageWidth, e.imageWidth);
            EXPECT_EQ(p.imageHeight, e.imageHeight);
            EXPECT_EQ(p.imageBytes, e.imageBytes);
            ASSERT_GE(p.colourTable.size(), e.colourTable.size());
            EXPECT_TRUE(std::equal(e.colourTable.begin(), e.colourTable.end(), p.colourTable.begin()));
        }
        // Text, pixels, fills and images do not use the pen and brush.
        if (e.kind != DrawKind::Text && e.kind != DrawKind::Pixel && e.kind != DrawKind::FillRect &&
            e.kind != DrawKind::Image) {
            EXPECT_EQ(p.state.pen, e.state.pen);
            EXPECT_EQ(p.state.brush, e.state.brush);
            EXPECT_EQ(p.state.rop2, e.state.rop2);
        }
        if (e.kind == DrawKind::Text) {
            EXPECT_EQ(p.state.font, e.state.font);
            EXPECT_EQ(p.state.textColour, e.state.textColour);
            EXPECT_EQ(p.state.bkMode, e.state.bkMode);
            EXPECT_EQ(p.state.bkColour, e.state.bkColour);
            EXPECT_EQ(p.state.textAlign, e.state.textAlign);
        }
        ASSERT_EQ(bool(p.state.clip), bool(e.state.clip));
        if (e.state.clip) {
            EXPECT_EQ(p.state.clip->steps, e.state.clip->steps);
        }
    }
}

} // namespace

TEST(MetafileStream, PlaysBackAsTheRecordingOfTheSameDrawing)
{
    RecordingDC recording;
    drawEverything(recording);

    RecordingDC reference(1920, 1080, 96);
    MetafileDC metafile(reference, MetafileKind::Enhanced);
    drawEverything(metafile);
    const auto played = playEmf(metafile.finish());

    EXPECT_TRUE(played.ok);
    EXPECT_TRUE(played.unknown.empty());
    expectSameCalls(recording.calls(), played.calls);
    EXPECT_EQ(played.headerBytes, metafile.finish().size());
    EXPECT_EQ(int(played.headerRecords), metafile.recordCount());
}

TEST(MetafileStream, ObjectsAreCreatedOnceSelectedAgainAndDeletedWhenDead)
{
    RecordingDC reference;
    MetafileDC metafile(reference, MetafileKind::Enhanced);
    HPEN red = createPen(PS_SOLID, 2, rgb(255, 0, 0));
    for (int i = 0; i < 3; ++i) {
        HGDIOBJ old = metafile.selectObject(red);
        metafile.rectangle(0, 0, 10, 10);
        metafile.selectObject(old);
        metafile.rectangle(0, 0, 10, 10);
    }
    for (int i = 0; i < 3; ++i) {
        MyGDIObject own(&metafile, createPen(PS_SOLID, 1, rgb(0, 0, i)));
        metafile.rectangle(0, 0, 10, 10);
    }
    metafile.rectangle(0, 0, 10, 10);
    const auto played = playEmf(metafile.finish());
    const auto count = [&](std::uint32_t type) { return std::count(played.types.begin(), played.types.end(), type); };
    EXPECT_EQ(count(38), 1 + 3); // the stock pen and three own pens
    EXPECT_EQ(count(95), 1);     // red, two pixels wide: a geometric pen
    EXPECT_EQ(count(40), 3);      // each own pen deleted once nothing holds it
    EXPECT_EQ(count(43), 10);
}

TEST(MetafileStream, AHollowBrushIsTheStockOne)
{
    // Inkscape fills a shape of a created hollow brush with the last solid colour: the plot's frame
    // covered the whole plot with white.
    RecordingDC reference;
    MetafileDC metafile(reference, MetafileKind::Enhanced);
    HGDIOBJ old = metafile.selectObject(createSolidBrush(rgb(255, 255, 255)));
    metafile.rectangle(0, 0, 10, 10);
    metafile.selectObject(createBrush(BS_NULL, rgb(255, 255, 255)));
    metafile.rectangle(0, 0, 20, 20);
    metafile.selectObject(old);
    const auto played = playEmf(metafile.finish());
    EXPECT_TRUE(played.unknown.empty());
    const auto count = [&](std::uint32_t type) { return std::count(played.types.begin(), played.types.end(), type); };
    EXPECT_EQ(count(39), 1); // only the white brush is created
    ASSERT_EQ(played.calls.size(), 2u);
    EXPECT_EQ(played.calls[0].state.brush.style, BS_SOLID);
    EXPECT_EQ(played.calls[1].state.brush.style, BS_NULL);
}

TEST(MetafileStream, AFillIsWrittenWithoutAnOutline)
{
    // LibreOffice outlines a region fill with the pen selected: the backgrounds of the picture and of the
    // colour bar showed as black boxes.
    RecordingDC reference;
    MetafileDC metafile(reference, MetafileKind::Enhanced);
    MyGDIObject pen(&metafile, createPen(PS_SOLID, 1, rgb(0, 0, 0)));
    metafile.fillRect(Rect{0, 0, 40, 30}, rgb(255, 255, 255));
    metafile.rectangle(0, 0, 10, 10);
    const auto played = playEmf(metafile.finish());
    EXPECT_TRUE(played.unknown.empty());
    ASSERT_EQ(played.calls.size(), 2u);
    EXPECT_EQ(played.calls[0].kind, DrawKind::FillRect);
    EXPECT_EQ(played.calls[0].state.pen.style, PS_NULL);
    EXPECT_EQ(played.calls[1].state.pen.style, PS_SOLID) << "the real pen again for the next shape";
}

TEST(MetafileHeader, FrameDescriptionAndSizes)
{
    // The frame from window pixels: (HORZSIZE x x x 100 + HORZRES / 2) / HORZRES.
    EXPECT_EQ(pixelsToHimetric(Rect{150, 90, 1950, 1290}, 508, 286, 1920, 1080), (Rect{3969, 2383, 51594, 34161}));
    EXPECT_EQ(pixelsToHimetric(Rect{1, 1, 2, 2}, 0, 0, 0, 0), Rect{});

    RecordingDC reference(1920, 1080, 96);
    MetafileDC framed(reference, MetafileKind::Enhanced, metafileDescription("Kelvor2D", "plot.emf"),
                      Rect{150, 90, 1950, 1290});
    framed.rectangle(200, 100, 400, 300);
    const auto played = playEmf(framed.finish());
    EXPECT_EQ(played.frame, pixelsToHimetric(Rect{150, 90, 1950, 1290}, 508, 286, 1920, 1080));
    EXPECT_EQ(played.bounds, (Rect{200, 100, 399, 299}));
    EXPECT_EQ(played.description,
              std::u16string(u"This File is created by Kelvor2D\0Original File Name: plot.emf\0\0", 63));

    MetafileDC drawn(reference, MetafileKind::Enhanced);
    drawn.rectangle(10, 20, 110, 220);
    EXPECT_EQ(playEmf(drawn.finish()).frame, pixelsToHimetric(Rect{10, 20, 109, 219}, 508, 286, 1920, 1080));
}

TEST(MetafileHeader, PlaceableMetafileBoxUnitsAndChecksum)
{
    RecordingDC reference(1920, 1080, 96);
    MetafileDC wmf(reference, MetafileKind::Placeable);
    drawEverything(wmf);
    const std::vector<char> bytes = wmf.finish();
    ASSERT_GT(bytes.size(), 40u);
    auto u16 = [&](std::size_t o) {
        std::uint16_t v;
        std::memcpy(&v, bytes.data() + o, 2);
        return v;
    };
    auto i16 = [&](std::size_t o) { return static_cast<std::int16_t>(u16(o)); };
    std::uint32_t key;
    std::memcpy(&key, bytes.data(), 4);
    EXPECT_EQ(key, 0x9AC6CDD7u);
    const auto bounds = wmf.drawnBounds().value();
    EXPECT_EQ(i16(6), bounds.left);
    EXPECT_EQ(i16(8), bounds.top);
    EXPECT_EQ(i16(10), bounds.right + 1);
    EXPECT_EQ(i16(12), bounds.bottom + 1);
    EXPECT_EQ(u16(14), 96);
    std::uint16_t sum = 0;
    for (int i = 0; i < 10; ++i)
        sum ^= u16(2 * std::size_t(i));
    EXPECT_EQ(u16(20), sum);
    // The metafile header follows: type 1 (memory), header size 9 words, version 0x300, size in words.
    EXPECT_EQ(u16(22), 1);
    EXPECT_EQ(u16(24), 9);
    std::uint32_t words;
    std::memcpy(&words, bytes.data() + 28, 4);
    EXPECT_EQ(std::size_t(words) * 2, bytes.size() - 22);
}

// The boxes of a placeable metafile's clip records of one function (0x0416 intersect, 0x0415 exclude).
std::vector<Rect> wmfClipBoxes(const std::vector<char>& bytes, std::uint16_t wanted)
{
    std::vector<Rect> boxes;
    for (std::size_t o = 22 + 18; o + 6 <= bytes.size();) {
        std::uint32_t words;
        std::uint16_t function;
        std::memcpy(&words, bytes.data() + o, 4);
        std::memcpy(&function, bytes.data() + o + 4, 2);
        if (function == wanted && o + 14 <= bytes.size()) {
            std::array<std::int16_t, 4> box; // bottom, right, top, left
            std::memcpy(box.data(), bytes.data() + o + 6, 8);
            boxes.push_back(Rect{box[3], box[2], box[1], box[0]});
        }
        if (function == 0 || words < 3)
            break;
        o += std::size_t(words) * 2;
    }
    return boxes;
}

TEST(MetafileClip, BoxesTakenWithAndAreOneIntersection)
{
    // Some readers gather successive rectangle intersections and take their even-odd union, which
    // would leave out everything inside two equal boxes.
    auto draw = [](DeviceContext& dc) {
        dc.selectClipRect(Rect{10, 10, 300, 200});
        dc.selectClipRect(Rect{10, 10, 300, 200}, RGN_AND);
        dc.selectClipRect(Rect{50, 0, 400, 150}, RGN_AND);
        dc.pie(0, 0, 500, 500, 500, 250, 250, 0); // drawn under the clip
    };
    RecordingDC reference(1920, 1080, 96);
    MetafileDC emf(reference, MetafileKind::Enhanced);
    draw(emf);
    const std::vector<char> emfBytes = emf.finish();
    const auto played = playEmf(emfBytes);
    ASSERT_TRUE(played.ok);
    EXPECT_EQ(std::count(played.types.begin(), played.types.end(), 30u), 1); // EMR_INTERSECTCLIPRECT
    ASSERT_EQ(played.calls.size(), 1u);
    ASSERT_TRUE(played.calls[0].state.clip);
    const auto& steps = played.calls[0].state.clip->steps;
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[1].mode, RGN_AND);
    EXPECT_EQ(steps[1].figures.at(0).box, (Rect{50, 10, 300, 150}));

    MetafileDC wmf(reference, MetafileKind::Placeable);
    draw(wmf);
    const std::vector<char> bytes = wmf.finish();
    const auto intersections = wmfClipBoxes(bytes, 0x0416);
    ASSERT_EQ(intersections.size(), 1u);
    EXPECT_EQ(intersections[0], (Rect{50, 10, 300, 150}));
}

TEST(MetafileClip, PlaceableMetafileTakesShapesRowByRow)
{
    // A placeable metafile has only boxes: a circle taken away goes as its pixel rows, a triangle kept
    // as its box less the rows outside it.
    RecordingDC reference(1920, 1080, 96);
    MetafileDC wmf(reference, MetafileKind::Placeable);
    wmf.selectClipRect(Rect{0, 0, 400, 400});
    wmf.selectClipEllipse(Rect{100, 100, 200, 200}, RGN_DIFF);
    wmf.pie(0, 0, 400, 400, 400, 200, 200, 0); // drawn under the clip
    const std::array<Point, 3> triangle{Point{0, 0}, Point{100, 0}, Point{0, 100}};
    wmf.beginPath();
    wmf.polygon(triangle);
    wmf.endPath();
    wmf.selectClipPath(RGN_COPY);
    wmf.pie(0, 0, 400, 400, 400, 200, 200, 0); // drawn under the clip
    const std::vector<char> bytes = wmf.finish();
    const auto excluded = wmfClipBoxes(bytes, 0x0415);
    const auto intersected = wmfClipBoxes(bytes, 0x0416);
    ASSERT_EQ(intersected.size(), 2u);
    EXPECT_EQ(intersected[0], (Rect{0, 0, 400, 400}));
    EXPECT_EQ(intersected[1], (Rect{0, 0, 101, 101})); // the triangle's box, vertices inclusive
    long circle = 0, outsideTriangle = 0;
    for (const Rect& r : excluded) {
        const bool inCircleBox = r.left >= 100 && r.right <= 200 && r.top >= 100 && r.bottom <= 200;
        const bool inTriangleBox = r.left >= 0 && r.right <= 101 && r.top >= 0 && r.bottom <= 101;
        ASSERT_TRUE(inCircleBox || inTriangleBox) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        (inCircleBox ? circle : outsideTriangle) += long(r.width()) * r.height();
        if (inTriangleBox) {
            EXPECT_GE(r.left + r.top, 99) << "taken away only beyond the slanted side";
        }
    }
    EXPECT_NEAR(circle, 7854, 150); // pi x 50 x 50
    EXPECT_NEAR(outsideTriangle, 101 * 101 - 5000, 150);
}

namespace {

struct WmfImage {
    Rect dest;
    int sourceWidth = 0, sourceHeight = 0;
};

// The destination boxes of a placeable metafile's stretched images, and whether a clip record comes
// before the first of them.
std::vector<WmfImage> wmfImages(const std::vector<char>& bytes, bool& clippedBefore)
{
    std::vector<WmfImage> images;
    clippedBefore = false;
    for (std::size_t o = 22 + 18; o + 6 <= bytes.size();) {
        std::uint32_t words;
        std::uint16_t function;
        std::memcpy(&words, bytes.data() + o, 4);
        std::memcpy(&function, bytes.data() + o + 4, 2);
        if (images.empty() && (function == 0x0415 || function == 0x0416 || function == 0x012C))
            clippedBefore = true;
        if (function == 0x0127) // RestoreDC: back to the unclipped state
            clippedBefore = false;
        if (function == 0x0F43 && o + 28 <= bytes.size()) {
            std::array<std::int16_t, 8> f; // srcHeight, srcWidth, ySrc, xSrc, destHeight, destWidth, yDst, xDst
            std::memcpy(f.data(), bytes.data() + o + 12, 16);
            images.push_back({Rect{f[7], f[6], f[7] + f[5], f[6] + f[4]}, f[1], f[0]});
        }
        if (function == 0 || words < 3)
            break;
        o += std::size_t(words) * 2;
    }
    return images;
}

} // namespace

TEST(MetafileClip, AnImageUnderAClipIsWrittenCutToItWithoutAClip)
{
    // The field image under the rock's clip (a box less a hole): readers that misread clip regions
    // showed it in the hole or not at all, so the file holds only the pixels inside, unclipped.
    auto draw = [](DeviceContext& dc) {
        dc.selectClipRect(Rect{0, 0, 100, 100});
        dc.selectClipEllipse(Rect{30, 30, 70, 70}, RGN_DIFF);
        const std::vector<std::uint8_t> bytes(50 * 50, 7);
        const std::array<COLORREF, 8> table{0, 0, 0, 0, 0, 0, 0, rgb(0, 0, 200)};
        dc.stretchDIBits8(Rect{0, 0, 100, 100}, bytes, 50, 50, table);
        dc.selectObject(createSolidBrush(rgb(0, 200, 0)));
        dc.pie(10, 10, 20, 20, 20, 15, 15, 10); // still clipped afterwards
    };
    auto covers = [](const std::vector<Rect>& boxes, int x, int y) {
        return std::count_if(boxes.begin(), boxes.end(),
                             [&](const Rect& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; });
    };
    RecordingDC reference(1920, 1080, 96);
    {
        MetafileDC emf(reference, MetafileKind::Enhanced);
        draw(emf);
        const auto played = playEmf(emf.finish());
        ASSERT_TRUE(played.ok);
        std::vector<Rect> boxes;
        for (const DrawCall& c : played.calls) {
            if (c.kind == DrawKind::Image) {
                EXPECT_FALSE(c.state.clip) << "an image cut to the clip needs none";
                EXPECT_EQ(c.imageWidth, c.box.width()); // one pixel per pixel
                boxes.push_back(c.box);
            }
            if (c.kind == DrawKind::Pie) {
                ASSERT_TRUE(c.state.clip) << "the clip is told again for the next shape";
                EXPECT_EQ(c.state.clip->steps.size(), 2u);
            }
        }
        EXPECT_GT(boxes.size(), 2u);
        EXPECT_EQ(covers(boxes, 50, 50), 0) << "no image in the hole";
        EXPECT_GE(covers(boxes, 5, 5), 1);
        EXPECT_GE(covers(boxes, 95, 50), 1);
        // Every pixel of the box less the circle of radius 20 is covered (boxes may overlap), none in it.
        long covered = 0, inHole = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                if (covers(boxes, x, y) > 0) {
                    ++covered;
                    const double dx = x + 0.5 - 50, dy = y + 0.5 - 50;
                    inHole += dx * dx + dy * dy < 19.5 * 19.5;
                }
        EXPECT_NEAR(covered, 10000 - 1257, 60);
        EXPECT_EQ(inHole, 0);
    }
    {
        MetafileDC wmf(reference, MetafileKind::Placeable);
        draw(wmf);
        bool clippedBefore = true;
        const auto images = wmfImages(wmf.finish(), clippedBefore);
        EXPECT_FALSE(clippedBefore);
        std::vector<Rect> boxes;
        for (const WmfImage& image : images) {
            boxes.push_back(image.dest);
            EXPECT_EQ(image.sourceWidth, image.dest.width());
        }
        EXPECT_GT(boxes.size(), 2u);
        EXPECT_EQ(covers(boxes, 50, 50), 0);
        EXPECT_GE(covers(boxes, 5, 5), 1);
        EXPECT_GE(covers(boxes, 50, 95), 1);
    }
}

namespace {

// What a placeable metafile draws with rectangles and polylines, and whether it holds a clip record.
struct WmfShapes {
    std::vector<Rect> rectangles; // as the records say them
    std::vector<std::vector<Point>> polylines;
    bool clipped = false;
};

WmfShapes wmfShapes(const std::vector<char>& bytes)
{
    WmfShapes shapes;
    for (std::size_t o = 22 + 18; o + 6 <= bytes.size();) {
        std::uint32_t words;
        std::uint16_t function;
        std::memcpy(&words, bytes.data() + o, 4);
        std::memcpy(&function, bytes.data() + o + 4, 2);
        if (function == 0x0415 || function == 0x0416 || function == 0x012C || function == 0x0220)
            shapes.clipped = true;
        if (function == 0x041B && o + 14 <= bytes.size()) {
            std::array<std::int16_t, 4> box; // bottom, right, top, left
            std::memcpy(box.data(), bytes.data() + o + 6, 8);
            shapes.rectangles.push_back(Rect{box[3], box[2], box[1], box[0]});
        }
        if (function == 0x0325) {
            std::int16_t n;
            std::memcpy(&n, bytes.data() + o + 6, 2);
            std::vector<Point> points;
            for (int i = 0; i < n; ++i) {
                std::array<std::int16_t, 2> xy;
                std::memcpy(xy.data(), bytes.data() + o + 8 + 4 * std::size_t(i), 4);
                points.push_back(Point{xy[0], xy[1]});
            }
            shapes.polylines.push_back(points);
        }
        if (function == 0 || words < 3)
            break;
        o += std::size_t(words) * 2;
    }
    return shapes;
}

} // namespace

TEST(MetafileClip, FillsAndLinesUnderAClipAreCutToItWithoutAClip)
{
    // Readers drew the rock and the hole swapped, black regions or nothing under clip paths and DIFF
    // regions: a filled box and a line under a clip are written as their parts inside it, unclipped.
    struct Case {
        const char* name;
        std::function<void(DeviceContext&)> clip;
        std::function<bool(double, double)> inside;
        double lineInside; // length of the line y = 50 inside
    };
    const std::array<Point, 3> triangle{Point{0, 0}, Point{100, 0}, Point{0, 100}};
    const std::vector<Case> cases{
        {"triangle path",
         [&](DeviceContext& dc) {
             dc.beginPath();
             dc.polygon(triangle);
             dc.endPath();
             dc.selectClipPath(RGN_COPY);
         },
         [](double x, double y) { return x > 0 && y > 0 && x + y < 100; }, 50},
        {"box less a circle",
         [](DeviceContext& dc) {
             dc.selectClipRect(Rect{0, 0, 100, 100});
             dc.selectClipEllipse(Rect{30, 30, 70, 70}, RGN_DIFF);
         },
         [](double x, double y) {
             return x >= 0 && x < 100 && y >= 0 && y < 100 && (x - 50) * (x - 50) + (y - 50) * (y - 50) > 400;
         },
         60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const COLORREF lineColour = rgb(200, 0, 0);
        auto draw = [&](DeviceContext& dc) {
            c.clip(dc);
            dc.selectObject(createSolidBrush(rgb(0, 200, 0)));
            dc.selectObject(createPen(PS_NULL, 0, 0));
            dc.rectangle(-20, -20, 120, 120);
            dc.selectObject(createPen(PS_SOLID, 3, lineColour));
            dc.moveTo(-20, 50);
            dc.lineTo(120, 50);
        };
        // Every pixel is covered once where its centre is inside (the circle's edge: a pixel's slack).
        auto expectCoversInside = [&](const std::vector<Rect>& boxes) {
            long wrong = 0;
            for (int y = -20; y < 120; ++y)
                for (int x = -20; x < 120; ++x) {
                    const double cx = x + 0.5, cy = y + 0.5;
                    const long n = std::count_if(boxes.begin(), boxes.end(), [&](const Rect& r) {
                        return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                    });
                    const bool in = c.inside(cx, cy);
                    const bool nearEdge = c.inside(cx - 1, cy) != in || c.inside(cx + 1, cy) != in ||
                                          c.inside(cx, cy - 1) != in || c.inside(cx, cy + 1) != in;
                    if (n > 1 || (!nearEdge && n != (in ? 1 : 0)))
                        ++wrong;
                }
            EXPECT_EQ(wrong, 0);
            EXPECT_FALSE(boxes.empty());
        };
        // The line's parts lie inside and add up to its length inside.
        auto expectLineInside = [&](const std::vector<std::vector<Point>>& parts) {
            double length = 0;
            for (const auto& part : parts)
                for (std::size_t i = 0; i + 1 < part.size(); ++i) {
                    EXPECT_EQ(part[i].y, 50);
                    length += std::abs(part[i + 1].x - part[i].x);
                    EXPECT_TRUE(c.inside((part[i].x + part[i + 1].x) / 2.0, 50.5)) << part[i].x << ".." << part[i + 1].x;
                }
            EXPECT_NEAR(length, c.lineInside, 2.0);
        };
        RecordingDC reference(1920, 1080, 96);
        {
            MetafileDC emf(reference, MetafileKind::Enhanced);
            draw(emf);
            const auto played = playEmf(emf.finish());
            ASSERT_TRUE(played.ok);
            for (const std::uint32_t clipRecord : {29u, 30u, 67u, 75u})
                EXPECT_EQ(std::count(played.types.begin(), played.types.end(), clipRecord), 0) << clipRecord;
            std::vector<Rect> boxes;
            std::vector<std::vector<Point>> parts;
            for (const DrawCall& call : played.calls) {
                EXPECT_FALSE(call.state.clip);
                if (call.kind == DrawKind::Polygon && call.points.size() == 4 && call.state.pen.style == PS_NULL)
                    boxes.push_back(Rect{call.points[0].x, call.points[0].y, call.points[2].x, call.points[2].y});
                else if (call.kind == DrawKind::Polyline && call.state.pen.colour == lineColour && call.state.pen.width == 3)
                    parts.push_back(call.points);
                else
                    ADD_FAILURE() << "unexpected drawing " << int(call.kind);
            }
            expectCoversInside(boxes);
            expectLineInside(parts);
        }
        {
            MetafileDC wmf(reference, MetafileKind::Placeable);
            draw(wmf);
            const WmfShapes shapes = wmfShapes(wmf.finish());
            EXPECT_FALSE(shapes.clipped);
            std::vector<Rect> boxes;
            for (const Rect& r : shapes.rectangles) // without an outline: right and bottom left out
                boxes.push_back(Rect{r.left, r.top, r.right - 1, r.bottom - 1});
            expectCoversInside(boxes);
            expectLineInside(shapes.polylines);
        }
    }
}

TEST(MetafileStream, AHollowRectangleIsWrittenAsItsOutline)
{
    // Inkscape filled a rectangle with a null brush with the background: the plot's frame, drawn last,
    // covered the whole plot.
    RecordingDC reference(1920, 1080, 96);
    MetafileDC emf(reference, MetafileKind::Enhanced);
    emf.selectObject(stockObject(NULL_BRUSH));
    emf.setBkMode(OPAQUE);
    emf.rectangle(10, 20, 110, 70);
    const auto played = playEmf(emf.finish());
    ASSERT_TRUE(played.ok);
    EXPECT_EQ(std::count(played.types.begin(), played.types.end(), 43u), 0) << "no rectangle record";
    ASSERT_EQ(played.calls.size(), 1u);
    EXPECT_EQ(played.calls[0].kind, DrawKind::Polyline);
    const std::vector<Point> outline{{10, 20}, {109, 20}, {109, 69}, {10, 69}, {10, 20}};
    EXPECT_EQ(played.calls[0].points, outline);
}

TEST(MetafileClip, APlaceableMetafileTakesAStaleClipBackBeforeASave)
{
    // A clip told for text, then another clip and a save: inside the save the old clip could only be
    // narrowed, so the box cut to the new clip would be clipped away by the old one.
    RecordingDC reference(1920, 1080, 96);
    MetafileDC wmf(reference, MetafileKind::Placeable);
    wmf.selectClipRect(Rect{0, 0, 50, 50});
    wmf.textOut(10, 10, "a");
    wmf.selectClipRect(Rect{100, 100, 200, 200});
    wmf.saveDC();
    wmf.selectObject(stockObject(NULL_PEN));
    wmf.rectangle(100, 100, 200, 200);
    wmf.restoreDC(-1);
    const std::vector<char> bytes = wmf.finish();
    const auto intersections = wmfClipBoxes(bytes, 0x0416);
    ASSERT_EQ(intersections.size(), 1u) << "only the text's clip";
    EXPECT_EQ(intersections[0], (Rect{0, 0, 50, 50}));
    // Saves and restores: the text's clip in its own save, taken back before the drawing's save.
    std::vector<std::uint16_t> saves;
    for (std::size_t o = 22 + 18; o + 6 <= bytes.size();) {
        std::uint32_t words;
        std::uint16_t function;
        std::memcpy(&words, bytes.data() + o, 4);
        std::memcpy(&function, bytes.data() + o + 4, 2);
        if (function == 0x001E || function == 0x0127)
            saves.push_back(function);
        if (function == 0 || words < 3)
            break;
        o += std::size_t(words) * 2;
    }
    EXPECT_EQ(saves, (std::vector<std::uint16_t>{0x001E, 0x0127, 0x001E, 0x0127}));
    const WmfShapes shapes = wmfShapes(bytes);
    ASSERT_EQ(shapes.rectangles.size(), 1u);
    EXPECT_EQ(shapes.rectangles[0], (Rect{100, 100, 201, 201}));
}
