// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/DesignDialogRules.h"

#include "model/ModelKinds.h"
#include "platform/NumberFormat.h"
#include "platform/TextToNumber.h"
#include "platform/TextUtil.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace k2d::designer {

namespace {

// Turns model data into the texts that dialog edits show, and edited texts back into model data.
// Each reading function passes its edits through one EditReader, which keeps the first error, and
// changes the model data only when there is none. The setup dialog takes two steps:
// readSetupDialog returns plain values and applySetup stores them in model and view, so the second
// may run only after the first reports ok. The object, edge and fracture readers store directly
// and return the error text, or nothing on success. Reals are read as double and narrowed to float
// when stored.
constexpr const char* kFixed = "###0.####";

std::string fixed(double value) { return platform::formatFloat(kFixed, value); }

std::string trimmed(const std::string& text) { return std::string(platform::trimBlanks(text)); }

// Reads edits in order and remembers the first failure, named by its field; later reads are skipped.
class EditReader {
public:
    // A number is required (an empty edit is an error).
    double required(const std::string& text, const std::string& field, const char* control = "")
    {
        return read(text, false, field, control);
    }
    // An empty edit reads as 0.
    double optional(const std::string& text, const std::string& field, const char* control = "")
    {
        return read(text, true, field, control);
    }
    // A whole number within [minimum, maximum].
    int integer(const std::string& text, int minimum, int maximum, const std::string& field, const char* control = "",
                const std::string& meaning = {})
    {
        // After a failure the remaining reads return 0 without parsing, so callers can read all
        // their edits in a row and test ok() once at the end.
        if (!m_error.empty())
            return 0;
        const platform::ConversionResult<int> result = platform::strToInt(platform::trimBlanks(text));
        if (!result) {
            fail(field, control, result.error);
            return 0;
        }
        // Both limits are allowed values. With limits 1 and 100, a typed 150 gives "150 is out of
        // range (1 to 100)" after the field name.
        if (result.value < minimum || result.value > maximum) {
            fail(field, control,
                 std::to_string(result.value) + " is out of range (" + std::to_string(minimum) + " to " +
                     std::to_string(maximum) + (meaning.empty() ? "" : " " + meaning) + ")");
            return 0;
        }
        return result.value;
    }
    void fail(const std::string& field, const char* control, const std::string& what)
    {
        // The first error wins: a later one may not replace the message or the control that
        // belongs to it.
        if (!m_error.empty())
            return;
        m_error = field + ": " + what;
        m_control = control;
    }
    const std::string& error() const { return m_error; }
    const std::string& control() const { return m_control; }
    // fail() puts ": " between field and reason, so the message cannot be empty after a failure
    // and doubles as the flag.
    bool ok() const { return m_error.empty(); }

private:
    double read(const std::string& text, bool emptyIsZero, const std::string& field, const char* control)
    {
        if (!m_error.empty())
            return 0;
        // The two parsers differ in how they treat an empty edit: readEditFloat takes it as 0,
        // strToFloat reports an error.
        const platform::ConversionResult<double> result =
            emptyIsZero ? platform::readEditFloat(text) : platform::strToFloat(text);
        if (!result) {
            fail(field, control, result.error);
            return 0;
        }
        // Every value lands in a float: one beyond its range would become infinite.
        if (std::fabs(result.value) > FLT_MAX) {
            fail(field, control, "'" + text + "' is not a valid floating point value");
            return 0;
        }
        return result.value;
    }

    std::string m_error;
    std::string m_control;
};

// A field's label as the messages name it: without the colon and the blanks around it.
std::string fieldName(const std::string& label)
{
    std::string name = trimmed(label);
    // Strips from the end in a loop, so "Centre_x:" becomes "Centre_x" and "Radius :" becomes
    // "Radius".
    while (!name.empty() && (name.back() == ':' || name.back() == ' '))
        name.pop_back();
    return name;
}

// read() has already refused values beyond FLT_MAX, so narrowing an edit's value cannot overflow;
// sums of such values need their own check.
float f(double value) { return static_cast<float>(value); }

} // namespace

