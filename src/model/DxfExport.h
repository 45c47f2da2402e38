// SPDX-License-Identifier: GPL-3.0-or-later
// A model, or the fractures of a result frame, as an ASCII DXF drawing (metres, $INSUNITS 6).
#pragma once

#include "model/PropertyParams.h"

#include <string>
#include <vector>

namespace k2d::model {

// Layer of each object kind in an exported drawing; importDxf's default layer kinds take them back.
inline constexpr const char* kDxfEdgeLayer = "EDGE";         // edges, LINE
inline constexpr const char* kDxfHoleLayer = "HOLE";         // arc holes, ARC or CIRCLE
inline constexpr const char* kDxfDiscLayer = "DISC";         // arc discs, ARC or CIRCLE
inline constexpr const char* kDxfFractureLayer = "FRACTURE"; // fractures, LINE

// The model's objects: edges and fractures as LINE, arcs as ARC (a full turn or more as CIRCLE), each on the
// layer of its kind. Element counts and boundary values are not part of a drawing.
std::string modelDxfText(const PropertyParams& model);

struct DxfSegment {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct DxfSegmentLayer {
    std::string name;
    std::vector<DxfSegment> segments;
};

// Line segments (a result frame's elements, its fractures as grown) as LINE entities, layer by layer.
std::string segmentsDxfText(const std::vector<DxfSegmentLayer>& layers);

// Writes text to path whole or not at all (through a temporary renamed into place). False with the
// system's reason in `error` when the file was not written.
bool writeDxfFile(const std::string& path, const std::string& text, std::string& error);

} // namespace k2d::model
