// SPDX-License-Identifier: GPL-3.0-or-later
// The frame's store of log lines: numbering, the backlog kept while no message window exists, the
// window's trimming rule and the information log file. Plain C++; used on the UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace k2d::app {

class LineSink;

class MessageLog {
public:
    // Lines a window or the backlog holds before it is trimmed.
    static constexpr std::size_t kLineLimit = 100;
    // A window holding more than kLineLimit lines drops this many of its oldest first.
    static constexpr std::size_t kWindowDrop = 90;
    // A backlog holding kLineLimit lines or more keeps only this many of its newest.
    static constexpr std::size_t kBacklogKeep = 10;
    // Longest line in bytes, number included.
    static constexpr std::size_t kMaxLineLength = 4095;

    MessageLog() = default;
    ~MessageLog();
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    // "number: text" taken literally (no format characters), cut to kMaxLineLength bytes, never
    // inside a UTF-8 character.
    static std::string formatLine(std::int64_t number, std::string_view text);
    // Adds a line to a window's list: a list of more than kLineLimit lines first loses its oldest
    // kWindowDrop lines.
    static void addWindowLine(std::vector<std::string>& lines, std::string line);
    // Adds a line to a backlog: one of kLineLimit lines or more first keeps only its newest
    // kBacklogKeep lines.
    static void addBacklogLine(std::vector<std::string>& lines, std::string line);

    // Numbers the text with the next line number, hands the line to the sink (or the backlog) and
    // writes it to the log file when one is open. Returns the line.
    std::string append(std::string_view text);

    // Number of the last line appended (0 before the first).
    std::int64_t lineCount() const { return m_lineCount; }
    // Lines kept while no sink is attached, oldest first.
    const std::vector<std::string>& backlog() const { return m_backlog; }
    LineSink* sink() const { return m_sink; }

    // New lines go to `sink` from now on; it shows backlog() first. The backlog is left as it is
    // until the sink is released.
    void setSink(LineSink* sink);
    // Ends `sink`'s turn (nothing happens when another sink is attached): its lines become the
    // backlog and new lines go there again.
    void releaseSink(LineSink* sink, std::vector<std::string> lines);

    // Creates or empties the file and keeps it open for writing, locked, for as long as it is open; a
    // file open before is closed first. While another instance of the program holds `path`, this one
    // writes its own log beside it instead (NAME-PID.TXT, see filePath()), so that neither cuts the
    // other's lines. A pipe, a device or a folder at the name is never written (nor waited on). False
    // when no file could be opened (lines are still numbered and shown); openProblem() says why.
    bool openFile(const std::filesystem::path& path);
    void closeFile();
    bool isFileOpen() const { return m_fd >= 0; }
    // The file lines are written to (empty when none is open).
    const std::filesystem::path& filePath() const { return m_filePath; }
    // Why the last openFile failed, to end a sentence starting with the file's name ("is not a regular
    // file (a pipe or a device)", "cannot be opened (Permission denied)"); empty after a success.
    const std::string& openProblem() const { return m_openProblem; }

private:
    std::int64_t m_lineCount = 0;
    std::vector<std::string> m_backlog;
    LineSink* m_sink = nullptr;
    int m_fd = -1;
    std::filesystem::path m_filePath;
    std::string m_openProblem;
};

} // namespace k2d::app
