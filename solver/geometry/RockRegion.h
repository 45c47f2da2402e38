// SPDX-License-Identifier: GPL-3.0-or-later
// Tells whether a point lies in the rock of an oriented model (rock on the right of every boundary
// element): the nearest boundary element decides by the side the point is on; where two elements are
// equally near (at a shared corner) the one whose line is farther from the point decides, which is the
// side of the corner the point is on. Without boundary elements the whole plane is rock.
#pragma once

#include "Namespace.h"

#include "base/SolverTypes.h"

#include <vector>

namespace k2d::solver::geometry {

class RockRegion {
public:
    enum class Where { Rock, Outside, TooClose };

    // elements: oriented (orientBoundary). A point nearer than nearFactor x length to any element, fractures
    // included, is too close: the constant element solution is not good there.
    explicit RockRegion(const std::vector<Element>& elements, double nearFactor = 0.5);

    // Model coordinates, m. Safe to call from several threads at once.
    Where classify(double x, double y) const;
    bool inRock(double x, double y) const { return classify(x, y) == Where::Rock; }
    double nearFactor() const { return m_nearFactor; }

private:
    struct Segment {
        double x1, y1, dx, dy, length;
        bool boundary;
    };
    // A bounding box tree over the elements: leaves hold a range of m_order.
    struct Node {
        double x0, y0, x1, y1; // box of its elements
        double reach;          // largest near distance of its elements
        bool hasBoundary;
        int first, count;      // leaf: range in m_order
        int left, right;       // inner node: children; -1 for a leaf
    };
    int build(int begin, int end);
    // Distance from (x, y) to the segment, and the signed distance from its line (> 0 on the right).
    static void measure(const Segment& s, double x, double y, double& distance, double& side);
    static double boxDistance(const Node& n, double x, double y);

    std::vector<Segment> m_segments;
    std::vector<int> m_order;
    std::vector<Node> m_nodes;
    int m_root = -1;
    double m_nearFactor;
    double m_eps = 0;
};

} // namespace k2d::solver::geometry
