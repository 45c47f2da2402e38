// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/Axes.h"

#include "plot/PlotLayout.h"
#include "plot/drawTools.h"
#include "device/MyGDIObject.h"
#include "platform/NumberFormat.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace k2d::plot {

using device::DeviceContext;
using device::MyGDIObject;
using device::Point;
using device::Rect;
using device::TextMetrics;

namespace {

// A user interval far finer than the axis would ask for millions of ticks; such an axis falls back to
// the automatic interval.
constexpr double kMaxNumberedTicks = 1000;
// Upper limit for the minor ticks of one axis.
constexpr std::size_t kMaxMinorTicks = 20000;
constexpr int kMaxDecimals = 30;

// Locale-independent printf-style conversions (the window's locale must not turn '.' into ',').
std::string fixedText(double value, int decimals)
{
    // Large enough for any finite double: 309 digits before the point, a sign, the point and at
    // most kMaxDecimals = 30 decimals make 341 characters.
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed,
                                      std::clamp(decimals, 0, kMaxDecimals));
    return result.ec == std::errc{} ? std::string(buffer.data(), result.ptr) : platform::floatToStr(value);
}

// Writes up to `significant` digits, at least one, in plain or exponent form, whichever the
// general format picks. `upper` turns 1e-05 into 1E-05.
std::string generalText(double value, int significant, bool upper)
{
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::general, std::clamp(significant, 1, kMaxDecimals));
    std::string text = result.ec == std::errc{} ? std::string(buffer.data(), result.ptr) : platform::floatToStr(value);
    if (upper)
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char ch) { return std::toupper(ch); });
    return text;
}

// Decimals with which a value < 1 is written by "###0.######".
int decimalsOf(double value)
{
    // A text ending in ".25" gives 2, one without a point gives 0; the format limits the result to
    // 6.
    const std::string text = platform::formatFloat("###0.######", value);
    const auto point = text.find('.');
    return point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
}

// A direction in device coordinates, used with length 1, so that offsetPoint can scale it to
// pixels.
struct Offsets {
    double x = 0;
    double y = 0;
};

// The offset is made whole before it is added, so equal lengths give equal offsets wherever the
// tick lies.
Point offsetPoint(Point at, Offsets unit, double length)
{
    return {at.x + truncateToInt(unit.x * length), at.y + truncateToInt(unit.y * length)};
}

} // namespace

// Exponent of the leading digit: 250 gives 2, 0.05 gives -2. The factor 1.001 lifts values that
// sit on or just below a power of ten: 0.1 yields a logarithm of about -0.9996, which truncates to
// 0 and becomes -1; without the factor it would come out as -2.
int decimalExponent(double x)
{
    const double lambda = std::log10(1.001 * x);
    // Zero has no finite logarithm and gets the lowest exponent of a double, infinity the highest.
    if (!std::isfinite(lambda))
        return lambda > 0 ? 308 : -324;
    const int whole = truncateToInt(lambda);
    return lambda > 0 ? whole : whole - 1;
}

// Finds a round interval near the range divided by count - 1, then the first tick and the number
// of ticks. For 0 to 10 and count 5 the raw step is 2.5, the interval becomes 2, and six ticks
// start at 0.
TickStep tickStep(double va, double vb, int count)
{
    // An empty range has one tick; the interval is 1 rather than 0 because layoutAxis divides by
    // it.
    if (va == vb)
        return {1, 1.0, va};
    // A range from a damaged file or a failed run: one tick at a finite end (or 0), no step to repeat.
    if (!std::isfinite(va) || !std::isfinite(vb) || !std::isfinite(vb - va))
        return {1, 1.0, std::isfinite(va) ? va : (std::isfinite(vb) ? vb : 0.0)};
    const double lo = std::min(va, vb);
    const double hi = std::max(va, vb);
    // At least two, so that the division by n - 1 is defined.
    const int n = std::max(count, 2);
    const double d = (hi - lo) / (n - 1);
    // Truncation rounds a negative logarithm up, hence the decrement below 1: 0.03 gives -1, then
    // -2, and r = 3. A step of exactly 0.1 also ends at -2 with r = 10, which the last entry of
    // the table covers.
    int e = truncateToInt(std::log10(d));
    if (d < 1)
        --e;
    const double r = d / std::pow(10.0, e);
    static constexpr double nice[] = {1, 2, 5, 10};
    // Neighbouring candidates are separated by their geometric mean, about 1.41, 3.16 and 7.07;
    // when r reaches the last of these, 10 stays selected.
    int k = 3;
    for (int i = 0; i < 3; ++i) {
        if (std::sqrt(nice[i] * nice[i + 1]) > r) {
            k = i;
            break;
        }
    }
    double interval = nice[k] * std::pow(10.0, e);
    // Rounding up can overshoot the whole range: 0 to 8 with count 2 yields 10, which is halved to
    // 5.
    while (std::fabs(hi - lo) < interval)
        interval *= 0.5;
    // Begins one step low and walks up to the first multiple within the tolerance of the lower
    // end. With interval 2 and range 10, a lower end of -3 goes from -4 to -2, while -3.9999 keeps
    // the tick at -4, which truncation alone would miss.
    double first = std::trunc(lo / interval) * interval - interval;
    const double tol = (hi - lo) * 0.0001;
    while (lo - tol > first)
        first += interval;
    const int ticks = truncateToInt((hi + tol - first) / interval) + 1;
    return {ticks, interval, first};
}

