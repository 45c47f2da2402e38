// SPDX-License-Identifier: GPL-3.0-or-later
#include "fields/ByteScaling.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace k2d::fields {

ValueRange displayRange(std::span<const float> values, float clipPercentile)
{
    std::vector<float> sorted;
    sorted.reserve(values.size());
    for (float v : values)
        if (std::isfinite(v))
            sorted.push_back(v);
    if (sorted.empty())
        return {-127, 127};
    const double p = std::clamp(static_cast<double>(clipPercentile), 0.0, 100.0);
    const std::size_t n = sorted.size();
    auto indexAt = [n](double fraction) {
        const auto i = static_cast<std::int64_t>(static_cast<double>(n - 1) * fraction);
        return static_cast<std::size_t>(std::clamp<std::int64_t>(i, 0, static_cast<std::int64_t>(n - 1)));
    };
    const std::size_t ia = indexAt(p * 0.01), ib = indexAt((100 - p) * 0.01);
    float a, b;
    if (p == 0) { // the whole range needs no sort
        const auto [lo, hi] = std::minmax_element(sorted.begin(), sorted.end());
        a = *lo;
        b = *hi;
    } else {
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(ia), sorted.end());
        a = sorted[ia];
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(ib), sorted.end());
        b = sorted[ib];
    }
    ValueRange range{std::min(a, b), std::max(a, b)};
    if (static_cast<double>(range.max) - range.min < 1e-10) {
        if (std::fabs(range.max) >= 0.00001f)
            range = {range.min - 127, range.max + 127};
        else
            range = {-127, 127};
    }
    return range;
}

std::uint8_t byteOfValue(float value, ValueRange range)
{
    const double s = 255.0 / (static_cast<double>(range.max) - range.min);
    const double v = std::clamp((static_cast<double>(value) - range.min) * s, 0.0, 255.0);
    return std::isnan(v) ? 0 : static_cast<std::uint8_t>(v);
}

void scaleToBytes(std::span<const float> values, int nx, int ny, ByteScaling& scaling, std::vector<std::uint8_t>& bytes)
{
    const std::size_t n = static_cast<std::size_t>(std::max(nx, 0)) * static_cast<std::size_t>(std::max(ny, 0));
    const std::span<const float> grid = values.first(std::min(n, values.size()));
    if (!scaling.userRange)
        scaling.range = displayRange(grid, scaling.clipPercentile);
    if (!(scaling.range.max > scaling.range.min)) // a broken user range cannot divide by zero
        scaling.range = displayRange(grid, scaling.clipPercentile);
    float lo = 0, hi = 0;
    bool any = false;
    for (float v : grid)
        if (std::isfinite(v)) {
            lo = any ? std::min(lo, v) : v;
            hi = any ? std::max(hi, v) : v;
            any = true;
        }
    scaling.data = {lo, hi};
    scaling.holes = std::any_of(grid.begin(), grid.end(), [](float v) { return std::isnan(v); });
    bytes.resize(grid.size() + static_cast<std::size_t>(std::max(nx, 0)));
    const ValueRange range = scaling.range;
    const double s = 255.0 / (static_cast<double>(range.max) - range.min);
    const std::uint8_t lowest = scaling.holes ? kNoValueByte + 1 : 0;
    for (std::size_t k = 0; k < grid.size(); ++k) {
        if (std::isnan(grid[k])) {
            bytes[k] = kNoValueByte;
            continue;
        }
        const double v = (static_cast<double>(grid[k]) - range.min) * s;
        bytes[k] = v >= 255 ? 255 : std::max(lowest, v > 0 ? static_cast<std::uint8_t>(v) : std::uint8_t(0));
    }
    float zero = static_cast<double>(range.min) * range.max >= 0 ? range.min : 0.0f;
    zero = std::clamp(zero, range.min, range.max);
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(grid.size()), bytes.end(), byteOfValue(zero, range));
}

bool GetSubImage(std::span<const std::uint8_t> image, int nx, int ny, int i1, int i2, int j1, int j2,
                 int orientation, std::vector<std::uint8_t>& out, int& width, int& height)
{
    if (nx <= 0 || ny <= 0 || i1 < 1 || j1 < 1 || i2 < i1 || j2 < j1 || i2 > nx || j2 > ny ||
        image.size() < static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny))
        return false;
    const int di = i2 - i1 + 1, dj = j2 - j1 + 1;
    width = orientation == 1 ? di : dj;
    height = orientation == 1 ? dj : di;
    out.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int i = i1 - 1; i < i2; ++i) {
        const std::uint8_t* column = image.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(ny);
        if (orientation == 1) {
            const int c = i - (i1 - 1);
            for (int j = j1 - 1; j < j2; ++j)
                out[static_cast<std::size_t>(j - (j1 - 1)) * static_cast<std::size_t>(width) + static_cast<std::size_t>(c)] = column[j];
        } else {
            const int r = (i2 - i1) - (i - (i1 - 1));
            std::copy(column + (j1 - 1), column + j2, out.begin() + static_cast<std::ptrdiff_t>(r) * width);
        }
    }
    return true;
}

