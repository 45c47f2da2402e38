// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/JointNetworkRules.h"

#include "model/MemoryNeed.h"
#include "model/ModelKinds.h"
#include "platform/NumberFormat.h"
#include "platform/TextToNumber.h"
#include "platform/TextUtil.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace k2d::designer {

namespace {

// Holds the rules of a joint network's parameters: starting values fitted to a model, their text
// form, the parsing of that text, the budget check and the statistics report.
// readJointNetworkDialog passes each text through a Reader, which keeps the first error with its
// table cell or control name, and then tests the parsed values against the model's geometry. A
// generated network goes on to jointNetworkBudgetProblem and jointStatisticsText. The item lists
// and column titles here are tied to enum values and column constants by position, so reordering
// one side changes the meaning of the other.
std::string general(double value) { return platform::floatToStr(value); }

// Reads the edits in order and keeps the first failure with the place of its field.
class Reader {
public:
    // Once an error is stored this returns 0 without parsing, so callers can read field after
    // field without a test in between. The 0 is a filler, and the values count only while ok()
    // holds. Row and column are -1 for a field outside the table, which is then named by control.
    double number(const std::string& text, const std::string& field, int row, int column, const char* control = "")
    {
        if (!m_back.error.empty())
            return 0;
        const platform::ConversionResult<double> result = platform::strToFloat(text);
        if (!result) {
            fail(field + ": " + result.error, row, column, control);
            return 0;
        }
        // Keeps out infinities, NaN and magnitudes above 1e30, which parse as doubles but are
        // reported as invalid.
        if (!std::isfinite(result.value) || std::fabs(result.value) > 1e30) {
            fail(field + ": '" + text + "' is not a valid floating point value", row, column, control);
            return 0;
        }
        return result.value;
    }
    // Tests the sign only when the number itself was read. The value is returned even if it is
    // refused, so the caller has to look at ok().
    double positive(const std::string& text, const std::string& field, int row, int column, const char* control = "")
    {
        const double value = number(text, field, row, column, control);
        if (ok() && !(value > 0))
            fail(field + ": " + trimmed(text) + " must be more than 0", row, column, control);
        return value;
    }
    // Like positive(), but 0 is accepted.
    double notNegative(const std::string& text, const std::string& field, int row, int column,
                       const char* control = "")
    {
        const double value = number(text, field, row, column, control);
        if (ok() && value < 0)
            fail(field + ": " + trimmed(text) + " must not be negative", row, column, control);
        return value;
    }
    // The first error wins: later calls change nothing, so the message and the place it points to
    // belong together.
    void fail(const std::string& error, int row, int column, const char* control)
    {
        if (!m_back.error.empty())
            return;
        m_back.error = error;
        m_back.row = row;
        m_back.column = column;
        m_back.control = control;
    }
    bool ok() const { return m_back.error.empty(); }
    JointNetworkReadBack& back() { return m_back; }
    static std::string trimmed(const std::string& text) { return std::string(platform::trimBlanks(text)); }

private:
    JointNetworkReadBack m_back;
};

// Rows count from 0 in the code and from 1 in messages: row 1 gives "Set 2, " and the column
// title.
std::string setField(int row, int column) { return "Set " + std::to_string(row + 1) + ", " + jointColumnTitle(column); }

// The default format gives four significant digits, not one decimal: 0.123456 becomes "0.1235" and
// 1234567 becomes "1.235e+06".
std::string fixed1(double value, const char* format = "%.4g")
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// An absent angle prints as a dash, so the report does not show a number that was never measured
// or asked for.
std::string angleText(const std::optional<double>& angle) { return angle ? fixed1(*angle, "%.1f") : "-"; }

// A comma goes before a digit when the number of digits left is a multiple of three: for 1234567
// that is at 6 and at 3 left, giving "1,234,567". The sign is set aside first, so -123 does not
// become "-,123".
std::string withThousands(long long n)
{
    std::string digits = std::to_string(n < 0 ? -n : n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return n < 0 ? "-" + out : out;
}

} // namespace

// The titles stand in the order of the column constants. A column out of range gives an empty
// string instead of reading past the array.
const char* jointColumnTitle(int column)
{
    static const char* const titles[kJointColumnCount] = {
        "Orientation (deg)", "Concentration (kappa)", "Intensity", "P21 (1/m) or Spacing (m)", "Length law",
        "Length or Mean (m)", "Std. dev. (m)", "Min length (m)", "Max length (m)", "Exponent", "Material"};
    return column >= 0 && column < kJointColumnCount ? titles[column] : "";
}

// Index 1 means spacing and index 0 means P21; the reading and the writing of the sets both rely
// on that. The list is static, so the returned reference stays valid.
const std::vector<std::string>& jointIntensityItems()
{
    static const std::vector<std::string> items{"P21 (1/m)", "Spacing (m)"};
    return items;
}

// The position of an item is the number cast to model::TraceLengthLaw, so the order must match the
// enum.
const std::vector<std::string>& jointLawItems()
{
    static const std::vector<std::string> items{"Fixed", "Exponential", "Lognormal", "Power law"};
    return items;
}

// The position of an item is the number cast to model::JointRegionKind.
const std::vector<std::string>& jointRegionItems()
{
    static const std::vector<std::string> items{"Model window", "Rectangle", "Ring round the holes"};
    return items;
}

model::JointNetworkParams defaultJointNetworkParams(const model::PropertyParams& model)
{
    model::JointNetworkParams params;
    model::JointSet set;
    // The absolute values accept a window whose corners are swapped, and widening to double first
    // keeps the subtraction from being done in single precision.
    const double width = std::fabs(double(model.xur) - model.xll), height = std::fabs(double(model.yur) - model.yll);
    // The floor of 1e-3 keeps the lengths positive for a window without width or height; the
    // intensity below divides by one of them.
    const double size = std::max(1e-3, std::min(width, height));
    // A few dozen traces over the window, each a tenth of it long, of ten elements.
    set.length = size / 10;
    set.lengthSd = set.length / 2;
    set.minLength = set.length / 10;
    set.maxLength = set.length * 5;
    // For a window of 10 by 10 the length is 1 and the intensity 0.5 per metre. That is 50 m of
    // trace in 100 m2, or about 50 traces.
    set.intensity = 0.5 / set.length;
    params.sets = {set};
    params.region.xmin = std::min(model.xll, model.xur);
    params.region.xmax = std::max(model.xll, model.xur);
    params.region.ymin = std::min(model.yll, model.yur);
    params.region.ymax = std::max(model.yll, model.yur);
    params.region.ringWidth = set.length;
    params.targetElementLength = set.length / 10;
    params.minimumLength = set.length / 20;
    return params;
}

// The counterpart of readJointNetworkDialog. It also writes the fields that the current law or
// region does not use, so they hold values when the user switches to one that does.
JointNetworkTexts jointNetworkTexts(const model::JointNetworkParams& params)
{
    JointNetworkTexts t;
    for (const model::JointSet& s : params.sets) {
        JointSetTexts row;
        row.angle = general(s.meanAngle);
        row.kappa = general(s.kappa);
        row.intensityKind = s.bySpacing ? 1 : 0;
        row.intensity = general(s.intensity);
        row.law = static_cast<int>(s.law);
        row.length = general(s.length);
        row.lengthSd = general(s.lengthSd);
        row.minLength = general(s.minLength);
        row.maxLength = general(s.maxLength);
        row.exponent = general(s.exponent);
        row.mat = std::to_string(s.mat);
        t.sets.push_back(row);
    }
    t.region = static_cast<int>(params.region.kind);
    t.xmin = general(params.region.xmin);
    t.xmax = general(params.region.xmax);
    t.ymin = general(params.region.ymin);
    t.ymax = general(params.region.ymax);
    t.ringWidth = general(params.region.ringWidth);
    t.seed = std::to_string(params.seed);
    t.elementLength = general(params.targetElementLength);
    t.minimumLength = general(params.minimumLength);
    return t;
}

JointNetworkReadBack readJointNetworkDialog(const JointNetworkTexts& t, const model::PropertyParams& model)
{
    Reader r;
    model::JointNetworkParams p;
    if (t.sets.empty())
        r.fail("Joint sets: add at least one set", -1, -1, "SetsTable");
    const int materials = static_cast<int>(model.Fractures.size());
    // Stops after the first set with an error, since the Reader would ignore whatever follows.
    for (std::size_t i = 0; i < t.sets.size() && r.ok(); ++i) {
        const JointSetTexts& row = t.sets[i];
        const int k = static_cast<int>(i);
        model::JointSet s;
        s.meanAngle = r.number(row.angle, setField(k, kJointAngle), k, kJointAngle);
        s.kappa = r.notNegative(row.kappa, setField(k, kJointKappa), k, kJointKappa);
        s.bySpacing = row.intensityKind == 1;
        // This column's title covers both meanings, so the message uses the chosen item instead:
        // "Set 1, Spacing (m)" or "Set 1, P21 (1/m)".
        const std::string intensityField =
            "Set " + std::to_string(k + 1) + ", " + jointIntensityItems()[s.bySpacing ? 1 : 0];
        s.intensity = r.positive(row.intensity, intensityField, k, kJointIntensity);
        s.law = static_cast<model::TraceLengthLaw>(std::clamp(row.law, 0, 3));
        // Reads just the lengths that the law uses. Cells belonging to other laws may hold
        // anything, even text that is no number, and their parameters keep the defaults of
        // model::JointSet.
        switch (s.law) {
        case model::TraceLengthLaw::Fixed:
        case model::TraceLengthLaw::Exponential:
            s.length = r.positive(row.length, setField(k, kJointLength), k, kJointLength);
            break;
        case model::TraceLengthLaw::Lognormal:
            s.length = r.positive(row.length, setField(k, kJointLength), k, kJointLength);
            s.lengthSd = r.positive(row.lengthSd, setField(k, kJointLengthSd), k, kJointLengthSd);
            break;
        case model::TraceLengthLaw::PowerLaw:
            s.minLength = r.positive(row.minLength, setField(k, kJointMinLength), k, kJointMinLength);
            s.maxLength = r.positive(row.maxLength, setField(k, kJointMaxLength), k, kJointMaxLength);
            s.exponent = r.notNegative(row.exponent, setField(k, kJointExponent), k, kJointExponent);
            // The range must have some width: equal limits are refused as well. The error is
            // placed on the minimum.
            if (r.ok() && !(s.minLength < s.maxLength))
                r.fail(setField(k, kJointMinLength) + ": the Min length (" + Reader::trimmed(row.minLength)
                           + ") must be less than the Max length (" + Reader::trimmed(row.maxLength) + ")",
                       k, kJointMinLength, "");
            break;
        }
        if (r.ok()) {
            // Material numbers start at 1 and end at the count of the model's fracture property
            // sets. With no such sets every number is out of range, so the network is refused.
            const platform::ConversionResult<int> mat = platform::strToInt(platform::trimBlanks(row.mat));
            if (!mat)
                r.fail(setField(k, kJointMat) + ": " + mat.error, k, kJointMat, "");
            else if (mat.value < 1 || mat.value > materials)
                r.fail(setField(k, kJointMat) + ": " + std::to_string(mat.value) + " is out of range (1 to "
                           + std::to_string(materials) + ", the model's fracture property sets)",
                       k, kJointMat, "");
            s.mat = mat.value;
        }
        p.sets.push_back(s);
    }
    p.region.kind = static_cast<model::JointRegionKind>(std::clamp(t.region, 0, 2));
    // The limits are parsed for a rectangle and the width for a ring; otherwise they keep their
    // defaults, so stale text in a disabled edit cannot block the dialog.
    if (p.region.kind == model::JointRegionKind::Rectangle) {
        p.region.xmin = r.number(t.xmin, "Region, X min (m)", -1, -1, "xminEdit");
        p.region.xmax = r.number(t.xmax, "Region, X max (m)", -1, -1, "xmaxEdit");
        p.region.ymin = r.number(t.ymin, "Region, Y min (m)", -1, -1, "yminEdit");
        p.region.ymax = r.number(t.ymax, "Region, Y max (m)", -1, -1, "ymaxEdit");
        // Strictly less, so swapped or equal limits are reported and not silently exchanged.
        if (r.ok() && !(p.region.xmin < p.region.xmax))
            r.fail("Region, X min (m): the X min (" + Reader::trimmed(t.xmin) + ") must be less than the X max ("
                       + Reader::trimmed(t.xmax) + ")", -1, -1, "xminEdit");
        if (r.ok() && !(p.region.ymin < p.region.ymax))
            r.fail("Region, Y min (m): the Y min (" + Reader::trimmed(t.ymin) + ") must be less than the Y max ("
                       + Reader::trimmed(t.ymax) + ")", -1, -1, "yminEdit");
    } else if (p.region.kind == model::JointRegionKind::HoleRing) {
        p.region.ringWidth = r.positive(t.ringWidth, "Region, Ring width (m)", -1, -1, "ringWidthEdit");
    }
    if (r.ok()) {
        const std::string seed = Reader::trimmed(t.seed);
        std::uint64_t value = 0;
        // The seed uses the full unsigned 64-bit range, more than an int can hold. from_chars
        // takes no sign and stops at the first character that is not a digit, so comparing end
        // with the end of the text is what refuses "12a"; a number above the range comes back as
        // an error.
        const auto [end, error] = std::from_chars(seed.data(), seed.data() + seed.size(), value);
        if (seed.empty() || error != std::errc() || end != seed.data() + seed.size())
            r.fail("Seed: '" + seed + "' is not a whole number from 0 to 18446744073709551615", -1, -1, "SeedEdit");
        p.seed = value;
    }
    p.targetElementLength = r.positive(t.elementLength, "Target element length (m)", -1, -1, "elementLengthEdit");
    p.minimumLength = r.notNegative(t.minimumLength, "Minimum length (m)", -1, -1, "minimumLengthEdit");
    // These checks need the parsed region and sets, so they wait until every field has been read.
    // They come before generation, so sets that are far too dense are refused without drawing a
    // single trace.
    if (r.ok()) {
        const model::JointDomain domain = model::jointDomain(model, p.region);
        if (p.region.kind == model::JointRegionKind::HoleRing && domain.holes.empty())
            r.fail("Region: the model has no arc hole to put a ring round", -1, -1, "RegionCombo");
        else if (!(domain.area() > 0))
            r.fail("Region: the region has no area outside the holes", -1, -1, "RegionCombo");
        else if (const double centres = model::expectedCentres(p, domain); !(centres <= kMaxJointCentres))
            r.fail("Joint sets: the sets would draw some " + withThousands(static_cast<long long>(centres))
                       + " traces, more than " + withThousands(static_cast<long long>(kMaxJointCentres))
                       + ": lower the P21 (or widen the spacing)",
                   0, kJointIntensity, "");
    }
    // The parameters are filled in even after an error, when they may hold filler zeros. Callers
    // must test ok before using them.
    JointNetworkReadBack back = r.back();
    back.ok = r.ok();
    back.params = p;
    return back;
}

// Returns nothing when the network fits. The element limit is tested first, then the memory for
// solving the model with the joints added, and the first one exceeded gives the message.
std::optional<std::string> jointNetworkBudgetProblem(const model::JointNetwork& network,
                                                     const model::PropertyParams& model, const JointBudget& budget)
{
    long long modelElements = 0;
    model::SystemSize size;
    for (const model::ModelInfo& object : model.Objects) {
        // A negative element number counts as 0, so it cannot lower the total.
        const long long n = std::max(0, object.nume);
        // Fractures and boundary elements are kept apart for the memory estimate. Objects that are
        // neither fracture, edge nor arc take no part in either total.
        if (object.Kind == static_cast<int>(model::ModelKind::Fracture)) {
            size.fractures += n;
            modelElements += n;
        } else if (object.Kind == static_cast<int>(model::ModelKind::Edge) || model::isArcKind(object.Kind)) {
            size.boundary += n;
            modelElements += n;
        }
    }
    const long long added = network.elements();
    const std::string what = "The network has " + withThousands(long(network.joints.size())) + " joints of "
                             + withThousands(added) + " elements";
    // Reaching the limit exactly is allowed: with a maximum of 1000 and 900 in the model, 100 more
    // pass and 101 are refused. The model's own share is mentioned only when it has one.
    if (modelElements + added > budget.maxElements)
        return what + (modelElements > 0 ? "; with the model's " + withThousands(modelElements) + " that is " : ", ")
               + "more than the " + std::to_string(budget.maxElements)
               + " elements the display window holds (\"MaxElements\" of \"Other Options\"): raise the Target "
                 "element length (m) or lower the intensity";
    // The joints will join the model as fractures, so they count as such in the estimate.
    size.fractures += added;
    // A grid of numx by numy intervals has one more point each way: 10 by 20 gives 11 * 21 = 231.
    // The first factor is widened to 64 bits so that the product is not computed as an int.
    size.stressPoints = std::int64_t(std::max(0, model.numx) + 1) * (std::max(0, model.numy) + 1);
    const std::int64_t need = model::solveMemoryBytes(size);
    // A memory budget of zero or less switches this check off.
    if (budget.memoryBudgetBytes > 0 && need > budget.memoryBudgetBytes)
        return what + "; the model would need " + model::gigabytesText(need) + " of memory for its "
               + withThousands(size.boundary + size.fractures) + " elements, and the memory budget is "
               + model::gigabytesText(budget.memoryBudgetBytes) + " (" + model::kMemoryBudgetVariable
               + "): raise the Target element length (m) or lower the intensity";
    return std::nullopt;
}

std::string jointStatisticsText(const model::JointNetwork& network)
{
    std::string text;
    char line[256];
    std::snprintf(line, sizeof line, "Region area %.4g m2\n\n", network.area);
    text += line;
    // The widths here and in the row format below must be changed together, or the headings drift
    // away from their columns.
    std::snprintf(line, sizeof line, "%-8s %9s %9s %9s %9s %9s %9s %9s %9s\n", "", "Pieces", "Elements",
                  "P21", "asked", "Mean L", "asked", "Mean deg", "asked");
    text += line;
    // The measures are turned into strings first, so one width fits numbers and the dash of a
    // missing angle alike.
    const auto row = [&](const std::string& name, const model::JointStatistics& s) {
        std::snprintf(line, sizeof line, "%-8s %9d %9lld %9s %9s %9s %9s %9s %9s\n", name.c_str(), s.count,
                      static_cast<long long>(s.elements),
                      fixed1(s.p21).c_str(), fixed1(s.askedP21).c_str(), fixed1(s.meanLength).c_str(),
                      fixed1(s.askedMeanLength).c_str(), angleText(s.meanAngle).c_str(),
                      angleText(s.askedMeanAngle).c_str());
        text += line;
    };
    for (std::size_t i = 0; i < network.sets.size(); ++i)
        row("Set " + std::to_string(i + 1), network.sets[i]);
    // With a single set the total would only repeat its row.
    if (network.sets.size() > 1)
        row("All", network.total);
    text += "\n(P21 in 1/m, lengths in m; the asked mean length is the traces' before clipping)\n\n";
    text += "Orientation rose, pieces per 10-degree bin (asked: the von Mises share of the pieces)\n";
    std::snprintf(line, sizeof line, "%-10s %9s %9s\n", "deg", "pieces", "asked");
    text += line;
    // Eighteen bins of 10 degrees cover 0 to 180, which is enough because a trace has no
    // direction. The asked value is stored as a share and scaled to pieces: 0.1 of 250 pieces
    // prints as 25.0.
    for (std::size_t bin = 0; bin < 18; ++bin) {
        std::snprintf(line, sizeof line, "%3zu - %-4zu %9d %9.1f\n", bin * 10, bin * 10 + 10, network.total.rose[bin],
                      network.total.askedRose[bin] * network.total.count);
        text += line;
    }
    return text;
}

} // namespace k2d::designer
