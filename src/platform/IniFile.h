// SPDX-License-Identifier: GPL-3.0-or-later
// Profile file: "[Section]" lines, each followed by "Key=Value" lines.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace k2d::platform {

// Reads and writes a profile file the way the platform's profile functions do: section and key
// names compare case-insensitively (ASCII), blanks (spaces, tabs) around names and values are
// ignored, the first matching section and key win, lines starting with ';' are comments.
// A write changes or adds one line and keeps every other line as it was; a missing section is
// added at the end, a missing file is created. Every call opens and closes the file (nothing is
// cached), so other writers are seen at once. Files are written with "\n" line ends and read with
// "\r\n" or "\n"; a write goes to a temporary file beside the target that then replaces it, so a
// crash mid-write leaves the old file whole.
class IniFile {
public:
    explicit IniFile(std::filesystem::path path);

    const std::filesystem::path& path() const { return m_path; }

    // The value of key in section, or defaultValue when the file, section or key is missing.
    std::string readString(std::string_view section, std::string_view key, std::string_view defaultValue) const;

    // Stores value under key. Line breaks in value are written as blanks. False when the file
    // cannot be read or written, or a name cannot be stored (empty, a line break, '=' in a key,
    // ']' in a section, a key starting with '[' or ';').
    bool writeString(std::string_view section, std::string_view key, std::string_view value) const;

    // Key names of the first matching section, in file order; empty when it is missing.
    std::vector<std::string> readSection(std::string_view section) const;
    // Key and value pairs of the first matching section, in file order.
    std::vector<std::pair<std::string, std::string>> readSectionValues(std::string_view section) const;
    // Section names in file order.
    std::vector<std::string> readSections() const;

    // Removes the key's lines from the first matching section. True when the key is gone
    // afterwards (also when it was never there); false when the file cannot be rewritten.
    bool eraseKey(std::string_view section, std::string_view key) const;
    // Removes every section of that name: its header and all lines up to the next section.
    bool eraseSection(std::string_view section) const;

    // Why a file that is there cannot be read ("is not a regular file (a pipe or a device)", "is 67 MB",
    // "cannot be opened (Permission denied)"); empty when it reads or is missing. Reads of such a file give
    // the defaults and writes fail.
    std::string unreadableReason() const;

private:
    std::filesystem::path m_path;
};

} // namespace k2d::platform
