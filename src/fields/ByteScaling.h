// SPDX-License-Identifier: GPL-3.0-or-later
// Grid values to colour-map indices through a display range, and the byte-image steps of the field
// image that need no device: the sub-image window and the bilinear byte resampling.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace k2d::fields {

struct ValueRange {
    float min = 0;
    float max = 0;
};

// The display range of n values with the clip percentile p (clamped to 0 ... 100): the values at the
// p-th and (100 - p)-th percentile; a range narrower than 1e-10 becomes (min - 127, max + 127), or
// (-127, 127) near 0. Non-finite values are left out.
ValueRange displayRange(std::span<const float> values, float clipPercentile);

struct ByteScaling {
    bool userRange = false;    // the range below is the user's and is kept
    ValueRange range;          // display range (in: the user's; out: the one used)
    float clipPercentile = 0;
    ValueRange data;           // out: smallest and largest value
    bool holes = false;        // out: some nodes have no value (NaN)
};

// A node without a value takes this byte; when there is one, the values' bytes start at 1, so the
// colour of byte 0 can stand for "nothing here".
inline constexpr std::uint8_t kNoValueByte = 0;

// bytes = nx * ny bytes of the values, then nx bytes of the value 0 (or the nearest range end).
void scaleToBytes(std::span<const float> values, int nx, int ny, ByteScaling& scaling, std::vector<std::uint8_t>& bytes);
// The byte of one value in the range, 0 ... 255.
std::uint8_t byteOfValue(float value, ValueRange range);

// The index window i1 ... i2, j1 ... j2 (1-based) of the byte image laid out as the contour matrix:
// orientation 1: grid column i to the right, grid row j downward; otherwise grid row j to the right and
// grid columns from i2 at the top. False for a window outside the image.
bool GetSubImage(std::span<const std::uint8_t> image, int nx, int ny, int i1, int i2, int j1, int j2,
                 int orientation, std::vector<std::uint8_t>& out, int& width, int& height);

// Bilinear resampling of a width x height byte image to w x h with weights in 99ths (table lookups).
// With a hole byte (0 ... 255), a pair that holds it is not blended: the nearer of the two is taken, so
// the edge of a hole gets no band of made-up values.
bool NewInterpBytes(std::span<const std::uint8_t> in, int width, int height, int w, int h,
                    std::vector<std::uint8_t>& out, int holeByte = -1);

} // namespace k2d::fields

namespace k2d::fields {

// Device-independent bitmap pieces for devices and files that take them (metafiles, printers): the
// w x h bytes (top row first) as bitmap rows padded to 4 bytes, bottom row first. False for bad sizes.
bool MakeNewDibBits(std::span<const std::uint8_t> bytes, int w, int h, std::vector<std::uint8_t>& bits);
// A 40-byte bitmap information header (little-endian) for w x h with `count` colours (bits per pixel
// 1, 4, 8 or 24 by the count), followed by the colour entries blue, green, red, 0 of the tables.
std::vector<std::uint8_t> CreateBitmapHeaderInformation(int w, int h, std::span<const std::uint8_t> red,
                                                        std::span<const std::uint8_t> green,
                                                        std::span<const std::uint8_t> blue, int count);
// A logical palette: version 0x300, the entry count, then red, green, blue and the no-collapse flag.
std::vector<std::uint8_t> CreateMyColorPalette(std::span<const std::uint8_t> red, std::span<const std::uint8_t> green,
                                               std::span<const std::uint8_t> blue, int count);

} // namespace k2d::fields
