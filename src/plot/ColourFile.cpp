// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/ColourFile.h"

#include "platform/FileReplace.h"
#include "platform/ReadWholeFile.h"

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <system_error>

namespace k2d::plot {

namespace {

// Writes a list of material colours as text and reads it back. Saving builds the whole text in
// memory and then replaces the file; loading reads the file up to a size limit, looks for the
// identification line and only then parses the numbers into the caller's list. The parser moves
// one shared position through the text, so the count and the values must be read in file order.
// The text functions touch no file and can be used on their own.
constexpr std::string_view kId = "#matbgcolors#";

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

bool lineCarriesId(std::string_view line)
{
    // Lowering one character at a time keeps the length, so a position found in the copy is also
    // valid in the original line. The search text must itself stay in lower case.
    std::string lower(line);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::size_t at = lower.find(kId);
    if (at == std::string::npos)
        return false;
    std::size_t i = at + kId.size();
    while (i < line.size() && (blank(line[i]) || line[i] == '=' || line[i] == ':'))
        ++i;
    // A line with #MatBgColors# = "abc" passes, while the same line without the second quote is
    // refused.
    if (i < line.size() && line[i] == '"')
        return line.find('"', i + 1) != std::string_view::npos;
    return true;
}

// One decimal integer as "%d" reads it: blanks, an optional sign, digits. None when there are no
// digits or the value is beyond 32 bits.
std::optional<std::int32_t> nextInteger(std::string_view text, std::size_t& pos)
{
    while (pos < text.size() && blank(text[pos]))
        ++pos;
    bool negative = false;
    // The position moves past the sign even if no digit follows; callers stop at the first
    // failure, so it is not read again.
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    if (pos >= text.size() || !std::isdigit(static_cast<unsigned char>(text[pos])))
        return std::nullopt;
    std::int64_t value = 0;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
        value = value * 10 + (text[pos++] - '0');
        // Testing after each digit keeps a long run of digits from overflowing the 64-bit value.
        // One above the maximum is let through here because 2147483648 is the magnitude of the
        // smallest negative number.
        if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1)
            return std::nullopt;
    }
    value = negative ? -value : value;
    // Without a minus sign 2147483648 is refused here; with one it has become -2147483648 and is
    // accepted.
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

} // namespace

std::string materialColourFileText(const MaterialColours& colours)
{
    std::string text = "#MatBgColors# !File ID\r\n" + std::to_string(colours.size()) + "\r\n";
    // The signed cast is undone by the cast back on reading: 0x000000FF is written as 255, and
    // 0xFFFFFFFF as -1.
    for (COLORREF c : colours)
        text += std::to_string(static_cast<std::int32_t>(c)) + "\r\n";
    return text;
}

bool isMaterialColourFile(std::string_view text)
{
    int counted = 0;
    std::size_t start = 0;
    while (start < text.size() && counted < 100) {
        std::size_t end = text.find('\n', start);
        // A last line without a line feed still counts; start then lies past the end of the text
        // and the loop stops.
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        std::size_t first = 0;
        while (first < line.size() && (line[first] == ' ' || line[first] == '\t'))
            ++first;
        if (first < line.size() && line[first] == '!')
            continue; // comments are not counted
        // Empty lines count towards the 100, comment lines do not.
        ++counted;
        if (lineCarriesId(line))
            return true;
    }
    return false;
}

int applyMaterialColourFile(MaterialColours& colours, std::string_view text)
{
    std::size_t pos = text.find('\n');
    // The first line is skipped whatever it holds; a text without a line feed leaves nothing to
    // read, so the result is 0.
    pos = pos == std::string_view::npos ? text.size() : pos + 1;
    const std::optional<std::int32_t> count = nextInteger(text, pos);
    if (!count)
        return 0;
    int replaced = 0;
    // The count only bounds the loop; nothing is sized by it, and the text's end stops it too.
    for (std::int64_t k = 0; k < *count; ++k) {
        const std::optional<std::int32_t> value = nextInteger(text, pos);
        if (!value)
            break;
        // With 3 entries and a count of 5, values 4 and 5 are still parsed but dropped, and the
        // result is 3. Entries replaced before an unreadable value keep their new colours.
        if (static_cast<std::uint64_t>(k) < colours.size()) {
            colours[static_cast<std::size_t>(k)] = static_cast<COLORREF>(*value);
            ++replaced;
        }
    }
    return replaced;
}

ColourFileStatus writeMaterialColourFile(const std::string& path, const MaterialColours& colours)
{
    // Through a temporary: a full disk must not leave the earlier colour file cut short.
    return platform::replaceFile(path, materialColourFileText(colours)) ? ColourFileStatus::Done
                                                                        : ColourFileStatus::CannotOpen;
}

ColourFileStatus loadMaterialColourFile(const std::string& path, MaterialColours& colours)
{
    const platform::FileBytes file = platform::readRegularFile(path, kMaxColourFileBytes);
    // Tested before the general failure, so that an oversized file is reported as no colour file
    // and not as one that cannot be opened.
    if (file.problem == platform::FileProblem::TooLarge)
        return ColourFileStatus::NotColourFile;
    if (!file.ok())
        return ColourFileStatus::CannotOpen;
    // The list is changed only after this check; on every status but Done the caller's colours are
    // as before.
    if (!isMaterialColourFile(file.bytes))
        return ColourFileStatus::NotColourFile;
    applyMaterialColourFile(colours, file.bytes);
    return ColourFileStatus::Done;
}

} // namespace k2d::plot
