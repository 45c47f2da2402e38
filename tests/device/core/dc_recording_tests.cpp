// SPDX-License-Identifier: GPL-3.0-or-later
// The recording device context: what it records for each call and its synthetic text metrics.
#include "device/RecordingDC.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace k2d::device;

// Checks the list of calls that the recording context builds, where a drawing entry keeps its
// geometry together with the pen, brush, mode and clip of that moment. State setters and calls
// that would draw nothing add no entry, so exact counts can be tested. Text sizes follow from the
// font height by simple rules, which makes text boxes predictable to the pixel, and images are
// checked before they are recorded.
TEST(DcRecording, LineCarriesItsPen)
{
    RecordingDC dc;
    dc.selectObject(createPen(PS_SOLID, 2, rgb(255, 0, 0)));
    dc.moveTo(10, 20);
    dc.lineTo(40, 20);
    dc.lineTo(40, 50);

    const auto lines = dc.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].points, (std::vector<Point>{{10, 20}, {40, 20}}));
    // Each lineTo becomes its own two-point record, starting at the current position that the line
    // before it left behind.
    EXPECT_EQ(lines[1].points, (std::vector<Point>{{40, 20}, {40, 50}}));
    EXPECT_EQ(lines[0].state.pen, (PenSpec{PS_SOLID, 2, rgb(255, 0, 0)}));
    EXPECT_EQ(dc.currentPosition(), (Point{40, 50}));
}

TEST(DcRecording, EachShapeIsRecordedWithTheStateOfItsMoment)
{
    RecordingDC dc;
    const std::array<Point, 3> triangle{Point{0, 0}, Point{10, 0}, Point{5, 8}};
    dc.selectObject(createSolidBrush(rgb(0, 255, 0)));
    dc.rectangle(1, 2, 3, 4);
    dc.selectObject(stockObject(NULL_BRUSH));
    dc.setROP2(R2_NOTXORPEN);
    dc.ellipse(5, 6, 7, 8);
    dc.setROP2(R2_COPYPEN);
    dc.selectClipRect(Rect{0, 0, 50, 50});
    dc.pie(0, 0, 20, 20, 20, 10, 10, 0);
    dc.arc(0, 0, 20, 20, 10, 0, 0, 10);
    dc.polygon(triangle);
    dc.polyline(triangle);
    dc.setPixel(3, 3, rgb(1, 2, 3));
    dc.fillRect(Rect{0, 0, 4, 4}, rgb(9, 8, 7));

    const auto& calls = dc.calls();
    ASSERT_EQ(calls.size(), 8u);
    EXPECT_EQ(calls[0].kind, DrawKind::Rectangle);
    EXPECT_EQ(calls[0].box, (Rect{1, 2, 3, 4}));
    // The brush was replaced before the ellipse, yet this entry still shows the one in use when
    // the rectangle was drawn.
    EXPECT_EQ(calls[0].state.brush, (BrushSpec{BS_SOLID, rgb(0, 255, 0)}));
    EXPECT_EQ(calls[1].kind, DrawKind::Ellipse);
    EXPECT_EQ(calls[1].state.brush.style, BS_NULL);
    EXPECT_EQ(calls[1].state.rop2, R2_NOTXORPEN);
    EXPECT_FALSE(calls[1].state.clip);
    EXPECT_EQ(calls[2].kind, DrawKind::Pie);
    // A pie keeps its bounding box apart; points holds just the two radial ends, (20, 10) and (10,
    // 0).
    EXPECT_EQ(calls[2].points, (std::vector<Point>{{20, 10}, {10, 0}}));
    ASSERT_TRUE(calls[2].state.clip);
    EXPECT_EQ(calls[2].state.clip->steps.at(0).figures.at(0).box, (Rect{0, 0, 50, 50}));
    EXPECT_EQ(calls[3].kind, DrawKind::Arc);
    EXPECT_EQ(calls[4].kind, DrawKind::Polygon);
    EXPECT_EQ(calls[4].points.size(), 3u);
    EXPECT_EQ(calls[5].kind, DrawKind::Polyline);
    EXPECT_EQ(calls[6].kind, DrawKind::Pixel);
    EXPECT_EQ(calls[6].colour, rgb(1, 2, 3));
    EXPECT_EQ(calls[7].kind, DrawKind::FillRect);
    EXPECT_EQ(calls[7].colour, rgb(9, 8, 7));
    EXPECT_EQ(dc.ellipses().size(), 1u);
    EXPECT_EQ(dc.pixels().size(), 1u);
}

TEST(DcRecording, DegenerateCallsRecordNothing)
{
    RecordingDC dc;
    const std::array<Point, 1> single{Point{1, 1}};
    dc.polyline(single);
    dc.polygon(single);
    // Left equals right, so the box has no width although it is 4 high.
    dc.fillRect(Rect{5, 5, 5, 9}, 0);
    dc.fillRect(Rect{0, 0, 9, 9}, stockObject(NULL_BRUSH));
    dc.fillRect(Rect{0, 0, 9, 9}, nullptr);
    dc.textOut(0, 0, "");
    EXPECT_TRUE(dc.calls().empty());

    dc.fillRect(Rect{0, 0, 9, 9}, createSolidBrush(rgb(4, 5, 6)));
    ASSERT_EQ(dc.fills().size(), 1u);
    EXPECT_EQ(dc.fills()[0].colour, rgb(4, 5, 6));
}

