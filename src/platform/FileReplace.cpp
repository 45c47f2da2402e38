#include "platform/FileReplace.h"

#include <atomic>
#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace k2d::platform {

namespace fs = std::filesystem;

namespace {

bool writeAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

bool replaceFile(const fs::path& path, std::string_view data)
{
    if (path.empty())
        return false;
    fs::path target = path;
    std::error_code error;
    if (fs::is_symlink(path, error)) {
        // Replace the file the link points at, not the link.
        const fs::path resolved = fs::canonical(path, error);
        if (!error)
            target = resolved;
    }
    // Never rename a file over a folder (rename would refuse an empty folder only by chance), nor over a
    // file its owner made read-only: the rename would get past what writing into it may not.
    if (fs::is_directory(target, error))
        return false;
    if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0)
        return false;
    fs::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";

    static std::atomic<unsigned> counter{0};
    fs::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // The name's start only, so that a name near the 255-byte limit still has a temporary.
        temporary = folder / ("." + target.filename().string().substr(0, 64) + ".tmp." + std::to_string(::getpid())
                              + "." + std::to_string(counter++));
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;

    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0)
        ::fchmod(fd, existing.st_mode & 07777);
    const bool written = writeAll(fd, data) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), target.c_str()) != 0) {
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
