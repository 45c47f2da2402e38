// SPDX-License-Identifier: GPL-3.0-or-later
#include "fields/ColourMaps.h"

#include <algorithm>

namespace k2d::fields {

namespace {

double hueChannel(double m1, double m2, double t)
{
    while (t > 360)
        t -= 360;
    while (t < 0)
        t += 360;
    if (t < 60)
        return m1 + (m2 - m1) * t / 60;
    if (t < 180)
        return m2;
    if (t < 240)
        return m1 + (m2 - m1) * (240 - t) / 60;
    return m1;
}

Rgb hlsToRgb(double h, double l, double s)
{
    if (s == 0) {
        const int v = static_cast<int>(255 * l);
        return {v, v, v};
    }
    const double m2 = l >= 0.5 ? l + s - l * s : l * (1 + s);
    const double m1 = 2 * l - m2;
    return {static_cast<int>(255 * hueChannel(m1, m2, h + 120)), static_cast<int>(255 * hueChannel(m1, m2, h)),
            static_cast<int>(255 * hueChannel(m1, m2, h - 120))};
}

std::uint8_t byteOf(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

void halfRamp(ColourTables& t, int first, int last, int offset, Rgb start, Rgb end)
{
    for (int i = first; i <= last; ++i) {
        const int k = i - offset;
        setEntry(t, i,
                 {static_cast<int>(start.red + (end.red - start.red) * k / 127.0),
                  static_cast<int>(start.green + (end.green - start.green) * k / 127.0),
                  static_cast<int>(start.blue + (end.blue - start.blue) * k / 127.0)});
    }
}

void triColourCommon(ColourTables& t, Rgb lowStart, Rgb lowEnd)
{
    halfRamp(t, 0, 126, 0, lowStart, lowEnd);
    setEntry(t, 127, {255, 255, 255});
    setEntry(t, 128, {255, 255, 255});
    halfRamp(t, 129, 255, 129, {214, 247, 247}, {0, 0, 0});
}

constexpr double kRamp[48][3] = {
    {1, 1, 1}, {1, 0.75, 0.75}, {1, 0.5, 0.5}, {1, 0.25, 0.25}, {1, 0, 0},
    {1, 0.193, 0}, {1, 0.258, 0}, {1, 0.323, 0}, {1, 0.387, 0}, {1, 0.452, 0}, {1, 0.516, 0},
    {1, 0.548, 0}, {1, 0.613, 0}, {1, 0.677, 0}, {1, 0.742, 0}, {1, 0.806, 0}, {1, 0.871, 0}, {1, 0.936, 0}, {1, 1, 0},
    {0.903, 1, 0}, {0.806, 1, 0}, {0.677, 1, 0}, {0.516, 1, 0}, {0, 1, 0.452}, {0, 1, 0.71}, {0, 1, 1},
    {0, 0.871, 1}, {0, 0.677, 1}, {0, 0.613, 1}, {0, 0.548, 1}, {0, 0.484, 1}, {0, 0.419, 1}, {0, 0.355, 1},
    {0, 0.29, 1}, {0, 0.226, 1}, {0, 0.161, 1}, {0, 0, 1},
    {0.516, 0, 1}, {0.581, 0, 1}, {0.645, 0, 1}, {0.71, 0, 1}, {0.774, 0, 1}, {0.839, 0, 1}, {0.903, 0, 1}, {0.968, 0, 1},
    {1, 0, 0.935}, {1, 0, 0.839}, {1, 0, 0.742}};

} // namespace

void setEntry(ColourTables& t, int i, Rgb colour)
{
    const auto k = static_cast<std::size_t>(i);
    t.red[k] = byteOf(colour.red);
    t.green[k] = byteOf(colour.green);
    t.blue[k] = byteOf(colour.blue);
}

void linearRamp(ColourTables& t, int n, Rgb start, Rgb end)
{
    n = std::min(n, kColourEntries);
    if (n < 2)
        return;
    for (int i = 0; i < n; ++i)
        setEntry(t, i,
                 {static_cast<int>(i * static_cast<double>(end.red - start.red) / (n - 1) + start.red),
                  static_cast<int>(i * static_cast<double>(end.green - start.green) / (n - 1) + start.green),
                  static_cast<int>(i * static_cast<double>(end.blue - start.blue) / (n - 1) + start.blue)});
}

void interpolateEnds(ColourTables& t, int n)
{
    n = std::min(n, kColourEntries);
    if (n < 2)
        return;
    linearRamp(t, n, entryOf(t, 0), entryOf(t, n - 1));
}

void grayScale(ColourTables& t) { linearRamp(t, kColourEntries, {0, 0, 0}, {255, 255, 255}); }

void hueColour(ColourTables& t, int n)
{
    n = std::clamp(n, 2, kColourEntries);
    for (int i = 0; i < n; ++i)
        setEntry(t, i, hlsToRgb(240.0 - i * 240.0 / (n - 1), 0.5, 1.0));
}

void triColour1(ColourTables& t) { triColourCommon(t, {173, 8, 8}, {206, 239, 189}); }
void triColour2(ColourTables& t) { triColourCommon(t, {255, 0, 0}, {255, 255, 128}); }

void reverseColourMap(ColourTables& t, int n)
{
    n = std::clamp(n, 0, kColourEntries);
    std::reverse(t.red.begin(), t.red.begin() + n);
    std::reverse(t.green.begin(), t.green.begin() + n);
    std::reverse(t.blue.begin(), t.blue.begin() + n);
}

void inverseColourMap(ColourTables& t)
{
    for (ColourTable* table : {&t.red, &t.green, &t.blue})
        for (auto& v : *table)
            v = static_cast<std::uint8_t>(255 - v);
}

void colourLevels(ColourTables& t, int n, Rgb minColour, Rgb maxColour)
{
    n = std::clamp(n, 1, kColourEntries);
    setEntry(t, 0, minColour);
    setEntry(t, kColourEntries - 1, maxColour);
    interpolateEnds(t, kColourEntries);
    const int step = kColourEntries / n;
    const ColourTable red = t.red, green = t.green, blue = t.blue;
    // n bands of step entries, the first the min colour and the last the max colour. (Picking entry
    // step * round((i + 1) / step) would give n + 1 bands of unequal width.)
    for (int i = 0; i < kColourEntries; ++i) {
        const int band = std::min(i / step, n - 1);
        const int from = n > 1 ? static_cast<int>(band * 255.0 / (n - 1) + 0.5) : 0;
        const auto k = static_cast<std::size_t>(i), f = static_cast<std::size_t>(from);
        t.red[k] = red[f];
        t.green[k] = green[f];
        t.blue[k] = blue[f];
    }
}

Rgb rampColour(int v)
{
    v = std::clamp(v, 0, 255);
    const double position = v * 0.18429782528566163;
    const int c = static_cast<int>(position);
    const double f = position - c;
    const int next = std::min(c + 1, 47);
    double channel[3];
    for (int k = 0; k < 3; ++k)
        channel[k] = (1 - f) * kRamp[c][k] + f * kRamp[next][k];
    return {static_cast<int>((channel[0] * 0.9 + 0.1) * 255 + 0.5), static_cast<int>((channel[1] * 0.85 + 0.15) * 255 + 0.5),
            static_cast<int>((channel[2] * 0.9 + 0.1) * 255 + 0.5)};
}

void controlPointMap(ColourTables& t, int x, int y, bool inverse, ControlMode mode, Rgb minColour, Rgb maxColour)
{
    const int x0 = x < 0 ? 0 : x % 255;
    const int yc = std::clamp(y, 0, 255) % 255;
    const int s = 510 - 2 * yc;
    for (int i = 0; i < kColourEntries; ++i) {
        int v;
        if (s != 0)
            v = static_cast<int>((i - x0) * (256.0 / s) + 127);
        else
            v = i < x0 ? 0 : 255;
        v = std::clamp(v, 0, 255);
        if (inverse)
            v = 255 - v;
        switch (mode) {
        case ControlMode::BiColour:
            setEntry(t, i,
                     {static_cast<int>(v * static_cast<double>(maxColour.red - minColour.red) / 255 + minColour.red),
                      static_cast<int>(v * static_cast<double>(maxColour.green - minColour.green) / 255 + minColour.green),
                      static_cast<int>(v * static_cast<double>(maxColour.blue - minColour.blue) / 255 + minColour.blue)});
            break;
        case ControlMode::Colour: setEntry(t, i, rampColour(v)); break;
        case ControlMode::Gray: setEntry(t, i, {v, v, v}); break;
        }
    }
}

} // namespace k2d::fields
