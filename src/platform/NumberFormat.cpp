// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace k2d::platform {

namespace {

// Significant digits a value is expanded to before any rounding.
constexpr int kExpansionDigits = 18;
// Significant digits kept by plain (non-scientific) notation and by floatToStr.
constexpr int kPlainDigits = 15;
// Beyond this many integer digits a plain pattern gives up and the general text is used.
constexpr int kMaxPlainIntegerDigits = 18;
// Limits the zero padding of an exponent, not its length: 5 with the pattern "0E+000000" gives
// "5E+0000".
constexpr int kMaxExponentDigits = 4;

// value = 0.d1 d2 d3 ... x 10^exponent, without leading or trailing zero digits;
// no digits means zero.
struct Decimal {
    std::string digits;
    // For a value of 1 or more this is the number of integer digits: 1234.5 is "12345" with
    // exponent 4. For 0.00123 it is "123" with exponent -2.
    int exponent = 0;
    // Stays set for -0.0 and for a negative value rounded to nothing, so the sign is written only
    // after isZero has been tested too.
    bool negative = false;

    bool isZero() const { return digits.empty(); }
};

// Zero must have one form, no digits and exponent 0, because isZero looks at the digits alone.
void stripTrailingZeros(Decimal& d)
{
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty())
        d.exponent = 0;
}

// Needs a finite value, as the text of NaN or an infinity has no 'e' to split at; both public
// functions return earlier for those.
Decimal expand(double value)
{
    Decimal d;
    d.negative = std::signbit(value);
    if (value == 0.0)
        return d;
    // to_chars ignores the locale, unlike printf.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific, kExpansionDigits - 1);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = text.find('e');
    d.digits.reserve(kExpansionDigits);
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] != '.')
            d.digits.push_back(text[i]);
    }
    // to_chars puts the point after the first digit and Decimal puts it before, hence the 1 added:
    // 1234.5 is written with e+03 and gets exponent 4.
    d.exponent = std::atoi(std::string(text.substr(e + 1)).c_str()) + 1;
    stripTrailingZeros(d);
    return d;
}

// Keeps `keep` leading digits (none or fewer when keep <= 0), rounding half away from zero.
void roundDigits(Decimal& d, int keep)
{
    if (keep >= static_cast<int>(d.digits.size()))
        return;
    // The first digit lies more than one place beyond the last one kept, so the value cannot round
    // up: 0.004 to one decimal gives keep = -1 and becomes zero.
    if (keep < 0) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    // The first dropped digit alone decides: 0.125 to two decimals gives 0.13. 1.005 gives 1.00,
    // since its expansion starts 1.00499.
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        int i = keep - 1;
        // Carries through the nines. If no digit is left to raise, a new leading 1 moves the
        // point: "9996" with keep 3 turns into "1" with the exponent one higher. With keep 0 the
        // same path takes 0.06 to 0.1 at one decimal.
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
            d.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        } else {
            ++d.digits[static_cast<std::size_t>(i)];
        }
    }
    stripTrailingZeros(d);
}

// Positions outside the digits read as '0'. That gives back the stripped trailing zeros, and for a
// negative index the zeros between the point and the first digit of a small fraction.
char digitAt(const Decimal& d, int index)
{
    return (index >= 0 && index < static_cast<int>(d.digits.size())) ? d.digits[static_cast<std::size_t>(index)]
                                                                      : '0';
}

bool isQuote(char c)
{
    return c == '\'' || c == '"';
}

// An 'E' without a sign after it is ordinary text.
bool isExponentMark(std::string_view section, std::size_t i)
{
    return (section[i] == 'E' || section[i] == 'e') && i + 1 < section.size()
           && (section[i + 1] == '+' || section[i + 1] == '-');
}

