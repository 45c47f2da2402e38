// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ReadWholeFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace k2d::platform {

namespace {

// Opens a file without blocking, accepts it only if it is a regular file, and reads it whole or up
// to a given count. readOpened does the work for both public readers, getting its descriptor from
// openRegularFile, which also fills in problem, error and size. The outcome travels in one
// FileBytes, which fileProblemText turns into words for the user. The Descriptor guard closes the
// file on each return of readOpened.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Reads until `limit` bytes are in `out` or the file ends; false on a read error (errno kept).
bool readUpTo(int fd, std::string& out, std::uint64_t limit)
{
    char buffer[65536];
    while (out.size() < limit) {
        // Asking for no more than is still missing keeps out from passing limit: with 65000 bytes
        // held and a limit of 65536, the next read asks for 536.
        const std::size_t want = std::size_t(std::min<std::uint64_t>(sizeof buffer, limit - out.size()));
        const ssize_t n = ::read(fd, buffer, want);
        // A signal that interrupts the read before any byte arrives is no failure, so the read is
        // tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        out.append(buffer, std::size_t(n));
    }
    return true;
}

// refuseLarger makes limit a cap whose breach is an error; without it limit is just the place to
// stop, and size still reports the whole file.
FileBytes readOpened(const std::filesystem::path& path, std::uint64_t limit, bool refuseLarger)
{
    FileBytes result;
    Descriptor file;
    file.fd = openRegularFile(path, result.problem, result.error, &result.size);
    if (file.fd < 0)
        return result;
    if (refuseLarger && result.size > limit) {
        result.problem = FileProblem::TooLarge;
        return result;
    }
    if (refuseLarger)
        result.bytes.reserve(std::size_t(result.size));
    // One byte past the cap tells a file that grew while it was read.
    if (!readUpTo(file.fd, result.bytes, refuseLarger ? limit + 1 : limit)) {
        // errno is saved before anything else can overwrite it, such as the close in the guard's
        // destructor.
        result.error = errno;
        result.problem = FileProblem::CannotRead;
        result.bytes.clear();
        return result;
    }
    if (refuseLarger && result.bytes.size() > limit) {
        result.problem = FileProblem::TooLarge;
        // The size from the open predates the growth, so the larger figure is kept: with a cap of
        // 100, a file that grew from 90 to 500 is reported as 101 bytes.
        result.size = std::max<std::uint64_t>(result.size, result.bytes.size());
        result.bytes.clear();
    }
    return result;
}

} // namespace

int openRegularFile(const std::filesystem::path& path, FileProblem& problem, int& error, std::uint64_t* size)
{
    problem = FileProblem::None;
    error = 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = errno;
        problem = FileProblem::CannotOpen;
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = errno;
        problem = FileProblem::CannotOpen;
    } else if (S_ISDIR(info.st_mode)) {
        problem = FileProblem::Folder;
    } else if (!S_ISREG(info.st_mode)) {
        problem = FileProblem::NotRegular;
    } else {
        if (size)
            *size = std::uint64_t(info.st_size);
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0)
            return fd;
        error = errno;
        problem = FileProblem::CannotOpen;
    }
    ::close(fd);
    return -1;
}

FileBytes readRegularFile(const std::filesystem::path& path, std::uint64_t maxBytes)
{
    return readOpened(path, maxBytes, true);
}

FileBytes readRegularFileStart(const std::filesystem::path& path, std::size_t count)
{
    return readOpened(path, count, false);
}

std::string byteSizeText(std::uint64_t bytes)
{
    if (bytes < 1000)
        return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    static constexpr const char* units[] = {"kB", "MB", "GB", "TB", "PB", "EB"};
    double value = double(bytes) / 1000.0;
    std::size_t unit = 0;
    while (value >= 999.95 && unit + 1 < std::size(units)) {
        value /= 1000.0;
        ++unit;
    }
    char text[32];
    // From 9.95 on, one decimal would round up to 10.0. The lround test drops a zero decimal: 4100
    // bytes give 41 % 10 = 1, so "4.1 kB", while 2000 give 20 % 10 = 0, so "2 kB".
    if (value < 9.95 && std::lround(value * 10) % 10 != 0)
        std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
    else
        std::snprintf(text, sizeof text, "%.0f %s", value, units[unit]);
    return text;
}

std::string fileProblemText(const FileBytes& read)
{
    switch (read.problem) {
    case FileProblem::None:
        return {};
    case FileProblem::CannotOpen:
        return std::string("cannot be opened (") + std::strerror(read.error) + ")";
    case FileProblem::Folder:
        return "is a folder";
    case FileProblem::NotRegular:
        return "is not a regular file (a pipe or a device)";
    case FileProblem::TooLarge:
        return "is " + byteSizeText(read.size);
    case FileProblem::CannotRead:
        return std::string("cannot be read (") + std::strerror(read.error) + ")";
    }
    return {};
}

} // namespace k2d::platform
