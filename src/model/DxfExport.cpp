// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/DxfExport.h"

#include "platform/FileReplace.h"

#include <dxflib/dl_dxf.h>
#include <dxflib/dl_writer_ascii.h>

#include <charconv>
#include <cmath>
#include <system_error>

namespace k2d::model {

namespace {

// The library's writer with a string in place of its file, so that the drawing can be written atomically.
// The writer's own stream is given no name, so it opens nothing and every group comes here.
class StringWriter : public DL_WriterA {
public:
    StringWriter() : DL_WriterA("", DL_VERSION_2000) {}

    void dxfReal(int gc, double value) const override
    {
        // C-locale digits, enough to give every float coordinate back exactly.
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 9);
        std::string text(buffer, result.ptr);
        // A bare integer gets a decimal part, so 1 becomes "1.0"; text with a point or an
        // exponent, such as "1e+20", stays as it is, and the n keeps "inf" and "nan" from getting
        // a suffix.
        if (text.find_first_of(".en") == std::string::npos)
            text += ".0";
        pair(gc, text);
    }
    void dxfInt(int gc, int value) const override { pair(gc, std::to_string(value)); }
    void dxfHex(int gc, int value) const override
    {
        // At most eight digits, since the value is converted as unsigned; 255 gives "FF".
        char buffer[16];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, unsigned(value), 16);
        std::string text(buffer, result.ptr);
        for (char& c : text)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        pair(gc, text);
    }
    // A null pointer becomes an empty value, because building a std::string from null is
    // undefined.
    void dxfString(int gc, const char* value) const override { pair(gc, value ? value : ""); }
    void dxfString(int gc, const std::string& value) const override { pair(gc, value); }

    const std::string& text() const { return m_text; }

private:
    // Each override ends here, so the text holds the groups in call order: the code on one line,
    // the value on the next. A line break inside a value would shift every pair after it.
    void pair(int gc, const std::string& value) const
    {
        m_text += std::to_string(gc);
        m_text += '\n';
        m_text += value;
        m_text += '\n';
    }
    // Mutable because the library declares the overridden writer methods const.
    mutable std::string m_text;
};

struct Layer {
    // Borrowed, not copied: the string must live until writeStart has returned.
    const char* name;
    int colour; // drawing colour index
};

// Everything up to the entities: header in metres, line types, the given layers, the standard tables.
void writeStart(DL_Dxf& dxf, StringWriter& dw, const std::vector<Layer>& layers)
{
    // writeHeader leaves its section open, which is why the units variable can still be added
    // before sectionEnd.
    dxf.writeHeader(dw);
    dw.dxfString(9, "$INSUNITS");
    dw.dxfInt(70, 6);
    dw.sectionEnd();
    dw.sectionTables();
    dxf.writeVPort(dw);
    // The count given to each table call must match the records written before its tableEnd, here
    // three line types.
    dw.tableLinetypes(3);
    dxf.writeLinetype(dw, DL_LinetypeData("BYBLOCK", "", 0, 0, 0.0));
    dxf.writeLinetype(dw, DL_LinetypeData("BYLAYER", "", 0, 0, 0.0));
    dxf.writeLinetype(dw, DL_LinetypeData("CONTINUOUS", "Solid line", 0, 0, 0.0));
    dw.tableEnd();
    // One more than the given layers, for layer "0", which is written in every drawing.
    dw.tableLayers(int(layers.size()) + 1);
    dxf.writeLayer(dw, DL_LayerData("0", 0), DL_Attributes("", 7, 0, "CONTINUOUS", 1.0));
    for (const Layer& layer : layers)
        dxf.writeLayer(dw, DL_LayerData(layer.name, 0), DL_Attributes("", layer.colour, 0, "CONTINUOUS", 1.0));
    dw.tableEnd();
    dw.tableStyle(1);
    dxf.writeStyle(dw, DL_StyleData("standard", 0, 2.5, 1.0, 0.0, 0, 2.5, "txt", ""));
    dw.tableEnd();
    dxf.writeView(dw);
    dxf.writeUcs(dw);
    dw.tableAppid(1);
    dxf.writeAppid(dw, "ACAD");
    dw.tableEnd();
    // Writes its complete table, as writeVPort, writeView and writeUcs do, so no tableEnd follows;
    // writeBlockRecord leaves its table open and needs one.
    dxf.writeDimStyle(dw, 1, 1, 1, 1, 1);
    dxf.writeBlockRecord(dw);
    dw.tableEnd();
    dw.sectionEnd();
    dw.sectionBlocks();
    for (const char* block : {"*Model_Space", "*Paper_Space", "*Paper_Space0"}) {
        dxf.writeBlock(dw, DL_BlockData(block, 0, 0.0, 0.0, 0.0));
        dxf.writeEndBlock(dw, block);
    }
    dw.sectionEnd();
    // The entities section stays open for the caller's lines and arcs; writeEnd closes it, so the
    // two calls must come in pairs around them.
    dw.sectionEntities();
}

