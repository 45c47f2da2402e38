// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ModelJson.h"
#include "model/JsonWriter.h"

#include <cstdint>

namespace k2d::model {

namespace {

using json::appendFloat;
using json::appendList;
using json::ObjectWriter;

// Turns a PropertyParams into one JSON text by appending to a single string. modelToJson writes
// the scalar fields through an ObjectWriter and hands the two record lists to appendList, with
// appendFracture or appendObject to write a record. The writers and the direct appends share that
// string, so the order of calls is the order of keys in the output, and each writer is closed
// after its last field.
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
    // The cast gives the one-byte Kind a plain integer type; for Colour below, int64_t holds the
    // full uint32_t range without turning negative.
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
    // The window is a bare array, so its brackets and separators are appended by hand, straight
    // after the key they belong to. The comma goes before each value but the first, so four values
    // get three commas.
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
