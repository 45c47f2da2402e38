// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ModelNumbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace k2d::model {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Checks the decimal grammar [+-] (digits [. [digits]] | . digits) [(e|E) [+-] digits] and returns the
// word without a leading '+', which std::from_chars does not take.
bool decimalWord(std::string_view word, std::string_view& number)
{
    std::size_t i = 0;
    const std::size_t n = word.size();
    if (i < n && (word[i] == '+' || word[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < n && isDigit(word[i]))
        ++i, ++digits;
    if (i < n && word[i] == '.') {
        ++i;
        while (i < n && isDigit(word[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < n && (word[i] == 'e' || word[i] == 'E')) {
        ++i;
        if (i < n && (word[i] == '+' || word[i] == '-'))
            ++i;
        std::size_t exponentDigits = 0;
        while (i < n && isDigit(word[i]))
            ++i, ++exponentDigits;
        if (exponentDigits == 0)
            return false;
    }
    if (i != n)
        return false;
    number = word[0] == '+' ? word.substr(1) : word;
    return true;
}

template <typename Real>
NumberProblem readReal(std::string_view word, Real& value)
{
    std::string_view number;
    if (!decimalWord(word, number))
        return NumberProblem::NotANumber;
    Real parsed{};
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), parsed);
    if (error == std::errc() && end == number.data() + number.size() && std::isfinite(parsed)) {
        value = parsed;
        return NumberProblem::None;
    }
    if (error == std::errc::result_out_of_range) {
        // Too small to represent is not a typo: it reads as the nearest value. Too large is refused.
        long double wide = 0;
        const auto [wideEnd, wideError] = std::from_chars(number.data(), number.data() + number.size(), wide);
        if (wideError == std::errc() && wideEnd == number.data() + number.size()
            && std::fabs(wide) < 1.0L) {
            value = static_cast<Real>(wide);
            return NumberProblem::None;
        }
        if (wideError == std::errc::result_out_of_range) {
            // Beyond even long double: tell the tiny from the huge by the exponent's sign.
            const std::size_t e = number.find_first_of("eE");
            if (e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-') {
                value = number[0] == '-' ? -Real(0) : Real(0);
                return NumberProblem::None;
            }
        }
    }
    return NumberProblem::OutOfRange;
}

} // namespace

NumberProblem readRealWord(std::string_view word, float& value) { return readReal(word, value); }

NumberProblem readRealWord(std::string_view word, double& value) { return readReal(word, value); }

NumberProblem readIntegerWord(std::string_view word, std::int32_t& value)
{
    std::size_t i = 0;
    if (i < word.size() && (word[i] == '+' || word[i] == '-'))
        ++i;
    if (i == word.size())
        return NumberProblem::NotANumber;
    for (std::size_t k = i; k < word.size(); ++k)
        if (!isDigit(word[k]))
            return NumberProblem::NotANumber;
    const std::string_view number = word[0] == '+' ? word.substr(1) : word;
    std::int32_t parsed = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), parsed);
    if (error != std::errc() || end != number.data() + number.size())
        return NumberProblem::OutOfRange;
    value = parsed;
    return NumberProblem::None;
}

std::string numberProblemText(std::string_view word, NumberProblem problem, bool wholeNumber)
{
    // Words are quoted as they stand; a long one is cut so that the message stays one readable line.
    std::string quoted(word.substr(0, 40));
    if (word.size() > 40)
        quoted += "...";
    switch (problem) {
    case NumberProblem::None:
        return {};
    case NumberProblem::NotANumber:
        return "'" + quoted + "' is not a " + (wholeNumber ? "whole number" : "number");
    case NumberProblem::OutOfRange:
        return "'" + quoted + "' is out of range";
    }
    return {};
}

} // namespace k2d::model