// Computes the geometry and texts without drawing: first the interval and the tick values, then
// the common power of ten, the number texts and their places, the minor ticks and the title. Font
// sizes come in as parameters, so no device is needed.
AxisLayout layoutAxis(const AxisSpec& axis, const TextMetrics& metrics, const TextWidth& textWidth)
{
    AxisLayout layout;
    const double h = metrics.height;
    const double dsc = metrics.descent;
    // The unit for tick lengths and gaps. At least 1, because the automatic tick count divides by
    // it.
    const double c = std::max(1, metrics.averageCharWidth);
    const double dx = static_cast<double>(axis.p2.x) - axis.p1.x;
    const double dy = static_cast<double>(axis.p2.y) - axis.p1.y;
    const double length = std::hypot(dx, dy);
    // Avoids dividing by a zero length below; the result has no ticks, numbers or title.
    if (length < 1) {
        layout.tooShort = true;
        return layout;
    }

    const double lo = std::min(axis.va, axis.vb);
    const double hi = std::max(axis.va, axis.vb);
    double interval = axis.interval;
    double first = axis.firstTick;
    // Interval 0 asks for the automatic one. A range of 10 with interval 0.001 would need 10000
    // numbers and is treated the same way.
    const bool tooFine = interval != 0 && (hi - lo) / std::fabs(interval) > kMaxNumberedTicks;
    if (interval == 0 || tooFine || !std::isfinite(interval)) {
        // Allows about eight character widths per number: 400 pixels at width 6 give a count of 8.
        // The first tick is replaced along with the interval, since the user's one belongs to the
        // rejected interval.
        const TickStep automatic = tickStep(axis.va, axis.vb, truncateToInt(length / (8 * c)));
        interval = automatic.interval;
        first = automatic.first;
    }
    // The sign of a user interval is dropped; ticks are collected from the smaller end upwards.
    const double step = std::fabs(interval);
    layout.interval = step;
    // Ticks within a ten-thousandth of the range of an end still belong to the axis; without this,
    // rounding drops end ticks such as 0.0012 of 0.0012 ... 0.0018.
    const double endTol = (hi - lo) * 0.0001;
    // The numbered ticks repeat from `first`; jump straight to the one at the smaller end.
    const double firstIndex = std::ceil((lo - endTol - first) / step);
    // The index may be negative, so a first tick given in the middle of the axis still numbers the
    // part before it: first 10, step 2 and lower end 3 give index -3 and start 4.
    const double start = first + firstIndex * step;
    layout.start = start;

    // Without a finite range and step there is nothing to number: the axis is its line and title.
    const bool numbered = std::isfinite(lo) && std::isfinite(hi) && std::isfinite(hi - lo) && std::isfinite(start)
                          && std::isfinite(step) && step > 0;
    std::vector<double> values;
    for (int k = 0; numbered; ++k) {
        // Multiplied out from the index rather than summed, so rounding errors do not pile up
        // along the axis.
        double t = start + k * step;
        if (t > hi + endTol || k > kMaxNumberedTicks + 1)
            break;
        // Rounding leaves about 5.6e-17 instead of 0 for -0.3 + 3 * 0.1. Such a remainder would
        // otherwise take part in the search for the common exponent.
        if (std::fabs(t) < step * 1e-9)
            t = 0;
        values.push_back(t);
    }

    const bool vertical = axis.numbersAcross != 0;
    // For a span of at most 1e-10 each value is placed at p1 instead of being divided by almost
    // nothing.
    const double perValue = std::fabs(axis.vb - axis.va) <= 1e-10 ? 0.0 : 1.0 / (axis.vb - axis.va);
    // Maps va to p1 and vb to p2. The signed span lets va be the larger one: with va 10 at y = 100
    // and vb 0 at y = 300, the value 2.5 has f = 0.75 and lands at 250.
    const auto pixelOf = [&](double t) {
        const double f = (t - axis.va) * perValue;
        return Point{truncateToInt(axis.p1.x + f * dx), truncateToInt(axis.p1.y + f * dy)};
    };

    // Common exponent.
    const int es = decimalExponent(step);
    // m becomes the exponent taken from the nonzero values, and sigma the most digits that one of
    // them needs to reach the decimal place of the step. The lowest int marks that there was no
    // nonzero value.
    int m = 0;
    int sigma = std::numeric_limits<int>::min();
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double t = std::fabs(values[i]);
        if (t == 0)
            continue;
        const int ex = decimalExponent(t);
        // On an axis beginning at 0 the pass with i == 0 is skipped; the test for m == 0 then lets
        // the first nonzero value set m, even to a negative exponent.
        if (i == 0 || ex > m || m == 0)
            m = ex;
        sigma = std::max(sigma, ex + 1 - es);
    }
    // Small values are scaled once their leading zeros and digits take too much room: 0.0012 to
    // 0.0018 in steps of 0.0002 has m = -3 and sigma = 2, which just reaches 5, so the numbers
    // read 1.2 to 1.8 and the title gets xE-3.
    const bool smallNumbers = m < 0 && sigma != std::numeric_limits<int>::min() && std::abs(m) + sigma >= 5;
    // Otherwise scaling starts at four powers of ten: 20000 is written as 2 with xE4.
    const int exponent = (std::abs(m) >= 4 || smallNumbers) ? m : 0;
    layout.exponent = exponent;
    const double scale = std::pow(10.0, exponent);
    const double zeroTol = (hi - lo) * 0.0001 / scale;
    const int esScaled = decimalExponent(step / scale);
    // A digit setting below 1 means the default of 4.
    const int digits = axis.digits < 1 ? 4 : axis.digits;
    int ds = 0;
    // Smallest number of decimals that shows the fraction of the step. With step 2.5 it is 1; the
    // digit count alone would leave 2.5 without decimals, as the step's leading digit is in the
    // units place.
    if (step != std::trunc(step))
        ds = std::min(digits, decimalsOf(std::fabs(std::trunc(step) - step) / scale));

    // Unit vectors of the tick sides: side 1 is up on a horizontal axis and left on a vertical one.
    Offsets side1{-dy / length, dx / length};
    // Device y grows downwards, so up is negative y and left is negative x. The perpendicular is
    // turned round when it points the other way, which makes the side independent of the order of
    // p1 and p2.
    if ((!vertical && side1.y > 0) || (vertical && side1.x > 0))
        side1 = {-side1.x, -side1.y};
    const Offsets side2{-side1.x, -side1.y};
    // Sides 1 and 2 give a tick on one side of the line; other values let it cross the line, with
    // the full length on both sides.
    const auto tickSegment = [&](Point at, double tickLength) {
        switch (axis.tickSide) {
        case 1:
            return AxisSegment{at, offsetPoint(at, side1, tickLength)};
        case 2:
            return AxisSegment{at, offsetPoint(at, side2, tickLength)};
        default:
            return AxisSegment{offsetPoint(at, side1, tickLength), offsetPoint(at, side2, tickLength)};
        }
    };

    for (const double t : values) {
        AxisTick tick;
        tick.value = t;
        tick.at = pixelOf(t);
        layout.majorTicks.push_back(tickSegment(tick.at, c));
        const double v = t / scale;
        // A value this close to 0 is written as exactly 0. A logarithmic axis holds exponents, so
        // there 0 stands for 10^0 and is written as 1.
        if (std::fabs(v) <= zeroTol) {
            tick.text = generalText(axis.logarithmic ? 1.0 : 0.0, 4, false);
        } else {
            const int e = decimalExponent(std::fabs(v));
            // Digits from the leading place of the number down to that of the step, limited by the
            // setting. For 1.2 with a scaled step of 0.2 that is 0 + 1 + 1 = 2, hence one decimal.
            const int w = std::min(e + 1 - esScaled, digits);
            // The tick value itself is raised, not the scaled one: t = -5 on an axis with step 1
            // is written 1E-05.
            if (axis.logarithmic)
                tick.text = generalText(std::pow(10.0, t), w, true);
            else
                tick.text = fixedText(v, std::max({w - (e + 1), 0, ds}));
        }
        const double chars = static_cast<double>(tick.text.size());
        // Half the estimated text width, from the character count and the average width; the text
        // is not measured here.
        const double hw = chars * c * 0.5;
        const Point q = tick.at;
        double tx = 0;
        double ty = 0;
        // textAt is the left end of the baseline, as drawAxis sets the alignment. Above the axis
        // the descent is added to the gap so that descenders stay clear of the tick.
        if (!vertical && axis.titleSide == 1) {
            tx = q.x - hw;
            ty = q.y - c - dsc;
        } else if (!vertical) {
            tx = q.x - hw;
            ty = q.y + dsc + h;
        } else if (axis.titleSide == 1) {
            // Taking off the whole estimated width, 2 * hw, makes the numbers on the left end near
            // the axis whatever their length.
            tx = q.x - 1.4 * c - dsc - 2 * hw;
            ty = q.y + dsc;
        } else {
            tx = q.x + c + dsc;
            ty = q.y + dsc;
        }
        tick.textAt = {truncateToInt(tx), truncateToInt(ty)};
        // Sets how far the title of a vertical axis has to stay away from its numbers.
        layout.longestNumber = std::max(layout.longestNumber, static_cast<int>(tick.text.size()));
        layout.ticks.push_back(std::move(tick));
    }

    if (axis.minorTicks > 0 && !axis.logarithmic && !values.empty()) {
        // minorTicks is the number of parts of one step: step 2 with 4 parts gives 0.5, so some
        // minor ticks coincide with numbered ones.
        const double minorStep = step / axis.minorTicks;
        // Begins more than a full step before the first numbered tick, so that the stretch between
        // the end of the axis and that tick is filled too. Start 4, step 2 and 4 parts begin at
        // 1.5.
        const double base = start - axis.minorTicks * minorStep - minorStep;
        // The count bounds the loop too: a step lost in the rounding of a huge value never reaches the end.
        const std::int64_t lastK = std::int64_t(kMaxMinorTicks) + 2 * std::int64_t(axis.minorTicks) + 2;
        for (std::int64_t k = 0; layout.minorTicks.size() < kMaxMinorTicks && k <= lastK; ++k) {
            const double t = base + k * minorStep;
            if (t > hi + endTol)
                break;
            // Positions before the lower end are passed over, not drawn; minor ticks have 0.6 of
            // the major length.
            if (t >= lo - endTol)
                layout.minorTicks.push_back(tickSegment(pixelOf(t), 0.6 * c));
        }
    }

    layout.title = axis.title;
    // Tells the reader which power of ten was taken out of the numbers. Logarithmic labels are
    // written unscaled and need no such note.
    if (exponent != 0 && !axis.logarithmic)
        layout.title += " xE" + std::to_string(exponent);
    if (!layout.title.empty()) {
        // Without a width function the title counts as zero wide and starts at the middle of the
        // axis.
        const double cw = textWidth ? textWidth(layout.title) : 0;
        const double ln = layout.longestNumber;
        if (!vertical) {
            const double x = axis.p1.x + (length - cw) / 2;
            const double y = axis.titleSide == 1 ? axis.p1.y - h - 1.8 * c : axis.p1.y + 2 * h + c;
            layout.titleAt = {truncateToInt(x), truncateToInt(y)};
        } else {
            // Leaves room for the longest number plus a few characters, as the numbers lie between
            // the axis and the title.
            const double x = axis.titleSide == 1 ? axis.p1.x - (ln + 3) * c : axis.p1.x + (ln + 2) * c + h;
            // With the text turned to read upwards, its start is the lower end: an axis of 200
            // pixels and a title of 60 start it 130 below p1 and end it 70 below.
            const double y = axis.p1.y + (length + cw) / 2;
            layout.titleAt = {truncateToInt(x), truncateToInt(y)};
            double angle = axis.textAngle;
            // Turns an upside-down angle the right way up, so 270 becomes 90; the escapement is
            // then in tenths of a degree, here 900.
            if (angle > 180 && angle < 360)
                angle -= 180;
            else if (angle > 360)
                angle -= 360;
            layout.titleEscapement = truncateToInt(angle * 10);
        }
    }
    return layout;
}

