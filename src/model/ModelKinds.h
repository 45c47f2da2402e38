// SPDX-License-Identifier: GPL-3.0-or-later
// Codes of the model records: symmetry, object kinds and boundary conditions, with their display texts.
#pragma once

#include <cstdint>

namespace k2d::model {

// The model's `Symmetry` code.
enum class SymmetryKind : std::uint8_t {
    None = 0,
    VerticalLine = 1,   // mirror about x = SymX
    HorizontalLine = 2, // mirror about y = SymY
    Point = 3,          // point symmetry about (SymX, SymY)
    BothLines = 4,      // mirror about both lines
};

// A design object's `Kind` code.
enum class ModelKind : std::uint8_t {
    Circle = 0,
    ArcDisc = 1,
    ArcHole = 2,
    Rectangle = 3,
    Edge = 4,
    Fracture = 5,
};

// The `kode` of edges and arcs: what the two boundary values bvs and bvn mean.
enum class BoundaryCode : std::int32_t {
    ShearNormalStresses = 1,           // bvs shear stress (Pa), bvn normal stress (Pa)
    ShearDisplacementNormalStress = 2, // bvs shear displacement (m), bvn normal stress (Pa)
    ShearStressNormalDisplacement = 3, // bvs shear stress (Pa), bvn normal displacement (m)
    ShearNormalDisplacements = 4,      // bvs shear displacement (m), bvn normal displacement (m)
};

// Shape text of a kind code ("Circle", "Arc - Disc", ...); unknown codes give "Unknown Model Type".
const char* kindShapeString(int kind);

// Property text of a kind code ("Hole", "Pie Disk", ...); unknown codes give "Unknow Model Property".
const char* kindPropertyString(int kind);

// Choice text of a boundary condition code 1..4; any other code gives an empty text.
const char* boundaryConditionText(int kode);

// True for the two arc kinds (disc and hole), whose box bounds a circle.
constexpr bool isArcKind(int kind)
{
    return kind == static_cast<int>(ModelKind::ArcDisc) || kind == static_cast<int>(ModelKind::ArcHole);
}

} // namespace k2d::model
