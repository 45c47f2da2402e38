// SPDX-License-Identifier: GPL-3.0-or-later
// Delaunay triangulation of scattered samples with hinted point location. The triangulator stays
// inside Triangulation.cpp so that only one translation unit pays for its headers.
#pragma once

#include "fields/GridTypes.h"

#include <array>
#include <memory>
#include <span>
#include <vector>

namespace k2d::fields {

class Triangulation {
public:
    Triangulation();
    ~Triangulation();
    Triangulation(const Triangulation&) = delete;
    Triangulation& operator=(const Triangulation&) = delete;

    // Triangulates the samples' (x, y) (non-finite ones are left out; of coincident samples one is kept).
    // False when no triangle exists (fewer than three usable samples, or all on one line).
    bool build(std::span<const GRD_POINT> points);

    // Three zero-based sample indices per triangle, counter-clockwise.
    const std::vector<std::array<int, 3>>& triangles() const { return m_triangles; }

    // A triangle that contains (x, y), a point on its edge or vertex included, or -1 outside the hull.
    // The walk starts at `hint` (a triangle index, e.g. the previous answer; -1 for none).
    int locate(double x, double y, int hint) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::vector<std::array<int, 3>> m_triangles;
    std::vector<std::array<double, 2>> m_xy; // sample coordinates by sample index
};

} // namespace k2d::fields