// Selects the axis font first, so that the metrics and the title width are both measured with the
// font drawAxis uses.
AxisLayout layoutAxis(DeviceContext& dc, const AxisSpec& axis)
{
    MyGDIObject font(dc, device::createFontIndirect(axis.font));
    const TextMetrics metrics = dc.textMetrics();
    return layoutAxis(axis, metrics, [&dc](std::string_view text) { return dc.textExtent(text).cx; });
}

// The layout is worked out and returned for a hidden axis too, because drawFrameAndAxes places its
// grid lines at the returned ticks.
AxisLayout drawAxis(DeviceContext& dc, const AxisSpec& axis)
{
    AxisLayout layout = layoutAxis(dc, axis);
    if (!axis.show)
        return layout;

    dc.saveDC();
    dc.setROP2(device::R2_COPYPEN);
    dc.setBkMode(device::TRANSPARENT);
    {
        // The pen's scope, like those of the fonts below, closes before restoreDC brings back the
        // saved state.
        MyGDIObject pen(dc, device::createPen(device::PS_SOLID, axis.penWidth, axis.lineColour));
        // Drawn for a too short axis as well; its tick lists are empty and only the texts need the
        // test below.
        dc.moveTo(axis.p1.x, axis.p1.y);
        dc.lineTo(axis.p2.x, axis.p2.y);
        for (const auto* segments : {&layout.majorTicks, &layout.minorTicks}) {
            for (const AxisSegment& segment : *segments) {
                dc.moveTo(segment.from.x, segment.from.y);
                dc.lineTo(segment.to.x, segment.to.y);
            }
        }
    }
    if (!layout.tooShort) {
        dc.setTextColor(axis.textColour);
        dc.setTextAlign(device::TA_LEFT | device::TA_BASELINE);
        {
            MyGDIObject font(dc, device::createFontIndirect(axis.font));
            for (const AxisTick& tick : layout.ticks)
                dc.textOut(tick.textAt.x, tick.textAt.y, tick.text);
        }
        if (!layout.title.empty()) {
            device::LogFont titleFont = axis.font;
            // Only the rotation differs from the font of the numbers; it is 0 for a horizontal
            // axis unless the layout's default says otherwise.
            titleFont.lfEscapement = titleFont.lfOrientation = layout.titleEscapement;
            MyGDIObject font(dc, device::createFontIndirect(titleFont));
            dc.textOut(layout.titleAt.x, layout.titleAt.y, layout.title);
        }
    }
    dc.restoreDC(-1);
    return layout;
}

