// SPDX-License-Identifier: GPL-3.0-or-later
// Plain input and result records of the boundary element core.
// Units: metres, pascals with tension positive, angles in radians unless a field says degrees.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace k2d::solver::base {

// Called every ~20 ms of work during solving and sampling; returning false aborts the work.
using ProgressHook = std::function<bool()>;

// Isotropic rock in plane strain.
struct Rock {
    double young = 4e10;  // Young's modulus E, Pa
    double poisson = 0.25; // Poisson's ratio nu
};

// A plane stress state, Pa, tension positive.
struct StressTensor {
    double sxx = 0.0;
    double syy = 0.0;
    double sxy = 0.0;
};

// One fracture property set; traction = stiffness x discontinuity.
struct JointProperties {
    double kn = 1e13;    // normal stiffness, Pa/m
    double ks = 1e13;    // shear stiffness, Pa/m
    double cohesion = 0; // Pa
    double phi = 30;     // friction angle, degrees
};

// Object kind codes as in the geometry record's type.
enum ObjectType : int {
    CircleType = 0,
    DiscType = 1,
    HoleType = 2,
    RectangleType = 3,
    EdgeType = 4,
    FractureType = 5,
};

// Fracture element states as in the geometry record's state.
enum ElementState : int {
    Elastic = 0,
    Open = 1,
    Slipping = 2,
};

// One constant displacement discontinuity element. After orientation a boundary element has the rock on
// the right of (x1,y1)->(x2,y2); a fracture keeps its drawn direction.
struct Element {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0; // end points, m
    int object = 0;   // index of the design object the element came from
    int type = EdgeType; // ObjectType code
    int kode = 1;     // boundary condition 1..4 (boundary elements only)
    double bvs = 0;   // total prescribed shear value: traction (Pa) or displacement (m) by kode
    double bvn = 0;   // total prescribed normal value: traction (Pa) or displacement (m) by kode
    int material = 0; // fracture property set, 1-based (fracture elements only)

    // Types 0..4 are boundary elements with a kode; 5 (and any other kind above) follow a joint law.
    bool isBoundary() const { return type < FractureType; }
};

inline double lengthOf(const Element& e) { return std::hypot(e.x2 - e.x1, e.y2 - e.y1); }

// Distance from (x, y) to the element's segment.
inline double distanceToSegment(const Element& e, double x, double y)
{
    const double dx = e.x2 - e.x1, dy = e.y2 - e.y1, l2 = dx * dx + dy * dy;
    const double t = l2 > 0 ? std::clamp(((x - e.x1) * dx + (y - e.y1) * dy) / l2, 0.0, 1.0) : 0.0;
    return std::hypot(e.x1 + t * dx - x, e.y1 + t * dy - y);
}

struct Point2 {
    double x = 0;
    double y = 0;
};

// Stresses (total: far field + induced) and induced displacements at one point.
struct PointResult {
    double x = 0, y = 0;
    double sxx = 0, syy = 0, sxy = 0; // Pa, tension positive
    double ux = 0, uy = 0;            // m
    bool valid = false; // false: outside the rock or too close to an element (sampling leaves zeros there)
};

// Principal values of a point result.
struct PrincipalResult {
    double sigma1 = 0;    // most compressive (algebraically smaller) principal stress, Pa
    double sigma2 = 0;    // the larger principal stress, Pa
    double angle1 = 0;    // direction of sigma1, radians from +x in [-pi/2, pi/2)
    double tauMax = 0;    // (sigma2 - sigma1) / 2, Pa
    double angleTau = 0;  // angle1 + pi/4
    double disp = 0;      // |u|, m
    double angleDisp = 0; // atan2(uy, ux)
};

// Results on one element, in its own axes: s along (x1,y1)->(x2,y2), n its left normal.
// Discontinuities are u(left face) - u(right face): a positive normal discontinuity is an opening.
// For a boundary element the left face is the void side and the rock face is the right one.
struct ElementResult {
    double ds = 0;             // shear discontinuity, m
    double dn = 0;             // normal discontinuity, m, positive = opening
    int state = Elastic;       // ElementState (boundary elements stay Elastic)
    double shearTraction = 0;  // total s.sigma.n at the centre, Pa
    double normalTraction = 0; // total n.sigma.n at the centre, Pa, tension positive
    double us = 0;             // boundary elements: rock face displacement along s, m
    double un = 0;             // boundary elements: rock face displacement along n (out of the rock), m
};

// One face of a fracture element as the joint record shows it: half the discontinuities, as magnitudes
// with the direction in which that face moves.
struct JointResult {
    double x = 0, y = 0;         // element centre, m
    double shearDisp = 0;        // |ds| / 2, m
    double shearAngle = 0;       // direction of the face's shear movement, radians from +x
    double normalDisp = 0;       // |dn| / 2, m
    double normalAngle = 0;      // direction of the face's normal movement
    double aperture = 0;         // max(dn, 0) / 2, m
    double apertureAngle = 0;    // direction away from the other face
};

enum class SolveStatus {
    Converged,    // states settled, results updated
    NotConverged, // the state iteration hit its cap; results are from the last iteration
    Cancelled,    // the progress hook returned false; results and states are those before the call
    Singular,     // the system could not be factorised; results and states are those before the call
    Empty,        // no elements
};

} // namespace k2d::solver::base
