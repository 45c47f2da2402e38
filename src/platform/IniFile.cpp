// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/IniFile.h"

#include "platform/FileLock.h"
#include "platform/FileReplace.h"
#include "platform/ReadWholeFile.h"

#include "platform/TextUtil.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>


namespace k2d::platform {

namespace fs = std::filesystem;

namespace {

// Treats a settings file as a list of text lines that is loaded, searched and, for a write, saved
// again within a single call; the object itself holds nothing but the path. parseLine classifies a
// line each time it is looked at, so no parsed copy can drift from the text, and lines that are
// not edited go back as they were read. Writers take the lock, load, edit the lines and save, in
// that order. Readers go from load to findSection and findKey, or through forEachKey, without the
// lock.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// 16 MiB, or 16,777,216 bytes. load and unreadableReason pass the same limit, so the reason given
// matches what reads and writes do.
constexpr std::uint64_t kMaxFileBytes = 16 << 20;
// Another instance of the program may write between this one's read and its write; how long a write
// waits for it.
constexpr std::chrono::milliseconds kLockWait{5000};

// Lines are held without their line ends. The byte order mark is kept apart, since it would
// otherwise stick to the first line and hide a '[' or ';' there; save puts it back.
struct Content {
    std::vector<std::string> lines;
    bool byteOrderMark = false;
};

// Missing is kept apart from Failed because a write may create a missing file but must not replace
// one it could not read, and an erase counts a missing file as success.
enum class LoadStatus { Loaded, Missing, Failed };

enum class LineKind { Other, Section, Key };

// Both views point into the line that was parsed, so they end with that string or with any change
// to it; copy them before editing the line.
struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string_view name;
    std::string_view value;
};

// The first '=' splits a key line, so "Width = 10=20" gives the name "Width" and the value
// "10=20". Whatever is neither a header nor a key comes back as Other and is thereby preserved by
// writes.
ParsedLine parseLine(std::string_view line)
{
    const std::string_view text = trimBlanks(line);
    if (text.empty() || text.front() == ';')
        return {};
    if (text.front() == '[') {
        const std::size_t close = text.find(']');
        // Text after the ']' is ignored, and a header without one takes the rest of the line:
        // "[Main] x" and "[Main" both name the section "Main".
        const std::string_view name = text.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
        return {LineKind::Section, trimBlanks(name), {}};
    }
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return {};
    const std::string_view key = trimBlanks(text.substr(0, equals));
    // A line such as "=5" has no name to look up, so it counts as Other.
    if (key.empty())
        return {};
    return {LineKind::Key, key, trimBlanks(text.substr(equals + 1))};
}

LoadStatus load(const fs::path& path, Content& content)
{
    // Every read loads the whole file: one far larger than any settings file, or a pipe, device or folder
    // in its place, is not read (and so never replaced), rather than costing its size in memory on each
    // key or blocking the program.
    FileBytes read = readRegularFile(path, kMaxFileBytes);
    // ENOTDIR means that a part of the path is not a folder, so the file cannot be there either.
    // Any other problem is Failed, which stops writeString from replacing the file.
    if (!read.ok())
        return (read.problem == FileProblem::CannotOpen && (read.error == ENOENT || read.error == ENOTDIR))
                   ? LoadStatus::Missing
                   : LoadStatus::Failed;
    const std::string data = std::move(read.bytes);

    std::string_view rest = data;
    if (rest.starts_with(kByteOrderMark)) {
        content.byteOrderMark = true;
        rest.remove_prefix(kByteOrderMark.size());
    }
    // Each pass takes one line and its '\n' off the front. "a\nb" gives two lines, and "a\n" gives
    // one, with no empty line after it.
    while (!rest.empty()) {
        const std::size_t newline = rest.find('\n');
        std::string_view line = rest.substr(0, newline);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        content.lines.emplace_back(line);
        rest.remove_prefix(newline == std::string_view::npos ? rest.size() : newline + 1);
    }
    return LoadStatus::Loaded;
}

// The whole file goes through a temporary in the same folder, so the target is at every moment either the
// old or the new file.
bool save(const fs::path& path, const Content& content)
{
    // Each line gets a "\n", also a last line that had none. As load dropped the '\r', a file with
    // "\r\n" ends changes to "\n" throughout on its first save.
    std::string data;
    if (content.byteOrderMark)
        data += kByteOrderMark;
    for (const std::string& line : content.lines) {
        data += line;
        data += '\n';
    }
    return replaceFile(path, data);
}

// Writes are merged: the file is read, changed and replaced under the lock, so that two instances of the
// program writing at once never drop each other's keys. Readers need no lock, as a replace is atomic.
FileLock lockForWrite(const fs::path& path)
{
    // The wait can end without the lock, so callers must test held() before they change anything,
    // and keep the returned object until save is done.
    return FileLock::acquire(FileLock::lockPathFor(path), kLockWait);
}

// Lines [begin, end) that follow a section header, up to the next header.
struct SectionRange {
    std::size_t header = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Searches from line `from` on, which lets eraseSection find further sections of the same name.
// For the lines "[A]", "x=1", "", "[B]" the section A gives header 0, begin 1 and end 3. The
// indexes hold only until lines are inserted or erased.
std::optional<SectionRange> findSection(const std::vector<std::string>& lines, std::string_view section,
                                        std::size_t from = 0)
{
    for (std::size_t i = from; i < lines.size(); ++i) {
        const ParsedLine line = parseLine(lines[i]);
        if (line.kind != LineKind::Section || !equalsIgnoreCase(line.name, section))
            continue;
        std::size_t end = i + 1;
        // Any header ends the range, even one that repeats the same name.
        while (end < lines.size() && parseLine(lines[end]).kind != LineKind::Section)
            ++end;
        return SectionRange{i, i + 1, end};
    }
    return std::nullopt;
}

// The result is an index into all the lines, not one relative to the range.
std::optional<std::size_t> findKey(const std::vector<std::string>& lines, const SectionRange& range,
                                   std::string_view key)
{
    for (std::size_t i = range.begin; i < range.end; ++i) {
        const ParsedLine line = parseLine(lines[i]);
        if (line.kind == LineKind::Key && equalsIgnoreCase(line.name, key))
            return i;
    }
    return std::nullopt;
}

bool hasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// Expects a trimmed name. One with ']' would be cut there when read back: "a]b" would come back as
// "a".
bool usableSectionName(std::string_view section)
{
    return !section.empty() && !hasLineBreak(section) && section.find(']') == std::string_view::npos;
}

// Expects a trimmed name. These are the names parseLine would read back differently: "a=b" as the
// key "a", a leading '[' as a header, a leading ';' as a comment.
bool usableKeyName(std::string_view key)
{
    return !key.empty() && !hasLineBreak(key) && key.find('=') == std::string_view::npos && key.front() != '['
           && key.front() != ';';
}

// The section's lines, each key once (the first, as reads see it).
template <typename Visit>
void forEachKey(const fs::path& path, std::string_view section, Visit visit)
{
    Content content;
    if (load(path, content) != LoadStatus::Loaded)
        return;
    const auto range = findSection(content.lines, trimBlanks(section));
    if (!range)
        return;
    // Views into content.lines, which stays unchanged during the loop. With "A=1" and then "a=2",
    // only the first is visited, in agreement with findKey.
    std::vector<std::string_view> seen;
    for (std::size_t i = range->begin; i < range->end; ++i) {
        const ParsedLine line = parseLine(content.lines[i]);
        if (line.kind != LineKind::Key)
            continue;
        bool duplicate = false;
        for (std::string_view name : seen)
            duplicate = duplicate || equalsIgnoreCase(name, line.name);
        if (duplicate)
            continue;
        seen.push_back(line.name);
        visit(line);
    }
}

} // namespace

IniFile::IniFile(fs::path path)
    : m_path(std::move(path))
{
}

// Each step that finds nothing falls back to defaultValue. A key that is present with nothing
// after its '=' gives an empty string, not the default.
std::string IniFile::readString(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    section = trimBlanks(section);
    key = trimBlanks(key);
    Content content;
    if (section.empty() || key.empty() || load(m_path, content) != LoadStatus::Loaded)
        return std::string(defaultValue);
    const auto range = findSection(content.lines, section);
    if (!range)
        return std::string(defaultValue);
    const auto index = findKey(content.lines, *range, key);
    if (!index)
        return std::string(defaultValue);
    return std::string(parseLine(content.lines[*index]).value);
}

bool IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) const
{
    section = trimBlanks(section);
    key = trimBlanks(key);
    if (!usableSectionName(section) || !usableKeyName(key))
        return false;
    // Taken before load: a change made by another instance between an unlocked read and the
    // replace would be lost.
    const FileLock lock = lockForWrite(m_path);
    if (!lock.held())
        return false;
    Content content;
    if (load(m_path, content) == LoadStatus::Failed)
        return false; // never replace a file that exists but cannot be read

    // A line break left in the value would make the rest of it a line of its own, perhaps a key or
    // a header. Each character is replaced singly, so "a\r\nb" is stored with two blanks.
    std::string storedValue(value);
    for (char& c : storedValue) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }

    // A reference, so the edits below land in the content that save writes. For a missing file the
    // list is empty and the last branch creates the section.
    std::vector<std::string>& lines = content.lines;
    if (const auto range = findSection(lines, section)) {
        if (const auto index = findKey(lines, *range, key)) {
            // Keep the key's spelling as the file has it.
            std::string line = std::string(parseLine(lines[*index]).name) + "=" + storedValue;
            // Nothing would change, so the file is left alone. The whole text is compared: "Width
            // = 10" differs from "Width=10" and is rewritten.
            if (line == lines[*index])
                return true;
            lines[*index] = std::move(line);
        } else {
            // After the section's last key, so comments that lead into the next section stay there.
            std::size_t at = range->begin;
            for (std::size_t i = range->begin; i < range->end; ++i) {
                if (parseLine(lines[i]).kind == LineKind::Key)
                    at = i + 1;
            }
            // With "[A]", "x=1", "; about B", "[B]", the new key goes in at index 2, before the
            // comment. In a section without keys it goes right below the header.
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), std::string(key) + "=" + storedValue);
        }
    } else {
        // A blank line sets the new section off, unless the file is empty or already ends with
        // one.
        if (!lines.empty() && !trimBlanks(lines.back()).empty())
            lines.emplace_back();
        lines.push_back("[" + std::string(section) + "]");
        lines.push_back(std::string(key) + "=" + storedValue);
    }
    return save(m_path, content);
}

