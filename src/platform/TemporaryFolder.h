// SPDX-License-Identifier: GPL-3.0-or-later
// A private folder for a process's temporary files: made exclusively (mode 0700) so that no one else can
// plant a link or read what is written there, and removed on every way out, a SIGINT, SIGTERM or SIGHUP
// included.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace k2d::platform {

// The folder temporaries go under: $TMPDIR when it names a folder that can be written, else /tmp. A
// TMPDIR that is set but empty, missing, a file or not writable gives a warning in `warning`.
std::filesystem::path temporaryBase(std::string& warning);

class TemporaryFolder {
public:
    // Made under `base` as "<prefix>XXXXXX" by mkdtemp; valid() tells whether it was, `error` why not.
    TemporaryFolder(const std::filesystem::path& base, const std::string& prefix, std::error_code& error);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    bool valid() const { return !m_path.empty(); }
    const std::filesystem::path& path() const { return m_path; }
    // The path of `name` inside (empty when too many names are held). The signal handlers remove every
    // file in the folder, named through here or not.
    std::filesystem::path file(const std::string& name);

private:
    std::filesystem::path m_path;
    int m_slot = -1;
};

// While it lives, the file at `path` (a temporary that must sit beside a user's file, as a movie's part
// file, or a lock file) is removed if a SIGINT, SIGTERM or SIGHUP ends the process; release() or the
// end of the guard says it no longer needs to be. At most 16 are held at once; beyond that, a guard does
// nothing.
class RemoveOnSignal {
public:
    RemoveOnSignal() = default;
    explicit RemoveOnSignal(const std::filesystem::path& path);
    ~RemoveOnSignal();
    RemoveOnSignal(RemoveOnSignal&& other) noexcept;
    RemoveOnSignal& operator=(RemoveOnSignal&& other) noexcept;
    RemoveOnSignal(const RemoveOnSignal&) = delete;
    RemoveOnSignal& operator=(const RemoveOnSignal&) = delete;
    void release();

private:
    int m_slot = -1;
};

} // namespace k2d::platform