// ---------------------------------------------------------------- model setup

SetupTexts setupDialogTexts(const model::PropertyParams& model, const plot::DATAPARAS& view)
{
    SetupTexts t;
    t.cycles = std::to_string(model.Cycles);
    t.title = model.Title;
    t.xLabel = model.XLabel;
    t.yLabel = model.YLabel;
    // There are radio items for 0 to 4 only; a stored value such as 7 selects item 0.
    t.symmetry = model.Symmetry <= 4 ? model.Symmetry : 0;
    t.symX = platform::floatToStr(model.SymX);
    t.symY = platform::floatToStr(model.SymY);
    t.xMin = fixed(view.FullXMin);
    t.xMax = fixed(view.FullXMax);
    t.yMin = fixed(view.FullYMin);
    t.yMax = fixed(view.FullYMax);
    // The up-down covers 1 to 100, so a view with 150 columns opens with 100 and one with 0 opens
    // with 1.
    t.gridX = std::clamp<int>(view.NodesX, 1, 100);
    t.gridY = std::clamp<int>(view.NodesY, 1, 100);
    // The exponent pattern keeps a very large modulus short, where the fixed pattern would write
    // out all its digits.
    t.young = platform::formatFloat("0.0###E+00", model.Young);
    t.poisson = fixed(model.Poisson);
    t.gic = fixed(model.Gic);
    t.giic = fixed(model.Giic);
    t.sxx = fixed(model.sxx);
    t.sxy = fixed(model.sxy);
    t.syy = fixed(model.syy);
    t.rphi = fixed(model.rphi);
    t.rcoh = fixed(model.rcoh);
    t.sigt = fixed(model.sigt);
    for (std::size_t i = 0; i < 4; ++i)
        t.window[i] = fixed(model.IWindow[i]);
    return t;
}

