// SPDX-License-Identifier: GPL-3.0-or-later
// Text of the painter device context: fonts from logical font records, alignment, background, escapement.
#include "device/qt/PainterDC.h"

#include "painterdc_support.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>

using namespace k2d::device;
using k2d::testing::colourBox;
using k2d::testing::inkBox;
using k2d::testing::PixelBox;
using k2d::testing::whiteImage;

namespace {

constexpr COLORREF black = 0;
// A COLORREF keeps red in its lowest byte, the reverse of QRgb, where the same number would be
// blue.
constexpr COLORREF red = 0x0000FF;

// A negative height asks for an em size in pixels, a positive one for the cell height. The
// escapement is in tenths of a degree, so 900 is a quarter turn; the orientation gets the same
// value so that the glyphs turn together with their baseline.
LogFont arial(int height, int escapement = 0)
{
    LogFont font = makeLogFont("Arial", height);
    font.lfEscapement = escapement;
    font.lfOrientation = escapement;
    return font;
}

// Ink of the text drawn at (100, 100) with the alignment, transparent background.
std::optional<PixelBox> inkOf(std::string_view text, TextAlign align, const LogFont& font = arial(-20))
{
    QImage image = whiteImage();
    {
        // The inner block destroys the device context before the image is read, so inkOf looks at
        // the picture only after painting has ended.
        PainterDC dc(image);
        dc.selectObject(createFontIndirect(font));
        dc.setBkMode(TRANSPARENT);
        dc.setTextAlign(align);
        dc.textOut(100, 100, text);
    }
    return inkBox(image);
}

} // namespace

TEST(PainterDcFont, LogFontBecomesAPixelSizedFont)
{
    const QFont character = toQFont(arial(-20));
    EXPECT_EQ(character.pixelSize(), 20);
    // QFontInfo reports the font really matched, not the one requested, so the usual substitute
    // for Arial is accepted where Arial is not installed.
    const QFontInfo info(character);
    EXPECT_TRUE(info.family() == "Arial" || info.family() == "Liberation Sans") << info.family().toStdString();

    // A positive height is the cell: ascent + descent.
    const QFont cell = toQFont(arial(20));
    const QFontMetrics metrics(cell);
    EXPECT_NEAR(metrics.ascent() + metrics.descent(), 20, 1);

    LogFont bold = makeLogFont("Arial", -12, FW_BOLD, true);
    bold.lfUnderline = 1;
    const QFont qbold = toQFont(bold);
    EXPECT_EQ(qbold.weight(), QFont::Bold);
    EXPECT_TRUE(qbold.italic());
    EXPECT_TRUE(qbold.underline());

    // The way back must give the negative em height again, at the 96 dpi the test images use, and
    // not a cell height.
    const LogFont back = fromQFont(qbold, 96);
    EXPECT_EQ(back.lfHeight, -12);
    EXPECT_EQ(back.lfWeight, 700);
    EXPECT_EQ(back.lfItalic, 1);
    EXPECT_EQ(back.lfUnderline, 1);
    EXPECT_EQ(faceNameOf(back), "Arial");
}

TEST(PainterDcFont, MetricsAndExtentOfTheSelectedFont)
{
    QImage image = whiteImage();
    PainterDC dc(image);
    dc.selectObject(createFontIndirect(arial(-20)));
    const TextMetrics metrics = dc.textMetrics();
    EXPECT_EQ(metrics.height, metrics.ascent + metrics.descent);
    EXPECT_GT(metrics.ascent, metrics.descent);
    EXPECT_NEAR(metrics.height, 23, 2); // the cell of a 20-pixel em
    EXPECT_GT(metrics.averageCharWidth, 5);
    const Size one = dc.textExtent("W");
    const Size three = dc.textExtent("WWW");
    // The equality is exact: fractional advances rounded once over the whole string, or padding
    // added once per call, would break it.
    EXPECT_EQ(three.cx, 3 * one.cx);
    EXPECT_EQ(three.cy, metrics.height);
    EXPECT_EQ(dc.textExtent("").cx, 0);
}

