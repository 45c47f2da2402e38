// SPDX-License-Identifier: GPL-3.0-or-later
// The plot parameters of a display or design window: extents, node grid, axes, titles, fonts, colours
// and the colour map. Plain data; the window's view state lives in PlotFrame.
#pragma once

#include "device/Gdi.h"
#include "device/LogFont.h"
#include "platform/SettingKey.h"

#include <array>
#include <cstdint>
#include <string>

namespace k2d::plot {

inline constexpr int kColourMapSize = 256;

// Field order follows the stored record. Member defaults are those of a new record; the display window
// then applies displayWindowPlotParas().
struct DATAPARAS {
    std::int32_t NodesY = 0; // field-grid nodes along the model y axis
    std::int32_t NodesX = 0; // field-grid nodes along the model x axis
    std::int32_t FirstNodeY = 0; // 1-based node range inside the view extent
    std::int32_t LastNodeY = 0;
    std::int32_t FirstNodeX = 0;
    std::int32_t LastNodeX = 0;
    float SpacingY = 0; // node spacing, metres (0 until a field is gridded)
    float SpacingX = 0;

    // Value range of the field image, kept by the image renderer.
    float ImageDataMin = 0;
    float ImageDataMax = 0;
    float ImageDisplayMin = 0;
    float ImageDisplayMax = 0;
    std::uint8_t ImageRangeMode = 0;
    float ImageClipFactor = 1.5f;

    std::string XLabel = "X Axis (m)";
    std::string YLabel = "Y Axis (m)";
    std::string TopXLabel = "X Axis (m)";   // always equal to XLabel
    std::string RightYLabel = "Y Axis (m)"; // always equal to YLabel
    std::string Title = "Title";            // drawn above the frame when not empty

    std::int32_t XTics = 5; // minor ticks between numbered ticks
    std::int32_t YTics = 5;
    float XTicInterval = 0; // distance between numbered ticks; 0 = automatic
    float YTicInterval = 0;
    float XFirstTic = 0; // value of one numbered tick; the others repeat from it
    float YFirstTic = 0;

    float FullXMin = 0; // full extent (world metres): the rectangle of "Full Plot"
    float FullXMax = 0;
    float FullYMin = 0;
    float FullYMax = 0;
    float XMin = 0; // view extent (world metres): the rectangle shown now
    float XMax = 0;
    float YMin = 0;
    float YMax = 0;

    // Top axis numbers x, right axis numbers y; the view copy is refreshed at the start of every paint.
    std::int32_t TopXTics = 5;
    std::int32_t RightYTics = 5;
    float TopXTicInterval = 0;
    float RightYTicInterval = 0;
    float TopXFirstTic = 0;
    float RightYFirstTic = 0;
    float AxisXMin = 0;
    float AxisXMax = 0;
    float AxisYMin = 0;
    float AxisYMax = 0;

    std::int32_t XGridType = device::PS_NULL; // pen style of lines parallel to x (at the y ticks); 5 = none
    std::int32_t YGridType = device::PS_NULL; // pen style of lines parallel to y (at the x ticks); 5 = none
    std::int32_t GridWidth = 1;
    std::int32_t XDigits = 4; // significant digits of the axis numbers
    std::int32_t YDigits = 4;
    std::int32_t Orientation = 0; // 0: x to the right, y upwards

    // Image rendering options.
    std::uint8_t ImageSmooth = 1;
    float ImageSmoothFactor = 1.5f;
    std::int32_t ImageSmoothMode = 1;
    std::uint8_t ImageUseZeroRow = 1;
    std::uint8_t ImageUserRange = 0;
    std::int32_t ImageField = -1;

    device::COLORREF FrameColor = 0;
    device::COLORREF TitleColor = 255;
    device::COLORREF TickTextColor = 0;
    device::COLORREF GridColor = 0xBFD8D8;
    device::COLORREF BkgColor = 0xFFFFFF;
    device::LogFont TitleFont = device::logFontFromPoints("Arial", 12, 96);
    device::LogFont TickFont = device::logFontFromPoints("Arial", 10, 96);
    std::int32_t FrameWidth = 1;
    std::int32_t ShowLeftAxis = 1;
    std::int32_t ShowRightAxis = 1;
    std::int32_t ShowBottomAxis = 1;
    std::int32_t ShowTopAxis = 1;

