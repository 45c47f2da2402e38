// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ModelFile.h"

#include "model/ModelNumbers.h"
#include "platform/FileReplace.h"
#include "platform/ReadWholeFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace k2d::model {

namespace {

// Longest piece of a line handled at once, as a 1024-byte line buffer allows.
constexpr std::size_t kMaxLinePiece = 1023;

// ---- writing ----

// "%g" of the value as a double, always with '.' as the decimal point, with as many more digits (up to
// nine) as the float needs to read back as itself: six alone lost the seventh digit of a typed coordinate
// (1234.567 came back as 1234.57). Values that six digits hold are written as before.
void appendNumber(std::string& out, float value)
{
    char buffer[64];
    for (int digits = 6;; ++digits) {
        const auto result =
            std::to_chars(buffer, buffer + sizeof buffer, double(value), std::chars_format::general, digits);
        float back = 0;
        const auto read = std::from_chars(buffer, result.ptr, back);
        if (digits == 9 || !std::isfinite(value) || (read.ec == std::errc() && back == value)) {
            out.append(buffer, result.ptr);
            return;
        }
    }
}

void appendNumber(std::string& out, std::int32_t value)
{
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// One value line: the values separated by single spaces, then "\n".
template <typename... Values>
void appendValueLine(std::string& out, Values... values)
{
    bool first = true;
    ((out += first ? "" : " ", first = false, appendNumber(out, values)), ...);
    out += '\n';
}

// Takes 360 off an angle while it is above 360. Done by remainder so that huge or infinite angles end too;
// for every angle that the subtraction loop could finish it gives the same float.
float reduceAngle(float angle)
{
    if (!(angle > 360.0f) || !std::isfinite(angle))
        return angle;
    const float rest = std::fmod(angle, 360.0f);
    return rest == 0.0f ? 360.0f : rest;
}

// The writer's normal form: a2 above a1, so that the order on the line can tell a disc from a hole.
void normaliseArcAngles(ModelInfo& arc)
{
    arc.Ang1 = reduceAngle(arc.Ang1);
    arc.Ang2 = reduceAngle(arc.Ang2);
    if (arc.Ang2 <= arc.Ang1)
        arc.Ang2 += 360.0f;
}

void appendObject(std::string& out, ModelInfo object)
{
    switch (static_cast<ModelKind>(object.Kind)) {
    case ModelKind::Fracture:
        out += "FRACTURE -- nume,xbeg,ybeg,xend,yend,kode,mat\n";
        appendValueLine(out, object.nume, object.X1, object.Y1, object.X2, object.Y2, object.kode, object.mat);
        break;
    case ModelKind::Edge:
        out += "EDGE -- nume,xbeg,ybeg,xend,yend,kode,bvs,bvn\n";
        appendValueLine(out, object.nume, object.X1, object.Y1, object.X2, object.Y2, object.kode, object.bvs,
                        object.bvn);
        break;
    case ModelKind::ArcHole:
    case ModelKind::ArcDisc: {
        normaliseArcAngles(object);
        float a1 = object.Ang1;
        float a2 = object.Ang2;
        if (object.Kind == static_cast<std::uint8_t>(ModelKind::ArcDisc))
            std::swap(a1, a2);
        out += "ARCH -- nume,xcen,ycen,diam,ang1,ang2,kode,ss,sn\n";
        appendValueLine(out, object.nume, object.centreX(), object.centreY(), object.diameter(), a1, a2,
                        object.kode, object.bvs, object.bvn);
        break;
    }
    default:
        break; // circles, rectangles and unknown kinds have no block
    }
}

// ---- reading ----

// Hands out the text as a line-buffered C reader sees it: pieces of at most kMaxLinePiece characters, each
// ending after its "\n"; "\r\n" reads as "\n"; a NUL byte ends what is seen of a piece.
class LineReader {
public:
    explicit LineReader(std::string_view text)
        : m_text(text)
    {
    }

    bool next(std::string& line)
    {
        line.clear();
        if (m_pos >= m_text.size())
            return false;
        while (m_pos < m_text.size() && line.size() < kMaxLinePiece) {
            const char c = m_text[m_pos];
            if (c == '\r' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '\n') {
                ++m_pos;
                continue;
            }
            line.push_back(c);
            ++m_pos;
            if (c == '\n')
                break;
        }
        const auto nul = line.find('\0');
        if (nul != std::string::npos)
            line.resize(nul);
        return true;
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

constexpr char asciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr bool isScanSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Position of keyword (upper case) in line, ignoring letter case; npos when absent.
std::size_t findIgnoringCase(std::string_view line, std::string_view keyword)
{
    if (keyword.size() > line.size())
        return std::string_view::npos;
    for (std::size_t i = 0; i + keyword.size() <= line.size(); ++i) {
        std::size_t k = 0;
        while (k < keyword.size() && asciiUpper(line[i + k]) == keyword[k])
            ++k;
        if (k == keyword.size())
            return i;
    }
    return std::string_view::npos;
}

// One value line read by the model number rule (model/ModelNumbers.h): each value is one blank-separated
// word, and the first word that is missing, not a number or out of range stops the line with a problem
// that names it. Words after the last value are ignored (a trailing comment).
class ValueLine {
public:
    ValueLine(const std::string& line, const char* block, const char* layout)
        : m_block(block)
        , m_layout(layout)
    {
        std::size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && isScanSpace(line[i]))
                ++i;
            const std::size_t start = i;
            while (i < line.size() && !isScanSpace(line[i]))
                ++i;
            if (i > start)
                m_words.emplace_back(line, start, i - start);
        }
    }

    ValueLine& operator>>(std::int32_t& value) { return take(value, true); }
    ValueLine& operator>>(float& value) { return take(value, false); }

    // Passes over one word without reading it.
    ValueLine& skipWord()
    {
        if (m_problem.empty() && m_next < m_words.size())
            ++m_next;
        return *this;
    }
    bool atEnd() const { return m_next >= m_words.size(); }

    const std::string& problem() const { return m_problem; }

private:
    template <typename T>
    ValueLine& take(T& value, bool whole)
    {
        if (!m_problem.empty())
            return *this;
        if (m_next >= m_words.size()) {
            m_problem = std::string(m_block) + " takes " + m_layout + ", but the line ends after "
                        + std::to_string(m_next) + (m_next == 1 ? " value" : " values");
            return *this;
        }
        const std::string& word = m_words[m_next];
        T parsed = value;
        NumberProblem problem;
        if constexpr (std::is_same_v<T, std::int32_t>)
            problem = readIntegerWord(word, parsed);
        else
            problem = readRealWord(word, parsed);
        if (problem != NumberProblem::None) {
            m_problem = numberProblemText(word, problem, whole) + " (value " + std::to_string(m_next + 1)
                        + "; " + m_block + " takes " + m_layout + ")";
            return *this;
        }
        value = parsed;
        ++m_next;
        return *this;
    }

    const char* m_block;
    const char* m_layout;
    std::vector<std::string> m_words;
    std::size_t m_next = 0;
    std::string m_problem;
};

// One required keyword, looked for from the start of the text. Comment lines ("!" or ";") do not count, and
// a keyword followed by an unclosed double quote counts as absent.
// Where a keyword ends at `end`: the position of a double quote that follows it (after blanks, "=" and
// ":") without its closing partner on the line, else npos. Such a keyword does not count as present.
std::size_t unclosedQuoteAfter(std::string_view line, std::size_t end)
{
    while (end < line.size() && (line[end] == ' ' || line[end] == '=' || line[end] == ':'))
        ++end;
    if (end < line.size() && line[end] == '"' && line.find('"', end + 1) == std::string_view::npos)
        return end;
    return std::string_view::npos;
}

bool keywordPresent(std::string_view text, std::string_view keyword)
{
    LineReader lines(text);
    std::string line;
    while (lines.next(line)) {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos)
            continue;
        const char first = line[start];
        if (first == '!' || first == ';' || first == '\n')
            continue;
        const std::string_view rest = std::string_view(line).substr(start);
        const std::size_t at = findIgnoringCase(rest, keyword);
        if (at == std::string_view::npos)
            continue;
        return unclosedQuoteAfter(rest, at + keyword.size()) == std::string_view::npos;
    }
    return false;
}

enum class Block { None, Title, Symmetry, Modulus, Properties, Stresses, Toughness, SWindow, RockStrength,
                   IWindow, Fracture, Edge, Arch, Cycles };

// The block a keyword line starts: the first keyword of the list found anywhere in the upper-case line.
Block classify(const std::string& upperLine)
{
    static constexpr std::pair<std::string_view, Block> keywords[] = {
        {"TITLE", Block::Title},         {"SYMMETRY", Block::Symmetry},
        {"MODULUS", Block::Modulus},     {"PROPERIES", Block::Properties},
        {"STRESSES", Block::Stresses},   {"TOUGHNESS", Block::Toughness},
        {"SWINDOW", Block::SWindow},     {"ROCK STRENGTH", Block::RockStrength},
        {"IWINDOW", Block::IWindow},     {"FRACTURE", Block::Fracture},
        {"EDGE", Block::Edge},           {"ARCH", Block::Arch},
        {"CYCL", Block::Cycles},
    };
    for (const auto& [keyword, block] : keywords) {
        if (upperLine.find(keyword) != std::string::npos)
            return block;
    }
    return Block::None;
}

std::string readArch(const std::string& value, ModelInfo& arc)
{
    const ModelInfo fresh = makeFreshObject();
    std::int32_t nume = fresh.nume;
    float xcen = fresh.centreX();
    float ycen = fresh.centreY();
    float diam = fresh.diameter();
    float ang1 = fresh.Ang1;
    float ang2 = fresh.Ang2;
    std::int32_t kode = fresh.kode;
    float ss = fresh.bvs;
    float sn = fresh.bvn;
    ValueLine line(value, "ARCH", "nume xcen ycen diam ang1 ang2 kode ss sn");
    line >> nume >> xcen >> ycen >> diam >> ang1 >> ang2 >> kode >> ss >> sn;
    if (!line.problem().empty())
        return line.problem();

    arc = fresh;
    arc.Kind = static_cast<std::uint8_t>(ModelKind::ArcHole);
    arc.nume = nume;
    arc.setArcBox(xcen, ycen, diam / 2);
    // The arc is held as its box in single precision: an arc smaller than a hundred steps of that precision
    // at its centre would shrink to a point or change its size when it is read again.
    const double reach = std::max(std::fabs(double(xcen)), std::fabs(double(ycen)));
    if (diam != 0 && !(std::fabs(double(diam)) >= 100 * double(std::numeric_limits<float>::epsilon()) * reach)) {
        std::string where = "an arc of diameter ";
        appendNumber(where, diam);
        where += " at (";
        appendNumber(where, xcen);
        where += ", ";
        appendNumber(where, ycen);
        return where + ") cannot be held so far from the origin; move the model nearer to it";
    }
    if (ang1 > ang2) {
        arc.Kind = static_cast<std::uint8_t>(ModelKind::ArcDisc);
        std::swap(ang1, ang2);
    }
    arc.Ang1 = reduceAngle(ang1);
    arc.Ang2 = reduceAngle(ang2);
    arc.kode = kode;
    arc.bvs = ss;
    arc.bvn = sn;
    return {};
}

const char* blockName(Block block)
{
    switch (block) {
    case Block::Title: return "TITLE";
    case Block::Symmetry: return "SYMMETRY";
    case Block::Modulus: return "MODULUS";
    case Block::Properties: return "PROPERIES";
    case Block::Stresses: return "STRESSES";
    case Block::Toughness: return "TOUGHNESS";
    case Block::SWindow: return "SWINDOW";
    case Block::RockStrength: return "ROCK STRENGTH";
    case Block::IWindow: return "IWINDOW";
    case Block::Fracture: return "FRACTURE";
    case Block::Edge: return "EDGE";
    case Block::Arch: return "ARCH";
    case Block::Cycles: return "CYCL";
    case Block::None: break;
    }
    return "";
}

// Reads one value line into the model; returns what is wrong with it (empty when it was read).
std::string readValueLine(Block block, const std::string& value, PropertyParams& model)
{
    switch (block) {
    case Block::Title: {
        const std::size_t end = value.find_last_not_of(" \r\n\t");
        model.Title = end == std::string::npos ? std::string() : value.substr(0, end + 1);
        return {};
    }
    case Block::Symmetry: {
        std::int32_t code = model.Symmetry;
        float x = model.SymX, y = model.SymY;
        ValueLine line(value, "SYMMETRY", "code x y");
        line >> code >> x >> y;
        if (!line.problem().empty())
            return line.problem();
        if (code < 0 || code > 255)
            return "symmetry code " + std::to_string(code) + " is out of range";
        model.Symmetry = static_cast<std::uint8_t>(code);
        model.SymX = x;
        model.SymY = y;
        return {};
    }
    case Block::Modulus: {
        ValueLine line(value, "MODULUS", "Poisson's ratio and Young's modulus");
        line >> model.Poisson >> model.Young;
        return line.problem();
    }
    case Block::Properties: {
        std::int32_t mat = 0; // renumbered by file order
        FractureProperty set{0, 0, 0, 0};
        ValueLine line(value, "PROPERIES", "mat kn ks phi coh");
        line >> mat >> set.kn >> set.ks >> set.phi >> set.coh;
        if (!line.problem().empty())
            return line.problem();
        model.Fractures.push_back(set);
        return {};
    }
    case Block::Stresses: {
        ValueLine line(value, "STRESSES", "sxx syy sxy");
        line >> model.sxx >> model.syy >> model.sxy;
        return line.problem();
    }
    case Block::Toughness: {
        ValueLine line(value, "TOUGHNESS", "Gic Giic");
        line >> model.Gic >> model.Giic;
        return line.problem();
    }
    case Block::SWindow: {
        ValueLine line(value, "SWINDOW", "xll xur yll yur numx numy");
        line >> model.xll >> model.xur >> model.yll >> model.yur >> model.numx >> model.numy;
        return line.problem();
    }
    case Block::RockStrength: {
        ValueLine line(value, "ROCK STRENGTH", "rphi rcoh sigt");
        line >> model.rphi >> model.rcoh >> model.sigt;
        return line.problem();
    }
    case Block::IWindow: {
        ValueLine line(value, "IWINDOW", "xmin xmax ymin ymax");
        line >> model.IWindow[0] >> model.IWindow[1] >> model.IWindow[2] >> model.IWindow[3];
        return line.problem();
    }
    case Block::Fracture: {
        ModelInfo fracture = makeFreshObject();
        fracture.Kind = static_cast<std::uint8_t>(ModelKind::Fracture);
        ValueLine line(value, "FRACTURE", "nume xbeg ybeg xend yend kode mat");
        line >> fracture.nume >> fracture.X1 >> fracture.Y1 >> fracture.X2 >> fracture.Y2 >> fracture.kode >>
            fracture.mat;
        if (!line.problem().empty())
            return line.problem();
        model.Objects.push_back(fracture);
        return {};
    }
    case Block::Edge: {
        ModelInfo edge = makeFreshObject();
        edge.Kind = static_cast<std::uint8_t>(ModelKind::Edge);
        ValueLine line(value, "EDGE", "nume xbeg ybeg xend yend kode bvs bvn");
        line >> edge.nume >> edge.X1 >> edge.Y1 >> edge.X2 >> edge.Y2 >> edge.kode >> edge.bvs >> edge.bvn;
        if (!line.problem().empty())
            return line.problem();
        model.Objects.push_back(edge);
        return {};
    }
    case Block::Arch: {
        ModelInfo arc;
        std::string problem = readArch(value, arc);
        if (problem.empty())
            model.Objects.push_back(arc);
        return problem;
    }
    case Block::Cycles:
    case Block::None:
        break;
    }
    return {};
}

// Reads the blocks into model; on a malformed line stops and returns its number and what is wrong.
std::pair<int, std::string> readBlocks(std::string_view text, PropertyParams& model)
{
    model.Fractures.clear();
    model.Objects.clear();
    // A file without an IWINDOW block means no window, not the window of the previous model.
    model.IWindow = {0, 0, 0, 0};

    LineReader lines(text);
    std::string line;
    std::string value;
    int number = 0; // of the piece in hand, counted as the line reader hands pieces out
    while (lines.next(line)) {
        ++number;
        const std::size_t start = line.find_first_not_of(" \n\r\t");
        if (start == std::string::npos)
            continue;
        const std::string body = line.substr(start);
        std::string upper = body;
        std::transform(upper.begin(), upper.end(), upper.begin(), asciiUpper);
        const Block block = classify(upper);
        if (block == Block::None)
            continue;
        if (block == Block::Cycles) {
            // "CYCL" alone keeps the count; anything after the first word must be the count.
            ValueLine cycles(body, "CYCL", "the cycle count after the keyword");
            cycles.skipWord();
            if (cycles.atEnd())
                continue;
            std::int32_t count = model.Cycles;
            cycles >> count;
            if (!cycles.problem().empty())
                return {number, cycles.problem()};
            model.Cycles = count;
            continue;
        }
        if (!lines.next(value))
            return {number, std::string("the ") + blockName(block) + " keyword has no value line after it"};
        ++number;
        std::string problem = readValueLine(block, value, model);
        if (!problem.empty())
            return {number, std::move(problem)};
    }
    // The presence check may have met the keyword inside another block's line; without a set the model
    // could not be written back readable.
    if (model.Fractures.empty())
        return {0, "the file has no property set: a PROPERIES keyword line followed by its value line"};
    return {0, {}};
}

} // namespace

