// SPDX-License-Identifier: GPL-3.0-or-later
#include "fields/ByteScaling.h"
#include "fields/ColourMaps.h"

#include <gtest/gtest.h>

#include <limits>

using namespace k2d::fields;

namespace {

// Checks the colour maps, the scaling of float grids to bytes and the byte images built from them,
// by comparing single entries and whole small buffers with values worked out by hand. A map test
// fills the three channel tables of a Map through its tables member and reads colours back with
// at(). The byte tests go from a display range to scaled bytes, then to cut-out, resampled and
// bitmap-ordered images. ByteScaling passes settings in and carries the ranges found back out, so
// these tests read it again after the call.
struct Map {
    ColourTable red{}, green{}, blue{};
    // Must stay below the three channels: members are initialised in the order of declaration, and
    // this one is built from them.
    ColourTables tables{red, green, blue};
    Rgb at(int i) const { return entryOf(tables, i); }
};

} // namespace

TEST(ColourMaps, BuiltInMapEntries)
{
    Map m;
    hueColour(m.tables);
    EXPECT_EQ(m.at(0), (Rgb{0, 0, 255}));
    EXPECT_EQ(m.at(255), (Rgb{255, 0, 0}));
    grayScale(m.tables);
    for (int i : {0, 77, 255})
        EXPECT_EQ(m.at(i), (Rgb{i, i, i}));
    triColour1(m.tables);
    EXPECT_EQ(m.at(0), (Rgb{173, 8, 8}));
    // Entries 126 and 127 pin the seam in the middle of the map, where it jumps to white.
    EXPECT_EQ(m.at(126), (Rgb{205, 237, 187}));
    EXPECT_EQ(m.at(127), (Rgb{255, 255, 255}));
    EXPECT_EQ(m.at(255), (Rgb{1, 1, 1}));
    triColour2(m.tables);
    EXPECT_EQ(m.at(0), (Rgb{255, 0, 0}));
    EXPECT_EQ(m.at(255), (Rgb{1, 1, 1}));
}

TEST(ColourMaps, ReverseAndInverseTwiceRestoreTheMap)
{
    Map m;
    hueColour(m.tables);
    const Map original = m;
    reverseColourMap(m.tables);
    // Entry 0 now shows what entry 255 held, the red end of the hue map.
    EXPECT_EQ(m.at(0), (Rgb{255, 0, 0}));
    reverseColourMap(m.tables);
    EXPECT_EQ(m.red, original.red);
    inverseColourMap(m.tables);
    // Each channel becomes 255 minus itself, so the blue (0, 0, 255) of entry 0 turns into yellow.
    EXPECT_EQ(m.at(0), (Rgb{255, 255, 0}));
    inverseColourMap(m.tables);
    EXPECT_EQ(m.red, original.red);
    EXPECT_EQ(m.blue, original.blue);
}

TEST(ColourMaps, FourColourLevelsGiveFourBandsOf64)
{
    Map m;
    colourLevels(m.tables, 4, {0, 0, 0}, {255, 255, 255});
    // 256 entries over 4 levels give bands starting at 0, 64, 128 and 192. Each entry is compared
    // with the first of its band.
    for (int band = 0; band < 4; ++band)
        for (int i = band * 64; i < band * 64 + 64; ++i)
            EXPECT_EQ(m.at(i), m.at(band * 64)) << i;
    EXPECT_NE(m.at(0), m.at(64));
    EXPECT_NE(m.at(128), m.at(192));
}

TEST(ColourMaps, ControlPointSlopes)
{
    Map low, high, middle;
    controlPointMap(low.tables, 127, 0, false, ControlMode::Gray, {}, {});
    controlPointMap(high.tables, 127, 255, false, ControlMode::Gray, {}, {});
    controlPointMap(middle.tables, 127, 127, false, ControlMode::Gray, {}, {});
    EXPECT_EQ(low.red, high.red); // S = 510 both
    EXPECT_EQ(middle.at(127).red, 127);
    EXPECT_EQ(middle.at(128).red, 128); // slope exactly 1
    EXPECT_EQ(low.at(127).red, 127);
    EXPECT_EQ(low.at(129).red, 128); // gentle slope of about 0.5
}

