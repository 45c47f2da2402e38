// SPDX-License-Identifier: GPL-3.0-or-later
// Stress intensity factors at a fracture tip from the displacement discontinuities of its tip element, the
// plane strain energy release rates, and the mixed-mode growth criterion G_I / Gic + G_II / Giic with the
// direction that maximises it.
//
// Tip axes: x' points out of the fracture through the tip, y' is its left normal; K_I > 0 opens the tip
// and K_II > 0 moves the y' > 0 face towards -x'. In the element's own axes (s along (x1,y1)->(x2,y2), n
// its left normal, D = u(left) - u(right)) both tips read K_I from dn and K_II from ds with the same sign.
#pragma once

#include "Namespace.h"

#include "base/SolverTypes.h"

namespace k2d::solver::physics {

// Near a tip D(r) = 4 (1 - nu) / G K sqrt(r / 2 pi). A constant element reads the opening at its centre,
// r = a (its half-length), where the constant value overstates the square-root profile; the factor
// sqrt(2 / pi) ~ 0.798 corrects it for a tip element as long as its neighbour.
constexpr double kTipCorrection = 0.7978845608028654;

struct TipFactors {
    double kI = 0;  // Pa sqrt(m), mode I (negative when the tip is pressed shut)
    double kII = 0; // Pa sqrt(m), mode II
};

// ds, dn: the tip element's discontinuities (m); half: its half-length (m).
TipFactors tipFactors(const Rock& rock, double ds, double dn, double half);

// Plane strain energy release rate of one mode, J/m^2: K^2 (1 - nu^2) / E.
double energyRelease(const Rock& rock, double k);

struct Toughness {
    double gic = 50;    // J/m^2
    double giic = 1000; // J/m^2
};

// Stress intensity factors of a short kink at angle theta (radians, counter-clockwise from x') off the tip:
// the tip field's hoop and shear stresses on that ray times sqrt(2 pi r).
TipFactors kinkFactors(const TipFactors& tip, double theta);

// G_I / Gic + G_II / Giic of a kink at theta; a closed tip (K_I < 0) transmits no opening.
double growthRatio(const Rock& rock, const Toughness& toughness, const TipFactors& tip, double theta);

struct GrowthDirection {
    double theta = 0; // radians from x', within +-85 degrees
    double ratio = 0; // the largest G_I / Gic + G_II / Giic; the tip grows when it is at least 1
};

// The kink direction that maximises the criterion (straight ahead when nothing loads the tip).
GrowthDirection bestGrowthDirection(const Rock& rock, const Toughness& toughness, const TipFactors& tip);

} // namespace k2d::solver::physics
