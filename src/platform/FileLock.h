// SPDX-License-Identifier: GPL-3.0-or-later
// One writer at a time for a file that several processes may write (a movie, the settings file, the
// information log): an advisory lock (flock) on a small lock file beside it. The kernel drops a flock when
// its holder dies, so a killed process leaves at most an unlocked lock file that the next writer takes.
#pragma once

#include <chrono>
#include <filesystem>

#include "platform/TemporaryFolder.h"

namespace k2d::platform {

class FileLock {
public:
    FileLock() = default;
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // The lock file that guards target: ".NAME.lock" in target's folder.
    static std::filesystem::path lockPathFor(const std::filesystem::path& target);

    // Takes the lock on the file at lockPath (created when missing), trying for at most `wait` while
    // another holder has it. Not held() when it could not be had; error() then says why (EWOULDBLOCK:
    // someone else holds it; otherwise why the lock file could not be made).
    static FileLock acquire(const std::filesystem::path& lockPath,
                            std::chrono::milliseconds wait = std::chrono::milliseconds(0));

    bool held() const { return m_fd >= 0; }
    int error() const { return m_error; }
    // Removes the lock file and drops the lock (a writer waiting on the removed file sees that it is gone
    // and takes a new one).
    void release();

private:
    int m_fd = -1;
    int m_error = 0;
    std::filesystem::path m_path;
    // A lock file goes with its holder, also when a signal ends it.
    RemoveOnSignal m_cleanup;
};

} // namespace k2d::platform
