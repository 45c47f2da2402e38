// SPDX-License-Identifier: GPL-3.0-or-later
#include "SavedRun.h"

#include "model/ModelNumbers.h"
#include "platform/FileReplace.h"
#include "platform/ReadWholeFile.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <type_traits>

namespace k2d::solver::sim {

namespace {

// Turns a run's state into text and back, so that a run can go on from where it was saved. Writing
// builds the whole text in memory and hands it to a file replacement; reading loads the whole file
// and passes it to parse, which moves a cursor over it strictly forward. The sections have a fixed
// order that both directions must keep, and the optional ones are recognised by their keyword.
// Reals are written in the shortest form that reads back to the same double.
std::string number(double value)
{
    char text[40];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// A cursor over the file text that reads one blank-separated word at a time.
class Reader {
public:
    explicit Reader(std::string text) : m_text(std::move(text)) {}

    // Leaves the cursor on the separator after the word, which restOfLine and bytes rely on. Only
    // blank, line feed and carriage return separate, so a tab becomes part of a word. At the end
    // of the text the word is empty and the result false.
    bool word(std::string& out)
    {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\n' || m_text[m_pos] == '\r'))
            ++m_pos;
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] != ' ' && m_text[m_pos] != '\n' && m_text[m_pos] != '\r')
            ++m_pos;
        out = m_text.substr(start, m_pos - start);
        return !out.empty();
    }
    bool expect(const char* keyword)
    {
        std::string w;
        return word(w) && w == keyword;
    }
    template <typename T>
    bool value(T& out)
    {
        std::string w;
        if (!word(w))
            return false;
        if constexpr (std::is_floating_point_v<T>) {
            // Reals by the model number rule: no "inf" or "nan", which the solver cannot take.
            if (model::readRealWord(w, out) != model::NumberProblem::None) {
                // "inf" and "nan" hold an i or n in either case, which no decimal number does. The
                // flag stays set, so parse can still name this cause after its chain of reads has
                // stopped.
                m_nonFinite = m_nonFinite || w.find_first_of("iInN") != std::string::npos;
                return false;
            }
            return true;
        } else {
            // The whole word must be used up: "12x" is refused, as are a value too large for T and
            // a minus sign for an unsigned count.
            const auto [end, error] = std::from_chars(w.data(), w.data() + w.size(), out);
            return error == std::errc() && end == w.data() + w.size();
        }
    }
    // A real was refused because it was infinite or not a number.
    bool sawNonFinite() const { return m_nonFinite; }
    // The rest of the current line after one blank.
    bool restOfLine(std::string& out)
    {
        // Only one blank is skipped, so a title that starts with blanks keeps the others, and an
        // empty title reads as an empty string.
        if (m_pos < m_text.size() && m_text[m_pos] == ' ')
            ++m_pos;
        const std::size_t end = m_text.find('\n', m_pos);
        if (end == std::string::npos)
            return false;
        out = m_text.substr(m_pos, end - m_pos);
        m_pos = end + 1;
        return true;
    }
    bool bytes(std::size_t count, std::string& out)
    {
        // Steps over the single line end after the byte count; further ones belong to the counted
        // text.
        if (m_pos < m_text.size() && m_text[m_pos] == '\n')
            ++m_pos;
        // Subtracting cannot wrap, as the cursor never passes the end, whereas adding a huge count
        // from the file to it could.
        if (m_text.size() - m_pos < count)
            return false;
        out = m_text.substr(m_pos, count);
        m_pos += count;
        return true;
    }

private:
    std::string m_text;
    std::size_t m_pos = 0;
    bool m_nonFinite = false;
};

} // namespace

bool SavedRun::write(const std::string& path, const SavedRun& run)
{
    std::error_code ignored;
    return write(path, run, ignored);
}

bool SavedRun::write(const std::string& path, const SavedRun& run, std::error_code& error)
{
    std::ostringstream out;
    out << kMagic;
    out << "CYCLE " << run.cycle << ' ' << run.cycleCount << '\n';
    out << "FARFIELD " << number(run.sxx) << ' ' << number(run.syy) << ' ' << number(run.sxy) << '\n';
    out << "CREEP";
    for (float c : run.creep)
        out << ' ' << number(c);
    out << '\n';
    // The title is read back up to the first line end, so a break inside it would put its
    // remainder where ELEMENTS is expected.
    std::string title = run.title;
    for (char& c : title)
        if (c == '\n' || c == '\r')
            c = ' ';
    out << "TITLE " << title << '\n';
    out << "ELEMENTS " << run.elements.size() << '\n';
    for (const ElementState& e : run.elements)
        out << number(e.bvs) << ' ' << number(e.bvn) << ' ' << e.state << '\n';
    // Without grown elements the tips are left out too, even if the run has some.
    if (!run.grown.empty()) {
        out << "GROWN " << run.grown.size() << '\n';
        for (const GrownElement& g : run.grown)
            out << number(g.x1) << ' ' << number(g.y1) << ' ' << number(g.x2) << ' ' << number(g.y2) << ' ' << g.type
                << ' ' << g.material << ' ' << g.object << '\n';
        out << "TIPS " << run.tips.size() << '\n';
        for (const Tip& t : run.tips)
            out << t.element << ' ' << int(t.atEnd) << ' ' << int(t.arrested) << ' ' << int(t.grown) << ' '
                << number(t.creepAdvance) << '\n';
    }
    if (run.mouthsOnNodes)
        out << "MOUTHS ON NODES\n";
    // The length in bytes lets the model text hold line breaks and words like the keywords above
    // without confusing the reader.
    out << "MODEL " << run.modelText.size() << '\n' << run.modelText;

    // Through a temporary: a full disk leaves an earlier saved run whole and no part file behind.
    return platform::replaceFile(path, out.str(), error);
}

