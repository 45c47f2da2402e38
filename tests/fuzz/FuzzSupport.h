// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers of the fuzz targets: the input as a file for readers that take a path, and a check that ends
// the run with a report when a property fails (libFuzzer keeps the input as a crash).
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <unistd.h>

namespace k2d::fuzz {

// One file per process and target, rewritten for every input.
inline const std::string& inputFile(const char* target)
{
    static const std::string path = [target] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir && *dir ? dir : "/tmp") + "/k2d-fuzz-" + target + "-" + std::to_string(getpid());
    }();
    return path;
}

inline const std::string& writeInput(const char* target, const std::uint8_t* data, std::size_t size)
{
    const std::string& path = inputFile(target);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
    return path;
}

[[noreturn]] inline void fail(const char* what, const std::string& detail = {})
{
    std::fprintf(stderr, "property failed: %s\n%s\n", what, detail.c_str());
    std::fflush(stderr);
    std::abort();
}

// The input read line by line, for targets that type texts into dialogs; past the end every line is empty.
class Lines {
public:
    explicit Lines(std::string_view text) : m_text(text) {}
    std::string next()
    {
        const std::size_t end = m_text.find('\n');
        std::string line(m_text.substr(0, end));
        m_text = end == std::string_view::npos ? std::string_view() : m_text.substr(end + 1);
        return line;
    }
    bool flag() { const std::string line = next(); return !line.empty() && (line[0] & 1); }
    int small(int count) { const std::string line = next(); return line.empty() ? 0 : static_cast<unsigned char>(line[0]) % count; }

private:
    std::string_view m_text;
};

inline bool finite(std::initializer_list<double> values)
{
    for (const double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

} // namespace k2d::fuzz