TEST(ByteScaling, DisplayRangeWithClipPercentile)
{
    std::vector<float> values;
    for (int k = 0; k <= 100; ++k)
        values.push_back(static_cast<float>(k));
    struct Case {
        float percentile;
        // Percentile 10 cuts 10 off both ends. At 50 both ends meet on the value 50, and the empty
        // span is widened by 127 each way: 50 - 127 = -77 and 50 + 127 = 177. Percentiles of -5
        // and 200 give the full range, as 0 does.
        ValueRange range;
    } cases[] = {{0, {0, 100}}, {10, {10, 90}}, {50, {-77, 177}}, {-5, {0, 100}}, {200, {0, 100}}};
    for (const Case& c : cases) {
        const ValueRange r = displayRange(values, c.percentile);
        EXPECT_EQ(r.min, c.range.min) << c.percentile;
        EXPECT_EQ(r.max, c.range.max) << c.percentile;
    }
    const std::vector<float> constant(10, 5.0f), zero(10, 0.0f);
    // The same widening for a field without spread: 5 - 127 = -122 and 5 + 127 = 132.
    EXPECT_EQ(displayRange(constant, 0).min, -122);
    EXPECT_EQ(displayRange(constant, 0).max, 132);
    EXPECT_EQ(displayRange(zero, 0).min, -127);
    EXPECT_EQ(displayRange(zero, 0).max, 127);
}

TEST(ByteScaling, BytesOfValuesBeyondTheRangeAndTheZeroRow)
{
    const std::vector<float> values = {-5, 0, 5, 10, 15, 20}; // nx 3, ny 2
    ByteScaling s;
    s.userRange = true;
    s.range = {0, 10};
    std::vector<std::uint8_t> bytes;
    scaleToBytes(values, 3, 2, s, bytes);
    // Six values plus one extra row of nx = 3 bytes, the zero row, which starts at index 6.
    ASSERT_EQ(bytes.size(), 9u);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 0);
    // 5 of 10 is 127.5 on the scale to 255, and the fraction is cut off.
    EXPECT_EQ(bytes[2], 127);
    EXPECT_EQ(bytes[3], 255);
    EXPECT_EQ(bytes[5], 255);
    EXPECT_EQ(bytes[6], 0); // zero row: min x max >= 0, so the minimum
    // The extremes of the data are reported even though the user's range decides the bytes.
    EXPECT_EQ(s.data.min, -5);
    EXPECT_EQ(s.data.max, 20);

    ByteScaling across; // computed range spanning 0: the zero row is the byte of 0
    scaleToBytes(values, 3, 2, across, bytes);
    EXPECT_EQ(across.range.min, -5);
    EXPECT_EQ(across.range.max, 20);
    // 0 lies 5 above the minimum of a span of 25, so the expected byte is 51.
    EXPECT_EQ(bytes[8], static_cast<std::uint8_t>(5 * 255.0 / 25));

    // Equal values leave no span to divide by, yet they must still get a usable byte.
    ByteScaling constant;
    const std::vector<float> flat(6, 3.0f);
    scaleToBytes(flat, 3, 2, constant, bytes);
    EXPECT_EQ(bytes[0], 127); // the middle of the map
}

TEST(ByteImage, SubImageAndInterpolation)
{
    // nx 2, ny 3 bytes, value 10 i + j.
    const std::vector<std::uint8_t> image = {0, 1, 2, 10, 11, 12};
    std::vector<std::uint8_t> sub;
    int w = 0, h = 0;
    // The window limits count from 1 and include both ends. The flag 1 gives rows along the first
    // index, so 0 and 10 come first.
    ASSERT_TRUE(GetSubImage(image, 2, 3, 1, 2, 1, 3, 1, sub, w, h));
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(sub, (std::vector<std::uint8_t>{0, 10, 1, 11, 2, 12}));
    ASSERT_TRUE(GetSubImage(image, 2, 3, 1, 2, 1, 3, 0, sub, w, h));
    // With flag 0 every column of the grid becomes a row, the last column first.
    EXPECT_EQ(sub, (std::vector<std::uint8_t>{10, 11, 12, 0, 1, 2}));
    // Column 3 does not exist in an image with nx = 2, so the window is refused.
    EXPECT_FALSE(GetSubImage(image, 2, 3, 1, 3, 1, 3, 0, sub, w, h));

    std::vector<std::uint8_t> out;
    const std::vector<std::uint8_t> pair = {0, 198}; // the middle is f = 50 of 99
    ASSERT_TRUE(NewInterpBytes(pair, 2, 1, 3, 1, out));
    // The blend works in steps of 1/99: 198 x 50 / 99 = 100, where an exact half would give 99.
    EXPECT_EQ(out, (std::vector<std::uint8_t>{0, 100, 198}));
    ASSERT_TRUE(NewInterpBytes(image, 2, 3, 2, 3, out));
    EXPECT_EQ(out, image); // same size: unchanged
}

