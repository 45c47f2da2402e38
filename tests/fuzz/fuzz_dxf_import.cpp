// SPDX-License-Identifier: GPL-3.0-or-later
// The DXF import: any bytes as a drawing, scanned, imported with the default layer kinds and with every
// layer as a fracture; what is made is finite, has elements in range, is held by the model file, and goes
// out as a drawing that imports again into as many objects.
#include "FuzzSupport.h"
#include "model/DxfExport.h"
#include "model/DxfImport.h"
#include "model/ModelFile.h"

#include <string_view>

using namespace k2d::model;

namespace {

void check(const DxfDrawing& drawing, const DxfImportOptions& options)
{
    const DxfImportResult result = importDxf(drawing, options);
    if (!result.ok) {
        if (result.error.empty() || !result.objects.empty())
            k2d::fuzz::fail("a refused import has no reason or keeps objects", result.error);
        return;
    }
    PropertyParams model;
    for (const ModelInfo& object : result.objects) {
        if (!k2d::fuzz::finite({object.X1, object.Y1, object.X2, object.Y2, object.Ang1, object.Ang2}))
            k2d::fuzz::fail("an imported object is not finite");
        if (object.nume < 1 || object.nume > kMaxDxfElementsPerObject)
            k2d::fuzz::fail("an imported object's element count is out of range", std::to_string(object.nume));
        model.addObject(object);
    }
    PropertyParams back;
    if (!readModelText(modelFileText(model), back).ok() || back.Objects.size() != model.Objects.size())
        k2d::fuzz::fail("the imported objects do not read back from a model file");
    const DxfReadResult again = readDxfText(modelDxfText(model));
    if (!again.ok)
        k2d::fuzz::fail("the exported drawing is refused", again.error);
    DxfImportOptions plain;
    plain.elementLength = result.elementLength;
    const DxfImportResult reimport = importDxf(again.drawing, plain);
    if (reimport.ok && reimport.objects.size() != model.Objects.size() &&
        options.layerKinds.empty()) // cut curves of fracture layers come back as their chords
        k2d::fuzz::fail("the exported drawing imports into another number of objects",
                        std::to_string(model.Objects.size()) + " -> " + std::to_string(reimport.objects.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const DxfReadResult read = readDxfText(text);
    if (!read.ok) {
        if (read.error.empty())
            k2d::fuzz::fail("a refused drawing has no reason");
        return 0;
    }
    check(read.drawing, {});
    DxfImportOptions fractures;
    for (const std::string& layer : read.drawing.layers)
        fractures.layerKinds[layer] = DxfLayerKind::Fracture;
    fractures.elementLength = 0.5;
    check(read.drawing, fractures);
    return 0;
}
