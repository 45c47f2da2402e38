// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileReplace.h"

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace k2d::platform {

namespace fs = std::filesystem;

namespace {

std::error_code lastError(int fallback = EIO)
{
    return std::error_code(errno != 0 ? errno : fallback, std::generic_category());
}

bool writeAll(int fd, std::string_view data, std::error_code& error)
{
    while (!data.empty()) {
        errno = 0;
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = lastError(ENOSPC);
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Twelve letters no one can foresee: the temporary's name is not known before it exists.
std::string unforeseeableSuffix()
{
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 generator{(std::random_device{}() * 0x9E3779B97F4A7C15ull) ^ std::random_device{}()};
    std::string suffix(12, 'x');
    for (char& c : suffix)
        c = letters[generator() % (sizeof letters - 1)];
    return suffix;
}

} // namespace

std::string reasonText(const std::error_code& error)
{
    return error ? error.message() : std::string("unknown reason");
}

bool writeNewFile(const fs::path& path, std::string_view data, std::error_code& error, unsigned mode)
{
    error.clear();
    errno = 0;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
        error = lastError();
        return false;
    }
    bool ok = writeAll(fd, data, error);
    errno = 0;
    if (::close(fd) != 0 && ok) {
        error = lastError();
        ok = false;
    }
    if (!ok)
        ::unlink(path.c_str());
    return ok;
}

bool replaceFile(const fs::path& path, std::string_view data)
{
    std::error_code ignored;
    return replaceFile(path, data, ignored);
}

bool canReplace(const fs::path& path, std::error_code& error)
{
    error.clear();
    if (path.empty()) {
        error = std::make_error_code(std::errc::no_such_file_or_directory);
        return false;
    }
    struct stat existing {};
    const bool exists = ::lstat(path.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        error = std::make_error_code(std::errc::is_a_directory);
        return false;
    }
    errno = 0;
    if (exists && S_ISREG(existing.st_mode) && ::access(path.c_str(), W_OK) != 0) {
        error = lastError(EACCES);
        return false;
    }
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path probe = folder / ("." + path.filename().string().substr(0, 64) + ".probe." + unforeseeableSuffix());
        errno = 0;
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.c_str());
            return true;
        }
        if (errno != EEXIST) {
            error = lastError();
            return false;
        }
    }
    error = std::make_error_code(std::errc::file_exists);
    return false;
}

bool replaceFile(const fs::path& path, std::string_view data, std::error_code& error)
{
    error.clear();
    if (path.empty()) {
        error = std::make_error_code(std::errc::no_such_file_or_directory);
        return false;
    }
    // Nothing at `path` is followed: a link there is replaced by the new file as the user named it, and
    // what it pointed at is never written (a link planted in a shared folder leads nowhere).
    const fs::path& target = path;
    // Never rename a file over a folder (rename would refuse an empty folder only by chance), nor over a
    // file its owner made read-only: the rename would get past what writing into it may not.
    struct stat existing {};
    const bool exists = ::lstat(target.c_str(), &existing) == 0;
    const bool regular = exists && S_ISREG(existing.st_mode);
    if (exists && S_ISDIR(existing.st_mode)) {
        error = std::make_error_code(std::errc::is_a_directory);
        return false;
    }
    errno = 0;
    if (regular && ::access(target.c_str(), W_OK) != 0) {
        error = lastError(EACCES);
        return false;
    }
    fs::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";

    fs::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // The name's start only, so that a name near the 255-byte limit still has a temporary.
        temporary = folder / ("." + target.filename().string().substr(0, 64) + ".tmp." + unforeseeableSuffix());
        errno = 0;
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            error = lastError();
            return false;
        }
    }
    if (fd < 0) {
        error = std::make_error_code(std::errc::file_exists);
        return false;
    }

    if (regular)
        ::fchmod(fd, existing.st_mode & 07777);
    bool ok = writeAll(fd, data, error);
    errno = 0;
    if (ok && ::fsync(fd) != 0) {
        error = lastError();
        ok = false;
    }
    errno = 0;
    if (::close(fd) != 0 && ok) {
        error = lastError();
        ok = false;
    }
    errno = 0;
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
        error = lastError();
        ok = false;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

} // namespace k2d::platform