// The order of the reads decides which error the user sees: with both the cycles and Sxx mistyped,
// only the cycles are reported. The last argument of each read is the control name that comes back
// beside the message.
SetupReadBack readSetupDialog(const SetupTexts& t)
{
    EditReader r;
    SetupValues v;
    const std::string xr = "XY-Ranges page, X Axis(m), ";
    const std::string yr = "XY-Ranges page, Y Axis(m), ";
    const std::string props = "Properties page, ";
    const std::string iw = "Frac. Init. Window page, ";
    v.cycles = r.integer(t.cycles, 1, kMaxCycles, "Calculation Cycles", "cycEdit");
    v.xMin = r.required(t.xMin, xr + "Min Value", "minxnew");
    v.xMax = r.required(t.xMax, xr + "Max Value", "maxxnew");
    v.yMin = r.required(t.yMin, yr + "Min Value", "minynew");
    v.yMax = r.required(t.yMax, yr + "Max Value", "maxynew");
    // A typed grid number out of range is refused, not replaced by the last valid one.
    v.gridX = t.gridXText.empty() ? std::clamp(t.gridX, 1, kMaxGridNumber)
                                  : r.integer(t.gridXText, 1, kMaxGridNumber, xr + "Grid Number", "internew");
    v.gridY = t.gridYText.empty() ? std::clamp(t.gridY, 1, kMaxGridNumber)
                                  : r.integer(t.gridYText, 1, kMaxGridNumber, yr + "Grid Number", "interynew");
    v.sxx = r.optional(t.sxx, props + "Far-Field Stresses (Pa), Sxx", "SxxEdit");
    v.sxy = r.optional(t.sxy, props + "Far-Field Stresses (Pa), Sxy", "SxyEdit");
    v.syy = r.optional(t.syy, props + "Far-Field Stresses (Pa), Syy", "SyyEdit");
    // Clamped rather than reported, since the value comes from a radio group and not from typing;
    // applySetup relies on 0 to 4 when it narrows it to a byte.
    v.symmetry = std::clamp(t.symmetry, 0, 4);
    v.symX = r.optional(t.symX, "Symmetry page, X line", "XSym");
    v.symY = r.optional(t.symY, "Symmetry page, Y line", "YSym");
    v.title = trimmed(t.title);
    v.xLabel = trimmed(t.xLabel);
    v.yLabel = trimmed(t.yLabel);
    // Rows follow the order of the window array: xmin, xmax, ymin, ymax. Each pairs the field's
    // name in the message with its control name.
    static const char* const windowFields[4][2] = {{"X Axis(m), Min Value", "ixminnew"},
                                                   {"X Axis(m), Max Value", "ixmaxnew"},
                                                   {"Y Axis(m), Min Value", "iyminnew"},
                                                   {"Y Axis(m), Max Value", "iymaxnew"}};
    for (std::size_t i = 0; i < 4; ++i)
        v.window[i] = r.optional(t.window[i], iw + windowFields[i][0], windowFields[i][1]);
    v.rphi = r.optional(t.rphi, props + "Rock Strength, rphi (deg)", "rphiEdit");
    v.rcoh = r.optional(t.rcoh, props + "Rock Strength, rcoh (Pa)", "rcohEdit");
    v.sigt = r.optional(t.sigt, props + "Rock Strength, sigt (Pa)", "sigtEdit");
    v.young = r.optional(t.young, props + "Rock Modulus, Young's modulus", "Youngs");
    v.poisson = r.optional(t.poisson, props + "Rock Modulus, Poisson's ratio", "Poissons");
    v.gic = r.optional(t.gic, props + "Gic, Mode I", "gic1");
    v.giic = r.optional(t.giic, props + "Gic, Mode II", "gic2");
    // A reversed or empty range would mirror the picture or divide by its width.
    if (r.ok() && !(f(v.xMin) < f(v.xMax)))
        r.fail("XY-Ranges page, X Axis(m)", "minxnew",
               "the Min Value (" + t.xMin + ") must be less than the Max Value (" + t.xMax + ")");
    // Compared as the floats that will be stored: 1 and 1.00000001 both become 1, so that range
    // counts as empty and is refused.
    if (r.ok() && !(f(v.yMin) < f(v.yMax)))
        r.fail("XY-Ranges page, Y Axis(m)", "minynew",
               "the Min Value (" + t.yMin + ") must be less than the Max Value (" + t.yMax + ")");
    // The values come back even on failure, with 0 for each read that failed or was skipped, so
    // they may be used only when ok is set.
    return {r.ok(), v, r.error(), r.control()};
}

// Expects values from a successful readSetupDialog and checks nothing itself. The view is filled
// before the model's window and grid counts, which are copied from it.
void applySetup(const SetupValues& v, model::PropertyParams& model, plot::DATAPARAS& view)
{
    model.Cycles = v.cycles;
    // The shown range is set together with the full one, so a view that was showing only part of
    // the model shows all of it again.
    view.FullXMin = view.XMin = f(v.xMin);
    view.FullXMax = view.XMax = f(v.xMax);
    view.FullYMin = view.YMin = f(v.yMin);
    view.FullYMax = view.YMax = f(v.yMax);
    view.NodesX = v.gridX;
    // Nodes count from 1 and the whole grid is selected: 50 columns give first 1 and last 50,
    // replacing any narrower selection.
    view.FirstNodeX = 1;
    view.LastNodeX = v.gridX;
    view.NodesY = v.gridY;
    view.FirstNodeY = 1;
    view.LastNodeY = v.gridY;
    model.sxx = f(v.sxx);
    model.sxy = f(v.sxy);
    model.syy = f(v.syy);
    model.Symmetry = static_cast<std::uint8_t>(v.symmetry);
    model.SymX = f(v.symX);
    model.SymY = f(v.symY);
    model.Title = view.Title = v.title;
    // The captions live in both model and view, and are set together so that the two cannot
    // disagree; the axis labels also go to the top and right axes.
    model.XLabel = view.XLabel = view.TopXLabel = v.xLabel;
    model.YLabel = view.YLabel = view.RightYLabel = v.yLabel;
    // Must follow the assignments to the view above, or the model would receive the previous
    // ranges and, below, the previous grid counts.
    model.xll = view.FullXMin;
    model.xur = view.FullXMax;
    model.yll = view.FullYMin;
    model.yur = view.FullYMax;
    model.numx = view.NodesX;
    model.numy = view.NodesY;
    for (std::size_t i = 0; i < 4; ++i)
        model.IWindow[i] = f(v.window[i]);
    model.rphi = f(v.rphi);
    model.rcoh = f(v.rcoh);
    model.sigt = f(v.sigt);
    model.Young = f(v.young);
    model.Poisson = f(v.poisson);
    model.Gic = f(v.gic);
    model.Giic = f(v.giic);
}

