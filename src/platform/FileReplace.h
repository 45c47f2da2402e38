// Saving a file without ever losing the one it replaces.
#pragma once

#include <filesystem>
#include <string_view>

namespace k2d::platform {

// Writes `data` to a temporary file in the target's folder and renames it over `path`, so the file at
// `path` is at every moment either the old one whole or the new one whole (a full disk, a file size
// limit or a folder that cannot be written leaves the old file as it was and no temporary behind). A
// link is followed and the file it points at replaced; an existing file keeps its permissions, and one
// that may not be written is not replaced. False when the file was not replaced.
bool replaceFile(const std::filesystem::path& path, std::string_view data);

} // namespace k2d::platform