std::string IniFile::unreadableReason() const
{
    const FileBytes read = readRegularFile(m_path, kMaxFileBytes);
    // The same test for a missing file as in load: absence is no problem to report, since a write
    // can create the file.
    if (read.ok() || (read.problem == FileProblem::CannotOpen && (read.error == ENOENT || read.error == ENOTDIR)))
        return {};
    return fileProblemText(read);
}

std::vector<std::string> IniFile::readSection(std::string_view section) const
{
    std::vector<std::string> keys;
    // The names are copied because the lines they point into are gone once forEachKey returns.
    forEachKey(m_path, section, [&](const ParsedLine& line) { keys.emplace_back(line.name); });
    return keys;
}

std::vector<std::pair<std::string, std::string>> IniFile::readSectionValues(std::string_view section) const
{
    std::vector<std::pair<std::string, std::string>> values;
    forEachKey(m_path, section,
               [&](const ParsedLine& line) { values.emplace_back(std::string(line.name), std::string(line.value)); });
    return values;
}

std::vector<std::string> IniFile::readSections() const
{
    std::vector<std::string> names;
    Content content;
    if (load(m_path, content) != LoadStatus::Loaded)
        return names;
    for (const std::string& text : content.lines) {
        const ParsedLine line = parseLine(text);
        if (line.kind != LineKind::Section)
            continue;
        // A name repeated in another case is listed once, in its first spelling.
        bool duplicate = false;
        for (const std::string& name : names)
            duplicate = duplicate || equalsIgnoreCase(name, line.name);
        if (!duplicate)
            names.emplace_back(line.name);
    }
    return names;
}