void writeEnd(DL_Dxf& dxf, StringWriter& dw)
{
    dw.sectionEnd();
    dxf.writeObjects(dw);
    dxf.writeObjectsEnd(dw);
    dw.dxfEOF();
}

// Colour 256 and width -1 mean "by layer", so entities take their look from the layer table and a
// colour is set in one place, in the list given to writeStart.
DL_Attributes on(const char* layer) { return DL_Attributes(layer, 256, -1, "BYLAYER", 1.0); }

} // namespace

std::string modelDxfText(const PropertyParams& model)
{
    DL_Dxf dxf;
    StringWriter dw;
    writeStart(dxf, dw, {{kDxfEdgeLayer, 3}, {kDxfHoleLayer, 1}, {kDxfDiscLayer, 6}, {kDxfFractureLayer, 5}});
    for (const ModelInfo& object : model.Objects) {
        switch (static_cast<ModelKind>(object.Kind)) {
        case ModelKind::Edge:
        case ModelKind::Fracture:
            dxf.writeLine(dw, DL_LineData(object.X1, object.Y1, 0, object.X2, object.Y2, 0),
                          on(object.Kind == std::uint8_t(ModelKind::Edge) ? kDxfEdgeLayer : kDxfFractureLayer));
            break;
        case ModelKind::ArcHole:
        case ModelKind::ArcDisc: {
            const char* layer = object.Kind == std::uint8_t(ModelKind::ArcHole) ? kDxfHoleLayer : kDxfDiscLayer;
            // Taken from the raw angles, before they are reduced: 0 to 360 would otherwise become
            // 0 to 0 and lose the full turn. Equal angles also give a circle.
            const double sweep = double(object.Ang2) - double(object.Ang1);
            if (std::fabs(sweep) >= 360 || sweep == 0) {
                dxf.writeCircle(dw, DL_CircleData(object.centreX(), object.centreY(), 0, object.radius()), on(layer));
            } else {
                // The model's arc runs counter-clockwise from Ang1 to Ang2, as a drawing's does.
                double a1 = std::fmod(double(object.Ang1), 360.0);
                // fmod keeps the sign of its argument, so negative angles are lifted into 0 to
                // 360: an arc from -90 to 90 is written as 270 to 90, still counter-clockwise
                // through 0.
                if (a1 < 0)
                    a1 += 360;
                double a2 = std::fmod(double(object.Ang2), 360.0);
                if (a2 < 0)
                    a2 += 360;
                dxf.writeArc(dw, DL_ArcData(object.centreX(), object.centreY(), 0, object.radius(), a1, a2), on(layer));
            }
            break;
        }
        default:
            break; // kinds the model file does not hold either
        }
    }
    writeEnd(dxf, dw);
    return dw.text();
}

std::string segmentsDxfText(const std::vector<DxfSegmentLayer>& layers)
{
    DL_Dxf dxf;
    StringWriter dw;
    // The layer table precedes the entities in a drawing, so the layers are gone through twice.
    // The entries point into the names held by `layers`, which outlives them. Colours count up
    // from 5 in list order, and a layer without segments still gets its entry.
    std::vector<Layer> table;
    int colour = 5;
    for (const DxfSegmentLayer& layer : layers)
        table.push_back({layer.name.c_str(), colour++});
    writeStart(dxf, dw, table);
    for (const DxfSegmentLayer& layer : layers)
        for (const DxfSegment& s : layer.segments)
            dxf.writeLine(dw, DL_LineData(s.x1, s.y1, 0, s.x2, s.y2, 0), on(layer.name.c_str()));
    writeEnd(dxf, dw);
    return dw.text();
}

// `error` is set only on failure; after a success it keeps whatever it held, so callers must go by
// the return value.
bool writeDxfFile(const std::string& path, const std::string& text, std::string& error)
{
    std::error_code code;
    if (platform::replaceFile(path, text, code))
        return true;
    error = "cannot write " + path + ": " + platform::reasonText(code);
    return false;
}

} // namespace k2d::model
