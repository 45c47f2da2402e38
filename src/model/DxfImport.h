// SPDX-License-Identifier: GPL-3.0-or-later
// Drawings from CAD programs (ASCII DXF) turned into design objects, in two steps: readDxfText scans the
// drawing (layers, units, extent, its lines and curves in drawing units), then importDxf maps each layer to
// an object kind and makes the objects in model metres. The designer shows what the scan found in between.
#pragma once

#include "model/ModelInfo.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace k2d::model {

// What a layer's lines and curves become. Edge: lines are edges, arcs and circles discs (rock inside, an
// outer boundary). Hole: lines are edges, arcs and circles arc holes (rock outside, an opening).
// Fracture: lines are fractures, curves are cut into straight fractures. Ignore: nothing.
enum class DxfLayerKind { Edge, Hole, Fracture, Ignore };

// "edge", "hole", "fracture", "ignore".
const char* dxfLayerKindName(DxfLayerKind kind);
// The kind of one of those names (any letter case); nothing for any other text.
std::optional<DxfLayerKind> dxfLayerKindFromName(std::string_view name);
// The kind a layer gets when the caller names none, from words in its name (any letter case): "frac",
// "fault", "joint", "crack" a fracture; "hole", "tunnel", "excav", "opening", "cavern", "shaft", "drift",
// "gallery" a hole; "ignore", "text", "dim", "anno", "grid", "title", "defpoints", "hatch" ignored;
// anything else an edge. The first group that matches decides, in this order.
DxfLayerKind defaultDxfLayerKind(std::string_view layerName);

// Largest DXF file read; a larger one is refused unread.
inline constexpr std::uint64_t kMaxDxfBytes = 256ull << 20;
// Most objects one import makes; a drawing that would give more is refused.
inline constexpr std::size_t kMaxDxfObjects = 200'000;
// Most elements one imported object may get from the element length.
inline constexpr std::int32_t kMaxDxfElementsPerObject = 10'000;

// One line or curve of the drawing, in drawing units, counter-clockwise for arcs.
struct DxfShape {
    enum Type { Segment, Arc, Ellipse };
    Type type = Segment;
    std::string entity; // "LINE", "LWPOLYLINE", "POLYLINE", "ARC", "CIRCLE", "ELLIPSE"
    int layer = 0;      // index into DxfDrawing::layers
    // Segment: (x1, y1) -> (x2, y2). Arc: centre (x1, y1), radius r, from a1 to a2 degrees (a2 > a1).
    // Ellipse: centre (x1, y1), major axis end (x2, y2) relative to the centre, ratio r, parameters a1 to
    // a2 in radians (a2 > a1).
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, r = 0, a1 = 0, a2 = 0;
};

// Entities the scan or the import leaves out, counted by entity type, layer and reason.
struct DxfSkipKey {
    std::string entity;
    std::string layer;
    std::string reason;
    auto operator<=>(const DxfSkipKey&) const = default;
};

struct DxfDrawing {
    std::vector<std::string> layers;             // layer table first, then as entities name them
    std::map<std::string, int> entitiesPerLayer; // drawing entities found on each layer (all types)
    std::vector<DxfShape> shapes;
    std::map<DxfSkipKey, int> skipped;
    int insunits = 0;         // $INSUNITS of the header, 0 when absent
    double unitMetres = 1;    // metres per drawing unit from $INSUNITS (1 when absent or unitless)
    std::string unitName;     // "m", "mm", ...; "unitless" when the header names none
    bool hasExtent = false;   // some shape was found
    double minX = 0, minY = 0, maxX = 0, maxY = 0; // extent of the shapes, drawing units

    int layerIndex(const std::string& name) const;
};

struct DxfReadResult {
    bool ok = false;
    std::string error; // one sentence when not ok: "line 12: 'x' is not a group code", "is a binary DXF ..."
    DxfDrawing drawing;
};

// Scans ASCII DXF text ("\n" or "\r\n" lines). Binary DXF, NUL bytes, a group code that is not a number,
// a number that does not scan in an entity the import takes, a file cut short (no EOF) and a drawing
// with no ENTITIES section are refused with a reason. Z is dropped (everything is projected on x-y);
// arcs, circles and polylines whose extrusion is -z are mirrored into the x-y plane, other extrusions
// are skipped. Entities in blocks and paper space are not drawn; INSERT, SPLINE, TEXT and the rest are
// listed as skipped.
DxfReadResult readDxfText(std::string_view text);
// Reads the file as readDxfText does; a file that cannot be read, is not a regular file or is larger
// than kMaxDxfBytes is refused with a reason.
DxfReadResult readDxfFile(const std::string& path);

struct DxfImportOptions {
    std::map<std::string, DxfLayerKind> layerKinds; // layers not named here: defaultDxfLayerKind
    std::optional<double> unitMetres;               // metres per drawing unit; default: the drawing's
    double scale = 1;                               // further factor on top of the units
    std::array<double, 2> offset{0, 0};             // added after scaling, metres
    double elementLength = 0;                       // target element length, metres; 0: proposed
    double tolerance = 0; // largest gap between a curve and the chords that stand for it, metres;
                          // 0: a tenth of the element length
};

struct DxfImportResult {
    bool ok = false;
    std::string error;               // when not ok: why nothing was imported
    std::vector<ModelInfo> objects;  // in drawing order, selected, coloured as drawn objects are
    std::vector<std::string> warnings;
    std::string summary;             // lines for the message window: counts, units, warnings
    std::map<std::pair<std::string, std::string>, int> imported; // (entity, layer) -> objects made
    std::map<DxfSkipKey, int> skipped;
    double elementLength = 0;        // used, metres
    double tolerance = 0;            // used, metres
    bool farFromOrigin = false;      // after the offset the drawing lies more than 100 times its size away
    std::array<float, 4> extent{0, 0, 0, 0}; // xmin, ymin, xmax, ymax of the objects, model metres
};

// Metres per drawing unit after units and scale.
double dxfMetresPerUnit(const DxfDrawing& drawing, const DxfImportOptions& options);
// The offset that brings the drawing's centre near the origin: minus the centre in metres, rounded to a
// round figure below a tenth of the drawing's size (zero for a drawing already near the origin).
std::array<double, 2> proposedDxfOffset(const DxfDrawing& drawing, const DxfImportOptions& options);
// A round element length of about a fortieth of the drawing's size in metres (1 when it has no size).
double proposedDxfElementLength(const DxfDrawing& drawing, const DxfImportOptions& options);

// Makes the objects of a scanned drawing. Refused (nothing made): no shape the layers map to, a
// coordinate beyond the float range, more than kMaxDxfObjects objects or kMaxDxfElementsPerObject
// elements in one object, or objects the model file could not hold and read back.
DxfImportResult importDxf(const DxfDrawing& drawing, const DxfImportOptions& options);

// The extent of the objects with a margin of a quarter of its size each side: the model window
// (xll, yll, xur, yur) that shows the whole drawing.
std::array<float, 4> dxfModelWindow(const DxfImportResult& result);

} // namespace k2d::model
