// SPDX-License-Identifier: GPL-3.0-or-later
// One set of joint properties; a fracture object refers to it by its 1-based material number.
#pragma once

namespace k2d::model {

struct FractureProperty {
    float kn = 1e13f; // normal stiffness
    float ks = 1e13f; // shear stiffness
    float coh = 0;    // cohesion (Pa)
    float phi = 30;   // friction angle (degrees)
};

} // namespace k2d::model
