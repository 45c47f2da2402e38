// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/Legend.h"

#include "plot/FieldDriver.h"
#include "plot/drawTools.h"
#include "device/MyGDIObject.h"
#include "platform/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace k2d::plot {

namespace {

// Fills, sizes and paints the legend box of the result plot. updateLegendValues copies results and
// line colours into LEGENDPARAS, layOutLegend stores the box that fits them, and drawLegend paints
// from the stored values. The box is worked out by legendBox in both of the last two, from the
// widest text and the number of lines. The width, the line count and the painting each walk
// through the same switches separately, so a new legend line has to be entered in
// legendWidthNeeded, legendLineCount and drawLegend together.
constexpr device::COLORREF kValueColour = 0xFF0000; // blue

// Measuring and drawing both use this text, so the width reserved for a value is that of the value
// drawn.
std::string valueText(double value) { return platform::formatFloat("0.#####E+", value); }

// The width of the box that holds every line drawn below with the font selected into dc (c: its
// average character width): value lines from x0 = left + 2c, the second column and the samples from the
// middle, the centred company and date, each with 2c to spare on the right.
int legendWidthNeeded(device::DeviceContext& dc, const LEGENDPARAS& legend, const records::ResultArrays& arrays,
                      const ViewSwitches& v, const FieldButtons& buttons, int c)
{
    const auto text = [&dc](const std::string& t) { return dc.textExtent(t).cx; };
    int needed = 0;
    // With c = 7, a line at offset 14 and 150 pixels long needs 14 + 150 + 14 = 178 pixels. The
    // same text starting at the middle needs 2 * (150 + 14) = 328.
    const auto fromLeft = [&](int offset, int extent) { needed = std::max(needed, offset + extent + 2 * c); };
    // A line starting at the middle needs twice its own width from the middle on.
    const auto fromMiddle = [&](int offset, int extent) { needed = std::max(needed, 2 * (offset + extent + 2 * c)); };
    const auto line = [&](const std::string& label, double value) { fromLeft(2 * c, text(label) + text(valueText(value))); };
    if (v.principalStress || v.maxShearStress) {
        // Pyy starts at the middle, so Pxx must end before it.
        needed = std::max(needed, 2 * (2 * c + text("Pxx (Pa): ") + text(valueText(legend.Pxx)) + c));
        fromMiddle(0, text("Pyy (Pa): ") + text(valueText(legend.Pyy)));
        line("Pxy (Pa): ", legend.Pxy);
    }
    // Only the first switch that is on counts, in the same order as in drawLegend. The factors of
    // 2 must also agree with those there, since they can change the digits and so the width.
    if (v.principalStress) {
        line("Max. Compres. Stress (Pa): ", std::fabs(legend.MaxCompressiveStress));
        line("Max. Tensile Stress (Pa): ", std::fabs(legend.MaxTensileStress));
    } else if (v.maxShearStress) {
        line("Maximum Shear Stress (Pa): ", std::fabs(legend.MaxShearStress));
    } else if (v.displacement) {
        line("Maximum Displacement (m): ", std::fabs(legend.MaxDisplacement));
    } else if (v.shearDisplacement) {
        line("Max. Shear Displ. (m): ", std::fabs(2 * legend.MaxShearDisplacement));
    } else if (v.normalDisplacement) {
        line("Max. Normal Displ. (m): ", std::fabs(2 * legend.MaxNormalDisplacement));
    } else if (v.aperture) {
        line("Max. Aperture (m): ", std::fabs(2 * legend.MaxAperture));
    }
    if (v.hydraulicConductivity)
        line("Max. Hydro-Conductivity: ",
             buttons.cx ? legend.MaxCx : buttons.cy ? legend.MaxCy : buttons.cr ? legend.MaxCr : legend.MaxCs);
    if (legend.ShowCreepInfo) {
        line("Creep Time (s): ", std::fabs(arrays.header.CreepTime));
        line("Creep Time Step (s): ", std::fabs(arrays.header.CreepTimeStep));
        line("Max. Crack velocity (m/s): ", std::fabs(arrays.header.MaxCrackVelocity));
    }
    const std::string cycle = std::to_string(arrays.header.Cycle);
    // Repeats the placing in drawLegend: " of " starts 7 + digits average character widths after
    // x0, 7 being the length of "Cycle: ".
    fromLeft(2 * c + c * (7 + static_cast<int>(cycle.size())), text(" of ") + text(std::to_string(arrays.header.CycleCount)));
    // These labels are measured whatever the switches say, so turning fractures, stresses or
    // acoustic emission on does not widen the box through its sample lines. The offset of -3c is
    // where drawLegend starts the labels, left of the middle.
    for (const char* label : {"Elastic fracture", "Open fracture", "Slipping fracture", "Fracture with Water",
                              "Compressive stress", "Tensile stress", "Previous AE", "Current AE"})
        fromMiddle(-3 * c, text(label));
    // The centred texts need 2c on both sides, hence 4c.
    if (!legend.Company.empty())
        needed = std::max(needed, text(legend.Company) + 4 * c);
    if (legend.ShowDate)
        needed = std::max(needed, text("Date:  " + legend.DateText) + 4 * c);
    return needed;
}

} // namespace

