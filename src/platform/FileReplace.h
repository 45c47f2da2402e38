// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a file without ever losing the one it replaces.
#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace k2d::platform {

// Writes `data` to a temporary file in the target's folder and renames it over `path`, so the file at
// `path` is at every moment either the old one whole or the new one whole (a full disk, a file size
// limit or a folder that cannot be written leaves the old file as it was and no temporary behind). The
// temporary is created exclusively under a name no one can foresee, and never through a link. An
// existing file keeps its permissions, and one that may not be written is not replaced.
//
// No link is ever written through: a link at `path` is itself replaced by the new file (the name the user
// gave now holds it) and the file it pointed at stays as it was. False when the file was not replaced;
// `error` then holds the system's reason.
bool replaceFile(const std::filesystem::path& path, std::string_view data, std::error_code& error);
bool replaceFile(const std::filesystem::path& path, std::string_view data);

// Whether replaceFile (or a writer that renames a temporary into place the same way) could write `path`
// now: it is no folder and no file its owner made read-only, and a new file can be made in its folder (one
// is made there and removed at once). For checking an output before the work that makes it starts; false
// with the system's reason in `error` otherwise.
bool canReplace(const std::filesystem::path& path, std::error_code& error);

// Creates the file `path`, which must not exist yet (not even as a link), with `mode` and writes `data`
// to it; every write and the close are checked. On failure nothing is left at `path` and `error` holds
// the system's reason. For files of the program's own, in a folder of its own.
bool writeNewFile(const std::filesystem::path& path, std::string_view data, std::error_code& error,
                  unsigned mode = 0600);

// The system's reason as text ("No space left on device").
std::string reasonText(const std::error_code& error);

} // namespace k2d::platform
