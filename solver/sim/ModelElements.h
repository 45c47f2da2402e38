// SPDX-License-Identifier: GPL-3.0-or-later
// Turns a model's design objects into the solver's elements, checking what cannot be computed.
#pragma once

#include "Namespace.h"

#include "base/SolverTypes.h"
#include "geometry/Symmetry.h"
#include "model/PropertyParams.h"

#include <cstdint>
#include <string>
#include <vector>

namespace k2d::solver::sim {

struct ModelElements {
    std::vector<Element> elements; // the drawn part of a symmetric model
    Symmetry symmetry;             // its images
    std::vector<JointProperties> joints; // set m at index m - 1
    Rock rock;
    std::vector<std::string> errors; // one line each, without the "Error: " prefix; empty when usable
    int boundaryCount = 0;
    int fractureCount = 0;
    int mouthSplits = 0; // boundary elements split where a fracture meets them (counted in boundaryCount)
};

// Whether fracture ends drawn on a wall are made to meet it at a node (placeFractureMouths). Saved runs
// of engines before that resume with their fractures as drawn.
enum class FractureMouths { OnNodes, AsDrawn };

// The elements the model asks for (the sum of nume over edges, fractures and arcs), counted without
// building any: a mistyped count is refused before memory is spent on it.
int64_t countModelElements(const model::PropertyParams& model);

// Edges and fractures are divided into nume equal elements, arc holes and discs into nume chords; objects
// of other kinds are skipped. Objects are numbered from 1 in messages, in model order.
// Besides each object's values it checks what the engine cannot compute: a model asking for more than
// `elementLimit` elements with their symmetric images (nothing is built then), an unknown symmetry code, a
// drawn part that crosses a line it is mirrored in, lies on it or on both sides of it (or, for the point,
// on no one side of a line through it), a far-field shear stress that a mirror symmetry cannot carry, a
// cycle count below 1,
// non-finite window or stresses, negative or non-finite joint properties, and fractures that cross a
// boundary, lie inside a closed hole or coincide with another fracture. Fracture ends on a wall meet it
// at a node unless `mouths` says otherwise (a split adds one boundary element to its object's nume).
ModelElements buildModelElements(const model::PropertyParams& model, int64_t elementLimit = 16000,
                                 FractureMouths mouths = FractureMouths::OnNodes);

} // namespace k2d::solver::sim
