// SPDX-License-Identifier: GPL-3.0-or-later
// One design object of a model: an edge, a fracture or an arc (disc or hole).
#pragma once

#include "model/ModelKinds.h"

#include <cstdint>

namespace k2d::model {

// Lines keep their end points in X1, Y1 (start) and X2, Y2 (end). Arcs keep the square that bounds the full
// circle: X1 left, Y1 top, X2 right, Y2 bottom, and run counter-clockwise from Ang1 to Ang2 (degrees).
// All coordinates are model metres, y up.
struct ModelInfo {
    float X1 = 0;
    float Y1 = 0;
    float X2 = 0;
    float Y2 = 0;
    float Ang1 = 0;
    float Ang2 = 0;
    std::uint8_t Kind = 0;         // ModelKind
    std::uint32_t Colour = 255;    // 0x00BBGGRR
    std::uint8_t Selected = 0;
    std::int32_t nume = 0;         // number of boundary elements
    float bvs = 0;                 // shear boundary value, stress (Pa) or displacement (m) by kode
    float bvn = 0;                 // normal boundary value, stress (Pa) or displacement (m) by kode
    std::int32_t mat = 1;          // fractures: 1-based fracture property set
    std::int32_t kode = 1;         // edges and arcs: BoundaryCode

    // Arc centre x in metres: the middle of the box.
    float centreX() const { return (X1 + X2) / 2; }
    // Arc centre y in metres: the middle of the box.
    float centreY() const { return (Y1 + Y2) / 2; }
    // Arc diameter in metres: the smaller side of the box.
    float diameter() const;
    // Arc radius in metres: half the smaller side of the box.
    float radius() const { return diameter() / 2; }
    // Sets the arc box to the square around centre (xcen, ycen) with radius r, all in metres.
    void setArcBox(float xcen, float ycen, float r);
    // Length of a line object in metres, from (X1, Y1) to (X2, Y2).
    double lineLength() const;
};

// An object with the initial values of a record read from a file (kind 0, red, unselected; caller sets Kind).
ModelInfo makeFreshObject();

// An object as a drawing tool creates it: selected, 10 elements, arcs from 90 to 180 degrees, coloured by kind
// (fractures blue, edges green, others red).
ModelInfo makeDrawnObject(ModelKind kind);

} // namespace k2d::model
