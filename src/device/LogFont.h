// SPDX-License-Identifier: GPL-3.0-or-later
// Logical font record: the 60-byte layout that the settings file and metafiles store byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace k2d::device {

inline constexpr std::int32_t FW_DONTCARE = 0;
inline constexpr std::int32_t FW_NORMAL = 400;
inline constexpr std::int32_t FW_BOLD = 700;

inline constexpr std::uint8_t ANSI_CHARSET = 0;
inline constexpr std::uint8_t DEFAULT_CHARSET = 1;

// Number of bytes of the face name, including its terminating zero.
inline constexpr std::size_t LF_FACESIZE = 32;

struct LogFont {
    std::int32_t lfHeight = 0;      // pixels; negative = character (em) height, positive = cell height, 0 = default
    std::int32_t lfWidth = 0;       // average character width in pixels, 0 = the face's own
    std::int32_t lfEscapement = 0;  // text direction, tenths of degrees counter-clockwise from +x
    std::int32_t lfOrientation = 0; // glyph angle, tenths of degrees counter-clockwise
    std::int32_t lfWeight = 0;      // 0 default, 400 normal, 700 bold
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = 0;
    std::uint8_t lfOutPrecision = 0;
    std::uint8_t lfClipPrecision = 0;
    std::uint8_t lfQuality = 0;
    std::uint8_t lfPitchAndFamily = 0;
    char lfFaceName[LF_FACESIZE] = {};

    bool operator==(const LogFont&) const = default;
};

static_assert(sizeof(LogFont) == 60);
static_assert(offsetof(LogFont, lfHeight) == 0);
static_assert(offsetof(LogFont, lfWidth) == 4);
static_assert(offsetof(LogFont, lfEscapement) == 8);
static_assert(offsetof(LogFont, lfOrientation) == 12);
static_assert(offsetof(LogFont, lfWeight) == 16);
static_assert(offsetof(LogFont, lfItalic) == 20);
static_assert(offsetof(LogFont, lfUnderline) == 21);
static_assert(offsetof(LogFont, lfStrikeOut) == 22);
static_assert(offsetof(LogFont, lfCharSet) == 23);
static_assert(offsetof(LogFont, lfOutPrecision) == 24);
static_assert(offsetof(LogFont, lfClipPrecision) == 25);
static_assert(offsetof(LogFont, lfQuality) == 26);
static_assert(offsetof(LogFont, lfPitchAndFamily) == 27);
static_assert(offsetof(LogFont, lfFaceName) == 28);

// Copies `face` into lfFaceName, cut to 31 bytes, zero-filling the rest.
void setFaceName(LogFont& font, std::string_view face);
// The face name up to its terminating zero (at most 32 bytes even when the record lacks one).
std::string faceNameOf(const LogFont& font);

// A font of `face` with lfHeight `height` (pixels, negative = character height), weight 400/700, italic.
LogFont makeLogFont(std::string_view face, std::int32_t height, std::int32_t weight = FW_NORMAL, bool italic = false);
// lfHeight for a character height of `points` on a device of `dpi` dots per inch: -(points x dpi / 72), rounded.
std::int32_t heightFromPoints(double points, int dpi);
// A font of `face` at `points` points for a device of `dpi` dots per inch (negative lfHeight).
LogFont logFontFromPoints(std::string_view face, double points, int dpi, std::int32_t weight = FW_NORMAL,
                          bool italic = false);

} // namespace k2d::device
