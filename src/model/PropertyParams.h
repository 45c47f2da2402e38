// SPDX-License-Identifier: GPL-3.0-or-later
// The whole model as the designer edits it and the model input file stores it.
#pragma once

#include "model/FractureProperty.h"
#include "model/ModelInfo.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace k2d::model {

// A default-constructed record is the model that "New" starts from. Copies are deep (texts and lists).
// Coordinates in metres (y up), stresses in Pa (compression negative), angles in degrees.
struct PropertyParams {
    std::string Title = "Model Design";
    std::string XLabel = "X-Axis (m)";
    std::string YLabel = "Y-Axis (m)";
    std::uint8_t Symmetry = 0; // SymmetryKind
    float SymX = 0;
    float SymY = 0;
    float Poisson = 0.25f;
    float Young = 4e10f;
    float Gic = 50;    // J/m^2
    float Giic = 1000; // J/m^2
    float rphi = 30;   // degrees
    float rcoh = 2e9f; // Pa
    float sigt = 1e9f; // Pa
    std::array<float, 4> IWindow{0, 0, 0, 0}; // xmin, xmax, ymin, ymax; all ~0 means no window
    std::vector<FractureProperty> Fractures{FractureProperty{}}; // position i is material i + 1
    float xll = -4;
    float yll = -4;
    float xur = 4;
    float yur = 4;
    std::int32_t numx = 30;
    std::int32_t numy = 30;
    float sxx = -1.5e7f;
    float syy = -7.5e7f;
    float sxy = 0;
    std::int32_t Cycles = 1000;
    std::vector<ModelInfo> Objects; // drawing and writing order

    // True when the fracture initiation window is set (some value of magnitude 1e-15 or more).
    bool hasIWindow() const;

    // Appends an object at the end (drawn last, on top).
    void addObject(const ModelInfo& object) { Objects.push_back(object); }
    // Removes the object at a 0-based position; a position out of range changes nothing.
    void removeObject(std::size_t index);
    void clearObjects() { Objects.clear(); }

    // Appends a property set; it gets the next material number.
    void addFracture(const FractureProperty& property) { Fractures.push_back(property); }
    // Replaces the set at a 0-based position; a position out of range changes nothing.
    void replaceFracture(std::size_t index, const FractureProperty& property);
    void clearFractures() { Fractures.clear(); }
};

// True when a fracture initiation window counts as absent: all four values below 1e-15 in magnitude.
bool isWindowAbsent(const std::array<float, 4>& window);

} // namespace k2d::model