std::string modelFileText(const PropertyParams& model)
{
    std::string out;
    out += "TITLE\n";
    // The title is one line of the file: a line break inside it would start blocks of its own.
    std::string title = model.Title.c_str();
    std::replace(title.begin(), title.end(), '\n', ' ');
    std::replace(title.begin(), title.end(), '\r', ' ');
    // The title line comes before the other blocks' keyword lines, so a keyword in it followed by an
    // unclosed double quote would make a reader take that block as missing: such a quote is written as a
    // single one, and the file reads back.
    for (const std::string_view keyword : {"SYMMETRY", "PROPERIES", "MODULUS", "STRESSES"}) {
        const std::size_t at = findIgnoringCase(title, keyword);
        if (at == std::string::npos)
            continue;
        const std::size_t quote = unclosedQuoteAfter(title, at + keyword.size());
        if (quote != std::string_view::npos)
            title[quote] = '\'';
    }
    out += title;
    out += '\n';
    out += "SYMMETRY -- Model symmetry\n";
    appendValueLine(out, std::int32_t(model.Symmetry), model.SymX, model.SymY);
    out += "MODULUS -- Poisson's Ratio and Young's modulus\n";
    appendValueLine(out, model.Poisson, model.Young);
    out += "TOUGHNESS -- Gic and Giic\n";
    appendValueLine(out, model.Gic, model.Giic);
    for (std::size_t i = 0; i < model.Fractures.size(); ++i) {
        const FractureProperty& set = model.Fractures[i];
        out += "PROPERIES -- mat, kn. ks,phi,coh\n";
        appendValueLine(out, static_cast<std::int32_t>(i + 1), set.kn, set.ks, set.phi, set.coh);
    }
    out += "STRESSES -- sxx,syy,sxy\n";
    appendValueLine(out, model.sxx, model.syy, model.sxy);
    out += "ROCK STRENGTH -- rphi, rcoh, sigt\n";
    appendValueLine(out, model.rphi, model.rcoh, model.sigt);
    if (model.hasIWindow()) {
        out += "IWINDOW -- Fracture initiation window -- xmin,xmax,ymin,ymax\n";
        appendValueLine(out, model.IWindow[0], model.IWindow[1], model.IWindow[2], model.IWindow[3]);
    }
    out += "SWINDOW -- xll,xur,yll,yur,numx,numy\n";
    appendValueLine(out, model.xll, model.xur, model.yll, model.yur, model.numx, model.numy);
    for (const ModelInfo& object : model.Objects)
        appendObject(out, object); // by value: normalising an arc must not touch the model
    out += "CYCL ";
    appendNumber(out, model.Cycles);
    out += "\nENDFILE";
    return out;
}

