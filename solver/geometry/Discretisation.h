// SPDX-License-Identifier: GPL-3.0-or-later
// Division of the model's lines and arcs into constant elements.
#pragma once

#include "Namespace.h"

#include "base/SolverTypes.h"

#include <vector>

namespace k2d::solver::geometry {

// Appends nume equal elements of the segment (x1,y1)-(x2,y2), m, in the drawn direction; every element
// copies the object, type, kode, bvs, bvn and material of proto. nume below 1 counts as 1; a segment of
// zero length adds nothing. Returns the number of elements added.
int divideLine(std::vector<Element>& out, double x1, double y1, double x2, double y2, int nume,
               const Element& proto);

// Appends nume equal chords of the arc of centre (xc,yc) and radius r, m, running counter-clockwise from
// ang1 to ang2 degrees (ang2 <= ang1 wraps once round, so 0..360 and 90..90 are full circles, of at least
// three chords). The chords run counter-clockwise; orientBoundary turns them as the object type requires.
// Returns the number of elements added.
int divideArc(std::vector<Element>& out, double xc, double yc, double r, double ang1, double ang2, int nume,
              const Element& proto);

} // namespace k2d::solver::geometry