// Positive, negative and zero sections; ';' inside quotes is text, a fourth section is ignored.
std::vector<std::string_view> splitSections(std::string_view pattern)
{
    std::vector<std::string_view> sections;
    std::size_t start = 0;
    // Holds the quote character that opened the text, so the other kind inside it does not close
    // it. At least one section always results, perhaps an empty one, and formatFloat relies on
    // that.
    char quote = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (isQuote(c)) {
            quote = c;
        } else if (c == ';') {
            sections.push_back(pattern.substr(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(pattern.substr(start));
    if (sections.size() > 3)
        sections.resize(3);
    return sections;
}

// What one section asks for, counted over its digit placeholders up to the exponent mark.
struct Layout {
    int placeholders = 0;
    int integerPlaceholders = 0; // before the decimal point
    int requiredInteger = 0;     // integer digits always shown (from the first '0')
    int requiredFraction = 0;    // decimal digits always shown (up to the last '0')
    bool thousands = false;
    bool scientific = false;

    int fractionPlaceholders() const { return placeholders - integerPlaceholders; }
};

// "#,##0.00" gives 6 placeholders, 4 of them integer, 1 required integer digit, 2 required
// decimals and thousands grouping. Quotes, points and exponent marks must be read here as
// applySection reads them, or digits would land in the wrong places.
Layout scanLayout(std::string_view section)
{
    Layout layout;
    int decimalIndex = -1;
    int firstZero = INT_MAX;
    int lastZero = 0;
    for (std::size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        if (isQuote(c)) {
            const std::size_t close = section.find(c, i + 1);
            if (close == std::string_view::npos)
                break;
            i = close;
        } else if (c == '#') {
            ++layout.placeholders;
        } else if (c == '0') {
            firstZero = std::min(firstZero, layout.placeholders);
            ++layout.placeholders;
            lastZero = layout.placeholders;
        } else if (c == '.') {
            if (decimalIndex < 0)
                decimalIndex = layout.placeholders;
        } else if (c == ',') {
            layout.thousands = true;
        } else if (isExponentMark(section, i)) {
            layout.scientific = true;
            // The zeros after the mark set the exponent's width and must not count as
            // placeholders.
            break;
        }
    }
    if (decimalIndex < 0)
        decimalIndex = layout.placeholders;
    layout.integerPlaceholders = decimalIndex;
    // From the first '0' on, each integer place is shown, even a '#': "0##" requires three digits.
    layout.requiredInteger = firstZero == INT_MAX ? 0 : std::max(0, decimalIndex - firstZero);
    layout.requiredFraction = std::max(0, lastZero - decimalIndex);
    return layout;
}

// Writes one section for the digits of d (already rounded for this layout).
std::string applySection(std::string_view section, const Layout& layout, const Decimal& d, bool minus)
{
    const int n = layout.integerPlaceholders;
    std::string integerDigits;
    std::string fractionDigits;
    int exponent = 0;
    // The mantissa takes the first n digits before the point, and the exponent makes up the
    // difference: 1234.5 with "0.00E+00" arrives as "123" with exponent 4 and gives "1.23E+03".
    // Zero takes the other branch and keeps exponent 0.
    if (layout.scientific && !d.isZero()) {
        for (int i = 0; i < n; ++i)
            integerDigits.push_back(digitAt(d, i));
        for (int k = 0; k < layout.fractionPlaceholders(); ++k)
            fractionDigits.push_back(digitAt(d, n + k));
        exponent = d.exponent - n;
    } else {
        for (int i = 0; i < d.exponent; ++i)
            integerDigits.push_back(digitAt(d, i));
        // For 0.05 the exponent is -1, so index -1 supplies a '0' and index 0 the '5'.
        for (int k = 0; k < layout.fractionPlaceholders(); ++k)
            fractionDigits.push_back(digitAt(d, d.exponent + k));
    }
    if (static_cast<int>(integerDigits.size()) < layout.requiredInteger)
        integerDigits.insert(0, static_cast<std::size_t>(layout.requiredInteger) - integerDigits.size(), '0');
    // Only zeros beyond the required decimals go: 1.5 with "0.0##" gives "1.5".
    while (static_cast<int>(fractionDigits.size()) > layout.requiredFraction && fractionDigits.back() == '0')
        fractionDigits.pop_back();

    std::string out;
    if (minus)
        out.push_back('-');
    const int integerCount = static_cast<int>(integerDigits.size());
    // Writes the integer digit that stands `fromRight` places left of the decimal point.
    auto writeInteger = [&](int fromRight) {
        out.push_back(integerDigits[static_cast<std::size_t>(integerCount - 1 - fromRight)]);
        // A comma follows a digit that still has a multiple of three digits to its right, so
        // 1234567 becomes 1,234,567.
        if (layout.thousands && fromRight > 0 && fromRight % 3 == 0)
            out.push_back(',');
    };

    int placeholder = 0;
    bool exponentDone = false;
    for (std::size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        if (isQuote(c)) {
            const std::size_t close = section.find(c, i + 1);
            const std::size_t end = close == std::string_view::npos ? section.size() : close;
            out.append(section.substr(i + 1, end - i - 1));
            i = end;
        } else if (c == '#' || c == '0') {
            if (exponentDone)
                continue;
            // 1234 with "0" writes 1, 2 and 3 here and then 4 in the placeholder's own place, so
            // no integer digit is lost when the pattern is too short.
            if (placeholder == 0) {
                // Integer digits beyond the placeholders all go before the first one.
                for (int r = integerCount - 1; r >= n; --r)
                    writeInteger(r);
            }
            if (placeholder < n) {
                const int fromRight = n - 1 - placeholder;
                // A '#' with no digit for its place writes nothing; required places were filled
                // with zeros above.
                if (fromRight < integerCount)
                    writeInteger(fromRight);
            } else {
                const int k = placeholder - n;
                if (k < static_cast<int>(fractionDigits.size())) {
                    // The point comes with the first decimal digit instead of from the pattern's
                    // '.', so 5 with "0.##" gives "5" and not "5.".
                    if (k == 0)
                        out.push_back('.');
                    out.push_back(fractionDigits[static_cast<std::size_t>(k)]);
                }
            }
            ++placeholder;
        } else if (c == '.' || c == ',') {
            continue;
        } else if (!exponentDone && layout.scientific && isExponentMark(section, i)) {
            const bool alwaysSign = section[i + 1] == '+';
            out.push_back(c);
            // Steps onto the sign; the loop then consumes the zeros so that they are not taken for
            // placeholders.
            i += 1;
            int zeros = 0;
            while (i + 1 < section.size() && section[i + 1] == '0') {
                ++zeros;
                ++i;
            }
            if (exponent < 0)
                out.push_back('-');
            else if (alwaysSign)
                out.push_back('+');
            std::string digits = std::to_string(std::abs(exponent));
            // Padding only lengthens: an exponent of 123 under "E+0" still shows all three digits.
            const int minimum = std::min(zeros, kMaxExponentDigits);
            if (static_cast<int>(digits.size()) < minimum)
                digits.insert(0, static_cast<std::size_t>(minimum) - digits.size(), '0');
            out += digits;
            exponentDone = true;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Plain notation keeps the integer digits plus the pattern's decimals: 1234.5678 with "0.00" keeps
// 4 + 2 = 6 digits, giving 1234.57. Scientific notation keeps one digit per placeholder, whatever
// the exponent.
Decimal roundedFor(const Layout& layout, Decimal d)
{
    if (layout.scientific)
        roundDigits(d, std::clamp(layout.placeholders, 1, kExpansionDigits));
    else
        roundDigits(d, std::min(d.exponent + layout.fractionPlaceholders(), kPlainDigits));
    return d;
}

} // namespace

std::string floatToStr(double value)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    Decimal d = expand(value);
    // Cutting the 18-digit expansion to 15 removes binary noise: 0.1 expands to
    // 0.100000000000000006 and comes out as 0.1.
    roundDigits(d, kPlainDigits);
    if (d.isZero())
        return "0";
    std::string out = d.negative ? "-" : "";
    // 1E15 has 16 integer digits and goes scientific; 0.0001 has exponent -3 and stays plain,
    // while 0.00001 has -4 and gives "1E-5".
    if (d.exponent > kPlainDigits || d.exponent < -3) {
        out.push_back(d.digits[0]);
        if (d.digits.size() > 1) {
            out.push_back('.');
            out.append(d.digits, 1);
        }
        out += 'E';
        out += std::to_string(d.exponent - 1);
    } else if (d.exponent <= 0) {
        out += "0.";
        // 0.00012 is "12" with exponent -3, so three zeros go between the point and the digits.
        out.append(static_cast<std::size_t>(-d.exponent), '0');
        out += d.digits;
    } else {
        for (int i = 0; i < d.exponent; ++i)
            out.push_back(digitAt(d, i));
        if (static_cast<int>(d.digits.size()) > d.exponent) {
            out.push_back('.');
            out.append(d.digits, static_cast<std::size_t>(d.exponent));
        }
    }
    return out;
}

// Picks a section by sign, scans its layout, rounds the digits for that layout, and only then
// decides about the zero section, the fallback and the minus sign, since rounding can change all
// three.
std::string formatFloat(std::string_view pattern, double value)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    if (pattern.empty())
        return floatToStr(value);

    const std::vector<std::string_view> sections = splitSections(pattern);
    const Decimal exact = expand(value);
    // A negative section replaces the automatic minus sign: -5 with "0;(0)" gives "(5)". When that
    // section is empty, the first one is used with the sign.
    const bool useNegativeSection = exact.negative && !exact.isZero() && sections.size() >= 2
                                    && !sections[1].empty();
    std::string_view section = useNegativeSection ? sections[1] : sections[0];
    Layout layout = scanLayout(section);
    Decimal d = roundedFor(layout, exact);

    // Tested after rounding, so 0.004 with "0.00;;'none'" gives "none". The layout must be scanned
    // again because the counts belong to the section used before.
    if (d.isZero() && sections.size() >= 3 && !sections[2].empty()) {
        section = sections[2];
        layout = scanLayout(section);
        d = Decimal{};
    }
    if (!layout.scientific && d.exponent > kMaxPlainIntegerDigits)
        return floatToStr(value);
    // The rounded value decides, so -0.001 with "0.0" gives "0.0" without a sign.
    const bool minus = d.negative && !d.isZero() && !useNegativeSection;
    return applySection(section, layout, d, minus);
}

} // namespace k2d::platform