// Runs on half-typed text, so a bad number is no error here. From position 20, typing "35" gives
// 35, while an empty text, "0" or "150" stays at 20.
int gridPositionAfterEdit(const std::string& text, int lastPosition)
{
    const std::optional<int> value = platform::tryStrToInt(platform::trimBlanks(text));
    if (value && *value >= 1 && *value <= 100)
        return *value;
    return lastPosition;
}

SymmetryEditStates symmetryEditStates(int item, SymmetryEditStates current)
{
    // Item 3 takes the default branch, so its result depends on the item before it: coming from
    // item 1, the x edit stays enabled and the y edit disabled.
    switch (item) {
    case 0: return {false, false};
    case 1: return {true, false};
    case 2: return {false, true};
    case 4: return {true, true};
    default: return current;
    }
}

// ---------------------------------------------------------------- object properties

ObjectPropertyTexts objectPropertyTexts(const model::ModelInfo& object)
{
    ObjectPropertyTexts t;
    t.shape = model::kindShapeString(object.Kind);
    t.property = model::kindPropertyString(object.Kind);
    t.num = std::to_string(object.nume);
    t.defineCaption = "Define boundary conditions";
    // The same five edits serve both families. An arc fills them with centre, angles and radius
    // and returns here; every other kind goes on below with two end points and a length.
    if (model::isArcKind(object.Kind)) {
        const double r = object.radius();
        const bool disc = object.Kind == static_cast<int>(model::ModelKind::ArcDisc);
        t.cenxLabel = "Centre_x:";
        t.cenyLabel = "Centre_y:";
        t.strAngleLabel = "Start angle:";
        t.endAngleLabel = "End angle:";
        t.radLabel = "Radius:";
        // X1 and Y1 are the left and top of the arc's box, with y growing upwards, so the centre
        // lies one radius right and down: X1 = 2, Y1 = 8 and r = 3 give (5, 5).
        t.cenx = fixed(object.X1 + r);
        t.ceny = fixed(object.Y1 - r);
        // A disc shows its angles in the order of the model input file.
        t.strAngle = fixed(disc ? object.Ang2 : object.Ang1);
        t.endAngle = fixed(disc ? object.Ang1 : object.Ang2);
        t.rad = fixed(r);
        t.angleUnit = "(degree)";
        return t;
    }
    t.cenxLabel = "Start_x:";
    t.cenyLabel = "Start_y:";
    t.strAngleLabel = "end_x:";
    t.endAngleLabel = "end_y:";
    t.radLabel = "Line Length:";
    t.cenx = fixed(object.X1);
    t.ceny = fixed(object.Y1);
    t.strAngle = fixed(object.X2);
    t.endAngle = fixed(object.Y2);
    t.rad = fixed(object.lineLength());
    // The length follows from the end points, and readObjectProperty ignores this edit for lines,
    // so typing in it would have no effect.
    t.radEnabled = false;
    t.angleUnit = "m";
    if (object.Kind == static_cast<int>(model::ModelKind::Fracture))
        t.defineCaption = "Define fracture properties";
    return t;
}

