// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/LoadingRules.h"

#include "platform/NumberFormat.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace k2d::display {

namespace {

// Converts between the texts of the loading dialogs' edits and numbers, without touching a widget.
// The strict functions share one reader and hand back an error text when an edit is no number. The
// creep functions work as a pair: creepTexts fills the edits from the run header, and
// applyCreepTexts later writes back the edits whose text changed. That pair relies on one shared
// index order.
std::string trimmed(std::string_view text)
{
    std::size_t b = 0;
    std::size_t e = text.size();
    // The cast matters because isspace is undefined for negative values, which a plain char above
    // 127 can be.
    while (b < e && std::isspace(static_cast<unsigned char>(text[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1])))
        --e;
    return std::string(text.substr(b, e - b));
}

bool loneNonDigit(std::string_view text)
{
    return text.size() == 1 && !std::isdigit(static_cast<unsigned char>(text[0]));
}

// Strict reading, where a lone non-digit is refused like any other text that is not a number.
platform::ConversionResult<double> strict(std::string_view text) { return platform::readEditFloat(text); }

} // namespace

std::string currentStressText(const char* prefix, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", value);
    return std::string(prefix) + text;
}

PartnerUpdate partnerText(std::string_view edited, double current, bool fromPercentage)
{
    PartnerUpdate u;
    // A zero current value would be the divisor below. Both cases return neither text nor error,
    // so the partner edit stays as it is.
    if (current == 0 || loneNonDigit(edited))
        return u;
    const platform::ConversionResult<double> read = strict(trimmed(edited));
    if (!read) {
        u.error = read.error;
        return u;
    }
    // With a current value of 20, an increment of 5 gives 5 / 20 * 100 = 25, and a percentage of
    // 25 gives 20 * 25 / 100 = 5.
    const double other = fromPercentage ? current * read.value / 100 : read.value / current * 100;
    u.text = platform::formatFloat("0.####", other);
    return u;
}

StrictValues<3> readStrict3(std::string_view a, std::string_view b, std::string_view c)
{
    StrictValues<3> r;
    const std::string_view texts[] = {a, b, c};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto read = strict(texts[i]);
        if (!read) {
            // The first bad edit ends the reading. Values read before it stay filled in, so test
            // error before using them.
            r.error = read.error;
            return r;
        }
        // The header holds float32: a value beyond its range is no number it can take.
        if (std::fabs(read.value) > 3.4028234e38) {
            r.error = "'" + trimmed(texts[i]) + "' is not a valid floating point value";
            return r;
        }
        r.values[i] = read.value;
    }
    return r;
}

StrictValues<2> readStrict2(std::string_view a, std::string_view b)
{
    StrictValues<2> r;
    const StrictValues<3> three = readStrict3(a, b, "");
    r.error = three.error;
    r.values = {three.values[0], three.values[1]};
    return r;
}

std::array<std::string, kCreepEdits> creepTexts(const KELVOR2DRUNHEADER& h)
{
    const auto real = [](float v) { return platform::formatFloat("###0.####", v); };
    return {real(h.CreepV1),        std::to_string(h.CreepN1),  real(h.CreepV2),      std::to_string(h.CreepN2),
            real(h.CreepTotalTime), real(h.CreepMinStep), real(h.CreepMaxStep)};
}

void applyCreepTexts(KELVOR2DRUNHEADER& h, const std::array<std::string, kCreepEdits>& shown,
                     const std::array<std::string, kCreepEdits>& edited)
{
    // Each index has a pointer in exactly one of the two tables; a null here means the integer
    // pointer can be dereferenced below.
    float* reals[kCreepEdits] = {&h.CreepV1, nullptr, &h.CreepV2, nullptr, &h.CreepTotalTime, &h.CreepMinStep,
                                 &h.CreepMaxStep};
    int32_t* integers[kCreepEdits] = {nullptr, &h.CreepN1, nullptr, &h.CreepN2, nullptr, nullptr, nullptr};
    for (int i = 0; i < kCreepEdits; ++i) {
        if (edited[std::size_t(i)] == shown[std::size_t(i)])
            continue;
        if (reals[i]) {
            // The range is tested before the cast, since converting a double beyond float's range
            // is undefined.
            if (const std::optional<double> v = platform::leadingFloat(edited[std::size_t(i)]);
                v && std::isfinite(*v) && std::fabs(*v) <= 3.4e38)
                *reals[i] = static_cast<float>(*v);
        } else if (const std::optional<int> n = platform::leadingInteger(edited[std::size_t(i)])) {
            *integers[i] = *n;
        }
    }
}

} // namespace k2d::display
