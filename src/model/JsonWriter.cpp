// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace k2d::model::json {

namespace {

// Length of the valid UTF-8 sequence at text[i], or 0 when the byte there does not start one.
std::size_t utf8SequenceLength(const std::string& text, std::size_t i)
{
    // Plain char may be signed, which would make bytes from 0x80 up negative and fail every range
    // test below.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    std::uint32_t code = 0;
    // C0 and C1 are left out because they could only start overlong two-byte forms, so the
    // overlong check below needs no case for length 2.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (overlong || surrogate || code > 0x10FFFF)
        return 0;
    return length;
}

// Instantiated per type so that a float keeps its own shortest digits: 0.1f gives 0.1, where
// widening to double first would give 0.10000000149011612.
template <typename Real>
void appendReal(std::string& out, Real value)
{
    // std::to_chars would write nan or inf here, which JSON does not accept.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

} // namespace

void appendFloat(std::string& out, float value) { appendReal(out, value); }
void appendDouble(std::string& out, double value) { appendReal(out, value); }

void appendInt(std::string& out, std::int64_t value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // std::to_chars adds no terminating zero, so the end of the digits comes from result.ptr.
    out.append(buffer, result.ptr);
}

void appendString(std::string& out, const std::string& text)
{
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t length = utf8SequenceLength(text, i);
            if (length > 0) {
                out.append(text, i, length);
                i += length;
                continue;
            }
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (c < 0x20 || c >= 0x7F) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(c));
                out += escape;
            } else {
                out += static_cast<char>(c);
            }
        }
        // Only one byte is consumed, so the bytes after a broken lead are each tested afresh as a
        // possible start.
        ++i;
    }
    out += '"';
}

ObjectWriter::ObjectWriter(std::string& out, int depth)
    : m_out(out)
    , m_depth(depth)
{
    m_out += '{';
}

// The comma goes before each pair except the first, so no pair has to know whether another
// follows. At depth 0 keys are indented by two spaces.
void ObjectWriter::key(const char* name)
{
    m_out += m_first ? "\n" : ",\n";
    m_first = false;
    m_out.append(std::size_t(2 * (m_depth + 1)), ' ');
    appendString(m_out, name);
    m_out += ": ";
}

void ObjectWriter::field(const char* name, float value)
{
    key(name);
    appendFloat(m_out, value);
}

void ObjectWriter::field(const char* name, double value)
{
    key(name);
    appendDouble(m_out, value);
}

void ObjectWriter::field(const char* name, std::int64_t value)
{
    key(name);
    appendInt(m_out, value);
}

void ObjectWriter::field(const char* name, const std::string& value)
{
    key(name);
    appendString(m_out, value);
}

void ObjectWriter::boolean(const char* name, bool value)
{
    key(name);
    m_out += value ? "true" : "false";
}

void ObjectWriter::null(const char* name)
{
    key(name);
    m_out += "null";
}

// The closing brace is written only here, so call it once, after the last pair. An object without
// pairs stays on one line as {}.
void ObjectWriter::close()
{
    if (!m_first) {
        m_out += '\n';
        m_out.append(std::size_t(2 * m_depth), ' ');
    }
    m_out += '}';
}

} // namespace k2d::model::json
