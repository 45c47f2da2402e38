// SPDX-License-Identifier: GPL-3.0-or-later
// The colour bar beside the plot: the 256 colours of the map from 0 at the bottom to 255 at the top,
// numbered with the axis routine over the display range of the field shown.
#pragma once

#include "plot/DATAPARAS.h"
#include "device/DeviceContext.h"

#include <string>

namespace k2d::plot {

struct COLORBAR {
    std::int32_t Thickness = 15;    // pixels across the bar
    float LengthFraction = 0.8f;    // of the plot height
    device::LogFont Font = device::logFontFromPoints("Arial", 8, 96);
    std::string Title;              // at most 63 characters
    device::COLORREF NumberColor = 0;
    std::int32_t Digits = 4;
    std::int32_t OutlineWidth = 1;
    device::COLORREF OutlineColor = 0;
    std::uint8_t ShowNumbers = 1;
    float ValueMin = 0;
    float ValueMax = 0;
    float TickInterval = 0; // 0 = automatic
    float FirstTick = 0;
    std::int32_t MinorTicks = 5;
    std::uint8_t Horizontal = 0; // the display window's bar is vertical
    std::int32_t Gap = 10;       // plot rectangle to bar, set at layout
    std::uint8_t FillSurroundings = 1;
    std::uint8_t Logarithmic = 0; // values are log10; numbers show 10^v
    device::Rect BarRect;
    std::int32_t ClientWidth = 0;
    std::int32_t ClientHeight = 0;
    device::COLORREF Background = 0xFFFFFF;
    std::uint8_t Alignment = 0; // 0 ends at the plot bottom, 1 centred, 2 starts at the plot top
};

inline constexpr std::size_t kColourBarTitleLength = 63;

// The bar's rectangle right of the plot (the plot rectangle is not changed); dc measures the bar font.
void layOutColourBar(device::DeviceContext& dc, COLORBAR& bar, const device::Rect& plot, const DATAPARAS& paras,
                     int clientWidth, int clientHeight);
// The rightmost client pixel column the bar's outline, numbers and caption reach (bar laid out, its field
// set); dc measures the bar font.
int colourBarRightEdge(device::DeviceContext& dc, const COLORBAR& bar);
// Title, range and logarithmic flag for the field shown.
void setColourBarField(COLORBAR& bar, const std::string& title, float min, float max, bool logarithmic);
// Ramp, surroundings, axis and outline.
void drawColourBar(device::DeviceContext& dc, const COLORBAR& bar, const DATAPARAS& paras);

} // namespace k2d::plot