bool SavedRun::read(const std::string& path, SavedRun& run, std::string& problem)
{
    const platform::FileBytes file = platform::readRegularFile(path, kMaxFileBytes);
    if (file.problem == platform::FileProblem::CannotOpen || file.problem == platform::FileProblem::Folder) {
        problem = "the file cannot be opened";
        return false;
    }
    if (!file.ok()) {
        problem = "it " + platform::fileProblemText(file);
        if (file.problem == platform::FileProblem::TooLarge)
            problem += "; a saved run is at most " + platform::byteSizeText(kMaxFileBytes);
        return false;
    }
    return parse(file.bytes, run, problem);
}

// Fills a local result and moves it into run only at the end, so a refused text leaves the
// caller's run as it was.
bool SavedRun::parse(const std::string& text, SavedRun& run, std::string& problem)
{
    if (text.rfind(kMagic, 0) != 0) {
        problem = "it is not a saved run of this engine";
        return false;
    }
    Reader in(text.substr(std::char_traits<char>::length(kMagic)));
    SavedRun result;
    std::size_t count = 0, modelBytes = 0;
    // Each read hangs on the ones before it through &&, so the first failure stops the cursor and
    // the rest is skipped.
    bool ok = in.expect("CYCLE") && in.value(result.cycle) && in.value(result.cycleCount) && in.expect("FARFIELD")
              && in.value(result.sxx) && in.value(result.syy) && in.value(result.sxy) && in.expect("CREEP");
    for (float& c : result.creep)
        ok = ok && in.value(c);
    ok = ok && in.expect("TITLE") && in.restOfLine(result.title) && in.expect("ELEMENTS") && in.value(count)
         && count < 10'000'000;
    for (std::size_t i = 0; ok && i < count; ++i) {
        ElementState e;
        ok = in.value(e.bvs) && in.value(e.bvn) && in.value(e.state) && e.state >= 0 && e.state <= 2;
        result.elements.push_back(e);
    }
    std::string keyword;
    // Reads one word ahead: it may be GROWN, MOUTHS or MODEL, and each optional section taken
    // reads the next keyword before it ends.
    ok = ok && in.word(keyword);
    if (ok && keyword == "GROWN") {
        std::size_t grown = 0, tips = 0;
        // Grown elements are the last of those counted above, so there cannot be more of them.
        ok = in.value(grown) && grown <= count;
        for (std::size_t i = 0; ok && i < grown; ++i) {
            GrownElement g;
            ok = in.value(g.x1) && in.value(g.y1) && in.value(g.x2) && in.value(g.y2) && in.value(g.type)
                 && in.value(g.material) && in.value(g.object) && g.type >= 5 && g.material >= 1
                 && std::isfinite(g.x1) && std::isfinite(g.y1) && std::isfinite(g.x2) && std::isfinite(g.y2);
            result.grown.push_back(g);
        }
        // Allows two tips per element, one for each end: 3 elements permit at most 6. The limit on
        // count keeps the doubling from overflowing.
        ok = ok && in.expect("TIPS") && in.value(tips) && tips <= 2 * count;
        for (std::size_t i = 0; ok && i < tips; ++i) {
            Tip t;
            int atEnd = 0, arrested = 0, grownTip = 0;
            ok = in.value(t.element) && in.value(atEnd) && in.value(arrested) && in.value(grownTip)
                 && in.value(t.creepAdvance) && t.element >= 0 && std::size_t(t.element) < count
                 && std::isfinite(t.creepAdvance);
            t.atEnd = atEnd != 0;
            t.arrested = arrested != 0;
            t.grown = grownTip != 0;
            result.tips.push_back(t);
        }
        ok = ok && in.word(keyword);
    }
    if (ok && keyword == "MOUTHS") {
        result.mouthsOnNodes = in.expect("ON") && in.expect("NODES");
        ok = result.mouthsOnNodes && in.word(keyword);
    }
    ok = ok && keyword == "MODEL" && in.value(modelBytes) && in.bytes(modelBytes, result.modelText);
    // Asked before the general message, since a non-finite value also ends the chain with ok
    // false.
    if (!ok && in.sawNonFinite()) {
        problem = "the file holds a value that is not a finite number";
        return false;
    }
    if (!ok || result.cycle < 0 || result.cycleCount < 0) {
        problem = "the file is damaged or incomplete";
        return false;
    }
    run = std::move(result);
    return true;
}

} // namespace k2d::solver::sim
