// SPDX-License-Identifier: GPL-3.0-or-later
#include "MovieWriter.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <unistd.h>

static_assert(std::endian::native == std::endian::little, "movie files are little-endian");

namespace k2d::solver::sim {

namespace {

// Temporaries of this movie that runs killed before their first frame left behind. Only called with the
// movie's lock held, so none of them belongs to a run still going.
void removeStaleParts(const std::filesystem::path& folder, const std::string& prefix)
{
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() + 5 || name.rfind(prefix, 0) != 0 || !name.ends_with(".part"))
            continue;
        const std::string unique = name.substr(prefix.size(), name.size() - prefix.size() - 5);
        // pid.counter.random, as open() makes them
        if (std::count(unique.begin(), unique.end(), '.') == 2
            && unique.find_first_not_of("0123456789abcdef.") == std::string::npos)
            ::unlink(it->path().c_str());
    }
}

} // namespace

bool MovieWriter::failed(int error)
{
    m_error = std::strerror(error);
    return false;
}

bool MovieWriter::open(const std::string& path, const KELVOR2DRUNHEADER& header)
{
    close();
    m_path = path;
    m_partPath.clear();
    m_error.clear();
    m_moved = false;
    // A movie its owner made read-only is not renamed over, as it could not be written into.
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0)
        return failed(errno);
    m_lock = platform::FileLock::acquire(platform::FileLock::lockPathFor(path));
    if (!m_lock.held()) {
        if (m_lock.error() != EWOULDBLOCK)
            return failed(m_lock.error());
        m_error = "another run is writing it";
        return false;
    }
    // A name of its own (made exclusively, never an existing file or a link someone placed there), so that
    // no other process writes into this run's movie before it is complete enough to be renamed.
    const std::filesystem::path target(path);
    const std::string folder = target.has_parent_path() ? target.parent_path().string() + "/" : std::string();
    const std::string partPrefix = "." + target.filename().string().substr(0, 160) + ".";
    removeStaleParts(target.has_parent_path() ? target.parent_path() : std::filesystem::path("."), partPrefix);
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    std::string part;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        char unique[32];
        std::snprintf(unique, sizeof unique, "%d.%u.%08x", int(::getpid()), counter++, unsigned(random()));
        // The name's start only, so that a name near the 255-byte limit still has a temporary.
        part = folder + partPrefix + unique + ".part";
        fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        const int error = errno;
        m_lock.release();
        return failed(error);
    }
    m_partPath = part;
    // Until the first frame gives it the movie's name, a signal that ends the run takes it away.
    m_partCleanup = platform::RemoveOnSignal(m_partPath);
    m_owner.reset(::fdopen(fd, "wb"));
    m_file = m_owner.get();
    if (!m_file) {
        const int error = errno;
        ::close(fd);
        ::unlink(m_partPath.c_str());
        m_lock.release();
        return failed(error);
    }
    record(kTag, 12);
    const float window[4] = {header.WindowXMin, header.WindowXMax, header.WindowYMin, header.WindowYMax};
    record(window, sizeof window);
    if (!flush()) {
        // A movie without its whole header must never be renamed over an earlier one by a later frame.
        const std::string reason = m_error;
        close();
        m_error = reason;
        return false;
    }
    return true;
}

void MovieWriter::record(const void* payload, uint32_t size)
{
    const auto* marker = reinterpret_cast<const unsigned char*>(&size);
    const auto* bytes = static_cast<const unsigned char*>(payload);
    m_buffer.insert(m_buffer.end(), marker, marker + 4);
    m_buffer.insert(m_buffer.end(), bytes, bytes + size);
    m_buffer.insert(m_buffer.end(), marker, marker + 4);
}

template <typename T>
void MovieWriter::block(const T* records, int32_t count)
{
    count = std::max(count, 0);
    if (!records)
        count = 0;
    record(&count, sizeof count);
    for (int32_t i = 0; i < count; ++i)
        record(&records[i], sizeof(T));
}

bool MovieWriter::writeFrame(const KELVOR2DRUNHEADER& header, const KELVOR2DMODELGEOMETRY* geometry,
                             const KELVOR2D_AE* emissions, const KELVOR2DSTRESSDATA* stress,
                             const KELVOR2D_JOINT* joints, const KELVOR2D_PERMEABILITY* conductivity)
{
    if (!m_file)
        return false;
    block(geometry, header.ElementCount);
    block(emissions, header.ElementCount);
    block(stress, header.StressCount1 + header.StressCount2);
    block(joints, header.JointCount);
    block(conductivity, header.ConductivityCount);

    char title[KELVOR2D_TITLE_SIZE];
    std::memset(title, ' ', sizeof title);
    const std::size_t length = strnlen(header.RunTitle, KELVOR2D_TITLE_SIZE - 1);
    std::memcpy(title, header.RunTitle, length);
    record(title, sizeof title);

    const float stresses[3] = {header.Sxx, header.Syy, header.Sxy};
    record(stresses, sizeof stresses);
    const float creep[3] = {header.CreepTime, header.CreepTimeStep, header.MaxCrackVelocity};
    record(creep, sizeof creep);
    const int32_t cycles[2] = {header.Cycle, header.CycleCount};
    record(cycles, sizeof cycles);
    if (!flush())
        return false;
    if (!m_moved) {
        // The open file follows the rename, so later frames go on into the movie at its own name.
        if (std::rename(m_partPath.c_str(), m_path.c_str()) != 0)
            return failed(errno);
        m_moved = true;
        m_partCleanup.release();
    }
    return true;
}

bool MovieWriter::flush()
{
    errno = 0;
    const bool ok = std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file) == m_buffer.size()
                    && std::fflush(m_file) == 0;
    m_buffer.clear();
    return ok || failed(errno != 0 ? errno : EIO);
}

bool MovieWriter::close()
{
    const bool hadFile = m_file != nullptr;
    // The frames were flushed as they came; the close can still fail (a network folder) and is told.
    errno = 0;
    const bool closed = !hadFile || std::fclose(m_owner.release()) == 0;
    if (!closed)
        failed(errno != 0 ? errno : EIO);
    m_file = nullptr;
    m_buffer.clear();
    if (hadFile && !m_moved)
        std::remove(m_partPath.c_str());
    m_partCleanup.release();
    m_moved = false;
    m_lock.release();
    return closed;
}

MovieWriter::~MovieWriter() { close(); }

} // namespace k2d::solver::sim
