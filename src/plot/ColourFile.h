// SPDX-License-Identifier: GPL-3.0-or-later
// The material background colour file (".clr"): an identification line, the count, then one colour
// (0x00BBGGRR as a signed decimal) per line.
#pragma once

#include "plot/PlotAttributes.h"

#include <string>
#include <string_view>

namespace k2d::plot {

inline constexpr const char* kColourFileFilter =
    "Material Background Color Files(*.clr)|*.clr|All Files (*.*)|*.*|";

// The whole file text for the list.
std::string materialColourFileText(const MaterialColours& colours);

// Whether the text carries "#MatBgColors#" (any case) on one of its first 100 lines that are not
// comments ("!" after leading blanks); a double quote right after it (past blanks, "=" and ":") must
// close on the same line.
bool isMaterialColourFile(std::string_view text);

// Reads the count and the values after the first line: value k replaces entry k while the list has one,
// later values are dropped, the list keeps its length; reading stops at the first count or value that
// is not a 32-bit decimal integer. Returns the number of entries replaced.
int applyMaterialColourFile(MaterialColours& colours, std::string_view text);

// Largest colour file read (bytes); a longer file is refused before anything is allocated for it.
inline constexpr std::size_t kMaxColourFileBytes = 4 * 1024 * 1024;

enum class ColourFileStatus { Done, NotColourFile, CannotOpen };

ColourFileStatus writeMaterialColourFile(const std::string& path, const MaterialColours& colours);
ColourFileStatus loadMaterialColourFile(const std::string& path, MaterialColours& colours);

} // namespace k2d::plot