std::optional<std::string> readObjectProperty(const ObjectPropertyEdits& e, model::ModelInfo& object,
                                              int maxElements)
{
    EditReader r;
    // Taken from the object itself, so that an error names the edit as the dialog labels it:
    // "end_x" for a line, "Start angle" for an arc.
    const ObjectPropertyTexts labels = objectPropertyTexts(object);
    // The upper limit is raised to at least 1, so the range is not empty even when the caller
    // passes 0.
    const int nume = r.integer(e.num, 1, std::max(1, maxElements), "No. of element", "numEdit", "elements");
    const double a = r.required(e.cenx, fieldName(labels.cenxLabel));
    const double b = r.required(e.ceny, fieldName(labels.cenyLabel));
    const double c = r.required(e.strAngle, fieldName(labels.strAngleLabel));
    const double d = r.required(e.endAngle, fieldName(labels.endAngleLabel));
    const bool arc = model::isArcKind(object.Kind);
    // The sign of a radius is dropped, so -5 is read as 5. For a line the edit is not read at all
    // and cannot cause an error.
    const double rad = arc ? std::fabs(r.required(e.rad, fieldName(labels.radLabel))) : 0;
    if (!r.ok())
        return r.error();
    // The arc is stored as its bounding box, whose corners must be numbers too.
    if (arc && (std::fabs(a) + rad > FLT_MAX || std::fabs(b) + rad > FLT_MAX))
        return std::string("The arc reaches beyond the largest coordinate a model can hold; enter a smaller centre or radius.");
    // The first change to the object; every return above leaves it as it was.
    object.nume = nume;
    if (!arc) {
        object.X1 = f(a);
        object.Y1 = f(b);
        object.X2 = f(c);
        object.Y2 = f(d);
        return std::nullopt;
    }
    object.setArcBox(f(a), f(b), f(rad));
    // Mirrors the swap in objectPropertyTexts, so confirming unchanged edits changes nothing: Ang1
    // = 90 and Ang2 = 0 show as start 0 and end 90, and go back to the same fields.
    if (object.Kind == static_cast<int>(model::ModelKind::ArcDisc)) {
        object.Ang2 = f(c);
        object.Ang1 = f(d);
    } else {
        object.Ang1 = f(c);
        object.Ang2 = f(d);
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- boundary conditions

std::optional<BoundaryLabels> boundaryLabels(int kode)
{
    // The code says which value is prescribed in each direction: shear is a displacement for 2 and
    // 4, normal is one for 3 and 4, and the others are stresses.
    switch (kode) {
    case 1: return BoundaryLabels{"Shear Stress (Pa):", "Normal Stress (Pa):"};
    case 2: return BoundaryLabels{"Shear Displacement (m):", "Normal Stress (Pa):"};
    case 3: return BoundaryLabels{"Shear Stress (Pa):", "Normal Displacement (m):"};
    case 4: return BoundaryLabels{"Shear Displacement (m):", "Normal Displacement (m):"};
    default: return std::nullopt;
    }
}

EdgeTexts edgeDialogTexts(const model::ModelInfo& object)
{
    EdgeTexts t;
    const bool arc = model::isArcKind(object.Kind);
    t.groupCaption = arc ? " Arc Boundary Condition " : " Edge Boundary Condition ";
    t.caption = arc ? " Arc Boundary Dialog " : "Edge Boundary Dialog box";
    t.comboEnabled = !arc;
    // The combo index is clamped but the labels below use the raw code. A code of 7 therefore
    // selects the last entry, index 3, yet has no labels and leaves both value texts empty.
    t.comboIndex = std::clamp(object.kode, 1, 4) - 1;
    t.labels = boundaryLabels(object.kode);
    t.code = std::to_string(object.kode);
    if (t.labels) {
        t.bvs = fixed(object.bvs);
        t.bvn = fixed(object.bvn);
    }
    return t;
}

std::optional<std::string> readEdgeDialog(const std::string& bvs, const std::string& bvn, int comboIndex,
                                          model::ModelInfo& object)
{
    EditReader r;
    // Uses the same clamping as the store below, so the labels match the code that will be saved:
    // index -1, no selection, counts as code 1.
    const std::optional<BoundaryLabels> labels = boundaryLabels(std::clamp(comboIndex, 0, 3) + 1);
    // The normal value is read first, so its error is the one returned when both edits are bad.
    const double n = r.required(bvn, fieldName(labels ? labels->normal : "Normal"));
    const double s = r.required(bvs, fieldName(labels ? labels->shear : "Shear"));
    if (!r.ok())
        return r.error();
    object.bvn = f(n);
    object.bvs = f(s);
    object.kode = std::clamp(comboIndex, 0, 3) + 1;
    return std::nullopt;
}

// ---------------------------------------------------------------- fracture property sets

FractureTexts fractureTexts(const model::FractureProperty& set)
{
    char buffer[64];
    FractureTexts t;
    // "%g" keeps six significant digits and switches to an exponent for large values: 10000000000
    // is shown as "1e+10".
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(set.kn));
    t.ns = buffer;
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(set.ks));
    t.ss = buffer;
    t.friction = fixed(set.phi);
    t.cohesion = fixed(set.coh);
    return t;
}

