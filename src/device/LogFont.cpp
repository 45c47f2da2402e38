// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/LogFont.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace k2d::device {

// Builds and reads the fixed-size font record. A point size becomes a negative pixel height,
// makeLogFont fills a fresh record, and setFaceName stores the name that faceNameOf later reads
// back.
void setFaceName(LogFont& font, std::string_view face)
{
    // Records are compared and stored whole, so no tail of a longer earlier name may remain.
    std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
    // 31 bytes at most; the cut can fall inside a UTF-8 character.
    const std::size_t n = std::min(face.size(), LF_FACESIZE - 1);
    std::memcpy(font.lfFaceName, face.data(), n);
}

std::string faceNameOf(const LogFont& font)
{
    const char* begin = font.lfFaceName;
    const char* end = static_cast<const char*>(std::memchr(begin, 0, LF_FACESIZE));
    return std::string(begin, end ? end : begin + LF_FACESIZE);
}

LogFont makeLogFont(std::string_view face, std::int32_t height, std::int32_t weight, bool italic)
{
    LogFont font;
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfItalic = italic ? 1 : 0;
    font.lfCharSet = DEFAULT_CHARSET;
    setFaceName(font, face);
    return font;
}

std::int32_t heightFromPoints(double points, int dpi)
{
    // 12 points at 96 dpi give -16.
    return -static_cast<std::int32_t>(std::lround(points * dpi / 72.0));
}

LogFont logFontFromPoints(std::string_view face, double points, int dpi, std::int32_t weight, bool italic)
{
    return makeLogFont(face, heightFromPoints(points, dpi), weight, italic);
}

} // namespace k2d::device
