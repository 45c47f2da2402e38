// SPDX-License-Identifier: GPL-3.0-or-later
// Number to text with the pattern language of the program's labels, edits and settings file.
// The decimal separator is always '.' and the thousands separator ',', whatever the locale.
#pragma once

#include <string>
#include <string_view>

namespace k2d::platform {

// Formats value with a pattern of up to three ';'-separated sections (positive;negative;zero).
// '0' is a digit that is always shown, '#' a digit shown only when significant, '.' the decimal
// point (dropped when no decimal digit follows), ',' anywhere turns on thousands grouping,
// "E+"/"E-"/"e+"/"e-" followed by 0..4 '0's gives scientific notation with that many exponent
// digits at least ("E+" always signs the exponent, "E-" only when negative), and text in ' or "
// quotes is copied. Digits are rounded half away from zero from the value's 18-digit decimal
// expansion; plain notation keeps at most 15 significant digits. In scientific notation the
// mantissa has one integer digit per placeholder before '.', and as many significant digits as
// there are placeholders. A result that shows zero carries no minus sign. A non-scientific
// value with more than 18 integer digits, and an empty pattern, give floatToStr(value).
// NaN and infinities give "NAN", "INF" and "-INF".
std::string formatFloat(std::string_view pattern, double value);

// General text of a value: 15 significant digits, trailing zeros dropped, plain notation when
// the value has at most 15 integer digits and is at least 0.0001 in size, else scientific
// ("1.5E-9", "1E15": no '+' and no leading zeros in the exponent).
std::string floatToStr(double value);

} // namespace k2d::platform