std::uint8_t legendFlags(const ViewSwitches& v)
{
    // One bit for each quantity, bit 0 for the geometry up to bit 7 for the conductivity:
    // fractures with aperture give 1 + 64 = 65. The first term needs its parentheses because ||
    // binds more loosely than |.
    return static_cast<std::uint8_t>((v.modelBoundary || v.fractures) | v.principalStress << 1 | v.maxShearStress << 2 |
                                     v.displacement << 3 | v.shearDisplacement << 4 | v.normalDisplacement << 5 |
                                     v.aperture << 6 | v.hydraulicConductivity << 7);
}

int legendLineCount(const LEGENDPARAS& legend, const ViewSwitches& v)
{
    // The starting 2 stands for the cycle line and one maximum value; that second line stays
    // reserved even when no quantity is on. Principal stress shows two maxima and so adds one.
    // Principal stress, fractures and a date without a company give 2 + 1 + 1 + 4 + 4 = 12 lines.
    int k = 2;
    k += v.principalStress ? 1 : 0;
    k += legend.ShowDate ? 1 : 0;
    k += legend.Company.empty() ? 0 : 1;
    k += v.acousticEmission ? 2 : 0;
    k += v.principalStress || v.maxShearStress ? 4 : 0;
    k += v.fractures ? 4 : 0;
    k += legend.ShowCreepInfo ? 4 : 0;
    k += v.hydraulicConductivity ? 1 : 0;
    return k;
}

void updateLegendValues(LEGENDPARAS& legend, const records::ResultArrays& arrays, const DataRanges& r,
                        const PlotAttributes& a, const ViewSwitches& view)
{
    legend.Pxx = arrays.header.Sxx;
    legend.Pyy = arrays.header.Syy;
    legend.Pxy = arrays.header.Sxy;
    // The larger magnitude of the two ends: a range of -0.003 to 0.002 gives 0.003.
    legend.MaxDisplacement = std::max(std::fabs(r.disp.min), std::fabs(r.disp.max));
    // Compression is negative, so the strongest is the smaller minimum: -5 and -8 give -8. The
    // sign is kept here and dropped when the value is printed.
    legend.MaxCompressiveStress = std::min(r.sigma1.min, r.sigma2.min);
    // The floor of 0 matters because the printing takes the absolute value: in a field wholly
    // under compression, a largest stress of -2 would otherwise appear as a tension of 2.
    legend.MaxTensileStress = std::max({r.sigma1.max, r.sigma2.max, 0.0f});
    legend.MaxShearStress = std::max(std::fabs(r.tauMax.min), std::fabs(r.tauMax.max));
    // This and the next two maxima are stored undoubled; the factor of 2 is applied where they are
    // measured and printed.
    legend.MaxShearDisplacement = r.shearDisp.max;
    legend.MaxNormalDisplacement = r.normalDisp.max;
    legend.MaxAperture = r.aperture.max;
    legend.MaxCx = r.cx.max;
    legend.MaxCy = r.cy.max;
    legend.MaxCr = r.cr.max;
    legend.MaxCs = r.cs.max;
    // The line colours are copies, so a changed attribute reaches the samples only after another
    // call. The water shade and acoustic emission colours are not copied; drawLegend takes them
    // from the attributes.
    legend.ElasticColor = a.ElasticLineColor;
    legend.OpenColor = a.OpenLineColor;
    legend.SlippingColor = a.SlippingLineColor;
    legend.CompressiveColor = a.CompressiveStressLineColor;
    legend.TensileColor = a.TensileStressLineColor;
    legend.Flags = legendFlags(view);
}

