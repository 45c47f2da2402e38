// SPDX-License-Identifier: GPL-3.0-or-later
// Orients the boundary elements so that the rock lies on the right of every (x1,y1)->(x2,y2).
//
// The rule, applied to the boundary elements (type below 5; fractures and other elements are left alone):
// 1. End points closer than a tolerance (1e-4 of the diagonal of the boundary's bounding box, at most a
//    quarter of the shortest boundary element) are one node; elements sharing nodes form chains.
// 2. A chain in which every node joins exactly two elements is a closed loop. Its kind:
//    - it holds an arc-hole element (type 2): a hole, rock outside;
//    - else it holds an arc-disc element (type 1): rock inside (when a loop holds both, its first arc
//      element in list order decides);
//    - else by nesting: a loop inside another loop is the opposite of the innermost loop containing it; an
//      outermost loop is a hole when some outermost loop is a hole by rule 2 (the rock is then unbounded),
//      and has rock inside otherwise.
//    Loops with rock inside run clockwise, holes counter-clockwise.
// 3. A chain with two free ends is open: its elements are made to follow one another, in the direction
//    its first arc element needs (holes counter-clockwise, discs clockwise) or else in the drawn
//    direction of its first element in list order; the rock is on its right.
// 4. Elements of a branched chain keep their drawn direction (disc arcs are reversed to keep their rock
//    inside) and the chain is reported as branched.
#pragma once

#include "Namespace.h"

#include "base/SolverTypes.h"

#include <vector>

namespace k2d::solver::geometry {

struct BoundaryChain {
    enum Kind { ClosedLoop, OpenChain, Branched };
    Kind kind = ClosedLoop;
    bool rockInside = false;  // closed loops: true = rock inside (clockwise), false = a hole
    std::vector<int> elements; // element indices; loops and open chains in traversal order
};

struct BoundaryOrientation {
    std::vector<BoundaryChain> chains;
    double tolerance = 0; // node tolerance used, m
    int flipped = 0;      // number of elements whose direction was reversed
};

// Reverses boundary elements in place by the rule above and returns the chains found.
BoundaryOrientation orientBoundary(std::vector<Element>& elements);

// Signed area of the closed polygon through the start points of the listed elements, m^2 (> 0 when
// counter-clockwise).
double signedArea(const std::vector<Element>& elements, const std::vector<int>& loop);

} // namespace k2d::solver::geometry
