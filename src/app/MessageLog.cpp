#include "app/MessageLog.h"

#include "app/LineSink.h"

#include <utility>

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
    if (m_file.is_open()) {
        m_file << line << '\n';
        m_file.flush();
        // A failed write (a full disk, say) must not silence every later line.
        m_file.clear();
    }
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
    m_file.open(path, std::ios::out | std::ios::trunc | std::ios::binary);
    return m_file.is_open();
}

void MessageLog::closeFile()
{
    if (m_file.is_open())
        m_file.close();
    m_file.clear();
}

} // namespace k2d::app
