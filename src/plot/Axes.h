// SPDX-License-Identifier: GPL-3.0-or-later
// Numbered axes: the automatic tick step, the common exponent, number texts, minor ticks and titles as
// geometry, and their drawing. Shared by the plot frame, the colour bar and the design window.
// Points are device pixels (y down); values are in the axis's own units.
#pragma once

#include "plot/DATAPARAS.h"
#include "device/DeviceContext.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace k2d::plot {

// Decimal exponent of a positive number: truncate(log10(1.001 x)), one less when that logarithm is <= 0.
int decimalExponent(double x);

struct TickStep {
    int count = 0;       // numbered ticks from `first` up to the larger end
    double interval = 0; // 1, 2 or 5 times a power of ten (halved while wider than the range)
    double first = 0;    // lowest numbered tick at or above the smaller end
};

// Nice numbered ticks for the values va ... vb (either order) with about `count` ticks.
TickStep tickStep(double va, double vb, int count);

// Everything one axis is drawn from.
struct AxisSpec {
    device::Point p1; // pixel of value va
    device::Point p2; // pixel of value vb
    double va = 0;
    double vb = 1;
    double interval = 0;  // between numbered ticks; 0 = automatic
    double firstTick = 0; // a numbered tick; the others repeat from it
    int minorTicks = 0;   // minor count n: n - 1 minor ticks between numbered ticks
    std::string title;
    device::LogFont font;
    device::COLORREF textColour = 0;
    double textAngle = 90; // degrees, of the title on a vertical axis
    int digits = 4;        // significant digits of the numbers (below 1: 4)
    device::COLORREF lineColour = 0;
    int tickSide = 1;      // 1 up/left, 2 down/right, 3 both
    int titleSide = 1;     // 1 above/left of the axis, 2 below/right
    int numbersAcross = 0; // 0 horizontal axis, 1 vertical axis
    int penWidth = 1;
    bool show = true;
    bool logarithmic = false; // values are log10; numbers show 10^t
};

struct AxisSegment {
    device::Point from;
    device::Point to;
    bool operator==(const AxisSegment&) const = default;
};

// One numbered tick: its value, its pixel on the axis, its number and where the number's baseline starts.
struct AxisTick {
    double value = 0;
    device::Point at;
    std::string text;
    device::Point textAt;
};

struct AxisLayout {
    bool tooShort = false; // shorter than one pixel: the axis is only its line
    double interval = 0;   // step between numbered ticks
    double start = 0;      // the lowest numbered tick at or above the smaller value
    int exponent = 0;      // common exponent E: numbers show value / 10^E
    std::vector<AxisTick> ticks;
    std::vector<AxisSegment> majorTicks;
    std::vector<AxisSegment> minorTicks;
    std::string title;         // with " xE<E>" when E is not 0; empty: no title
    device::Point titleAt;   // baseline start of the title
    int titleEscapement = 0;   // tenths of degrees; 900 on vertical axes
    int longestNumber = 0;     // characters of the longest number
};

// Width in pixels of a text in the axis font.
using TextWidth = std::function<int(std::string_view)>;

// The geometry of an axis from its font's metrics and a text measure (the show flag is ignored).
AxisLayout layoutAxis(const AxisSpec& axis, const device::TextMetrics& metrics, const TextWidth& textWidth);
// The same, measuring with the axis font selected into dc (dc is left as it was).
AxisLayout layoutAxis(device::DeviceContext& dc, const AxisSpec& axis);

// Draws the axis line, ticks, numbers and title when the show flag is set; returns its geometry either way.
AxisLayout drawAxis(device::DeviceContext& dc, const AxisSpec& axis);

// The four axes around a plot rectangle (pixels) from the plot parameters.
struct FrameAxes {
    AxisSpec top;
    AxisSpec right;
    AxisSpec bottom;
    AxisSpec left;
};
FrameAxes frameAxes(const device::Rect& plot, const DATAPARAS& paras);

// Baseline start of the plot title, from the title font's descent and the tick font's height (pixels).
device::Point frameTitlePosition(const device::Rect& plot, const DATAPARAS& paras, int titleWidth,
                                   int titleDescent, int tickHeight);

// Frame, four axes, grid lines and title around `plot`, in the order top, right, bottom, vertical grid
// lines, left, horizontal grid lines, title, frame. Grid lines sit at the bottom and left axes' ticks,
// whether or not those axes are shown.
void drawFrameAndAxes(device::DeviceContext& dc, const device::Rect& plot, const DATAPARAS& paras);

} // namespace k2d::plot