    // Image rendering options (continued).
    std::uint8_t ImageBanding = 0;
    float ImageClipPercent = 20;
    float ImageMinStep = 0.1f;
    std::int32_t ImageMaxByte = 255;
    std::int32_t ImageInterpolation = 1; // interpolate the byte image to the plot size
    std::int32_t ImageResolution = 150;  // dots per inch limit of printed images

    std::int32_t ClientWidth = 0; // window client size at the last resize, pixels
    std::int32_t ClientHeight = 0;

    // Colour map: entry i is the colour of pixel value i.
    std::int32_t ColorCount = kColourMapSize;
    std::array<std::uint8_t, kColourMapSize> Red = grayRamp();
    std::array<std::uint8_t, kColourMapSize> Green = grayRamp();
    std::array<std::uint8_t, kColourMapSize> Blue = grayRamp();

    static constexpr std::array<std::uint8_t, kColourMapSize> grayRamp()
    {
        std::array<std::uint8_t, kColourMapSize> ramp{};
        for (int i = 0; i < kColourMapSize; ++i)
            ramp[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
        return ramp;
    }
};

// A new record with the display window's values: 512 x 512 nodes, full and view extent x -1 ... 4,
// y -2 ... 3 (metres).
DATAPARAS displayWindowPlotParas();

// The view extent becomes the full extent.
void resetViewToFull(DATAPARAS& paras);

// What a settings file may set, as the plot setup offers it: a value outside is taken to the nearest
// bound (a pen style the setup does not list, or an axis switch other than 0 or 1, to its default).
inline constexpr int kMaxLineWidth = 20; // pixels, of every line width the setup and the attributes hold
inline constexpr int kMaxAxisDigits = 20;
inline constexpr int kMaxAxisMinorTicks = 100;

// "Axis Settings" keys, each with its default.
inline const platform::SettingKey<int> kFrameWidthKey{"Axis Settings", "FrameWidth", 1};
inline const platform::SettingKey<int> kFrameColorKey{"Axis Settings", "FrameColor", 0};
inline const platform::SettingKey<int> kBkgColorKey{"Axis Settings", "BkgColor", 16777215};
inline const platform::SettingKey<int> kXGridTypeKey{"Axis Settings", "XGridType", 5};
inline const platform::SettingKey<int> kYGridTypeKey{"Axis Settings", "YGridType", 5};
inline const platform::SettingKey<int> kGridWidthKey{"Axis Settings", "GridWidth", 1};
inline const platform::SettingKey<int> kGridColorKey{"Axis Settings", "GridColor", 12572888};
inline const platform::SettingKey<int> kXDigitsKey{"Axis Settings", "XDigits", 4};
inline const platform::SettingKey<int> kYDigitsKey{"Axis Settings", "YDigits", 4};
inline const platform::SettingKey<int> kXTicsKey{"Axis Settings", "XTics", 5};
inline const platform::SettingKey<int> kYTicsKey{"Axis Settings", "YTics", 5};
inline const platform::SettingKey<std::string> kXLabelKey{"Axis Settings", "XLabel", "X Axis (m)"};
inline const platform::SettingKey<std::string> kYLabelKey{"Axis Settings", "YLabel", "Y Axis (m)"};
inline const platform::SettingKey<int> kShowTopAxisKey{"Axis Settings", "ShowTopAxis", 1};
inline const platform::SettingKey<int> kShowLeftAxisKey{"Axis Settings", "ShowLeftAxis", 1};
inline const platform::SettingKey<int> kShowBottomAxisKey{"Axis Settings", "ShowBottomAxis", 1};
inline const platform::SettingKey<int> kShowRightAxisKey{"Axis Settings", "ShowRightAxis", 1};

// Reads the "Axis Settings" section into the record, each value kept to its range; the tick counts and
// labels also set the top and right axis copies.
void readAxisSettings(DATAPARAS& paras);
// Writes the "Axis Settings" section from the record (the show flags as 0 or 1).
void writeAxisSettings(const DATAPARAS& paras);

} // namespace k2d::plot
