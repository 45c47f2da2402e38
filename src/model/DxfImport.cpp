// SPDX-License-Identifier: GPL-3.0-or-later
// The scan checks and rewrites the drawing first: every group is tokenised and every number the import
// uses is validated here, and only the entities we take reach the DXF library, rewritten in one plain form
// (a POLYLINE with its VERTEX entities becomes one LWPOLYLINE, the vertex count is the real one). The
// library's own parsing of counts and numbers is thus never handed a damaged value.
#include "model/DxfImport.h"

#include "model/ModelFile.h"

#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numbers>
#include <sstream>
#include <system_error>

namespace k2d::model {

namespace {

// Reads the text of a DXF drawing into a DxfDrawing of segments, arcs and ellipses in drawing
// units, then turns that into model objects in metres. In readDxfText a Scanner runs to its end
// first; its rewritten text goes through the DXF library to a Collector, which looks up types and
// layers in the scanner's list and fills the same drawing. Faults in the scan travel as ScanError
// and come back as an error string. importDxf works on the finished drawing and applies unit,
// scale, offset and layer kinds; the two proposal functions need just the drawing's extent, so
// they can be called before it.
constexpr double kPi = std::numbers::pi;

// Compares byte by byte. The casts to unsigned char are needed because std::tolower is undefined
// for negative values, which a plain char can hold for non-ASCII bytes.
bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string lowerCase(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Returns a view into the same buffer, so nothing is copied. The '\r' matters: lines are split at
// '\n', and a drawing with CR LF line ends leaves a '\r' on each of them. A '\n' is not stripped.
std::string_view trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Numbers in C-locale notation, whatever the program's locale.
std::string number(double value)
{
    // Nine significant digits: 1234567.8912 is written as 1234567.89. The longest such text, with
    // sign, point and exponent, is far shorter than the buffer, so the result code needs no check.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 9);
    return std::string(buffer, result.ptr);
}

// Accepts a number only if it fills the whole trimmed text, so "12abc" fails. std::from_chars
// takes no leading '+', hence its removal, but does take "inf" and "nan", which the isfinite test
// turns away. On failure value may already have been overwritten, so callers must look at the
// return value first.
bool parseReal(std::string_view text, double& value)
{
    text = trim(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && std::isfinite(value);
}

// Whole numbers only: "4" and "+4" pass, "4.0" fails because the ".0" is left over. A number too
// large for long fails through the error code.
bool parseInt(std::string_view text, long& value)
{
    text = trim(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

struct Pair {
    int code = 0;
    // A view into the scanned text, not trimmed; it stays valid as long as that text does, and its
    // readers trim it themselves.
    std::string_view value;
    int line = 0; // 1-based line of the value
};

// Not derived from std::exception, so it needs its own handler, which readDxfText has. The text is
// complete as thrown and goes to the user unchanged.
struct ScanError {
    std::string text;
};

// One entity or table record: the pairs from its "0" group to the next.
struct Record {
    // Half-open range into the scanner's pair list. begin is the "0" pair itself, so a record has
    // at least that one pair. Both pointers would dangle if the list grew after the record was
    // made.
    const Pair* begin = nullptr;
    const Pair* end = nullptr;
    std::string_view type() const { return begin->value; }

    // Gives the first pair with the code, starting after the "0" pair, or null. Codes that repeat,
    // such as the vertices of an LWPOLYLINE, therefore need a walk over the pairs instead.
    const Pair* find(int code) const
    {
        for (const Pair* p = begin + 1; p != end; ++p)
            if (p->code == code)
                return p;
        return nullptr;
    }
    std::string_view text(int code, std::string_view fallback) const
    {
        const Pair* p = find(code);
        return p ? trim(p->value) : fallback;
    }
};

std::string where(const Pair& pair) { return "line " + std::to_string(pair.line); }

// Throws instead of returning a default, with the line and group in the message. The quoted value
// is cut to 40 bytes so that a damaged line cannot swell it.
double realOf(const Pair& pair, std::string_view entity)
{
    double value = 0;
    if (!parseReal(pair.value, value))
        throw ScanError{where(pair) + ": '" + std::string(trim(pair.value).substr(0, 40)) +
                        "' is not a number (group " + std::to_string(pair.code) + " of " + std::string(entity) +
                        ")"};
    return value;
}

// A missing group gives the fallback, but a group that is present and unreadable throws: absent
// values have defaults, damaged ones do not.
double real(const Record& record, int code, double fallback)
{
    const Pair* p = record.find(code);
    return p ? realOf(*p, record.type()) : fallback;
}

// Same rule as real(): the fallback stands for a missing group only, and a malformed one ends the
// scan.
long integer(const Record& record, int code, long fallback)
{
    const Pair* p = record.find(code);
    if (!p)
        return fallback;
    long value = 0;
    if (!parseInt(p->value, value))
        throw ScanError{where(*p) + ": '" + std::string(trim(p->value).substr(0, 40)) +
                        "' is not a whole number (group " + std::to_string(p->code) + " of " +
                        std::string(record.type()) + ")"};
    return value;
}

struct UnitInfo {
    // Metres in one drawing unit; coordinates are multiplied by it.
    double metres;
    const char* name;
};

// Maps the drawing's $INSUNITS code to a length. A code without a case here, 0 included, counts as
// one metre per unit under the name "unitless".
UnitInfo unitOf(long insunits)
{
    switch (insunits) {
    case 1: return {0.0254, "inches"};
    case 2: return {0.3048, "feet"};
    case 3: return {1609.344, "miles"};
    case 4: return {0.001, "mm"};
    case 5: return {0.01, "cm"};
    case 6: return {1, "m"};
    case 7: return {1000, "km"};
    case 10: return {0.9144, "yards"};
    case 13: return {1e-6, "micrometres"};
    case 14: return {0.1, "dm"};
    case 15: return {10, "dam"};
    case 16: return {100, "hm"};
    default: return {1, "unitless"};
    }
}

// Compared with the size of the string, so the limit is in bytes.
constexpr std::size_t kMaxNameLength = 255;

// The scan: tokenises, validates, collects layers, units and skipped entities, and writes the plain
// drawing the library reads. `kinds` holds, for each entity written, its source type and layer.
class Scanner {
public:
    // Keeps a view of the text and a reference to the drawing; both must outlive the scanner.
    Scanner(std::string_view text, DxfDrawing& drawing) : m_text(text), m_drawing(drawing) {}

    // The position of an entry in the list is its identity: head() writes that number into the
    // entity's layer group and Collector::next() reads it back.
    struct Written {
        std::string entity;
        int layer;
    };

    // Walks the drawing section by section and throws ScanError at the first fault. To be called
    // once per scanner, since tokenise() appends to the pair list without clearing it.
    void run()
    {
        // All pairs must be in place before a Record is made, as records point into the list.
        tokenise();
        // The library gets a single ENTITIES section. Units and layer names are taken by the scan
        // itself, so no header or tables are passed on.
        m_out = "0\nSECTION\n2\nENTITIES\n";
        bool sawEntities = false;
        bool sawEof = false;
        std::size_t i = 0;
        while (i < m_pairs.size()) {
            const Pair& pair = m_pairs[i];
            // Sections after the EOF marker are not looked at.
            if (pair.code == 0 && trim(pair.value) == "EOF") {
                sawEof = true;
                break;
            }
            if (pair.code != 0 || trim(pair.value) != "SECTION")
                throw ScanError{where(pair) + ": '" + std::string(trim(pair.value).substr(0, 40)) +
                                "' where a SECTION or the EOF is due: this is not a DXF drawing"};
            if (i + 1 >= m_pairs.size() || m_pairs[i + 1].code != 2)
                throw ScanError{where(pair) + ": a SECTION without its name"};
            const std::string_view name = trim(m_pairs[i + 1].value);
            // i is the "0 SECTION" pair and i + 1 its name, so the content starts at i + 2.
            std::size_t end = i + 2;
            // The code is tested along with the value, so a text that happens to read "ENDSEC"
            // under another group code does not close the section.
            while (end < m_pairs.size() && !(m_pairs[end].code == 0 && trim(m_pairs[end].value) == "ENDSEC"))
                ++end;
            if (end >= m_pairs.size())
                throw ScanError{"the " + std::string(name.substr(0, 40)) +
                                " section has no ENDSEC: the file is cut short"};
            // Sections with other names are stepped over; their group codes were checked while
            // tokenising, but their values are not parsed.
            if (name == "HEADER")
                header(i + 2, end);
            else if (name == "TABLES")
                tables(i + 2, end);
            else if (name == "ENTITIES") {
                sawEntities = true;
                entities(i + 2, end);
            }
            // Steps over the ENDSEC pair to where the next SECTION or the EOF is due.
            i = end + 1;
        }
        if (!sawEof)
            throw ScanError{"the file ends without EOF: it is cut short"};
        if (!sawEntities)
            throw ScanError{"the drawing has no ENTITIES section"};
        m_out += "0\nENDSEC\n0\nEOF\n";
    }

    const std::string& plainText() const { return m_out; }
    const std::vector<Written>& written() const { return m_written; }
    const std::vector<std::string>& layerTable() const { return m_layerTable; }

private:
    // Reads lines two at a time, a group code and then its value: "0", "LINE" becomes the pair {0,
    // "LINE"} with line number 2. A last line without a line break counts too, because the end of
    // the text then serves as its end.
    void tokenise()
    {
        std::size_t pos = 0;
        int lineNumber = 0;
        std::string_view codeLine;
        int codeLineNumber = 0;
        bool haveCode = false;
        while (pos < m_text.size()) {
            std::size_t next = m_text.find('\n', pos);
            if (next == std::string_view::npos)
                next = m_text.size();
            std::string_view line = m_text.substr(pos, next - pos);
            pos = next + 1;
            ++lineNumber;
            if (!haveCode) {
                // Remembered with its own line number, because the code is parsed only once its
                // value line has been read, and a fault must be reported at the code.
                codeLine = trim(line);
                codeLineNumber = lineNumber;
                haveCode = true;
                continue;
            }
            haveCode = false;
            long code = 0;
            if (!parseInt(codeLine, code) || code < 0 || code > 1071)
                throw ScanError{"line " + std::to_string(codeLineNumber) + ": '" +
                                std::string(codeLine.substr(0, 40)) + "' is not a group code"};
            // Dropped here, so a comment cannot come between an x pair and the y pair that the
            // LWPOLYLINE loop expects right after it.
            if (code == 999)
                continue; // a comment
            m_pairs.push_back(Pair{int(code), line, lineNumber});
        }
        // A code without a value line means a truncated drawing; a single blank line left over at
        // the end does not.
        if (haveCode && !codeLine.empty())
            throw ScanError{"line " + std::to_string(codeLineNumber) + ": group code " +
                            std::string(codeLine.substr(0, 40)) + " has no value: the file is cut short"};
    }

    // Groups the pairs in [begin, end) into records: 0 LINE, 8 A, 10 1, 0 ARC gives one record of
    // three pairs and one of one. Callers pass the index of ENDSEC as end, so it does not become a
    // record.
    std::vector<Record> records(std::size_t begin, std::size_t end) const
    {
        std::vector<Record> out;
        for (std::size_t i = begin; i < end; ++i) {
            if (m_pairs[i].code == 0)
                out.push_back(Record{&m_pairs[i], &m_pairs[i] + 1});
            else if (!out.empty())
                out.back().end = &m_pairs[i] + 1;
            // groups before the first "0" of a section belong to no record and are left alone
        }
        return out;
    }

    void header(std::size_t begin, std::size_t end)
    {
        // A header variable is a pair of code 9 with its name, followed by a pair with its value,
        // hence the look at i + 1. If the variable appears twice, the later one wins.
        for (std::size_t i = begin; i + 1 < end; ++i) {
            if (m_pairs[i].code == 9 && trim(m_pairs[i].value) == "$INSUNITS" && m_pairs[i + 1].code == 70) {
                long units = 0;
                if (!parseInt(m_pairs[i + 1].value, units))
                    throw ScanError{where(m_pairs[i + 1]) + ": '" +
                                    std::string(trim(m_pairs[i + 1].value).substr(0, 40)) +
                                    "' is not a whole number ($INSUNITS)"};
                // Brings any long into int range without changing a code that unitOf() knows: both
                // limits, -1 and 1000, have no case there and count as unitless.
                m_drawing.insunits = int(std::clamp(units, -1L, 1000L));
            }
        }
    }

    // Returns the index of the layer and adds it if it is new, matching names exactly, case
    // included. Layers are only appended, so indices handed out earlier stay valid. The pair
    // serves the error message alone and may be null, as it is for an entity without a layer
    // group; the empty name then becomes "0".
    int layer(std::string_view name, const Pair* at)
    {
        if (name.empty())
            name = "0";
        if (name.size() > kMaxNameLength)
            throw ScanError{(at ? where(*at) + ": " : std::string()) + "a layer name of more than " +
                            std::to_string(kMaxNameLength) + " characters"};
        const std::string key(name);
        const int index = m_drawing.layerIndex(key);
        if (index >= 0)
            return index;
        m_drawing.layers.push_back(key);
        return int(m_drawing.layers.size()) - 1;
    }

    void tables(std::size_t begin, std::size_t end)
    {
        for (const Record& record : records(begin, end)) {
            if (trim(record.type()) != "LAYER")
                continue;
            // Group 2 holds the name. Registering it here lists layers that carry no entity and
            // gives them indices in table order if TABLES precedes ENTITIES.
            const Pair* name = record.find(2);
            if (!name || trim(name->value).empty())
                continue;
            const int index = layer(trim(name->value), name);
            m_layerTable.push_back(m_drawing.layers[std::size_t(index)]);
        }
    }

    // Adds to a tally kept per entity type, layer and reason. The index must come from layer(), as
    // it is used without a check.
    void skip(std::string_view entity, int layerIndex, const char* reason)
    {
        ++m_drawing.skipped[DxfSkipKey{std::string(entity), m_drawing.layers[std::size_t(layerIndex)], reason}];
    }

    // Keeps a running total over the whole drawing and throws once it passes the limit. Called
    // before emit(), so an oversized drawing stops the scan early. A polyline is counted by its
    // vertices, which is at least the number of segments it can give.
    void countShapes(std::size_t count)
    {
        m_shapes += count;
        if (m_shapes > kMaxDxfObjects)
            throw ScanError{"the drawing holds more than " + std::to_string(kMaxDxfObjects) +
                            " lines and curves; a model takes at most that many objects"};
    }

    // 1: +z, -1: -z (mirrored), 0: out of the x-y plane.
    static int extrusion(const Record& record)
    {
        // Missing groups give (0, 0, 1), the default direction. The comparison is relative to the
        // vector's length, so an unnormalised (0, 0, -5) still gives -1, while (0.1, 0, 1) gives
        // 0.
        const double ex = real(record, 210, 0);
        const double ey = real(record, 220, 0);
        const double ez = real(record, 230, 1);
        const double length = std::sqrt(ex * ex + ey * ey + ez * ez);
        if (!(length > 0))
            return 1; // a zero vector counts as the default
        if (std::fabs(ex) > 1e-9 * length || std::fabs(ey) > 1e-9 * length)
            return 0;
        // With x and y negligible and the length above zero, z cannot be zero here, so its sign
        // decides.
        return ez > 0 ? 1 : -1;
    }

    // Adds the list entry and the text together. The groups must have been built beforehand:
    // head() numbers the entity by the current size of the list, which is the index of the entry
    // pushed here.
    void emit(std::string_view entity, int layerIndex, const std::string& groups)
    {
        m_written.push_back(Written{std::string(entity), layerIndex});
        m_out += groups;
    }

    // The overload picks the notation, so whole-number groups must be passed as long, as count and
    // the flags are. A plain int would fit both overloads equally and not compile.
    static std::string group(int code, double value) { return std::to_string(code) + "\n" + number(value) + "\n"; }
    static std::string group(int code, long value)
    {
        return std::to_string(code) + "\n" + std::to_string(value) + "\n";
    }
    // Each entity the library reads names the list entry it came from as its layer, so that one the
    // library might pass over cannot shift the others' types and layers.
    std::string head(std::string_view type, int /*layerIndex*/) const
    {
        // With seven entries already in the list, a line starts as 0, LINE, 8, E7, and
        // m_written[7] is the entry emit() is about to add.
        return "0\n" + std::string(type) + "\n8\nE" + std::to_string(m_written.size()) + "\n";
    }

    // Goes through the records once. Each entity is either emitted or tallied as skipped with a
    // reason; number faults throw.
    void entities(std::size_t begin, std::size_t end)
    {
        const std::vector<Record> all = records(begin, end);
        for (std::size_t i = 0; i < all.size(); ++i) {
            const Record& record = all[i];
            const std::string_view type = trim(record.type());
            const Pair* layerPair = record.find(8);
            // Registers the layer before the type is looked at, so a layer whose entities are all
            // skipped is still in the drawing's list.
            const int layerIndex = layer(layerPair ? trim(layerPair->value) : std::string_view(), layerPair);
            // A reference into a vector that layer() may grow. It holds for this pass of the loop,
            // since nothing further down adds a layer.
            const std::string& layerName = m_drawing.layers[std::size_t(layerIndex)];
            if (type == "SEQEND" || type == "VERTEX" || type == "ATTRIB")
                continue; // only after their owner, which handles them; stray ones mean nothing
            // Counted before any decision to skip, so the total per layer includes skipped
            // entities.
            ++m_drawing.entitiesPerLayer[layerName];
            // Entities that own a sequence (POLYLINE, an INSERT with attributes) are followed by it.
            std::size_t sequenceEnd = i;
            // Group 66 with value 1 announces that more entities follow, up to a SEQEND. If there
            // is none, the sequence runs to the end of the section.
            if (type == "POLYLINE" || integer(record, 66, 0) == 1) {
                sequenceEnd = i + 1;
                while (sequenceEnd < all.size() && trim(all[sequenceEnd].type()) != "SEQEND")
                    ++sequenceEnd;
            }
            // Index of the SEQEND, or i itself for an entity without a sequence. Setting i to it
            // lets the loop's ++i land on the first record after the sequence.
            const std::size_t owned = sequenceEnd;
            if (integer(record, 67, 0) == 1) {
                skip(type, layerIndex, "in paper space");
                i = owned;
                continue;
            }
            // The ends of a LINE are world coordinates, so the extrusion plays no part. Only x and
            // y are read, which projects the line onto the x-y plane.
            if (type == "LINE") {
                countShapes(1);
                emit(type, layerIndex,
                     head(type, layerIndex) + group(10, real(record, 10, 0)) + group(20, real(record, 20, 0)) +
                         group(11, real(record, 11, 0)) + group(21, real(record, 21, 0)));
            } else if (type == "ARC" || type == "CIRCLE") {
                // Circles and arcs are given in the entity's own plane. With the extrusion along
                // -z that plane's x axis points the other way, so x is negated and y stays.
                const int side = extrusion(record);
                if (side == 0) {
                    skip(type, layerIndex, "not in the x-y plane");
                    continue;
                }
                countShapes(1);
                const double cx = real(record, 10, 0) * side;
                const double cy = real(record, 20, 0);
                const double r = real(record, 40, 0);
                std::string groups = head(type, layerIndex) + group(10, cx) + group(20, cy) + group(40, r);
                if (type == "ARC") {
                    double a1 = real(record, 50, 0);
                    double a2 = real(record, 51, 0);
                    // Mirroring in x sends an angle a to 180 - a and reverses the direction, so
                    // the ends must also change places to keep the arc counter-clockwise. An arc
                    // from 0 to 90 becomes one from 90 to 180.
                    if (side < 0) {
                        const double m1 = 180 - a2;
                        a2 = 180 - a1;
                        a1 = m1;
                    }
                    groups += group(50, a1) + group(51, a2);
                }
                emit(type, layerIndex, groups);
            } else if (type == "ELLIPSE") {
                // Unlike an arc, an ellipse has its centre and major axis in world coordinates, so
                // x is not multiplied by the side. A missing ratio counts as 1 and missing
                // parameters as a full turn.
                const int side = extrusion(record);
                if (side == 0) {
                    skip(type, layerIndex, "not in the x-y plane");
                    continue;
                }
                countShapes(1);
                // A negative ratio tells the import that the minor axis points the other way (-z).
                emit(type, layerIndex,
                     head(type, layerIndex) + group(10, real(record, 10, 0)) + group(20, real(record, 20, 0)) +
                         group(11, real(record, 11, 0)) + group(21, real(record, 21, 0)) +
                         group(40, real(record, 40, 1) * side) + group(41, real(record, 41, 0)) +
                         group(42, real(record, 42, 2 * kPi)));
            } else if (type == "LWPOLYLINE") {
                const int side = extrusion(record);
                if (side == 0) {
                    skip(type, layerIndex, "not in the x-y plane");
                    continue;
                }
                // Built apart from the head because the count has to be written before the
                // vertices and is known only after the walk.
                std::string vertices;
                long count = 0;
                // True while an x has been written and its y has not. A y of 0 is then supplied
                // before anything else follows, so the output always pairs 10 with 20.
                bool inVertex = false;
                for (const Pair* p = record.begin + 1; p != record.end; ++p) {
                    if (p->code == 10) {
                        if (inVertex)
                            vertices += "20\n0\n"; // a vertex without its y
                        vertices += group(10, realOf(*p, type) * side);
                        ++count;
                        inVertex = true;
                        // Only a y directly after the x is taken. The end test comes first, as p
                        // may be the record's last pair.
                        const Pair* y = p + 1;
                        if (y != record.end && y->code == 20) {
                            vertices += group(20, realOf(*y, type));
                            inVertex = false;
                            // The y pair is used up, so the loop must not visit it again.
                            ++p;
                        }
                    } else if (p->code == 42 && count > 0) {
                        if (inVertex) {
                            vertices += "20\n0\n";
                            inVertex = false;
                        }
                        // Mirroring turns a counter-clockwise bend into a clockwise one, so the
                        // sign of the bulge changes with the side.
                        vertices += group(42, realOf(*p, type) * side);
                    }
                }
                if (inVertex)
                    vertices += "20\n0\n";
                if (count < 2) {
                    skip(type, layerIndex, "fewer than two vertices");
                    continue;
                }
                countShapes(std::size_t(count));
                // Only bit 1 of the flags, the closed bit, is passed on; it is what addPolyline()
                // tests.
                emit(type, layerIndex,
                     head(type, layerIndex) + group(90, count) + group(70, integer(record, 70, 0) & 1) + vertices);
            } else if (type == "POLYLINE") {
                polyline(type, layerIndex, record, all, i + 1, owned);
                // Set whether the polyline was emitted or skipped, so its VERTEX records are
                // passed over either way.
                i = owned;
            } else {
                const char* reason = "not a line or curve the model holds";
                if (type == "SPLINE")
                    reason = "splines are not imported: convert them to polylines first";
                else if (type == "INSERT")
                    reason = "a block reference: explode blocks first";
                else if (type == "POINT" || type == "TEXT" || type == "MTEXT" || type == "DIMENSION" ||
                         type == "HATCH" || type == "SOLID")
                    reason = "not a line or curve";
                // The type is copied from the drawing as it stands, so its length is limited
                // before it becomes a key in the tally.
                skip(type.substr(0, 40), layerIndex, reason);
                i = owned;
            }
        }
    }

    // Gathers the VERTEX records in [first, end) into one LWPOLYLINE with the same mirroring rules
    // as above. The list entry keeps the source type POLYLINE, so messages name what the drawing
    // holds.
    void polyline(std::string_view type, int layerIndex, const Record& record, const std::vector<Record>& all,
                  std::size_t first, std::size_t end)
    {
        const long flags = integer(record, 70, 0);
        // Bit 16 marks a polygon mesh and bit 64 a polyface mesh; their vertices are not a path to
        // be joined in order.
        if (flags & (16 | 64)) {
            skip(type, layerIndex, "a mesh or polyface, not a line");
            return;
        }
        // A 3-D polyline has world coordinates; a 2-D one lies in its own plane.
        const int side = (flags & 8) ? 1 : extrusion(record);
        if (side == 0) {
            skip(type, layerIndex, "not in the x-y plane");
            return;
        }
        std::string vertices;
        long count = 0;
        for (std::size_t v = first; v < end && v < all.size(); ++v) {
            const Record& vertex = all[v];
            if (trim(vertex.type()) != "VERTEX")
                continue;
            if (integer(vertex, 70, 0) & 16)
                continue; // a spline frame point, not on the curve
            // A missing x or y counts as 0. The z of a vertex is not read, so a 3-D polyline is
            // projected onto the x-y plane.
            vertices += group(10, real(vertex, 10, 0) * side) + group(20, real(vertex, 20, 0));
            const double bulge = real(vertex, 42, 0);
            if (bulge != 0)
                vertices += group(42, bulge * side);
            ++count;
        }
        if (count < 2) {
            skip(type, layerIndex, "fewer than two vertices");
            return;
        }
        countShapes(std::size_t(count));
        emit(type, layerIndex,
             head("LWPOLYLINE", layerIndex) + group(90, count) + group(70, flags & 1) + vertices);
    }

    // Not owned. The pair values are views into it.
    std::string_view m_text;
    DxfDrawing& m_drawing;
    // Filled by tokenise() and left unchanged afterwards, which keeps the pointers inside records
    // valid.
    std::vector<Pair> m_pairs;
    std::string m_out;
    std::vector<Written> m_written;
    std::vector<std::string> m_layerTable;
    std::size_t m_shapes = 0;
};

// Receives the plain drawing from the library; entity types and layers come from the scan's list.
class Collector : public DL_CreationAdapter {
public:
    // Holds references only, so the drawing and the scanner that owns the list must both outlive
    // the collector.
    Collector(DxfDrawing& drawing, const std::vector<Scanner::Written>& written)
        : m_drawing(drawing), m_written(written)
    {
    }

    // Vertices arrive one at a time after their polyline, so a polyline is known to be complete
    // when the next entity starts. That is why the entity callbacks begin with finishPolyline(),
    // which also keeps the shapes in drawing order.
    void addLine(const DL_LineData& data) override
    {
        finishPolyline();
        const auto [entity, layer] = next();
        add(DxfShape{DxfShape::Segment, entity, layer, data.x1, data.y1, data.x2, data.y2, 0, 0, 0});
    }
    void addArc(const DL_ArcData& data) override
    {
        finishPolyline();
        const auto [entity, layer] = next();
        // Normalises the arc to a start in [0, 360) and an end above the start by at most 360. An
        // arc from 350 to 10 has fmod(-340) = -340, gains 360 and becomes 350 to 370. Equal angles
        // give a full circle. fmod keeps the sign of its operand, so one added turn is enough.
        double a1 = std::fmod(data.angle1, 360.0);
        if (a1 < 0)
            a1 += 360;
        double sweep = std::fmod(data.angle2 - data.angle1, 360.0);
        if (sweep <= 0)
            sweep += 360;
        addArcShape(entity, layer, data.cx, data.cy, data.radius, a1, a1 + sweep);
    }
    void addCircle(const DL_CircleData& data) override
    {
        finishPolyline();
        const auto [entity, layer] = next();
        addArcShape(entity, layer, data.cx, data.cy, data.radius, 0, 360);
    }
    void addEllipse(const DL_EllipseData& data) override
    {
        finishPolyline();
        const auto [entity, layer] = next();
        double t1 = std::fmod(data.angle1, 2 * kPi);
        if (t1 < 0)
            t1 += 2 * kPi;
        // Parameters written with a few digits may give a full turn as a hair above or below 2 pi.
        const double span = data.angle2 - data.angle1;
        // Needed because the scan writes nine digits: 2 pi goes out as 6.28318531, about 3e-9
        // above the true value, and fmod alone would turn a full ellipse into a sliver of that
        // size.
        double sweep = std::fmod(span, 2 * kPi);
        // The first test catches spans within 1e-6 of a full turn either way, the second equal
        // parameters and whole multiples of a turn.
        if (std::fabs(std::fabs(span) - 2 * kPi) < 1e-6 || std::fabs(sweep) < 1e-9)
            sweep = 2 * kPi;
        else if (sweep < 0)
            sweep += 2 * kPi;
        // A ratio of zero or a major axis of no length leaves no ellipse to draw; it joins the
        // tally of skipped entities instead of failing the read.
        if (data.ratio == 0 || (data.mx == 0 && data.my == 0)) {
            m_drawing.skipped[DxfSkipKey{entity, m_drawing.layers[std::size_t(layer)], "a degenerate ellipse"}]++;
            return;
        }
        // For an ellipse x2 and y2 hold the major axis as a vector from the centre, and r holds
        // the signed ratio. add() would take that vector for a point, so the extent is widened
        // separately below.
        DxfShape shape{DxfShape::Ellipse, entity, layer, data.cx, data.cy, data.mx, data.my, data.ratio, t1,
                       t1 + sweep};
        const double major = std::hypot(data.mx, data.my);
        extend(data.cx - major, data.cy - major);
        extend(data.cx + major, data.cy + major);
        m_drawing.shapes.push_back(shape);
    }
    // Opens a run that addVertex() fills. The segments are made later, because the bulge of one
    // vertex needs the position of the next.
    void addPolyline(const DL_PolylineData& data) override
    {
        finishPolyline();
        const auto [entity, layer] = next();
        m_polyline = Polyline{true, (data.flags & 1) != 0, entity, layer, {}};
    }
    void addVertex(const DL_VertexData& data) override
    {
        if (m_polyline.active)
            m_polyline.vertices.push_back({data.x, data.y, data.bulge});
    }
    // Must be called after the library returns; otherwise a polyline at the end of the drawing
    // would be lost, as no further entity comes to close it.
    void finish() { finishPolyline(); }

private:
    struct Vertex {
        double x, y, bulge;
    };
    struct Polyline {
        bool active = false;
        bool closed = false;
        std::string entity;
        int layer = 0;
        std::vector<Vertex> vertices;
    };

    // Looks up the scan's entry for the current entity by the tag in its layer attribute: "E7"
    // gives m_written[7]. It advances nothing.
    std::pair<std::string, int> next()
    {
        const std::string tag = getAttributes().getLayer();
        // Starts out of range on purpose: from_chars leaves it alone if no digits follow the 'E',
        // and the check below then gives "?" on layer 0.
        std::size_t index = m_written.size();
        if (tag.size() > 1 && tag[0] == 'E')
            std::from_chars(tag.data() + 1, tag.data() + tag.size(), index);
        if (index >= m_written.size())
            return {"?", 0};
        const Scanner::Written& w = m_written[index];
        return {w.entity, w.layer};
    }

    void extend(double x, double y)
    {
        // The first point sets all four limits. Until then they mean nothing, which is why readers
        // of the extent test hasExtent.
        if (!m_drawing.hasExtent) {
            m_drawing.minX = m_drawing.maxX = x;
            m_drawing.minY = m_drawing.maxY = y;
            m_drawing.hasExtent = true;
            return;
        }
        m_drawing.minX = std::min(m_drawing.minX, x);
        m_drawing.maxX = std::max(m_drawing.maxX, x);
        m_drawing.minY = std::min(m_drawing.minY, y);
        m_drawing.maxY = std::max(m_drawing.maxY, y);
    }

    // For segments, whose two points are both on the drawing. Arcs and ellipses use these fields
    // otherwise and widen the extent themselves.
    void add(const DxfShape& shape)
    {
        extend(shape.x1, shape.y1);
        extend(shape.x2, shape.y2);
        m_drawing.shapes.push_back(shape);
    }

    void addArcShape(const std::string& entity, int layer, double cx, double cy, double r, double a1, double a2)
    {
        // Written as a negation so that a NaN radius is refused too.
        if (!(r > 0)) {
            m_drawing.skipped[DxfSkipKey{entity, m_drawing.layers[std::size_t(layer)], "radius not above zero"}]++;
            return;
        }
        // Takes the box of the whole circle even for a short arc, so the extent can be larger than
        // what is drawn.
        extend(cx - r, cy - r);
        extend(cx + r, cy + r);
        m_drawing.shapes.push_back(DxfShape{DxfShape::Arc, entity, layer, cx, cy, 0, 0, r, a1, a2});
    }

    // A bulge b on a vertex bends the segment to the next one into an arc of included angle 4 atan(b),
    // counter-clockwise for b > 0.
    void segment(const Polyline& p, const Vertex& from, const Vertex& to)
    {
        // Example: from (0, 0) to (2, 0) with a bulge of 1, the chord is 2, h is 0, the centre (1,
        // 0), the radius 1 and the sweep 180. The arc starts at angle 180 and runs to 360, below
        // the chord.
        const double dx = to.x - from.x;
        const double dy = to.y - from.y;
        const double chord = std::hypot(dx, dy);
        const double b = from.bulge;
        // Both cases would divide by zero or nearly so further down. Two coinciding vertices give
        // a segment of no length, which importDxf tallies as skipped.
        if (std::fabs(b) < 1e-9 || chord == 0) {
            add(DxfShape{DxfShape::Segment, p.entity, p.layer, from.x, from.y, to.x, to.y, 0, 0, 0});
            return;
        }
        const double h = chord * (1 - b * b) / (4 * b); // centre's distance from the chord's middle, left +
        const double cx = (from.x + to.x) / 2 - dy / chord * h;
        const double cy = (from.y + to.y) / 2 + dx / chord * h;
        const double r = chord * (1 + b * b) / (4 * std::fabs(b));
        const double sweep = 4 * std::atan(std::fabs(b)) * 180 / kPi;
        // Stored arcs run counter-clockwise, so a clockwise one (b < 0) is described from its far
        // end.
        const Vertex& start = b > 0 ? from : to;
        double a1 = std::atan2(start.y - cy, start.x - cx) * 180 / kPi;
        if (a1 < 0)
            a1 += 360;
        addArcShape(p.entity, p.layer, cx, cy, r, a1, a1 + sweep);
    }

    void finishPolyline()
    {
        if (!m_polyline.active)
            return;
        // Taken out and reset first, so the member is inactive again while the segments are made
        // and a second call does nothing.
        const Polyline p = std::move(m_polyline);
        m_polyline = Polyline{};
        // Written as i + 1 < size because size - 1 would wrap round for an empty list.
        for (std::size_t i = 0; i + 1 < p.vertices.size(); ++i)
            segment(p, p.vertices[i], p.vertices[i + 1]);
        if (p.closed && p.vertices.size() > 2)
            segment(p, p.vertices.back(), p.vertices.front());
    }

    DxfDrawing& m_drawing;
    const std::vector<Scanner::Written>& m_written;
    Polyline m_polyline;
};

// Rounds to 1, 2, 5 or 10 times a power of ten: 0.37 has decade 0.1 and mantissa 3.7 and gives
// 0.5; 8 gives 10. Zero, negative, infinite or NaN input gives 1.
double roundLength(double value)
{
    if (!(value > 0) || !std::isfinite(value))
        return 1;
    const double decade = std::pow(10.0, std::floor(std::log10(value)));
    const double mantissa = value / decade;
    const double step = mantissa < 1.5 ? 1 : mantissa < 3.5 ? 2 : mantissa < 7.5 ? 5 : 10;
    return step * decade;
}

// Six digits for messages and the summary; the text handed to the library uses number() with nine.
std::string formatNumber(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}

// Offsets are round figures of up to the full coordinate: shown whole.
std::string formatOffset(double value)
{
    // With six digits 5400000 would appear as 5.4e+06; twelve show it in full.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 12);
    return std::string(buffer, result.ptr);
}

std::string plural(int count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

} // namespace

// Exact match, the first one wins, and -1 means not found. The scan relies on this to keep the
// names unique.
int DxfDrawing::layerIndex(const std::string& name) const
{
    for (std::size_t i = 0; i < layers.size(); ++i)
        if (layers[i] == name)
            return int(i);
    return -1;
}

const char* dxfLayerKindName(DxfLayerKind kind)
{
    switch (kind) {
    case DxfLayerKind::Edge: return "edge";
    case DxfLayerKind::Hole: return "hole";
    case DxfLayerKind::Fracture: return "fracture";
    case DxfLayerKind::Ignore: return "ignore";
    }
    // Reached only with a value outside the enumeration.
    return "edge";
}

// Reads back the names dxfLayerKindName() gives, in any case, so "HOLE" is Hole. An unknown word
// gives nullopt, which leaves the decision to the caller.
std::optional<DxfLayerKind> dxfLayerKindFromName(std::string_view name)
{
    for (DxfLayerKind kind : {DxfLayerKind::Edge, DxfLayerKind::Hole, DxfLayerKind::Fracture, DxfLayerKind::Ignore})
        if (equalsNoCase(name, dxfLayerKindName(kind)))
            return kind;
    return std::nullopt;
}

DxfLayerKind defaultDxfLayerKind(std::string_view layerName)
{
    const std::string name = lowerCase(layerName);
    // Finds a word anywhere in the lower-cased name, even inside a longer one. The order of the
    // tests below decides when several match: "JOINT_GRID" is a fracture, because the fracture
    // words are tried before "grid".
    const auto has = [&name](std::initializer_list<const char*> words) {
        return std::any_of(words.begin(), words.end(),
                           [&name](const char* word) { return name.find(word) != std::string::npos; });
    };
    if (has({"frac", "fault", "joint", "crack"}))
        return DxfLayerKind::Fracture;
    if (has({"hole", "tunnel", "excav", "opening", "cavern", "shaft", "drift", "gallery"}))
        return DxfLayerKind::Hole;
    if (has({"ignore", "text", "dim", "anno", "grid", "title", "defpoints", "hatch"}))
        return DxfLayerKind::Ignore;
    return DxfLayerKind::Edge;
}

// Runs the cheap checks, then the scan, then the library. Some messages, such as "is empty", lack
// a subject, so readDxfFile() puts the path in front.
DxfReadResult readDxfText(std::string_view text)
{
    DxfReadResult result;
    if (text.size() > kMaxDxfBytes) {
        result.error = "the drawing is larger than " + std::to_string(kMaxDxfBytes >> 20) + " MB";
        return result;
    }
    // Tested before the NUL bytes, since a binary DXF also contains those and this message tells
    // the user what to do.
    if (text.substr(0, 18) == "AutoCAD Binary DXF") {
        result.error = "is a binary DXF file; save the drawing as ASCII DXF";
        return result;
    }
    if (std::memchr(text.data(), '\0', text.size()) != nullptr) {
        result.error = "holds NUL bytes: it is not a text DXF file";
        return result;
    }
    // trim() leaves line breaks alone, so they are included in the search here.
    if (trim(std::string_view(text)).find_first_not_of("\n\r\t ") == std::string_view::npos) {
        result.error = "is empty";
        return result;
    }
    // Local until everything has succeeded, so a failed read does not return a half-filled
    // drawing.
    DxfDrawing drawing;
    try {
        Scanner scanner(text, drawing);
        // Must come before the unit lookup and the collector: it sets insunits, the layers and the
        // list of written entities.
        scanner.run();
        const UnitInfo unit = unitOf(drawing.insunits);
        drawing.unitMetres = unit.metres;
        drawing.unitName = unit.name;
        std::istringstream plain(scanner.plainText());
        Collector collector(drawing, scanner.written());
        DL_Dxf reader;
        if (!reader.in(plain, &collector)) {
            result.error = "the DXF reader could not read the drawing";
            return result;
        }
        collector.finish();
    } catch (const ScanError& error) {
        result.error = error.text;
        return result;
    } catch (const std::bad_alloc&) {
        // std::bad_alloc derives from std::exception, so this handler has to stand before the
        // general one to be reached.
        result.error = "the drawing is too large to read";
        return result;
    } catch (const std::exception& error) {
        result.error = std::string("the DXF reader failed: ") + error.what();
        return result;
    }
    result.ok = true;
    result.drawing = std::move(drawing);
    return result;
}

// Checks kind and size before opening, so that a directory or an oversized drawing gets a clear
// message and no memory is set aside for it.
DxfReadResult readDxfFile(const std::string& path)
{
    DxfReadResult result;
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status)) {
        result.error = "cannot open " + path;
        return result;
    }
    if (!std::filesystem::is_regular_file(status)) {
        result.error = path + " is not a regular file";
        return result;
    }
    const auto size = std::filesystem::file_size(path, error);
    if (error) {
        result.error = "cannot open " + path;
        return result;
    }
    if (size > kMaxDxfBytes) {
        result.error = path + " is " + formatNumber(double(size) / (1 << 20)) + " MB; a DXF drawing is read up to " +
                       std::to_string(kMaxDxfBytes >> 20) + " MB";
        return result;
    }
    // Binary mode keeps the byte count equal to the size on disk; with line-end translation the
    // exact read below could come up short.
    std::ifstream in(path, std::ios::binary);
    std::string text(size, '\0');
    // Asks for exactly the size found earlier, so a file that has shrunk since counts as a read
    // failure.
    if (!in || !in.read(text.data(), std::streamsize(size))) {
        result.error = "cannot read " + path;
        return result;
    }
    result = readDxfText(text);
    if (!result.ok)
        result.error = path + ": " + result.error;
    return result;
}

// An explicit unit replaces the drawing's own, and the scale multiplies either: millimetres with a
// scale of 2 give 0.002. Nothing is checked here, so callers test the result for being finite and
// above zero.
double dxfMetresPerUnit(const DxfDrawing& drawing, const DxfImportOptions& options)
{
    return options.unitMetres.value_or(drawing.unitMetres) * options.scale;
}

namespace {

struct Extent {
    double minX, minY, maxX, maxY;
    // The longer side of the box.
    double size() const { return std::max(maxX - minX, maxY - minY); }
    // The largest absolute coordinate, which governs how coarse single precision becomes.
    double reach() const { return std::max({std::fabs(minX), std::fabs(maxX), std::fabs(minY), std::fabs(maxY)}); }
};

// The unit must be above zero; a negative one would swap minimum and maximum.
Extent metreExtent(const DxfDrawing& drawing, double unit, std::array<double, 2> offset)
{
    return Extent{drawing.minX * unit + offset[0], drawing.minY * unit + offset[1], drawing.maxX * unit + offset[0],
                  drawing.maxY * unit + offset[1]};
}

// Far means more than 100 times the drawing's own size from the origin. A 44 m drawing at x =
// 600000 is far; an extent of zero size never is.
bool isFar(const Extent& extent) { return extent.size() > 0 && extent.reach() > 100 * extent.size(); }

} // namespace

std::array<double, 2> proposedDxfOffset(const DxfDrawing& drawing, const DxfImportOptions& options)
{
    const double unit = dxfMetresPerUnit(drawing, options);
    if (!drawing.hasExtent || !(unit > 0) || !std::isfinite(unit))
        return {0, 0};
    // Taken without options.offset, so the proposal is a complete offset to use in its place, not
    // one to add to it.
    const Extent extent = metreExtent(drawing, unit, {0, 0});
    if (!isFar(extent))
        return {0, 0};
    // Rounds the centre to the power of ten at or below the size. For x from 600010 to 600054 and
    // a size of 44 the step is 10, the centre 600032 rounds to 600030 and the offset is -600030.
    const double step = std::pow(10.0, std::floor(std::log10(extent.size())));
    const double cx = (extent.minX + extent.maxX) / 2;
    const double cy = (extent.minY + extent.maxY) / 2;
    // Adding 0.0 turns a negative zero into a plain one, which would otherwise be shown as "-0".
    return {-std::round(cx / step) * step + 0.0, -std::round(cy / step) * step + 0.0};
}

double proposedDxfElementLength(const DxfDrawing& drawing, const DxfImportOptions& options)
{
    const double unit = dxfMetresPerUnit(drawing, options);
    if (!drawing.hasExtent || !(unit > 0) || !std::isfinite(unit))
        return 1;
    const Extent extent = metreExtent(drawing, unit, {0, 0});
    // About forty elements along the longer side, as a round figure: 44 m gives 1.1, rounded to 1.
    // A size of zero also gives 1.
    return roundLength(extent.size() / 40);
}

// Settles the options, converts shape by shape and then tests the outcome. A problem in one shape
// fails the whole import and clears the objects, while entities that merely cannot be used are
// tallied as skipped. result.ok is set at the very end.
DxfImportResult importDxf(const DxfDrawing& drawing, const DxfImportOptions& options)
{
    DxfImportResult result;
    // Starts from the tallies made while reading, so the totals and the summary cover both stages.
    result.skipped = drawing.skipped;
    const double unit = dxfMetresPerUnit(drawing, options);
    // The scale is tested on its own as well, because a negative scale and a negative unit would
    // multiply to an acceptable product.
    if (!(options.scale > 0) || !std::isfinite(options.scale) || !(unit > 0) || !std::isfinite(unit)) {
        result.error = "the scale must be a number above zero";
        return result;
    }
    if (!std::isfinite(options.offset[0]) || !std::isfinite(options.offset[1])) {
        result.error = "the offset must be two numbers";
        return result;
    }
    if (options.elementLength < 0 || !std::isfinite(options.elementLength)) {
        result.error = "the element length must be a number above zero";
        return result;
    }
    // Zero asks for the proposed length; negative values were refused above. A tolerance that is
    // not a positive finite number is replaced without an error by a tenth of the length.
    const double length = options.elementLength > 0 ? options.elementLength : proposedDxfElementLength(drawing, options);
    const double tolerance = options.tolerance > 0 && std::isfinite(options.tolerance) ? options.tolerance : length / 10;
    result.elementLength = length;
    result.tolerance = tolerance;

    // The caller's choice for a layer wins; without one the kind is guessed from the name.
    const auto kindOf = [&](int layer) {
        const std::string& name = drawing.layers[std::size_t(layer)];
        const auto it = options.layerKinds.find(name);
        return it != options.layerKinds.end() ? it->second : defaultDxfLayerKind(name);
    };
    constexpr double kFloatLimit = 1e30;
    // The first failure, shared by the helpers below. They set it only if empty, and the loops
    // stop once it is filled, so the user sees the original cause.
    std::string problem;
    const auto toModel = [&](double value, double shift, float& out) {
        const double metres = value * unit + shift;
        // The limit lies below the largest float, about 3.4e38, so the cast cannot overflow. The
        // negated test also refuses NaN.
        if (!(std::fabs(metres) < kFloatLimit)) {
            if (problem.empty())
                problem = "a coordinate of " + formatNumber(metres) + " m is beyond the model's range";
            return false;
        }
        out = float(metres);
        return true;
    };
    const auto elementsFor = [&](double metres, const DxfShape& shape, std::int32_t& nume) {
        // The small deduction keeps rounding noise from adding an element: 3.0000000002 gives 3,
        // while 3.2 gives 4.
        const double count = std::ceil(metres / length - 1e-9);
        // Tested as a double before the cast, since a huge count would not fit the integer.
        if (!(count <= kMaxDxfElementsPerObject)) {
            if (problem.empty())
                problem = "an element length of " + formatNumber(length) + " m gives " + formatNumber(count) +
                          " elements to one " + shape.entity + " on layer " + drawing.layers[std::size_t(shape.layer)] +
                          "; an object takes at most " + std::to_string(kMaxDxfElementsPerObject) +
                          ": choose a longer element length";
            return false;
        }
        nume = std::max<std::int32_t>(1, std::int32_t(count));
        return true;
    };
    const auto addLine = [&](const DxfShape& shape, ModelKind kind, double x1, double y1, double x2, double y2) {
        ModelInfo object = makeDrawnObject(kind);
        if (!toModel(x1, options.offset[0], object.X1) || !toModel(y1, options.offset[1], object.Y1) ||
            !toModel(x2, options.offset[0], object.X2) || !toModel(y2, options.offset[1], object.Y2))
            return;
        // The ends differ in the drawing but coincide as floats. Near 5400000 m floats are 0.5 m
        // apart, so a 0.1 m line can collapse. This is an error, not a skip, because an offset can
        // cure it.
        if (object.X1 == object.X2 && object.Y1 == object.Y2 && (x1 != x2 || y1 != y2)) {
            if (problem.empty())
                problem = "a " + shape.entity + " on layer " + drawing.layers[std::size_t(shape.layer)] + " at (" +
                          formatNumber(object.X1) + ", " + formatNumber(object.Y1) +
                          ") shrinks to a point in single precision so far from the origin: give an offset that "
                          "brings the drawing near the origin";
            return;
        }
        // Here the ends were equal in the drawing itself, so the line is only tallied as skipped.
        // The test above must come first to tell the two apart.
        if (object.X1 == object.X2 && object.Y1 == object.Y2) {
            ++result.skipped[DxfSkipKey{shape.entity, drawing.layers[std::size_t(shape.layer)], "of zero length"}];
            return;
        }
        if (!elementsFor(object.lineLength(), shape, object.nume))
            return;
        result.objects.push_back(object);
        ++result.imported[{shape.entity, drawing.layers[std::size_t(shape.layer)]}];
    };
    // Chords within the tolerance: a curve of radius R departs from a chord of angle d by about R d^2 / 8.
    const auto chordCount = [&](double radius, double sweep) {
        // For a radius of 10 and a tolerance of 0.1 the step is sqrt(0.08) = 0.283, and a full
        // circle takes 23 chords. The cap of pi / 8 gives a full circle at least 16 whatever the
        // tolerance, and the tiny floor prevents a division by zero.
        const double step = std::min(kPi / 8, std::sqrt(8 * tolerance / std::max(radius, 1e-300)));
        return std::max(2.0, std::ceil(sweep / step));
    };
    const auto addChords = [&](const DxfShape& shape, ModelKind kind, auto point, double t1, double t2, double n) {
        // Checked while n is still a double, before the cast to int.
        if (n > kMaxDxfElementsPerObject) {
            if (problem.empty())
                problem = "a tolerance of " + formatNumber(tolerance) + " m cuts a " + shape.entity + " on layer " +
                          drawing.layers[std::size_t(shape.layer)] + " into more than " +
                          std::to_string(kMaxDxfElementsPerObject) + " pieces: choose a larger element length";
            return;
        }
        const int count = int(n);
        // Every chord starts at the very values the previous one ended with, so neighbours meet
        // exactly after conversion to float.
        auto [px, py] = point(t1);
        for (int k = 1; k <= count && problem.empty(); ++k) {
            const auto [qx, qy] = point(t1 + (t2 - t1) * k / count);
            addLine(shape, kind, px, py, qx, qy);
            px = qx;
            py = qy;
        }
    };

    for (const DxfShape& shape : drawing.shapes) {
        if (!problem.empty())
            break;
        const DxfLayerKind layerKind = kindOf(shape.layer);
        const std::string& layerName = drawing.layers[std::size_t(shape.layer)];
        if (layerKind == DxfLayerKind::Ignore) {
            ++result.skipped[DxfSkipKey{shape.entity, layerName, "layer set to ignore"}];
            continue;
        }
        // On a hole layer, lines and ellipse chords become edges; only arcs have a hole kind of
        // their own.
        const ModelKind lineKind = layerKind == DxfLayerKind::Fracture ? ModelKind::Fracture : ModelKind::Edge;
        if (shape.type == DxfShape::Segment) {
            addLine(shape, lineKind, shape.x1, shape.y1, shape.x2, shape.y2);
        } else if (shape.type == DxfShape::Arc) {
            // Fractures are made of straight pieces, so an arc on such a layer is cut into chords.
            // On edge and hole layers it stays one arc object.
            if (layerKind == DxfLayerKind::Fracture) {
                const auto point = [&shape](double degrees) {
                    const double a = degrees * kPi / 180;
                    return std::pair{shape.x1 + shape.r * std::cos(a), shape.y1 + shape.r * std::sin(a)};
                };
                addChords(shape, lineKind, point, shape.a1, shape.a2,
                          chordCount(shape.r * unit, (shape.a2 - shape.a1) * kPi / 180));
                continue;
            }
            ModelInfo object =
                makeDrawnObject(layerKind == DxfLayerKind::Hole ? ModelKind::ArcHole : ModelKind::ArcDisc);
            float cx = 0, cy = 0, r = 0;
            // The radius is a length, not a position, so it gets the unit but no offset.
            if (!toModel(shape.x1, options.offset[0], cx) || !toModel(shape.y1, options.offset[1], cy) ||
                !toModel(shape.r, 0, r))
                continue;
            object.setArcBox(cx, cy, r);
            // Angles stay in degrees as read; scaling evenly and shifting do not change them. The
            // end may exceed 360, as in 350 to 370.
            object.Ang1 = float(shape.a1);
            object.Ang2 = float(shape.a2);
            // Measured on the stored box, where a small radius far from the origin can vanish in
            // rounding even though r itself is above zero.
            if (!(object.diameter() > 0)) {
                problem = "a " + shape.entity + " on layer " + layerName + " at (" + formatNumber(cx) + ", " +
                          formatNumber(cy) + ") shrinks to a point in single precision so far from the origin: "
                          "give an offset that brings the drawing near the origin";
                continue;
            }
            // Divides by arc length: a radius of 2 m over 90 degrees is 3.14 m, and elements of
            // 0.5 m make that 7.
            if (!elementsFor(double(r) * (shape.a2 - shape.a1) * kPi / 180, shape, object.nume))
                continue;
            result.objects.push_back(object);
            ++result.imported[{shape.entity, layerName}];
        } else {
            // Ellipse: P(t) = c + M cos t + ratio (-My, Mx) sin t, the ratio's sign giving the minor side.
            const auto point = [&shape](double t) {
                // With M = (2, 0) and a ratio of 0.5, t = pi / 2 gives the point 1 above the
                // centre; with -0.5 it lies 1 below, which is how a mirrored ellipse runs the
                // other way.
                return std::pair{shape.x1 + shape.x2 * std::cos(t) - shape.r * shape.y2 * std::sin(t),
                                 shape.y1 + shape.y2 * std::cos(t) + shape.r * shape.x2 * std::sin(t)};
            };
            // Uses the longer half-axis as the radius, which keeps the chords within the tolerance
            // for ratios up to 1.
            addChords(shape, lineKind, point, shape.a1, shape.a2,
                      chordCount(std::hypot(shape.x2, shape.y2) * unit, shape.a2 - shape.a1));
        }
        // The scan limited the entities, but cutting curves into chords multiplies them, so the
        // objects are counted again after each shape.
        if (result.objects.size() > kMaxDxfObjects && problem.empty())
            problem = "the drawing gives more than " + std::to_string(kMaxDxfObjects) + " objects";
    }
    if (!problem.empty()) {
        result.error = problem;
        result.objects.clear();
        return result;
    }
    // Not a fault in the drawing as such, but there is nothing to hand over; the number of skipped
    // entities hints at the reason.
    if (result.objects.empty()) {
        int skipped = 0;
        for (const auto& [key, count] : result.skipped)
            skipped += count;
        result.error = "the drawing holds no line or curve to import";
        if (skipped > 0)
            result.error += " (" + plural(skipped, "entity", "entities") + " skipped)";
        return result;
    }

    // The extent of what was made, and whether single precision can hold it where it lies.
    double minX = std::numeric_limits<double>::max(), minY = minX, maxX = -minX, maxY = -minX;
    // Works on the converted floats, so the extent includes unit, scale and offset and describes
    // what the model really holds.
    for (const ModelInfo& object : result.objects) {
        minX = std::min({minX, double(object.X1), double(object.X2)});
        maxX = std::max({maxX, double(object.X1), double(object.X2)});
        minY = std::min({minY, double(object.Y1), double(object.Y2)});
        maxY = std::max({maxY, double(object.Y1), double(object.Y2)});
    }
    result.extent = {float(minX), float(minY), float(maxX), float(maxY)};
    const Extent extent{minX, minY, maxX, maxY};
    result.farFromOrigin = isFar(extent);
    // Only a warning: the import goes on with the offset it was given. isFar() implies a size
    // above zero, so the division below is defined.
    if (result.farFromOrigin) {
        const std::array<double, 2> proposed = proposedDxfOffset(drawing, options);
        // An upper estimate of the gap between neighbouring floats: at 600054 m it gives 0.0715,
        // where the real gap is 0.0625.
        const double spacing = double(std::numeric_limits<float>::epsilon()) * extent.reach();
        result.warnings.push_back("the drawing lies " + formatNumber(extent.reach()) + " m from the origin, " +
                                  formatNumber(std::round(extent.reach() / extent.size())) +
                                  " times its size: coordinates there are held in steps of " +
                                  formatNumber(spacing) + " m; an offset of " + formatOffset(proposed[0]) + ", " +
                                  formatOffset(proposed[1]) + " m brings it near the origin");
    }

    // What the model file cannot hold and read back is refused here rather than on the next open.
    PropertyParams check;
    check.Objects = result.objects;
    PropertyParams back;
    // Writes the objects as a model file in memory and reads them back; the import fails if the
    // reader objects or the number of objects differs.
    const ReadResult again = readModelText(modelFileText(check), back);
    if (!again.ok() || back.Objects.size() != result.objects.size()) {
        result.error = "the imported objects cannot be held in a model file: " +
                       (again.error.empty() ? std::string("objects are lost") : again.error);
        result.objects.clear();
        return result;
    }

    int skippedCount = 0;
    for (const auto& [key, count] : result.skipped)
        skippedCount += count;
    std::string summary = "DXF import: " + plural(int(result.objects.size()), "object", "objects") + ", " +
                          plural(skippedCount, "entity", "entities") + " skipped; units " +
                          (options.unitMetres ? formatNumber(*options.unitMetres) + " m" : drawing.unitName) +
                          ", scale " + formatNumber(options.scale) + ", offset " + formatOffset(options.offset[0]) +
                          ", " + formatOffset(options.offset[1]) + " m, element length " + formatNumber(length) +
                          " m, curves within " + formatNumber(tolerance) + " m\n";
    // Counts objects, not entities: a circle cut into 23 chords is listed as 23.
    for (const auto& [key, count] : result.imported) {
        const int layer = drawing.layerIndex(key.second);
        summary += "  " + key.first + " on " + key.second + " (" +
                   dxfLayerKindName(layer >= 0 ? kindOf(layer) : DxfLayerKind::Edge) +
                   "): " + plural(count, "object", "objects") + "\n";
    }
    for (const auto& [key, count] : result.skipped)
        summary += "  skipped " + key.entity + " on " + key.layer + ": " + std::to_string(count) + " (" +
                   key.reason + ")\n";
    for (const std::string& warning : result.warnings)
        summary += "  warning: " + warning + "\n";
    result.summary = summary;
    result.ok = true;
    return result;
}

// Adds a quarter of the longer side all round: an extent of 40 by 20 gets a margin of 10 and a
// window of 60 by 40. The floor of 1e-3 keeps the window from having no size.
std::array<float, 4> dxfModelWindow(const DxfImportResult& result)
{
    const double w = double(result.extent[2]) - result.extent[0];
    const double h = double(result.extent[3]) - result.extent[1];
    const double margin = std::max({w, h, 1e-3}) / 4;
    return {float(result.extent[0] - margin), float(result.extent[1] - margin), float(result.extent[2] + margin),
            float(result.extent[3] + margin)};
}

} // namespace k2d::model
