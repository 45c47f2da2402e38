// SPDX-License-Identifier: GPL-3.0-or-later
// JSON text for tools and scripts: escaped strings, numbers that read back exactly, objects and lists
// with two-space indentation. Values JSON cannot hold (NaN, infinities) are written as null.
#pragma once

#include <cstdint>
#include <string>

namespace k2d::model::json {

// Texts are escaped (quotes, backslashes, control characters); bytes that are not UTF-8 are taken as
// Latin-1 characters, so that any file name or title gives valid JSON.
void appendString(std::string& out, const std::string& text);
// The shortest digits that read back to the same value.
void appendFloat(std::string& out, float value);
void appendDouble(std::string& out, double value);
void appendInt(std::string& out, std::int64_t value);

// Writes "key": value pairs with commas and indentation; `depth` is the object's own nesting level.
class ObjectWriter {
public:
    ObjectWriter(std::string& out, int depth);

    // Starts a pair whose value the caller appends (a list, a nested object at depth + 1).
    void key(const char* name);
    void field(const char* name, float value);
    void field(const char* name, double value);
    void field(const char* name, std::int64_t value);
    void field(const char* name, const std::string& value);
    void boolean(const char* name, bool value);
    void null(const char* name);
    void close();

private:
    std::string& m_out;
    int m_depth;
    bool m_first = true;
};

// A list of items, one per line group, each written by writeItem(out, item, depth + 1).
template <typename List, typename WriteItem>
void appendList(std::string& out, const List& list, int depth, WriteItem writeItem)
{
    if (list.empty()) {
        out += "[]";
        return;
    }
    out += "[\n";
    for (std::size_t i = 0; i < list.size(); ++i) {
        out.append(std::size_t(2 * (depth + 1)), ' ');
        writeItem(out, list[i], depth + 1);
        out += i + 1 < list.size() ? ",\n" : "\n";
    }
    out.append(std::size_t(2 * depth), ' ');
    out += ']';
}

} // namespace k2d::model::json
