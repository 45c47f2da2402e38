// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileLock.h"

#include <cerrno>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace k2d::platform {

FileLock::~FileLock() { release(); }

FileLock::FileLock(FileLock&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_error(other.m_error), m_path(std::move(other.m_path)),
      m_cleanup(std::move(other.m_cleanup))
{
}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other) {
        release();
        m_fd = std::exchange(other.m_fd, -1);
        m_error = other.m_error;
        m_path = std::move(other.m_path);
        m_cleanup = std::move(other.m_cleanup);
    }
    return *this;
}

std::filesystem::path FileLock::lockPathFor(const std::filesystem::path& target)
{
    // The name's start only, so that a name near the 255-byte limit still has a lock file.
    return target.parent_path() / ("." + target.filename().string().substr(0, 200) + ".lock");
}

FileLock FileLock::acquire(const std::filesystem::path& lockPath, std::chrono::milliseconds wait)
{
    FileLock lock;
    lock.m_path = lockPath;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        // Never through a link, and never blocking on a pipe someone put in its place.
        const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
        if (fd < 0) {
            lock.m_error = errno;
            return lock;
        }
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            lock.m_error = EINVAL;
            ::close(fd);
            return lock;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            lock.m_error = errno == EINTR ? EWOULDBLOCK : errno;
            ::close(fd);
            if (lock.m_error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline)
                return lock;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        // The holder before us may have removed the file we opened: then the lock is on a file nobody
        // else sees, and the one at the name is to be taken instead.
        struct stat named {};
        if (::lstat(lockPath.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
            lock.m_fd = fd;
            lock.m_error = 0;
            lock.m_cleanup = RemoveOnSignal(lockPath);
            return lock;
        }
        ::close(fd);
    }
}

void FileLock::release()
{
    if (m_fd < 0)
        return;
    // Removed while still held, so that nobody takes a lock on it between the removal and the unlock.
    ::unlink(m_path.c_str());
    m_cleanup.release();
    ::close(m_fd);
    m_fd = -1;
}

} // namespace k2d::platform
