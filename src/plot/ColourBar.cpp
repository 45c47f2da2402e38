// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/ColourBar.h"

#include "plot/Axes.h"
#include "plot/FieldImage.h"
#include "plot/drawTools.h"
#include "device/MyGDIObject.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace k2d::plot {

// Places, measures and draws a vertical colour bar to the right of a plot. Layout stores the bar's
// rectangle and the client size in the COLORBAR, and the field setter stores title and value range
// there; measuring and drawing just read them, so both steps must come first. Measuring and
// drawing build the axis from the same description, which keeps the measured right edge in step
// with the numbers and caption drawn. A change of font, digits, thickness or length needs a new
// layout.
void layOutColourBar(device::DeviceContext& dc, COLORBAR& bar, const device::Rect& plot, const DATAPARAS& paras,
                     int clientWidth, int clientHeight)
{
    device::MyGDIObject font(dc, device::createFontIndirect(bar.Font));
    const device::TextMetrics metrics = dc.textMetrics();
    const int c = metrics.averageCharWidth;
    // Beside a right axis the gap grows with the bar's own Digits: 4 digits, an average character
    // width of 6 and Thickness 15 give 5.5 * 2 * 6 + 15 + 10 = 91 pixels.
    bar.Gap = paras.ShowRightAxis ? static_cast<int>((bar.Digits + 1.5) * 2 * c + bar.Thickness) + 10 : 10;
    device::Rect r;
    r.left = plot.right + bar.Gap;
    r.right = r.left + bar.Thickness;
    // The bar first stands on the plot bottom: LengthFraction 0.75 on a plot from 0 to 400 puts
    // its top at 100.
    r.top = static_cast<int>(plot.top + plot.height() * (1 - bar.LengthFraction));
    r.bottom = plot.bottom;
    const int n = r.bottom - r.top + 1;
    if (bar.Alignment == 2) {
        r.top = plot.top;
        r.bottom = r.top + n;
    } else if (bar.Alignment == 1) {
        // Both counts include the two end rows: for a plot from 0 to 400 and a bar of 301 rows,
        // full is 401 and the bar starts at 50.
        const int full = plot.bottom - plot.top + 1;
        r.top = (full - n) / 2 + plot.top;
        r.bottom = r.top + n;
    }
    bar.BarRect = r;
    bar.ClientWidth = clientWidth;
    bar.ClientHeight = clientHeight;
}

void setColourBarField(COLORBAR& bar, const std::string& title, float min, float max, bool logarithmic)
{
    bar.Title = title.substr(0, kColourBarTitleLength);
    bar.Logarithmic = logarithmic ? 1 : 0;
    bar.ValueMin = min;
    bar.ValueMax = max;
}

namespace {

// The numbered axis on the bar's right edge, its caption beyond the numbers.
AxisSpec colourBarAxis(const COLORBAR& bar)
{
    const device::Rect r = bar.BarRect;
    AxisSpec axis;
    axis.p1 = {r.right, r.top};
    axis.p2 = {r.right, r.bottom};
    // p1 is the top end, so it takes the maximum; this matches the ramp, whose index 255 is at the
    // top.
    axis.va = bar.ValueMax;
    axis.vb = bar.ValueMin;
    axis.interval = bar.TickInterval;
    axis.firstTick = bar.FirstTick;
    axis.minorTicks = bar.MinorTicks;
    axis.title = bar.Title;
    axis.font = bar.Font;
    axis.textColour = bar.NumberColor;
    axis.textAngle = 270;
    axis.digits = bar.Digits;
    axis.lineColour = bar.OutlineColor;
    axis.tickSide = 2;
    axis.titleSide = 2;
    axis.numbersAcross = 1;
    axis.penWidth = bar.OutlineWidth;
    axis.show = bar.ShowNumbers != 0;
    axis.logarithmic = bar.Logarithmic != 0;
    return axis;
}

} // namespace

int colourBarRightEdge(device::DeviceContext& dc, const COLORBAR& bar)
{
    const AxisSpec axis = colourBarAxis(bar);
    int right = bar.BarRect.right + std::max(bar.OutlineWidth, 1);
    if (!axis.show)
        return right;
    // The lambda below measures with this font, so the object must live until the last textExtent
    // call.
    device::MyGDIObject font(dc, device::createFontIndirect(axis.font));
    const device::TextMetrics metrics = dc.textMetrics();
    const AxisLayout layout = layoutAxis(axis, metrics, [&dc](std::string_view text) { return dc.textExtent(text).cx; });
    for (const AxisTick& tick : layout.ticks)
        right = std::max(right, tick.textAt.x + dc.textExtent(tick.text).cx);
    // The caption reads upwards: its glyphs stand left of its baseline, their descents to the right.
    if (!layout.title.empty())
        right = std::max(right, layout.titleAt.x + metrics.descent + 1);
    return right;
}

void drawColourBar(device::DeviceContext& dc, const COLORBAR& bar, const DATAPARAS& paras)
{
    const device::Rect r = bar.BarRect;
    std::array<std::uint8_t, 256> ramp;
    for (int i = 0; i < 256; ++i)
        ramp[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(255 - i); // 255 at the top
    const std::vector<device::COLORREF> colours = colourTableOf(paras);
    dc.stretchDIBits8(r, ramp, 1, 256, colours);
    // Clears the strips right of, above and below the bar, out to the client size noted at layout.
    // It must come before the axis, whose numbers and caption lie in the right strip and would be
    // painted over.
    if (bar.FillSurroundings) {
        dc.fillRect({r.right, 0, bar.ClientWidth, bar.ClientHeight}, bar.Background);
        dc.fillRect({r.left, 0, bar.ClientWidth, r.top}, bar.Background);
        dc.fillRect({r.left, r.bottom, bar.ClientWidth, bar.ClientHeight}, bar.Background);
    }
    drawAxis(dc, colourBarAxis(bar));
    drawRectangle(dc, r, bar.OutlineColor, bar.OutlineWidth);
}

} // namespace k2d::plot
