// Turns a model's design objects into the solver's elements, checking what cannot be computed.
#pragma once

#include "core/SolverTypes.h"
#include "model/PropertyParams.h"

#include <string>
#include <vector>

namespace k2d::solver {

struct ModelElements {
    std::vector<Element> elements;
    std::vector<JointProperties> joints; // set m at index m - 1
    Rock rock;
    std::vector<std::string> errors; // one line each, without the "Error: " prefix; empty when usable
    int boundaryCount = 0;
    int fractureCount = 0;
};

// Edges and fractures are divided into nume equal elements, arc holes and discs into nume chords; objects
// of other kinds are skipped. Objects are numbered from 1 in messages, in model order.
ModelElements buildModelElements(const model::PropertyParams& model);

} // namespace k2d::solver
