// SPDX-License-Identifier: GPL-3.0-or-later
// Text to number, the two ways edits and the settings file read numbers: strict (the whole text
// must be a number, else an error text) and lenient (take the leading number, if any).
// The decimal separator is always '.', whatever the locale.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace k2d::platform {

// Outcome of a strict conversion: on failure `value` is 0 and `error` holds the text to show.
template <typename T>
struct ConversionResult {
    bool ok = false;
    T value{};
    std::string error;

    explicit operator bool() const { return ok; }
};

// Strict real: blanks around the text are allowed, then an optional sign, digits with an optional
// '.', and an optional exponent ("e" or "E", optional sign, digits). Anything else, or a value
// beyond the range of double, fails with "'<text>' is not a valid floating point value".
ConversionResult<double> strToFloat(std::string_view text);

// Strict integer: blanks around the text, an optional sign, then decimal digits or a hexadecimal
// number written "$1F" or "0x1F" (up to 32 bits, taken as a two's-complement int). Out of the int
// range, or anything else, fails with "'<text>' is not a valid integer value".
ConversionResult<int> strToInt(std::string_view text);

// The same conversions without the error text.
std::optional<double> tryStrToFloat(std::string_view text);
std::optional<int> tryStrToInt(std::string_view text);

// Strict reading of an edit: the trimmed text, where an empty edit reads as 0.
ConversionResult<double> readEditFloat(std::string_view text);
ConversionResult<int> readEditInteger(std::string_view text);

// Lenient reading: the number at the start of the text (after leading blanks), e.g. 1.5 from
// "1.5E" or "1.5 m"; nullopt when the text does not start with a number, so the caller keeps
// its current value.
std::optional<double> leadingFloat(std::string_view text);
std::optional<int> leadingInteger(std::string_view text);

} // namespace k2d::platform
