// SPDX-License-Identifier: GPL-3.0-or-later
// Fracture tips and their growth: which element ends are tips, the state of each tip from the last solve,
// and the element that extends a tip, ended on any element in its way.
#pragma once

#include "Namespace.h"

#include "DdmSolver.h"
#include "TipIntensity.h"

#include <vector>

namespace k2d::solver::physics {

struct FractureTip {
    int element = 0;     // the tip element
    bool atEnd = true;   // the tip is the element's end point (x2, y2), else its start point
    bool arrested = false; // ended on another element or a boundary: it grows no more
    double creepAdvance = 0; // subcritical growth not yet turned into an element, m
    bool grown = false;      // the tip element is one that growth added
};

// Share of the criterion's kink angle taken by a tip whose element growth added. The constant tip element
// behind a kink overstates the K_II that the kink leaves (the next kink overshoots and the path zig-zags
// ever wider); half the angle converges onto the path of vanishing K_II within a few elements.
constexpr double kKinkRelaxation = 0.5;

// Tip point and the outward unit direction x' of a tip, m.
Point2 tipPoint(const Element& e, bool atEnd);
Point2 tipDirection(const Element& e, bool atEnd);

// The free ends of the fracture elements' chains: consecutive elements of one object that share end
// points form a chain, with a tip at each end. A tip that already lies on another element is arrested.
std::vector<FractureTip> findTips(const std::vector<Element>& elements);

// Two tips for a lone element (an initiated one), arrested where it touches another element.
void addElementTips(const std::vector<Element>& elements, int element, std::vector<FractureTip>& tips);

struct TipState {
    TipFactors factors;        // Pa sqrt(m)
    double gI = 0, gII = 0;    // J/m^2 of the tip as it is
    GrowthDirection best;      // kink angle and the largest criterion value
    double length = 0;         // tip element length, m
};

TipState evaluateTip(const DdmSolver& solver, const Toughness& toughness, const FractureTip& tip);

struct Extension {
    Element element;       // the new element, oriented to continue the chain
    bool arrested = false; // it ends on another element
    bool valid = false;    // false: the way is blocked at once, nothing to add
};

// The element of length `length` at angle theta (radians from x') off the tip, with the fracture's type and
// material. When it would cross, touch or run along another element, or end within a quarter length short
// of one, it ends on that element instead (and is not valid when that leaves less than a fifth of it).
Extension extendTip(const std::vector<Element>& elements, const FractureTip& tip, double theta, double length);

} // namespace k2d::solver::physics