namespace {

// weight[f][v] = the share f / 99 of v, and weight[99 - f][v] = v - weight[f][v], so that a pair always
// adds up exactly.
const std::array<std::array<std::uint8_t, 256>, 100>& weightTable()
{
    static const auto table = [] {
        std::array<std::array<std::uint8_t, 256>, 100> t{};
        for (int f = 0; f < 50; ++f)
            for (int v = 0; v < 256; ++v) {
                t[static_cast<std::size_t>(f)][static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(v * f / 99);
                t[static_cast<std::size_t>(99 - f)][static_cast<std::size_t>(v)] =
                    static_cast<std::uint8_t>(v - v * f / 99);
            }
        return t;
    }();
    return table;
}

struct Sample {
    int index;    // first of the pair
    int fraction; // 0 ... 99 toward the second
};

std::vector<Sample> samplesOf(int size, int count)
{
    std::vector<Sample> samples(static_cast<std::size_t>(count));
    const double step = count > 1 ? static_cast<double>(size - 1) / (count - 1) : 1.0;
    for (int k = 0; k < count; ++k) {
        const double position = k * step;
        int index = static_cast<int>(position);
        int fraction = static_cast<int>((position - index) * 99 + 0.5);
        if (index >= size - 1) { // at or beyond the last element: the last pair, all of its second
            index = std::max(size - 2, 0);
            fraction = size > 1 ? 99 : 0;
        }
        samples[static_cast<std::size_t>(k)] = {index, fraction};
    }
    return samples;
}

} // namespace

bool NewInterpBytes(std::span<const std::uint8_t> in, int width, int height, int w, int h, std::vector<std::uint8_t>& out,
                    int holeByte)
{
    if (width <= 0 || height <= 0 || w <= 0 || h <= 0 ||
        in.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return false;
    const auto& t = weightTable();
    const std::vector<Sample> columns = samplesOf(width, w);
    const std::vector<Sample> rows = samplesOf(height, h);
    out.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    std::vector<std::uint8_t> upper(static_cast<std::size_t>(w)), lower(static_cast<std::size_t>(w));
    const auto blend = [&t, holeByte](std::uint8_t a, std::uint8_t b, int fraction) {
        if (holeByte >= 0 && (a == holeByte || b == holeByte))
            return fraction < 50 ? a : b;
        return static_cast<std::uint8_t>(t[static_cast<std::size_t>(99 - fraction)][a] + t[static_cast<std::size_t>(fraction)][b]);
    };
    auto resampleRow = [&](int r, std::vector<std::uint8_t>& line) {
        const std::uint8_t* src = in.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(width);
        for (int k = 0; k < w; ++k) {
            const Sample& s = columns[static_cast<std::size_t>(k)];
            const int second = std::min(s.index + 1, width - 1);
            line[static_cast<std::size_t>(k)] = blend(src[s.index], src[second], s.fraction);
        }
    };
    int upperRow = -1;
    for (int k = 0; k < h; ++k) {
        const Sample& s = rows[static_cast<std::size_t>(k)];
        if (s.index != upperRow) { // a new pair of source rows; otherwise the last pair is reused
            upperRow = s.index;
            resampleRow(s.index, upper);
            resampleRow(std::min(s.index + 1, height - 1), lower);
        }
        std::uint8_t* dst = out.data() + static_cast<std::size_t>(k) * static_cast<std::size_t>(w);
        for (int c = 0; c < w; ++c)
            dst[c] = blend(upper[static_cast<std::size_t>(c)], lower[static_cast<std::size_t>(c)], s.fraction);
    }
    return true;
}

} // namespace k2d::fields

namespace k2d::fields {

namespace {
void put16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
int bitsPerPixel(int count) { return count <= 2 ? 1 : count <= 128 ? 4 : count <= 256 ? 8 : 24; }
} // namespace

bool MakeNewDibBits(std::span<const std::uint8_t> bytes, int w, int h, std::vector<std::uint8_t>& bits)
{
    if (w <= 0 || h <= 0 || bytes.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h))
        return false;
    const std::size_t row = (static_cast<std::size_t>(w) + 3) / 4 * 4;
    bits.assign(row * static_cast<std::size_t>(h), 0);
    for (int r = 0; r < h; ++r)
        std::copy_n(bytes.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(w), w,
                    bits.data() + static_cast<std::size_t>(h - 1 - r) * row);
    return true;
}

std::vector<std::uint8_t> CreateBitmapHeaderInformation(int w, int h, std::span<const std::uint8_t> red,
                                                        std::span<const std::uint8_t> green,
                                                        std::span<const std::uint8_t> blue, int count)
{
    count = std::clamp(count, 0, static_cast<int>(std::min({red.size(), green.size(), blue.size()})));
    const int bits = bitsPerPixel(count);
    const std::uint32_t rowBytes = ((static_cast<std::uint32_t>(std::max(w, 0)) * bits + 31) / 32) * 4;
    std::vector<std::uint8_t> out;
    out.reserve(40 + 4 * static_cast<std::size_t>(count));
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(w));
    put32(out, static_cast<std::uint32_t>(h));
    put16(out, 1);
    put16(out, static_cast<std::uint32_t>(bits));
    put32(out, 0); // uncompressed
    put32(out, rowBytes * static_cast<std::uint32_t>(std::max(h, 0)));
    put32(out, 0);
    put32(out, 0);
    put32(out, static_cast<std::uint32_t>(count));
    put32(out, static_cast<std::uint32_t>(count));
    for (int i = 0; i < count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        out.insert(out.end(), {blue[k], green[k], red[k], 0});
    }
    return out;
}

std::vector<std::uint8_t> CreateMyColorPalette(std::span<const std::uint8_t> red, std::span<const std::uint8_t> green,
                                               std::span<const std::uint8_t> blue, int count)
{
    count = std::clamp(count, 0, static_cast<int>(std::min({red.size(), green.size(), blue.size()})));
    std::vector<std::uint8_t> out;
    put16(out, 0x300);
    put16(out, static_cast<std::uint32_t>(count));
    constexpr std::uint8_t kNoCollapse = 0x04;
    for (int i = 0; i < count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        out.insert(out.end(), {red[k], green[k], blue[k], kNoCollapse});
    }
    return out;
}

} // namespace k2d::fields