// Describes the four sides of the plot. p1 is the left or upper end, so the vertical axes take
// their maximum as va to make values grow upwards. The tick sides are chosen so that ticks and
// texts point out of the plot.
FrameAxes frameAxes(const Rect& plot, const DATAPARAS& paras)
{
    const int l = plot.left;
    const int t = plot.top;
    const int r = plot.right;
    const int b = plot.bottom;
    AxisSpec common;
    common.font = paras.TickFont;
    common.textColour = paras.TickTextColor;
    common.lineColour = paras.FrameColor;
    common.penWidth = paras.FrameWidth;
    // Read for vertical axes only; layoutAxis ignores it for horizontal ones.
    common.textAngle = 90;

    FrameAxes axes{common, common, common, common};
    AxisSpec& top = axes.top;
    top.p1 = {l, t};
    top.p2 = {r, t};
    // Top and right have a range of their own (AxisX..., AxisY...), so they can show another scale
    // than bottom and left.
    top.va = paras.AxisXMin;
    top.vb = paras.AxisXMax;
    top.interval = paras.TopXTicInterval;
    top.firstTick = paras.TopXFirstTic;
    top.minorTicks = paras.TopXTics;
    top.title = paras.TopXLabel;
    top.digits = paras.XDigits;
    top.tickSide = 1;
    top.titleSide = 1;
    top.numbersAcross = 0;
    top.show = paras.ShowTopAxis != 0;

    AxisSpec& right = axes.right;
    right.p1 = {r, t};
    right.p2 = {r, b};
    right.va = paras.AxisYMax;
    right.vb = paras.AxisYMin;
    right.interval = paras.RightYTicInterval;
    right.firstTick = paras.RightYFirstTic;
    right.minorTicks = paras.RightYTics;
    right.title = paras.RightYLabel;
    right.digits = paras.YDigits;
    right.tickSide = 2;
    right.titleSide = 2;
    right.numbersAcross = 1;
    right.show = paras.ShowRightAxis != 0;

    AxisSpec& bottom = axes.bottom;
    bottom.p1 = {l, b};
    bottom.p2 = {r, b};
    bottom.va = paras.XMin;
    bottom.vb = paras.XMax;
    bottom.interval = paras.XTicInterval;
    bottom.firstTick = paras.XFirstTic;
    bottom.minorTicks = paras.XTics;
    bottom.title = paras.XLabel;
    bottom.digits = paras.XDigits;
    bottom.tickSide = 2;
    bottom.titleSide = 2;
    bottom.numbersAcross = 0;
    bottom.show = paras.ShowBottomAxis != 0;

    AxisSpec& left = axes.left;
    left.p1 = {l, t};
    left.p2 = {l, b};
    left.va = paras.YMax;
    left.vb = paras.YMin;
    left.interval = paras.YTicInterval;
    left.firstTick = paras.YFirstTic;
    left.minorTicks = paras.YTics;
    left.title = paras.YLabel;
    left.digits = paras.YDigits;
    left.tickSide = 1;
    left.titleSide = 1;
    left.numbersAcross = 1;
    left.show = paras.ShowLeftAxis != 0;
    return axes;
}