TEST(PainterDcText, BaselineVersusTopAlignment)
{
    // "H" has no descender: with the baseline at y its ink ends just above y, with the top at y it starts below.
    const auto baseline = inkOf("H", TA_LEFT | TA_BASELINE);
    const auto top = inkOf("H", TA_LEFT | TA_TOP);
    const auto bottom = inkOf("H", TA_LEFT | TA_BOTTOM);
    ASSERT_TRUE(baseline && top && bottom);
    // The baseline lies at y = 100 and rows are inclusive, so the last inked row of a letter
    // standing on it is 99.
    EXPECT_EQ(baseline->bottom, 99);
    EXPECT_LT(baseline->top, 90);
    EXPECT_GT(top->top, 100);
    EXPECT_LT(bottom->bottom, 100);
    EXPECT_LT(bottom->bottom, baseline->bottom) << "the descent lies below the baseline";
    // Alignment may only shift the glyph; a different ink height would mean that it was also
    // scaled or clipped.
    EXPECT_EQ(top->bottom - top->top, baseline->bottom - baseline->top);
}

TEST(PainterDcText, HorizontalAlignment)
{
    const auto left = inkOf("HHHH", TA_LEFT | TA_BASELINE);
    const auto centre = inkOf("HHHH", TA_CENTER | TA_BASELINE);
    const auto right = inkOf("HHHH", TA_RIGHT | TA_BASELINE);
    ASSERT_TRUE(left && centre && right);
    // Ink need not start exactly at the reference point, as a glyph has blank space at its sides;
    // up to 3 pixels are allowed here.
    EXPECT_GE(left->left, 100);
    EXPECT_LE(left->left, 103);
    EXPECT_LE(right->right, 100);
    EXPECT_GE(right->right, 96);
    EXPECT_NEAR((centre->left + centre->right) / 2.0, 100, 2.5);
}

TEST(PainterDcText, OpaqueBackgroundFillsTheTextCell)
{
    QImage image = whiteImage();
    Size extent;
    TextMetrics metrics;
    {
        PainterDC dc(image);
        dc.selectObject(createFontIndirect(arial(-20)));
        dc.setBkColor(red);
        dc.setTextColor(black);
        dc.setTextAlign(TA_LEFT | TA_TOP);
        dc.textOut(30, 40, "Kelvor");
        // The extent and metrics are taken while the font is still selected, and kept in variables
        // that outlive the device context for the checks below.
        extent = dc.textExtent("Kelvor");
        metrics = dc.textMetrics();
    }
    const auto background = colourBox(image, red);
    ASSERT_TRUE(background);
    EXPECT_EQ(background->left, 30);
    EXPECT_EQ(background->top, 40);
    // The bounds are inclusive, hence the -1: an extent of 60 pixels from x = 30 would fill
    // columns 30 to 89.
    EXPECT_EQ(background->right, 30 + extent.cx - 1);
    EXPECT_EQ(background->bottom, 40 + metrics.height - 1);

    const auto transparent = inkOf("Kelvor", TA_LEFT | TA_TOP);
    ASSERT_TRUE(transparent);
    // Half the cell area is a generous limit for glyphs alone, while a filled background would
    // come close to the whole area.
    EXPECT_LT(transparent->count, extent.cx * metrics.height / 2) << "transparent: only the glyphs";
}

TEST(PainterDcText, EscapementTurnsTextCounterClockwiseAboutTheReferencePoint)
{
    struct Case {
        int escapement;
        bool upward; // reading direction on screen
    };
    // Angles run counter-clockwise, so 900 makes the text read upwards, and 2700, three quarters
    // of a turn, makes it read downwards.
    const Case cases[] = {{900, true}, {2700, false}};
    const auto flat = inkOf("HHHHHH", TA_LEFT | TA_BASELINE);
    ASSERT_TRUE(flat);
    for (const Case& c : cases) {
        const auto turned = inkOf("HHHHHH", TA_LEFT | TA_BASELINE, arial(-20, c.escapement));
        ASSERT_TRUE(turned);
        EXPECT_GT(turned->bottom - turned->top, turned->right - turned->left) << c.escapement;
        // After a quarter turn the length of the flat text becomes the height of the turned one,
        // within 2 pixels for rasterising.
        EXPECT_NEAR(turned->bottom - turned->top, flat->right - flat->left, 2) << c.escapement;
        if (c.upward) {
            // Reading upwards from the reference point, the glyphs stand left of it.
            EXPECT_LE(turned->bottom, 100);
            // The text must reach up by nearly its whole length: with a flat ink span of 80
            // pixels, the top has to be above row 25.
            EXPECT_LT(turned->top, 100 - (flat->right - flat->left) + 5);
            EXPECT_LE(turned->right, 100);
        } else {
            // Reading downwards, the tops of the letters point right, so the ink lies below and to
            // the right of the reference point.
            EXPECT_GE(turned->top, 100);
            EXPECT_GE(turned->left, 100);
        }
    }
}
