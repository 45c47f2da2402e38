// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MessageLog.h"

#include "app/LineSink.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace k2d::app {

namespace {

// Length of the longest prefix of `text` no longer than `limit` bytes that does not end inside a
// UTF-8 sequence.
std::size_t utf8CutLength(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return text.size();
    std::size_t cut = limit;
    // Step back over continuation bytes so the character that straddles the limit goes as a whole.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

// Opens path for appending without waiting on a pipe or device at the name; -1 with `problem` set when it
// cannot be opened or is not a regular file.
int openForAppending(const std::filesystem::path& path, int extraFlags, std::string& problem)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | extraFlags,
                          0666);
    if (fd < 0) {
        // A pipe nobody reads refuses a non-blocking open for writing.
        problem = errno == ENXIO ? "is not a regular file (a pipe or a device)"
                  : errno == EISDIR ? "is a folder"
                                    : std::string("cannot be opened (") + std::strerror(errno) + ")";
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        problem = "is not a regular file (a pipe or a device)";
        ::close(fd);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

bool writeWhole(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        text.remove_prefix(std::size_t(n));
    }
    return true;
}

} // namespace

MessageLog::~MessageLog()
{
    if (m_sink)
        m_sink->logDestroyed();
    closeFile();
}

std::string MessageLog::formatLine(std::int64_t number, std::string_view text)
{
    std::string line = std::to_string(number);
    line += ": ";
    line += text;
    line.resize(utf8CutLength(line, kMaxLineLength));
    return line;
}

void MessageLog::addWindowLine(std::vector<std::string>& lines, std::string line)
{
    if (lines.size() > kLineLimit)
        lines.erase(lines.begin(), lines.begin() + kWindowDrop);
    lines.push_back(std::move(line));
}

void MessageLog::addBacklogLine(std::vector<std::string>& lines, std::string line)
{
    if (lines.size() >= kLineLimit)
        lines.erase(lines.begin(), lines.end() - kBacklogKeep);
    lines.push_back(std::move(line));
}

std::string MessageLog::append(std::string_view text)
{
    ++m_lineCount;
    std::string line = formatLine(m_lineCount, text);
    if (m_sink)
        m_sink->addLine(line);
    else
        addBacklogLine(m_backlog, line);
    // One write per line, so that the line is whole in the file; a failed write (a full disk, say) does
    // not silence later lines.
    if (m_fd >= 0)
        writeWhole(m_fd, line + '\n');
    return line;
}

void MessageLog::setSink(LineSink* sink)
{
    m_sink = sink;
}

void MessageLog::releaseSink(LineSink* sink, std::vector<std::string> lines)
{
    if (!sink || sink != m_sink)
        return;
    m_sink = nullptr;
    m_backlog = std::move(lines);
}

bool MessageLog::openFile(const std::filesystem::path& path)
{
    closeFile();
    m_openProblem.clear();
    int fd = openForAppending(path, 0, m_openProblem);
    if (fd < 0)
        return false;
    std::filesystem::path used = path;
    // Held until the file is closed (the kernel drops it when the program dies): the instance that has
    // it owns the file and empties it; one started while it runs keeps a log of its own.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        if (::ftruncate(fd, 0) != 0) {
            m_openProblem = std::string("cannot be emptied (") + std::strerror(errno) + ")";
            ::close(fd);
            return false;
        }
    } else {
        ::close(fd);
        used = path.parent_path() / (path.stem().string() + "-" + std::to_string(::getpid()) + path.extension().string());
        fd = openForAppending(used, O_TRUNC, m_openProblem);
        if (fd < 0)
            return false;
    }
    m_fd = fd;
    m_filePath = std::move(used);
    return true;
}

void MessageLog::closeFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_filePath.clear();
}

} // namespace k2d::app
