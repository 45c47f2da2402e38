// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ModelJson.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace k2d::model {

namespace {

void appendFloat(std::string& out, float value)
{
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void appendInt(std::string& out, std::int64_t value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Length of the valid UTF-8 sequence at text[i], or 0 when the byte there does not start one.
std::size_t utf8SequenceLength(const std::string& text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    std::uint32_t code = 0;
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
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (overlong || surrogate || code > 0x10FFFF)
        return 0;
    return length;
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
        ++i;
    }
    out += '"';
}

// Writes "key": value pairs with commas and indentation.
class ObjectWriter {
public:
    ObjectWriter(std::string& out, int depth)
        : m_out(out)
        , m_depth(depth)
    {
        m_out += '{';
    }

    void key(const char* name)
    {
        m_out += m_first ? "\n" : ",\n";
        m_first = false;
        m_out.append(std::size_t(2 * (m_depth + 1)), ' ');
        m_out += '"';
        m_out += name;
        m_out += "\": ";
    }
    void field(const char* name, float value)
    {
        key(name);
        appendFloat(m_out, value);
    }
    void field(const char* name, std::int64_t value)
    {
        key(name);
        appendInt(m_out, value);
    }
    void field(const char* name, const std::string& value)
    {
        key(name);
        appendString(m_out, value);
    }

    void close()
    {
        if (!m_first) {
            m_out += '\n';
            m_out.append(std::size_t(2 * m_depth), ' ');
        }
        m_out += '}';
    }

private:
    std::string& m_out;
    int m_depth;
    bool m_first = true;
};

// A list of records, one per line group, each written by writeItem(out, item, depth).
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

void appendFracture(std::string& out, const FractureProperty& set, int depth)
{
    ObjectWriter writer(out, depth);
    writer.field("kn", set.kn);
    writer.field("ks", set.ks);
    writer.field("coh", set.coh);
    writer.field("phi", set.phi);
    writer.close();
}

void appendObject(std::string& out, const ModelInfo& object, int depth)
{
    ObjectWriter writer(out, depth);
    writer.field("X1", object.X1);
    writer.field("Y1", object.Y1);
    writer.field("X2", object.X2);
    writer.field("Y2", object.Y2);
    writer.field("Ang1", object.Ang1);
    writer.field("Ang2", object.Ang2);
    writer.field("Kind", std::int64_t(object.Kind));
    writer.field("Colour", std::int64_t(object.Colour));
    writer.field("Selected", std::int64_t(object.Selected));
    writer.field("nume", std::int64_t(object.nume));
    writer.field("bvs", object.bvs);
    writer.field("bvn", object.bvn);
    writer.field("mat", std::int64_t(object.mat));
    writer.field("kode", std::int64_t(object.kode));
    writer.close();
}

} // namespace

std::string modelToJson(const PropertyParams& model)
{
    std::string out;
    ObjectWriter writer(out, 0);
    writer.field("Title", model.Title);
    writer.field("XLabel", model.XLabel);
    writer.field("YLabel", model.YLabel);
    writer.field("Symmetry", std::int64_t(model.Symmetry));
    writer.field("SymX", model.SymX);
    writer.field("SymY", model.SymY);
    writer.field("Poisson", model.Poisson);
    writer.field("Young", model.Young);
    writer.field("Gic", model.Gic);
    writer.field("Giic", model.Giic);
    writer.field("rphi", model.rphi);
    writer.field("rcoh", model.rcoh);
    writer.field("sigt", model.sigt);
    writer.key("IWindow");
    out += '[';
    for (std::size_t i = 0; i < model.IWindow.size(); ++i) {
        if (i > 0)
            out += ", ";
        appendFloat(out, model.IWindow[i]);
    }
    out += ']';
    writer.key("Fractures");
    appendList(out, model.Fractures, 1, appendFracture);
    writer.field("xll", model.xll);
    writer.field("yll", model.yll);
    writer.field("xur", model.xur);
    writer.field("yur", model.yur);
    writer.field("numx", std::int64_t(model.numx));
    writer.field("numy", std::int64_t(model.numy));
    writer.field("sxx", model.sxx);
    writer.field("syy", model.syy);
    writer.field("sxy", model.sxy);
    writer.field("Cycles", std::int64_t(model.Cycles));
    writer.key("Objects");
    appendList(out, model.Objects, 1, appendObject);
    writer.close();
    return out;
}

} // namespace k2d::model