TEST(DcRecording, SyntheticTextMetrics)
{
    struct Case {
        LogFont font;
        TextMetrics expected;
    };
    LogFont wide = makeLogFont("Arial", -20);
    wide.lfWidth = 7;
    // The expected values are height, ascent, descent and character width. Height is lfHeight
    // without its sign, or 16 for 0; ascent is 4/5 of it rounded down, descent the rest, width
    // half. For 13 that gives 10, 3 and 6. For -1 half would round to 0, so the width is raised to
    // 1, and a set lfWidth such as 7 wins.
    const Case cases[] = {
        {makeLogFont("Arial", -20), {20, 16, 4, 10}},
        {makeLogFont("Arial", 13), {13, 10, 3, 6}},
        {makeLogFont("Arial", 0), {16, 12, 4, 8}},
        {makeLogFont("Arial", -1), {1, 0, 1, 1}},
        {wide, {20, 16, 4, 7}},
    };
    for (const Case& c : cases) {
        RecordingDC dc;
        dc.selectObject(createFontIndirect(c.font));
        EXPECT_EQ(dc.textMetrics(), c.expected) << "lfHeight " << c.font.lfHeight;
    }

    RecordingDC dc;
    dc.selectObject(createFontIndirect(makeLogFont("Arial", -20)));
    EXPECT_EQ(dc.textExtent("abc"), (Size{30, 20}));
    // The degree sign takes two bytes in UTF-8; counting bytes would give 4 x 10 = 40.
    EXPECT_EQ(dc.textExtent("90\u00B0"), (Size{30, 20})) << "characters, not bytes";
}

TEST(DcRecording, TextBoxFollowsTheAlignment)
{
    struct Case {
        TextAlign align;
        Rect box;
    };
    // "abcd" at (100, 50) in a 20-pixel font: 40 wide, ascent 16, descent 4.
    const Case cases[] = {
        {TA_LEFT | TA_TOP, {100, 50, 140, 70}},
        {TA_CENTER | TA_TOP, {80, 50, 120, 70}},
        {TA_RIGHT | TA_TOP, {60, 50, 100, 70}},
        {TA_LEFT | TA_BASELINE, {100, 34, 140, 54}},
        {TA_CENTER | TA_BASELINE, {80, 34, 120, 54}},
        {TA_RIGHT | TA_BOTTOM, {60, 30, 100, 50}},
    };
    for (const Case& c : cases) {
        RecordingDC dc;
        dc.selectObject(createFontIndirect(makeLogFont("Arial", -20)));
        dc.setTextAlign(c.align);
        dc.setTextColor(rgb(0, 0, 255));
        dc.textOut(100, 50, "abcd");
        const auto texts = dc.texts();
        ASSERT_EQ(texts.size(), 1u);
        // The alignment places the box around the reference point. Centred on the baseline, left
        // is 100 - 40 / 2 = 80 and top is 50 - 16 = 34; with TA_BOTTOM the top is 50 - 20 = 30.
        EXPECT_EQ(texts[0].box, c.box) << "align " << c.align;
        EXPECT_EQ(texts[0].points.at(0), (Point{100, 50}));
        EXPECT_EQ(texts[0].text, "abcd");
        EXPECT_EQ(texts[0].state.textAlign, c.align);
        EXPECT_EQ(texts[0].colour, rgb(0, 0, 255));
    }
}

TEST(DcRecording, ImagesAreCheckedAndCopied)
{
    RecordingDC dc;
    const std::vector<std::uint8_t> bytes{0, 1, 2, 3, 4, 5};
    const std::vector<COLORREF> table(256, rgb(1, 1, 1));
    const std::vector<COLORREF> tooMany(257, 0);

    EXPECT_EQ(dc.stretchDIBits8(Rect{0, 0, 30, 20}, bytes, 3, 3, table), GDI_ERROR) << "too few bytes";
    EXPECT_EQ(dc.stretchDIBits8(Rect{0, 0, 30, 20}, bytes, 0, 2, table), GDI_ERROR);
    // An 8-bit index reaches 256 entries, so a table of 257 is refused.
    EXPECT_EQ(dc.stretchDIBits8(Rect{0, 0, 30, 20}, bytes, 3, 2, tooMany), GDI_ERROR);
    EXPECT_EQ(dc.stretchDIBits8(Rect{0, 0, 0, 20}, bytes, 3, 2, table), 0) << "empty box draws no rows";
    EXPECT_TRUE(dc.calls().empty());

    // Rows are packed without padding, so 3 x 2 needs exactly 6 bytes. The result counts source
    // rows, 2, not the 20 rows of the box.
    EXPECT_EQ(dc.stretchDIBits8(Rect{10, 10, 40, 30}, bytes, 3, 2, table), 2);
    const auto images = dc.images();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].box, (Rect{10, 10, 40, 30}));
    EXPECT_EQ(images[0].imageWidth, 3);
    EXPECT_EQ(images[0].imageHeight, 2);
    EXPECT_EQ(images[0].imageBytes, bytes);
    EXPECT_EQ(images[0].colourTable.size(), 256u);
}

TEST(DcRecording, DeviceCaps)
{
    RecordingDC dc(960, 480, 96);
    EXPECT_EQ(dc.deviceCaps(HORZRES), 960);
    EXPECT_EQ(dc.deviceCaps(VERTRES), 480);
    EXPECT_EQ(dc.deviceCaps(LOGPIXELSX), 96);
    EXPECT_EQ(dc.deviceCaps(LOGPIXELSY), 96);
    // 960 pixels at 96 per inch are 10 inches or 254 mm; 480 pixels are 5 inches or 127 mm.
    EXPECT_EQ(dc.deviceCaps(HORZSIZE), 254);
    EXPECT_EQ(dc.deviceCaps(VERTSIZE), 127);
    EXPECT_EQ(dc.deviceCaps(NUMCOLORS), -1);
    EXPECT_EQ(dc.deviceCaps(9999), 0);
}