bool writeModel(const std::string& path, const PropertyParams& model)
{
    // Through a temporary: a full disk must not leave the user's model cut short.
    return platform::replaceFile(path, modelFileText(model));
}

ReadResult readModelText(std::string_view text, PropertyParams& model)
{
    ReadResult result;
    result.opened = true;
    static constexpr std::string_view required[] = {"TITLE", "SYMMETRY", "PROPERIES", "MODULUS", "STRESSES"};
    for (std::string_view keyword : required) {
        if (!keywordPresent(text, keyword)) {
            result.missingKeyword = std::string(keyword);
            return result;
        }
    }
    result.keywordsPresent = true;
    // A NUL never belongs in a model's text: the tail of a file cut by a crash, or not a model at all.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        result.errorLine = 1 + int(std::count(text.begin(), text.begin() + std::ptrdiff_t(nul), '\n'));
        result.error = "the file holds a NUL byte (a model file is plain text)";
        return result;
    }
    // Read into a copy: a file refused half-way must leave the caller's model as it was.
    PropertyParams read = model;
    auto [line, problem] = readBlocks(text, read);
    if (!problem.empty()) {
        result.errorLine = line;
        result.error = std::move(problem);
        return result;
    }
    model = std::move(read);
    return result;
}

ReadResult readModel(const std::string& path, PropertyParams& model)
{
    platform::FileBytes file = platform::readRegularFile(path, kMaxModelFileBytes);
    if (!file.ok()) {
        ReadResult result;
        // A folder opens on Linux but cannot be read: treat it as a file that cannot be opened.
        if (file.problem == platform::FileProblem::TooLarge)
            result.refused = platform::fileProblemText(file) + "; a model file is at most "
                             + platform::byteSizeText(kMaxModelFileBytes);
        else if (file.problem != platform::FileProblem::CannotOpen && file.problem != platform::FileProblem::Folder)
            result.refused = platform::fileProblemText(file);
        return result;
    }
    return readModelText(file.bytes, model);
}

std::string readProblemText(const ReadResult& result, const std::string& path)
{
    if (!result.opened)
        return result.refused.empty() ? "cannot open " + path : path + " " + result.refused;
    if (!result.keywordsPresent)
        return path + " has no " + result.missingKeyword + " block";
    if (!result.error.empty())
        return path + (result.errorLine > 0 ? ", line " + std::to_string(result.errorLine) : std::string()) + ": "
               + result.error;
    return {};
}

} // namespace k2d::model
