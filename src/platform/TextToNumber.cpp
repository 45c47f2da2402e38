// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TextToNumber.h"

#include "platform/TextUtil.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

namespace k2d::platform {

namespace {

// Converts text to doubles and 32-bit integers, strictly or from the leading part of a string. For
// reals, scanFloat decides by its own grammar how much of the text is a number and
// convertScannedFloat then computes the value; integers go through convertInteger. The try
// functions return an empty optional on failure, strToFloat and strToInt wrap them with an error
// message, and the readEdit pair adds that blank text means zero. The leading functions cut out
// the number first and ignore what follows it.
constexpr bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexDigitValue(char c)
{
    if (isDigit(c))
        return c - '0';
    const char lower = asciiLower(c);
    if (lower >= 'a' && lower <= 'f')
        return lower - 'a' + 10;
    return -1;
}

// Length of the longest prefix of `text` that reads as a real number: sign, digits with an
// optional '.', at least one digit, then an exponent only when it has digits. 0 when none.
std::size_t scanFloat(std::string_view text)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    // A sign or a point alone is no number, while "5." and ".5" both pass with one digit counted.
    if (digits == 0)
        return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // The exponent is scanned with a second index, so i moves past the 'e' only when digits
        // follow: "2e5" gives 3, but "2e+" gives 1.
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        const std::size_t exponentStart = j;
        while (j < text.size() && isDigit(text[j]))
            ++j;
        if (j > exponentStart)
            i = j;
    }
    return i;
}

// Power of ten of the first non-zero mantissa digit plus the exponent, saturated; tells an
// overflow from an underflow when the conversion reports the value out of range.
long decimalMagnitude(std::string_view number)
{
    long power = 0;
    bool found = false;
    std::size_t i = 0;
    long integerDigits = 0;
    while (i < number.size() && isDigit(number[i])) {
        ++integerDigits;
        ++i;
    }
    for (std::size_t k = 0; k < static_cast<std::size_t>(integerDigits) && !found; ++k) {
        if (number[k] != '0') {
            // In "00123" the first non-zero digit is at k = 2 of 5 digits, so power is 5 - 1 - 2 =
            // 2, the hundreds.
            power = integerDigits - 1 - static_cast<long>(k);
            found = true;
        }
    }
    if (i < number.size() && number[i] == '.') {
        ++i;
        long position = 0;
        while (i < number.size() && isDigit(number[i])) {
            ++position;
            if (!found && number[i] != '0') {
                power = -position;
                found = true;
            }
            ++i;
        }
    }
    // All digits are zero: the lowest long cannot look like an overflow to the caller, and
    // returning here keeps a negative exponent from being added to it.
    if (!found)
        return std::numeric_limits<long>::min();
    long exponent = 0;
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < number.size() && (number[i] == '+' || number[i] == '-'))
            negative = number[i++] == '-';
        while (i < number.size() && isDigit(number[i])) {
            // Growth stops once the value has six digits, so a long exponent cannot overflow; the
            // remaining digits are still stepped over.
            if (exponent < 100000)
                exponent = exponent * 10 + (number[i] - '0');
            ++i;
        }
        if (negative)
            exponent = -exponent;
    }
    return power + exponent;
}

// Converts text already known to match the real-number grammar in full.
std::optional<double> convertScannedFloat(std::string_view number)
{
    bool negative = false;
    if (!number.empty() && (number.front() == '+' || number.front() == '-')) {
        // from_chars takes no leading '+', so the sign is handled here and the digits are
        // converted without it.
        negative = number.front() == '-';
        number.remove_prefix(1);
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value,
                                              std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        // from_chars reports both ends of the range with the same error. "1e400" has magnitude 400
        // and fails; "1e-400" has -400 and becomes zero.
        if (decimalMagnitude(number) > 0)
            return std::nullopt;
        value = 0.0; // too small for a double: reads as zero
    } else if (error != std::errc() || end != number.data() + number.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::optional<int> convertInteger(std::string_view text)
{
    text = trimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    bool hex = false;
    if (!text.empty() && text.front() == '$') {
        hex = true;
        text.remove_prefix(1);
    } else if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        hex = true;
        text.remove_prefix(2);
    }
    // Blank text, or just a sign or prefix such as "+", "$" or "0x", must not pass as 0.
    if (text.empty())
        return std::nullopt;

    // A negative decimal may be one larger, since -2147483648 fits an int and 2147483648 does not.
    const std::uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 2147483648ull : 2147483647ull);
    std::uint64_t magnitude = 0;
    for (char c : text) {
        const int digit = hex ? hexDigitValue(c) : (isDigit(c) ? c - '0' : -1);
        if (digit < 0)
            return std::nullopt;
        magnitude = magnitude * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
        // Checking after each digit keeps magnitude within 32 bits before the next multiplication,
        // so the 64-bit product cannot wrap however long the text is.
        if (magnitude > limit)
            return std::nullopt;
    }
    // Hexadecimal text holds the 32 bits of the value ("$FFFFFFFF" is -1), as the platform reads it.
    std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
    // Negation is done on unsigned bits, where wrapping is defined: for "-2147483648", 0 -
    // 0x80000000 is 0x80000000 again, the lowest int.
    if (negative)
        bits = 0u - bits;
    return static_cast<int>(bits);
}

std::string floatError(std::string_view text)
{
    return "'" + std::string(text) + "' is not a valid floating point value";
}

std::string integerError(std::string_view text)
{
    return "'" + std::string(text) + "' is not a valid integer value";
}

} // namespace

std::optional<double> tryStrToFloat(std::string_view text)
{
    const std::string_view number = trimBlanks(text);
    // The whole text must match the grammar, which also turns away the "inf" and "nan" that
    // from_chars would accept.
    if (number.empty() || scanFloat(number) != number.size())
        return std::nullopt;
    return convertScannedFloat(number);
}

std::optional<int> tryStrToInt(std::string_view text)
{
    return convertInteger(text);
}

ConversionResult<double> strToFloat(std::string_view text)
{
    if (const auto value = tryStrToFloat(text))
        return {true, *value, {}};
    return {false, 0.0, floatError(text)};
}

ConversionResult<int> strToInt(std::string_view text)
{
    if (const auto value = tryStrToInt(text))
        return {true, *value, {}};
    return {false, 0, integerError(text)};
}

ConversionResult<double> readEditFloat(std::string_view text)
{
    if (trimBlanks(text).empty())
        return {true, 0.0, {}};
    return strToFloat(trimBlanks(text));
}

ConversionResult<int> readEditInteger(std::string_view text)
{
    if (trimBlanks(text).empty())
        return {true, 0, {}};
    return strToInt(trimBlanks(text));
}

std::optional<double> leadingFloat(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    const std::size_t length = scanFloat(text);
    if (length == 0)
        return std::nullopt;
    // "12.5 mm" gives length 4 and so 12.5; a leading number too large for a double still gives no
    // value.
    return convertScannedFloat(text.substr(0, length));
}

std::optional<int> leadingInteger(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    std::size_t length = 0;
    if (length < text.size() && (text[length] == '+' || text[length] == '-'))
        ++length;
    const std::size_t digitsStart = length;
    while (length < text.size() && isDigit(text[length]))
        ++length;
    if (length == digitsStart)
        return std::nullopt;
    // Decimal only: "0x10" leads with the number 0.
    return convertInteger(text.substr(0, length));
}

} // namespace k2d::platform
