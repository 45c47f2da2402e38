// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TemporaryFolder.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace k2d::platform {

namespace fs = std::filesystem;

namespace {

// The paths are written out in full before a slot is marked in use, so the signal handler needs
// nothing but unlink and rmdir on fixed memory.
constexpr int kSlots = 4;
constexpr int kFiles = 8;
constexpr std::size_t kPathBytes = 4096;

struct Slot {
    std::atomic<int> inUse{0};
    std::atomic<int> files{0};
    char folder[kPathBytes] = {};
    char names[kFiles][kPathBytes] = {};
};

std::array<Slot, kSlots> slots;
std::mutex slotsMutex;
constexpr std::array<int, 3> kSignals{SIGINT, SIGTERM, SIGHUP};

// Single temporaries outside a private folder (a movie's part file beside the user's movie, a lock file).
constexpr int kLoneFiles = 16;
struct LoneFile {
    std::atomic<int> inUse{0};
    char path[kPathBytes] = {};
};
std::array<LoneFile, kLoneFiles> loneFiles;

// Every entry of the (flat) folder, read with the bare system call: readdir may allocate, which a signal
// handler must not. Files made there under names not given out by file() (a library's own) go too.
void removeEntries(const char* folder)
{
    const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    alignas(8) static char buffer[8192];
    for (;;) {
        const long n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (long at = 0; at < n;) {
            // struct linux_dirent64: inode (8), offset (8), record length (2), type (1), name.
            unsigned short length = 0;
            std::memcpy(&length, buffer + at + 16, sizeof length);
            const char* name = buffer + at + 19;
            if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
                ::unlinkat(fd, name, 0);
            at += length;
        }
    }
    ::close(fd);
}

void removeSlot(Slot& slot)
{
    const int files = slot.files.load();
    for (int i = 0; i < files && i < kFiles; ++i)
        ::unlink(slot.names[i]);
    removeEntries(slot.folder);
    ::rmdir(slot.folder);
}

extern "C" void removeAndReraise(int signal)
{
    for (Slot& slot : slots)
        if (slot.inUse.exchange(0) != 0)
            removeSlot(slot);
    for (LoneFile& file : loneFiles)
        if (file.inUse.exchange(0) != 0)
            ::unlink(file.path);
    // Ends the process as the signal would have: the parent sees the signal.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(signal, &standard, nullptr);
    ::raise(signal);
}

void installHandlers()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (int signal : kSignals) {
            struct sigaction old {};
            ::sigaction(signal, nullptr, &old);
            // A signal the caller chose to ignore stays ignored (a run under nohup, say).
            if (old.sa_handler == SIG_IGN)
                continue;
            struct sigaction handler {};
            handler.sa_handler = removeAndReraise;
            sigemptyset(&handler.sa_mask);
            for (int other : kSignals)
                sigaddset(&handler.sa_mask, other);
            ::sigaction(signal, &handler, nullptr);
        }
    });
}

bool usableFolder(const char* path)
{
    struct stat status {};
    return ::stat(path, &status) == 0 && S_ISDIR(status.st_mode) && ::access(path, W_OK | X_OK) == 0;
}

} // namespace

fs::path temporaryBase(std::string& warning)
{
    warning.clear();
    const char* variable = std::getenv("TMPDIR");
    if (variable == nullptr)
        return "/tmp";
    if (*variable != '\0' && usableFolder(variable))
        return variable;
    warning = std::string("TMPDIR (") + (*variable ? variable : "empty") +
              ") is not a folder that can be written; temporary files go to /tmp";
    return "/tmp";
}

TemporaryFolder::TemporaryFolder(const fs::path& base, const std::string& prefix, std::error_code& error)
{
    error.clear();
    std::string pattern = (base / (prefix + "XXXXXX")).string();
    if (pattern.size() + 1 + 64 >= kPathBytes) {
        error = std::make_error_code(std::errc::filename_too_long);
        return;
    }
    if (::mkdtemp(pattern.data()) == nullptr) {
        error = std::error_code(errno, std::generic_category());
        return;
    }
    // mkdtemp makes it 0700 already; said again so that no umask or system can widen it.
    ::chmod(pattern.c_str(), 0700);
    m_path = pattern;
    installHandlers();
    const std::lock_guard lock(slotsMutex);
    for (int i = 0; i < kSlots; ++i) {
        Slot& slot = slots[i];
        if (slot.inUse.load() != 0)
            continue;
        std::memset(slot.folder, 0, kPathBytes);
        std::memcpy(slot.folder, pattern.c_str(), pattern.size());
        slot.files = 0;
        slot.inUse = 1;
        m_slot = i;
        break;
    }
}

fs::path TemporaryFolder::file(const std::string& name)
{
    if (!valid() || m_slot < 0)
        return {};
    const fs::path path = m_path / name;
    const std::string text = path.string();
    const std::lock_guard lock(slotsMutex);
    Slot& slot = slots[m_slot];
    const int index = slot.files.load();
    if (index >= kFiles || text.size() >= kPathBytes)
        return {};
    std::memset(slot.names[index], 0, kPathBytes);
    std::memcpy(slot.names[index], text.c_str(), text.size());
    slot.files = index + 1;
    return path;
}

RemoveOnSignal::RemoveOnSignal(const fs::path& path)
{
    const std::string text = path.string();
    if (text.empty() || text.size() >= kPathBytes)
        return;
    installHandlers();
    const std::lock_guard lock(slotsMutex);
    for (int i = 0; i < kLoneFiles; ++i) {
        LoneFile& file = loneFiles[std::size_t(i)];
        if (file.inUse.load() != 0)
            continue;
        std::memset(file.path, 0, kPathBytes);
        std::memcpy(file.path, text.c_str(), text.size());
        file.inUse = 1;
        m_slot = i;
        return;
    }
}

RemoveOnSignal::RemoveOnSignal(RemoveOnSignal&& other) noexcept : m_slot(other.m_slot) { other.m_slot = -1; }

RemoveOnSignal& RemoveOnSignal::operator=(RemoveOnSignal&& other) noexcept
{
    if (this != &other) {
        release();
        m_slot = other.m_slot;
        other.m_slot = -1;
    }
    return *this;
}

void RemoveOnSignal::release()
{
    if (m_slot < 0)
        return;
    const std::lock_guard lock(slotsMutex);
    loneFiles[std::size_t(m_slot)].inUse = 0;
    m_slot = -1;
}

RemoveOnSignal::~RemoveOnSignal() { release(); }

TemporaryFolder::~TemporaryFolder()
{
    if (!valid())
        return;
    if (m_slot >= 0) {
        const std::lock_guard lock(slotsMutex);
        slots[m_slot].inUse = 0;
    }
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

} // namespace k2d::platform
