// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ModelKinds.h"

namespace k2d::model {

// Maps kind and boundary codes to fixed display texts. The parameters are plain int, so a code
// outside the enums reaches the default branch and still yields a valid string, never null.
const char* kindShapeString(int kind)
{
    switch (kind) {
    case 0: return "Circle";
    case 1: return "Arc - Disc";
    case 2: return "Arc - Hole";
    case 3: return "Rectangle";
    case 4: return "Line";
    // Same shape text as code 4; only kindPropertyString tells an edge from a fracture.
    case 5: return "Line";
    default: return "Unknown Model Type";
    }
}

const char* kindPropertyString(int kind)
{
    switch (kind) {
    case 0: return "Hole";
    case 1: return "Pie Disk";
    case 2: return "Arc Hole";
    case 3: return "Boundary";
    case 4: return "Edge";
    case 5: return "Fracture";
    default: return "Unknow Model Property";
    }
}

const char* boundaryConditionText(int kode)
{
    switch (kode) {
    case 1: return "Shear & Normal Stresses";
    case 2: return "Shear Displacement & Normal Stress";
    case 3: return "Shear Stress & Normal Displacement";
    case 4: return "Shear & Normal Displacements";
    default: return "";
    }
}

} // namespace k2d::model