// A node without a value (NaN) keeps a byte of its own, the values start above it, and the resampling
// does not blend the hole into its neighbours (that would paint a band of the lowest colours round it).
TEST(ByteImage, NodesWithoutAValueKeepTheirOwnByte)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> values = {nan, -10, -9, nan};
    ByteScaling s;
    std::vector<std::uint8_t> bytes;
    scaleToBytes(values, 2, 2, s, bytes);
    EXPECT_TRUE(s.holes);
    // NaN takes no part in the range; otherwise the comparisons with it would spoil both ends.
    EXPECT_FLOAT_EQ(s.range.min, -10);
    EXPECT_FLOAT_EQ(s.range.max, -9);
    EXPECT_FLOAT_EQ(s.data.min, -10);
    EXPECT_EQ(bytes[0], kNoValueByte);
    EXPECT_EQ(bytes[3], kNoValueByte);
    EXPECT_EQ(bytes[1], 1) << "the lowest value sits above the hole's byte";
    EXPECT_EQ(bytes[2], 255);

    std::vector<std::uint8_t> out;
    const std::vector<std::uint8_t> pair = {0, 198};
    ASSERT_TRUE(NewInterpBytes(pair, 2, 1, 5, 1, out, kNoValueByte));
    // With a hole in the pair the nearer byte is taken unblended; the middle position, equally far
    // from both, takes 198.
    EXPECT_EQ(out, (std::vector<std::uint8_t>{0, 0, 198, 198, 198}));
    ASSERT_TRUE(NewInterpBytes(pair, 2, 1, 3, 1, out));
    EXPECT_EQ(out[1], 100) << "without a hole byte the pair is blended as before";
}

TEST(ByteImage, BitmapRowsHeaderAndPalette)
{
    const std::vector<std::uint8_t> image = {1, 2, 3, 4, 5, 6}; // 3 x 2, top row first
    std::vector<std::uint8_t> bits;
    ASSERT_TRUE(MakeNewDibBits(image, 3, 2, bits));
    EXPECT_EQ(bits, (std::vector<std::uint8_t>{4, 5, 6, 0, 1, 2, 3, 0})); // bottom row first, padded to 4
    // 4 x 2 needs 8 bytes and the image has 6.
    EXPECT_FALSE(MakeNewDibBits(image, 4, 2, bits));

    ColourTable red{}, green{}, blue{};
    red[1] = 10;
    green[1] = 20;
    blue[1] = 30;
    const auto header = CreateBitmapHeaderInformation(3, 2, red, green, blue, 256);
    // A 40-byte header followed by 256 colour entries of 4 bytes, so entry 1 starts at byte 44.
    ASSERT_EQ(header.size(), 40u + 4 * 256);
    EXPECT_EQ(header[0], 40);
    EXPECT_EQ(header[14], 8);  // bits per pixel
    EXPECT_EQ(header[20], 8);  // image size: 4-byte rows x 2
    EXPECT_EQ(header[44], 30); // entry 1: blue, green, red, 0
    EXPECT_EQ(header[45], 20);
    EXPECT_EQ(header[46], 10);
    // Two colours need a single bit per pixel.
    EXPECT_EQ(CreateBitmapHeaderInformation(3, 2, red, green, blue, 2)[14], 1);
    const auto palette = CreateMyColorPalette(red, green, blue, 256);
    ASSERT_EQ(palette.size(), 4u + 4 * 256);
    EXPECT_EQ(palette[1], 3); // version 0x300
    // The palette has 4 bytes ahead of its entries, so entry 1 starts at byte 8. Here red comes
    // first, unlike the bitmap's colour table.
    EXPECT_EQ(palette[8], 10);
    EXPECT_EQ(palette[11], 4); // no-collapse
}