void moveLegend(LEGENDPARAS& legend, int dx, int dy)
{
    // Opposite edges move by the same amount, so the box keeps its size.
    legend.LegendRect = {legend.LegendRect.left + dx, legend.LegendRect.top + dy, legend.LegendRect.right + dx,
                         legend.LegendRect.bottom + dy};
}

namespace {

// The box at LegendRect for the lines it shows, with the legend font selected into dc.
device::Rect legendBox(device::DeviceContext& dc, const LEGENDPARAS& legend, const records::ResultArrays& arrays,
                       const ViewSwitches& v, const FieldButtons& buttons)
{
    const device::TextMetrics metrics = dc.textMetrics();
    // The line pitch is one and a half text heights, truncated: 15 gives 22. drawLegend computes
    // the same pitch for its baselines, and the two must stay equal or the text drifts out of the
    // box.
    const int w = static_cast<int>(1.5 * metrics.height);
    const device::Rect box0 = legend.LegendRect;
    // The box widens to fit its longest line ("5.44092E+7" ran over the edge of the default width).
    const int width = std::max(box0.width(), legendWidthNeeded(dc, legend, arrays, v, buttons, metrics.averageCharWidth));
    // The top left corner stays fixed. The old width is a lower limit, while the old height is
    // ignored, so the box can become shorter again but not narrower.
    return device::Rect{box0.left, box0.top, box0.left + width, box0.top + legendLineCount(legend, v) * w};
}

} // namespace

void layOutLegend(device::DeviceContext& metrics, LEGENDPARAS& legend, const records::ResultArrays& arrays,
                  const ViewSwitches& view, const FieldButtons& buttons)
{
    // The font has to be in place before legendBox runs, since the text extents and metrics depend
    // on it.
    device::MyGDIObject font(metrics, device::createFontIndirect(legend.LegendFont));
    const device::Rect box = legendBox(metrics, legend, arrays, view, buttons);
    // The widened edge is stored and becomes the least width for the next layout.
    legend.LegendRect.right = box.right;
    legend.LegendRect.bottom = box.bottom;
}

