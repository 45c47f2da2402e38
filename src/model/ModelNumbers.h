// SPDX-License-Identifier: GPL-3.0-or-later
// The one reading rule for the numbers of model files, used by the program's model reader and by the
// engine's own text files: a number is a whole blank-separated word in C-locale decimal notation
// ("-12", "0.25", "4e+10", ".5"); hexadecimal, "inf", "nan" and words with trailing characters ("2O",
// "1e9" where a whole number is due) are not numbers, and a value the type cannot hold is out of range.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace k2d::model {

enum class NumberProblem { None, NotANumber, OutOfRange };

// Reals: a value too large for the type is out of range; one too small to represent reads as the
// nearest value the type holds (zero or subnormal).
NumberProblem readRealWord(std::string_view word, float& value);
NumberProblem readRealWord(std::string_view word, double& value);
// Whole numbers: optional sign and decimal digits only.
NumberProblem readIntegerWord(std::string_view word, std::int32_t& value);

// "'2O' is not a number", "'1e9' is not a whole number", "'1e39' is out of range"; empty for None.
std::string numberProblemText(std::string_view word, NumberProblem problem, bool wholeNumber);

} // namespace k2d::model
