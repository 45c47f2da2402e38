// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/DxfImportRules.h"

#include "platform/TextToNumber.h"
#include "platform/TextUtil.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

namespace k2d::designer {

namespace {

// Converts between a scanned drawing, the texts of an import dialog and the import options, and
// merges a finished import into a model. Numbers go out as text with twelve significant digits and
// come back through readNumber, which reports the first bad field together with the control that
// holds it. The later step, applyDxfImport, takes an import result and changes the model in place,
// while dxfSummaryLines splits the report for display. The functions share no state, so the dialog
// carries the data from one to the next.
std::string general(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.12g", value);
    return buffer;
}

// One edit's number; false with the error when it is not one (or, with positive, not above zero).
bool readNumber(const std::string& text, const char* field, const char* control, bool positive, double& value,
                DxfImportReadBack& back)
{
    // The checks run from general to specific, and value is written only when all pass. A number
    // such as 1e39 parses as a double but exceeds FLT_MAX (about 3.4e38), so it is refused before
    // it could overflow a single-precision coordinate.
    const platform::ConversionResult<double> result = platform::strToFloat(platform::trimBlanks(text));
    std::string what;
    if (!result)
        what = result.error;
    else if (!std::isfinite(result.value) || std::fabs(result.value) > FLT_MAX)
        what = "'" + text + "' is not a valid floating point value";
    else if (positive && !(result.value > 0))
        what = "'" + text + "' is not above zero";
    if (!what.empty()) {
        back.error = std::string(field) + ": " + what;
        back.control = control;
        return false;
    }
    value = result.value;
    return true;
}

} // namespace

DxfImportTexts dxfImportDialogTexts(const model::DxfDrawing& drawing)
{
    DxfImportTexts t;
    // A layer without an entry in the count map is still listed, with 0 entities.
    for (const std::string& layer : drawing.layers) {
        const auto count = drawing.entitiesPerLayer.find(layer);
        t.layers.push_back({layer, count == drawing.entitiesPerLayer.end() ? 0 : count->second,
                            static_cast<int>(model::defaultDxfLayerKind(layer))});
    }
    // Default options: the offset and element length are proposed as if the user had changed
    // nothing yet, and are not recomputed when the edits change.
    const model::DxfImportOptions none;
    t.units = general(drawing.unitMetres);
    t.scale = "1";
    const std::array<double, 2> offset = model::proposedDxfOffset(drawing, none);
    t.offsetX = general(offset[0]);
    t.offsetY = general(offset[1]);
    t.elementLength = general(model::proposedDxfElementLength(drawing, none));
    t.note = "Units: " + drawing.unitName + (drawing.insunits == 0 ? " (taken as metres)" : "") + ".";
    if (offset[0] != 0 || offset[1] != 0)
        t.note += " The drawing lies far from the origin, where single-precision coordinates lose detail: "
                  "the offset proposed brings it near the origin.";
    return t;
}

DxfImportReadBack readDxfImportDialog(const DxfImportTexts& texts)
{
    DxfImportReadBack back;
    double units = 1, scale = 1, x = 0, y = 0, length = 1;
    // The || chain stops at the first failure, so back keeps the error of the topmost bad edit and
    // the options stay at their defaults.
    if (!readNumber(texts.units, "Metres per unit", "UnitsEdit", true, units, back) ||
        !readNumber(texts.scale, "Scale", "ScaleEdit", true, scale, back) ||
        !readNumber(texts.offsetX, "Offset x", "OffsetXEdit", false, x, back) ||
        !readNumber(texts.offsetY, "Offset y", "OffsetYEdit", false, y, back) ||
        !readNumber(texts.elementLength, "Element length", "ElementLengthEdit", true, length, back))
        return back;
    // Clamping comes before the cast so that no index falls outside the enum: -1, a list with no
    // selection, becomes 0 (edge) and 7 becomes 3 (ignore). Rows with the same layer name share
    // one entry, and the last one wins.
    for (const DxfImportTexts::Layer& layer : texts.layers)
        back.options.layerKinds[layer.name] = static_cast<model::DxfLayerKind>(std::clamp(layer.kind, 0, 3));
    back.options.unitMetres = units;
    back.options.scale = scale;
    back.options.offset = {x, y};
    back.options.elementLength = length;
    back.fitWindow = texts.fitWindow;
    back.ok = true;
    return back;
}

void applyDxfImport(const model::DxfImportResult& result, bool fitWindow, model::PropertyParams& model)
{
    // Must be taken before the imported objects are added; afterwards it would be true for an
    // empty model too, and that model's old window would wrongly be joined in.
    const bool hadObjects = !model.Objects.empty();
    for (model::ModelInfo& object : model.Objects)
        object.Selected = 0;
    // Iterates over copies, since the result is const and the selection mark has to be cleared.
    for (model::ModelInfo object : result.objects) {
        object.Selected = 0;
        model.addObject(object);
    }
    if (!fitWindow)
        return;
    std::array<float, 4> window = model::dxfModelWindow(result);
    // Joins the two windows corner by corner: a drawing from x = -1 to 11 and a model from 0 to 20
    // give -1 to 20. A model that was empty simply takes the drawing's window.
    if (hadObjects) {
        window[0] = std::min(window[0], model.xll);
        window[1] = std::min(window[1], model.yll);
        window[2] = std::max(window[2], model.xur);
        window[3] = std::max(window[3], model.yur);
    }
    model.xll = window[0];
    model.yll = window[1];
    model.xur = window[2];
    model.yur = window[3];
}

std::vector<std::string> dxfSummaryLines(const model::DxfImportResult& result)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A final newline adds no empty line, but blank lines inside are kept: "a\n\nb\n" gives "a",
    // "" and "b". An empty summary gives no lines.
    while (start < result.summary.size()) {
        const std::size_t end = result.summary.find('\n', start);
        lines.push_back(result.summary.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

} // namespace k2d::designer
