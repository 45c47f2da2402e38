// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in colour maps and their operations on the three 256-entry tables (red, green, blue) of
// a plot's colour map; entry i is the colour of pixel value i.
#pragma once

#include <array>
#include <cstdint>

namespace k2d::fields {

inline constexpr int kColourEntries = 256;
using ColourTable = std::array<std::uint8_t, kColourEntries>;

struct ColourTables {
    ColourTable& red;
    ColourTable& green;
    ColourTable& blue;
};

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const Rgb&) const = default;
};

inline Rgb entryOf(const ColourTables& t, int i) { return {t.red[static_cast<std::size_t>(i)], t.green[static_cast<std::size_t>(i)], t.blue[static_cast<std::size_t>(i)]}; }
void setEntry(ColourTables& t, int i, Rgb colour);

// Entries 0 ... n - 1 from start to end, each channel truncate(i (end - start) / (n - 1) + start); n < 2
// changes nothing.
void linearRamp(ColourTables& t, int n, Rgb start, Rgb end);
// Entries 1 ... n - 2 as the ramp between entries 0 and n - 1.
void interpolateEnds(ColourTables& t, int n);

void grayScale(ColourTables& t);
// Hue 240 (blue) at entry 0 down to 0 (red) at entry n - 1, lightness 0.5, saturation 1.
void hueColour(ColourTables& t, int n = kColourEntries);
void triColour1(ColourTables& t);
void triColour2(ColourTables& t);
void reverseColourMap(ColourTables& t, int n = kColourEntries);
void inverseColourMap(ColourTables& t);
// Replaces the map by n bands (1 ... 256) of 256 / n entries between the min and max colours (the last
// band takes the remainder).
void colourLevels(ColourTables& t, int n, Rgb minColour, Rgb maxColour);

// The colour of the "Color" ramp of the colour-map window at v (0 ... 255).
Rgb rampColour(int v);

// The control-point mapping of the colour-map window: control point (x, y) of the preview box.
enum class ControlMode { Gray, Colour, BiColour };
void controlPointMap(ColourTables& t, int x, int y, bool inverse, ControlMode mode, Rgb minColour, Rgb maxColour);

} // namespace k2d::fields