void drawLegend(device::DeviceContext& dc, const LEGENDPARAS& legend, const records::ResultArrays& arrays,
                const ViewSwitches& v, const FieldButtons& buttons, const PlotAttributes& attributes)
{
    device::MyGDIObject font(dc, device::createFontIndirect(legend.LegendFont));
    const device::TextMetrics metrics = dc.textMetrics();
    const int h = metrics.height;
    const int w = static_cast<int>(1.5 * h);
    const int c = metrics.averageCharWidth;
    const int x0 = legend.LegendRect.left + 2 * c;
    // The box is measured again on this dc, whose text metrics may differ from those of the
    // layout. The stored rectangle is not changed.
    const device::Rect box = legendBox(dc, legend, arrays, v, buttons);
    // The middle is that of the widened box, which is what legendWidthNeeded assumed for the
    // second column.
    const int xc = (box.left + box.right) / 2;
    {
        // The inner block limits the pen and brush to the frame and its background.
        device::MyGDIObject pen(dc, device::createPen(device::PS_SOLID, legend.LegendLineWidth, 0));
        device::MyGDIObject brush(dc, device::createSolidBrush(legend.Background));
        dc.rectangle(box.left, box.top, box.right, box.bottom);
    }
    const int oldMode = dc.setBkMode(device::TRANSPARENT);
    const device::TextAlign oldAlign = dc.setTextAlign(device::TA_LEFT | device::TA_BASELINE);
    // Each line advances the baseline by w; starting a quarter line up centres the text in its line.
    int y = box.top - w / 4;
    auto valueAt = [&](int x, const std::string& label, double value) {
        dc.setTextColor(0);
        dc.textOut(x, y, label);
        // The label's measured width places the value directly behind it, whatever the font.
        const int width = dc.textExtent(label).cx;
        dc.setTextColor(kValueColour);
        dc.textOut(x + width, y, valueText(value));
    };
    if (v.principalStress || v.maxShearStress) {
        y += w;
        valueAt(x0, "Pxx (Pa): ", legend.Pxx);
        valueAt(xc, "Pyy (Pa): ", legend.Pyy);
        y += w;
        valueAt(x0, "Pxy (Pa): ", legend.Pxy);
    }
    // Must keep the order of the chain in legendWidthNeeded; when several switches are on, only
    // the first prints its maximum.
    if (v.principalStress) {
        y += w;
        valueAt(x0, "Max. Compres. Stress (Pa): ", std::fabs(legend.MaxCompressiveStress));
        y += w;
        valueAt(x0, "Max. Tensile Stress (Pa): ", std::fabs(legend.MaxTensileStress));
    } else if (v.maxShearStress) {
        y += w;
        valueAt(x0, "Maximum Shear Stress (Pa): ", std::fabs(legend.MaxShearStress));
    } else if (v.displacement) {
        y += w;
        valueAt(x0, "Maximum Displacement (m): ", std::fabs(legend.MaxDisplacement));
    } else if (v.shearDisplacement) {
        y += w;
        valueAt(x0, "Max. Shear Displ. (m): ", std::fabs(2 * legend.MaxShearDisplacement));
    } else if (v.normalDisplacement) {
        y += w;
        valueAt(x0, "Max. Normal Displ. (m): ", std::fabs(2 * legend.MaxNormalDisplacement));
    } else if (v.aperture) {
        y += w;
        valueAt(x0, "Max. Aperture (m): ", std::fabs(2 * legend.MaxAperture));
    }
    if (v.hydraulicConductivity) {
        y += w;
        // The buttons are tried in the order cx, cy, cr; with none of them on, the cs maximum is
        // shown.
        const float value = buttons.cx ? legend.MaxCx : buttons.cy ? legend.MaxCy : buttons.cr ? legend.MaxCr : legend.MaxCs;
        valueAt(x0, "Max. Hydro-Conductivity: ", value);
    }
    if (legend.ShowCreepInfo) {
        y += w;
        valueAt(x0, "Creep Time (s): ", std::fabs(arrays.header.CreepTime));
        y += w;
        valueAt(x0, "Creep Time Step (s): ", std::fabs(arrays.header.CreepTimeStep));
        y += w;
        valueAt(x0, "Max. Crack velocity (m/s): ", std::fabs(arrays.header.MaxCrackVelocity));
    }
    {
        y += w;
        const std::string cycle = std::to_string(arrays.header.Cycle);
        dc.setTextColor(0);
        dc.textOut(x0, y, "Cycle: ");
        dc.setTextColor(kValueColour);
        dc.textOut(x0 + dc.textExtent("Cycle: ").cx, y, cycle);
        // This position is counted in average character widths rather than measured: cycle 1200
        // with c = 7 puts " of " at 7 * (7 + 4) = 77 pixels from x0. legendWidthNeeded relies on
        // the same formula.
        const int x = x0 + c * (7 + static_cast<int>(cycle.size()));
        dc.setTextColor(0);
        dc.textOut(x, y, " of ");
        dc.setTextColor(kValueColour);
        dc.textOut(x + dc.textExtent(" of ").cx, y, std::to_string(arrays.header.CycleCount));
    }
    auto sample = [&](const std::string& label, device::COLORREF colour) {
        y += w;
        // A third of the text height above the baseline brings the stroke level with the middle of
        // the letters: 5 pixels for a height of 16.
        const int ly = y - h / 3;
        // The stroke ends at xc - 5c and the label starts at xc - 3c, which leaves a gap of two
        // average characters.
        drawLine(dc, x0 + 2 * c, ly, xc - 5 * c, ly, colour, legend.LegendLineWidth);
        dc.setTextColor(legend.TextColor);
        dc.textOut(xc - 3 * c, y, label);
    };
    if (v.fractures) {
        sample("Elastic fracture", legend.ElasticColor);
        sample("Open fracture", legend.OpenColor);
        sample("Slipping fracture", legend.SlippingColor);
        y += w;
        const int ly = y - h / 3;
        // The shade is drawn first and three times as wide, so the fracture line on top leaves a
        // rim of it on both sides, as in the plot.
        drawLine(dc, x0 + 2 * c, ly, xc - 5 * c, ly, attributes.WaterShadeColor, 3 * legend.LegendLineWidth);
        drawLine(dc, x0 + 2 * c, ly, xc - 5 * c, ly, legend.OpenColor, legend.LegendLineWidth);
        dc.setTextColor(legend.TextColor);
        dc.textOut(xc - 3 * c, y, "Fracture with Water");
    }
    if (v.principalStress || v.maxShearStress) {
        sample("Compressive stress", legend.CompressiveColor);
        sample("Tensile stress", legend.TensileColor);
    }
    if (v.acousticEmission) {
        for (const auto& [label, colour] : {std::pair<const char*, device::COLORREF>{"Previous AE", attributes.AEPreviourColor},
                                            {"Current AE", attributes.AECurrentColor}}) {
            y += w;
            const int ly = y - h / 3;
            // The dot sits at the centre of the span that the line samples occupy, so both kinds
            // of sample line up.
            drawCircle(dc, (x0 + 2 * c + xc - 5 * c) / 2, ly, 5, colour, 1, device::PS_SOLID, Fill::Solid);
            dc.setTextColor(legend.TextColor);
            dc.textOut(xc - 3 * c, y, label);
        }
    }
    // Company and date below the last line, each after a separator.
    int separator = y + w / 2;
    if (!legend.Company.empty()) {
        drawLine(dc, box.left, separator, box.right - 1, separator, 0, 2);
        // With a date to follow, the company gets one line pitch; without one it takes the space
        // down to the bottom of the box.
        const int below = legend.ShowDate ? separator + w : box.bottom;
        dc.setTextColor(0);
        dc.setTextAlign(device::TA_CENTER | device::TA_BASELINE);
        // Centres the text's height between the two limits: a gap of 24 with ascent 13 and descent
        // 3 puts the baseline at (24 + 10) / 2 = 17, leaving 4 pixels free above and below.
        dc.textOut(xc, separator + (below - separator + metrics.ascent - metrics.descent) / 2, legend.Company);
        // Moves the separator to the end of the company's space, where the date's own line
        // belongs. Without a company it stays right below the last line.
        separator = below;
    }
    if (legend.ShowDate) {
        drawLine(dc, box.left, separator, box.right - 1, separator, 0, 2);
        dc.setTextColor(0);
        dc.setTextAlign(device::TA_CENTER | device::TA_BOTTOM);
        // The date hangs from the bottom edge, one pixel up to stay off the frame, so its place
        // does not depend on y.
        dc.textOut(xc, box.bottom - 1, "Date:  " + legend.DateText);
    }
    // The company and date switch to centred alignment, so the caller's setting has to be put back
    // for later text.
    dc.setTextAlign(oldAlign);
    dc.setBkMode(oldMode);
}

} // namespace k2d::plot
