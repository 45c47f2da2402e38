// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/FieldDialogRules.h"

#include "platform/NumberFormat.h"
#include "platform/TextToNumber.h"
#include "platform/TextUtil.h"

#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

namespace k2d::display {

namespace {

// Converts between a display field's settings and the texts of two dialogs, in both directions.
// The imageDataFormOf and contourFormOf functions fill a form, and the apply functions read one
// back on OK. Levels and ranges of a logarithmic field are held as log10, so shown() raises them
// to 10^x on the way out and the apply functions take the logarithm on the way in. Each apply
// function parses and checks its texts before it writes to the field, so a refused form leaves the
// field as it was.
constexpr const char* kFormat = "###0.0###";

double shown(const plot::DISPDATA& f, float v) { return f.logarithmic ? std::pow(10.0, v) : v; }

std::string text(double v) { return platform::formatFloat(kFormat, v); }

// Every value lands in a float: text beyond its range is refused as no number, as the other dialogs do.
bool beyondFloat(double value) { return !(std::fabs(value) <= std::numeric_limits<float>::max()); }

std::string floatError(std::string_view text) { return "'" + std::string(text) + "' is not a valid floating point value"; }

bool differs(double now, double before)
{
    // The tolerance is relative, so rounding in the text does not count as an edit. A stored log
    // value of 2.5 is shown as 316.2278, which reads back as about 2.50000005, far inside the
    // limit of 0.0000025. When the earlier value is 0, the limit is 0 and any other number
    // differs.
    return std::fabs(now - before) > 1e-6 * std::fabs(before);
}

} // namespace

ImageDataForm imageDataFormOf(const plot::DISPDATA& f)
{
    ImageDataForm form;
    form.minValue = text(shown(f, f.rangeMin));
    form.maxValue = text(shown(f, f.rangeMax));
    form.dataMin = text(shown(f, f.dataMin));
    form.dataMax = text(shown(f, f.dataMax));
    form.clipPercentile = text(f.clipPercentile);
    form.userRange = f.userRange != 0;
    return form;
}

FormResult applyImageDataForm(const ImageDataForm& form, plot::DISPDATA& f)
{
    FormResult result;
    // Parses one edit, or the fallback text when the edit is blank. On failure it fills the error
    // in result and returns false, and the caller then returns result at once.
    auto read = [&](const std::string& edit, const std::string& fallback, double& out) {
        const std::string_view t = platform::trimBlanks(edit);
        const auto v = platform::strToFloat(t.empty() ? std::string_view(fallback) : t);
        // The negated comparison in beyondFloat is also true for NaN, so NaN is refused together
        // with numbers too large for a float.
        if (!v || beyondFloat(v.value)) {
            result.ok = false;
            result.error = v ? floatError(t.empty() ? std::string_view(fallback) : t) : v.error;
            return false;
        }
        out = v.value;
        return true;
    };
    double lo = 0, hi = 0, percentile = 0;
    if (!read(form.minValue, form.dataMin, lo) || !read(form.maxValue, form.dataMax, hi))
        return result;
    // A blank percentile skips the read and keeps the initial 0.
    if (!platform::trimBlanks(form.clipPercentile).empty() && !read(form.clipPercentile, "0", percentile))
        return result;
    // The data ends are already log10 values, so they are used without conversion. A typed 1000
    // becomes 3, while a typed 0 takes dataMin or dataMax.
    if (f.logarithmic) {
        lo = lo <= 0 ? f.dataMin : std::log10(std::fabs(lo));
        hi = hi <= 0 ? f.dataMax : std::log10(std::fabs(hi));
    }
    result.changed = differs(lo, f.rangeMin) || differs(hi, f.rangeMax) || differs(percentile, f.clipPercentile) ||
                     (form.userRange != (f.userRange != 0));
    // Without a real change the stored floats stay exactly as they were, so opening the dialog and
    // pressing OK does not replace them with values rounded by the text.
    if (result.changed) {
        f.rangeMin = static_cast<float>(lo);
        f.rangeMax = static_cast<float>(hi);
        f.clipPercentile = static_cast<float>(percentile);
        f.userRange = form.userRange ? 1 : 0;
    }
    return result;
}

ContourForm contourFormOf(const plot::DISPDATA& f)
{
    const fields::CONTOUR_PARAS& c = f.contour;
    ContourForm form;
    form.minValue = text(shown(f, c.MinLevel));
    form.maxValue = text(shown(f, c.MaxLevel));
    // Unlike the two levels, the increment is shown as stored, also for a logarithmic field, and
    // applyContourForm stores it without a logarithm to match.
    form.increment = text(c.Increment);
    form.numberOfContours = std::to_string(c.NumberOfContours);
    form.labelInterval = std::to_string(c.LabelInterval);
    form.lineColour = c.LineColor;
    form.labelColour = c.LabelColor;
    form.showLabel = c.ShowLabel != 0;
    form.labelFormat = c.LabelFormat;
    form.labelFont = c.LabelFont;
    return form;
}

FormResult applyContourForm(const ContourForm& form, plot::DISPDATA& f)
{
    FormResult result;
    const auto lo = platform::readEditFloat(form.minValue);
    const auto hi = platform::readEditFloat(form.maxValue);
    const auto increment = platform::readEditFloat(form.increment);
    const auto count = platform::readEditInteger(form.numberOfContours);
    const auto interval = platform::readEditInteger(form.labelInterval);
    // When several texts are bad, the first one in this order is reported.
    for (const std::string* error : {&lo.error, &hi.error, &increment.error, &count.error, &interval.error})
        if (!error->empty()) {
            result.ok = false;
            result.error = *error;
            return result;
        }
    // Runs before the sign check below, because NaN would pass a test for < 0. The edit is paired
    // with its value so that the message can quote what was typed.
    for (const auto& [edit, value] : {std::pair{&form.minValue, lo.value}, std::pair{&form.maxValue, hi.value},
                                      std::pair{&form.increment, increment.value}})
        if (beyondFloat(value)) {
            result.ok = false;
            result.error = floatError(platform::trimBlanks(*edit));
            return result;
        }
    if (increment.value < 0) {
        result.ok = false;
        result.error = "The contour increment must not be negative.";
        return result;
    }
    // Both limits are accepted, so 0 contours is a valid entry.
    if (count.value < 0 || count.value > static_cast<int>(fields::kMaxContourLevels)) {
        result.ok = false;
        result.error = "The number of contours must be between 0 and " + std::to_string(fields::kMaxContourLevels) + ".";
        return result;
    }
    fields::CONTOUR_PARAS& c = f.contour;
    // From here on nothing can be refused. With a logarithmic field a typed 100 is stored as 2,
    // while 0 or less is stored as 1, which the form shows as 10 next time.
    if (f.logarithmic) {
        c.MinLevel = lo.value > 0 ? static_cast<float>(std::log10(lo.value)) : 1.0f;
        c.MaxLevel = hi.value > 0 ? static_cast<float>(std::log10(hi.value)) : 1.0f;
    } else {
        c.MinLevel = static_cast<float>(lo.value);
        c.MaxLevel = static_cast<float>(hi.value);
    }
    c.Increment = static_cast<float>(increment.value);
    c.NumberOfContours = count.value;
    c.LabelInterval = std::max(interval.value, 0);
    c.LineColor = form.lineColour;
    c.LabelColor = form.labelColour;
    c.ShowLabel = form.showLabel ? 1 : 0;
    const std::string_view format = platform::trimBlanks(form.labelFormat);
    c.LabelFormat = format.empty() ? std::string(fields::kDefaultLabelFormat) : std::string(format);
    c.LabelFont = form.labelFont;
    // Set on each accepted OK without comparing old and new values, unlike applyImageDataForm.
    result.changed = true;
    return result;
}

} // namespace k2d::display