int fractureShownIndex(int mat, std::size_t setCount)
{
    // The count is capped before the cast so that it fits an int, and raised to at least 1 because
    // clamp needs its lower limit not above the upper. Of 3 sets, mat 5 shows set 3 and mat 0
    // shows set 1. With no sets the result is still 1, so callers must check that a set exists
    // before using it as an index.
    return std::clamp(mat, 1, std::max(1, static_cast<int>(std::min<std::size_t>(setCount, 1000000))));
}

std::optional<int> fractureSetToShow(const std::string& numberText, std::size_t setCount)
{
    const std::string_view text = platform::trimBlanks(numberText);
    if (text.empty())
        return std::nullopt;
    const std::optional<int> k = platform::tryStrToInt(text);
    // Both sides are widened to a signed type, because compared as unsigned a negative number
    // would look huge. With 3 sets, "4" gives none, "2" gives 2, and "-1" passes here and is
    // raised to 1 below.
    if (!k || setCount == 0 || static_cast<long long>(*k) > static_cast<long long>(setCount))
        return std::nullopt;
    return fractureShownIndex(*k, setCount);
}

std::optional<std::string> readFractureDialog(const FractureTexts& t, int k,
                                              std::vector<model::FractureProperty>& sets, int& mat)
{
    EditReader r;
    // Filled apart from the list, so a bad edit leaves both the stored sets and mat untouched.
    model::FractureProperty set;
    set.kn = f(r.required(t.ns, "Normal Stiffness"));
    set.ks = f(r.required(t.ss, "Shear Stiffness"));
    set.coh = f(r.required(t.cohesion, "Cohesion"));
    set.phi = f(r.required(t.friction, "Friction angle"));
    if (!r.ok())
        return r.error();
    const int n = static_cast<int>(sets.size());
    // A number past the end appends one set, whatever the gap: with 3 sets and k = 7, the new set
    // becomes material 4. An empty list appends for every k, including 0.
    if (k > n || n == 0) {
        sets.push_back(set);
        mat = n + 1;
    } else {
        // Numbers are 1-based and the vector is 0-based; raising k to 1 keeps k - 1 from going
        // below the first element.
        k = std::max(k, 1);
        sets[static_cast<std::size_t>(k - 1)] = set;
        mat = k;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- Save As

std::string modelSavePath(const std::string& chosen, int filterIndex)
{
    // Under "All Files" the type is the position of the name's extension in the type list; the list has
    // the model type only, so every choice comes back to ".dat".
    (void)filterIndex;
    std::filesystem::path path(chosen);
    // "slope" becomes "slope.dat", while "slope.v2" already has an extension and stays. The +=
    // adds to the name itself, where /= would start a new path component.
    if (!path.has_extension())
        path += ".dat";
    return path.string();
}

std::optional<std::string> saveTypeChangedName(int filterIndex, const std::string& name)
{
    // Drops the folder before the test, so a path ending in a separator counts as an empty name
    // and gives none.
    std::filesystem::path path = std::filesystem::path(name).filename();
    if (filterIndex != 1 || path.empty())
        return std::nullopt;
    // Replaces an extension or adds a missing one: both "slope.txt" and "slope" become
    // "slope.dat".
    path.replace_extension(".dat");
    return path.string();
}

} // namespace k2d::designer
