// SPDX-License-Identifier: GPL-3.0-or-later
#include "StressChangeFile.h"

#include "model/ModelNumbers.h"
#include "platform/ReadWholeFile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>

namespace k2d::solver::sim {

namespace {

// Turns the text of a stress-change file into summed far-field and boundary increments and a list
// of per-object changes, or into one error. readStressChangeFile gets the bytes under a size limit
// and passes them to readStressChangeText, which works line by line: the first line that is
// neither blank nor a comment must be the header, and each later one is a keyword followed by
// numbers. Parsing ends at the first bad line. ok is set only after the last check, so change may
// already hold values from earlier lines when ok is false.
std::string upper(std::string text)
{
    // The lambda takes an unsigned char because toupper is undefined for the negative values a
    // plain char can have.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

std::vector<std::string> words(const std::string& line)
{
    std::istringstream stream(line);
    std::vector<std::string> result;
    for (std::string word; stream >> word;)
        result.push_back(word);
    return result;
}

// A whole word that is a number by the model number rule: C locale, no "inf" or "nan".
bool number(const std::string& word, double& value)
{
    return model::readRealWord(word, value) == model::NumberProblem::None;
}

} // namespace

StressChangeResult readStressChangeFile(const std::string& path, int objectCount)
{
    const platform::FileBytes file = platform::readRegularFile(path, kMaxStressChangeFileBytes);
    if (!file.ok()) {
        StressChangeResult result;
        // These two problems share one plain message; the others are worded by the platform layer,
        // and a file that is too large also gets the limit.
        if (file.problem == platform::FileProblem::CannotOpen || file.problem == platform::FileProblem::Folder)
            result.error = "cannot open the file";
        else
            result.error = "it " + platform::fileProblemText(file)
                           + (file.problem == platform::FileProblem::TooLarge
                                  ? "; a stress-change file is at most " + platform::byteSizeText(kMaxStressChangeFileBytes)
                                  : std::string());
        return result;
    }
    return readStressChangeText(file.bytes, objectCount);
}

StressChangeResult readStressChangeText(const std::string& text, int objectCount)
{
    StressChangeResult result;
    std::istringstream file(text);
    bool versionSeen = false;
    int lineNumber = 0;
    for (std::string line; std::getline(file, line);) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::vector<std::string> w = words(line);
        // Only the first word is tested for a comment mark, so a note after the values is read as
        // one more value. A word is never empty here, so w[0][0] exists.
        if (w.empty() || w[0][0] == '#' || w[0][0] == ';')
            continue;
        // Blank and comment lines are counted too, so the number matches the line in a text
        // editor.
        auto fail = [&](const std::string& what) {
            result.error = "line " + std::to_string(lineNumber) + ": " + what;
            return result;
        };
        const std::string keyword = upper(w[0]);
        // Keywords match in either case, but the version is compared as text: "1.0" is refused.
        if (!versionSeen) {
            if (w.size() != 4 || keyword != "KELVOR" || upper(w[1]) != "STRESS" || upper(w[2]) != "CHANGE"
                || w[3] != "1")
                return fail("the file must start with \"KELVOR STRESS CHANGE 1\"");
            versionSeen = true;
            continue;
        }
        // Numbers are read before the keyword is looked at, so a bad number is reported ahead of
        // an unknown keyword. values[0] comes from w[1].
        std::vector<double> values;
        for (std::size_t i = 1; i < w.size(); ++i) {
            double value = 0;
            if (!number(w[i], value))
                return fail(model::numberProblemText(w[i], model::readRealWord(w[i], value), false));
            values.push_back(value);
        }
        if (keyword == "FARFIELD") {
            if (values.size() != 3)
                return fail("FARFIELD takes three values: dsxx dsyy dsxy");
            // Repeated lines add up: 1e6 and then 2e6 for dsxx give 3e6.
            result.change.dsxx += values[0];
            result.change.dsyy += values[1];
            result.change.dsxy += values[2];
        } else if (keyword == "BOUNDARY") {
            if (values.size() != 2)
                return fail("BOUNDARY takes two values: dss dsn");
            result.change.dss += values[0];
            result.change.dsn += values[1];
        } else if (keyword == "OBJECT") {
            if (values.size() != 3)
                return fail("OBJECT takes three values: n dss dsn");
            const double n = values[0];
            // The range is tested before int(n) below, so the conversion cannot overflow. With
            // three objects 2 passes, while 0, 4 and 2.5 are refused.
            if (!(n >= 1 && n <= objectCount) || n != std::floor(n))
                return fail("object " + w[1] + " is not an object of the model (1 to " + std::to_string(objectCount) + ")");
            // Unlike the sums above, a second line for the same object becomes a second entry.
            result.change.objects.push_back({int(n), values[1], values[2]});
        } else {
            return fail("unknown keyword '" + w[0] + "'");
        }
    }
    if (!versionSeen) {
        result.error = "the file is empty";
        return result;
    }
    const StressChange& c = result.change;
    // Finite inputs can still overflow when added, as 1e308 + 1e308 does, so the totals are tested
    // once all lines are in.
    bool finite = std::isfinite(c.dsxx) && std::isfinite(c.dsyy) && std::isfinite(c.dsxy) && std::isfinite(c.dss)
                  && std::isfinite(c.dsn);
    for (const StressChange::ObjectChange& o : c.objects)
        finite = finite && std::isfinite(o.dss) && std::isfinite(o.dsn);
    if (!finite) {
        result.error = "the changes add up to a value beyond the range of numbers";
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace k2d::solver::sim