bool IniFile::eraseKey(std::string_view section, std::string_view key) const
{
    section = trimBlanks(section);
    key = trimBlanks(key);
    const FileLock lock = lockForWrite(m_path);
    Content content;
    const LoadStatus status = load(m_path, content);
    // Without the lock nothing may be written, but if there is no file the key is gone anyway,
    // which counts as success. This is why load runs before the test.
    if (!lock.held())
        return status == LoadStatus::Missing;
    if (status != LoadStatus::Loaded)
        return status == LoadStatus::Missing;
    const auto range = findSection(content.lines, section);
    if (!range)
        return true;
    bool erased = false;
    // Goes backwards so that an erase shifts only lines already looked at; begin 1 and end 4 visit
    // 3, 2, 1. Every duplicate goes, since a later one left behind would become the value that
    // reads see.
    for (std::size_t i = range->end; i-- > range->begin;) {
        const ParsedLine line = parseLine(content.lines[i]);
        if (line.kind == LineKind::Key && equalsIgnoreCase(line.name, key)) {
            content.lines.erase(content.lines.begin() + static_cast<std::ptrdiff_t>(i));
            erased = true;
        }
    }
    // When no line matched, the file is not rewritten.
    return !erased || save(m_path, content);
}

bool IniFile::eraseSection(std::string_view section) const
{
    section = trimBlanks(section);
    const FileLock lock = lockForWrite(m_path);
    Content content;
    const LoadStatus status = load(m_path, content);
    if (!lock.held())
        return status == LoadStatus::Missing;
    if (status != LoadStatus::Loaded)
        return status == LoadStatus::Missing;
    bool erased = false;
    std::size_t from = 0;
    while (const auto range = findSection(content.lines, section, from)) {
        // The range runs up to the next header, so comments standing just above that header are
        // removed as well.
        content.lines.erase(content.lines.begin() + static_cast<std::ptrdiff_t>(range->header),
                            content.lines.begin() + static_cast<std::ptrdiff_t>(range->end));
        // After the erase, the line that followed the section stands at the old header index, so
        // the search goes on there and skips nothing.
        from = range->header;
        erased = true;
    }
    return !erased || save(m_path, content);
}

} // namespace k2d::platform