// Returns the left end of the title's baseline, centred over the plot. A visible top axis pushes
// it up by 2.5 tick font heights: top 100, descent 4 and height 12 give 62 with ShowTopAxis 1 and
// 92 with 0.
Point frameTitlePosition(const Rect& plot, const DATAPARAS& paras, int titleWidth, int titleDescent, int tickHeight)
{
    return {(plot.left + plot.right - titleWidth) / 2,
            truncateToInt(plot.top - 2.0 * titleDescent - 2.5 * tickHeight * paras.ShowTopAxis)};
}

// Draws each grid right after the axis that supplies its ticks, then the title, and the frame last
// so that it lies over the ends of the grid lines and the axis lines.
void drawFrameAndAxes(DeviceContext& dc, const Rect& plot, const DATAPARAS& paras)
{
    const FrameAxes axes = frameAxes(plot, paras);
    const int l = plot.left;
    const int t = plot.top;
    const int r = plot.right;
    const int b = plot.bottom;

    drawAxis(dc, axes.top);
    drawAxis(dc, axes.right);
    const AxisLayout bottom = drawAxis(dc, axes.bottom);
    if (paras.YGridType != device::PS_NULL) {
        MyGDIObject pen(dc, device::createPen(paras.YGridType, paras.GridWidth, paras.GridColor));
        // Vertical lines at the bottom ticks, even when that axis is hidden. From b = 300 with t =
        // 100 they run to 99, one pixel past the upper edge.
        for (const AxisTick& tick : bottom.ticks) {
            dc.moveTo(tick.at.x, tick.at.y);
            dc.lineTo(tick.at.x, tick.at.y + t - b - 1);
        }
    }
    const AxisLayout left = drawAxis(dc, axes.left);
    if (paras.XGridType != device::PS_NULL) {
        MyGDIObject pen(dc, device::createPen(paras.XGridType, paras.GridWidth, paras.GridColor));
        for (const AxisTick& tick : left.ticks) {
            dc.moveTo(tick.at.x, tick.at.y);
            // Horizontal lines from the left edge to r + 1, one pixel past the right edge.
            dc.lineTo(tick.at.x + r - l + 1, tick.at.y);
        }
    }

    if (!paras.Title.empty()) {
        int tickHeight = 0;
        {
            // The tick font is needed only for its height, so its scope ends before the title font
            // is selected and measured.
            MyGDIObject font(dc, device::createFontIndirect(paras.TickFont));
            tickHeight = dc.textMetrics().height;
        }
        MyGDIObject font(dc, device::createFontIndirect(paras.TitleFont));
        const TextMetrics titleMetrics = dc.textMetrics();
        const int width = dc.textExtent(paras.Title).cx;
        Point at = frameTitlePosition(plot, paras, width, titleMetrics.descent, tickHeight);
        // A plot moved left for the colour bar keeps its title's start inside the picture.
        at.x = std::max(at.x, 0);
        // There is no saveDC around the title, so the three previous settings are kept and put
        // back by hand.
        const device::TextAlign oldAlign = dc.setTextAlign(device::TA_LEFT | device::TA_BASELINE);
        const device::COLORREF oldColour = dc.setTextColor(paras.TitleColor);
        const int oldMode = dc.setBkMode(device::TRANSPARENT);
        dc.textOut(at.x, at.y, paras.Title);
        dc.setBkMode(oldMode);
        dc.setTextColor(oldColour);
        dc.setTextAlign(oldAlign);
    }

    drawRectangle(dc, Rect{l, t, r, b}, paras.FrameColor, paras.FrameWidth);
}

} // namespace k2d::plot
