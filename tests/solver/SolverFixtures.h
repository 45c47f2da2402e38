// SPDX-License-Identifier: GPL-3.0-or-later
// Small models for the solver tests, and the analytical solutions they are checked against.
#pragma once

#include "physics/DdmSolver.h"
#include "geometry/Discretisation.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace k2d::solver::testing {
using namespace k2d::solver::physics;

constexpr double pi = std::numbers::pi;

inline Element boundaryProto(int type, int kode, double bvs, double bvn, int object = 0)
{
    Element e;
    e.object = object;
    e.type = type;
    e.kode = kode;
    e.bvs = bvs;
    e.bvn = bvn;
    return e;
}

inline Element fractureProto(int material = 1, int object = 0)
{
    Element e;
    e.object = object;
    e.type = FractureType;
    e.material = material;
    return e;
}

// A full-circle hole of radius a at the origin.
inline std::vector<Element> circularHole(double a, int nume, int kode = 1, double bvs = 0, double bvn = 0)
{
    std::vector<Element> elements;
    divideArc(elements, 0, 0, a, 0, 360, nume, boundaryProto(HoleType, kode, bvs, bvn));
    return elements;
}

// A straight fracture through the origin at angle beta (radians) of half-length a.
inline std::vector<Element> straightCrack(double a, double beta, int nume)
{
    std::vector<Element> elements;
    divideLine(elements, -a * std::cos(beta), -a * std::sin(beta), a * std::cos(beta), a * std::sin(beta), nume,
               fractureProto());
    return elements;
}

struct Polar {
    double rr, tt, rt; // stresses, Pa
};

// Cartesian stresses of polar components at angle theta.
inline StressTensor toCartesian(const Polar& p, double theta)
{
    const double c = std::cos(theta), s = std::sin(theta);
    return {c * c * p.rr + s * s * p.tt - 2 * s * c * p.rt, s * s * p.rr + c * c * p.tt + 2 * s * c * p.rt,
            s * c * (p.rr - p.tt) + (c * c - s * s) * p.rt};
}

// Traction-free circular hole of radius a in far-field sxx = p, syy = q (tension positive).
inline Polar kirsch(double p, double q, double a, double r, double theta)
{
    const double m = (p + q) / 2, d = (p - q) / 2, a2 = a * a / (r * r), a4 = a2 * a2;
    const double c2 = std::cos(2 * theta), s2 = std::sin(2 * theta);
    return {m * (1 - a2) + d * (1 - 4 * a2 + 3 * a4) * c2, m * (1 + a2) - d * (1 + 3 * a4) * c2,
            -d * (1 + 2 * a2 - 3 * a4) * s2};
}

// Resolved tractions on a plane whose direction is beta (normal at beta + 90 degrees).
inline void resolve(const StressTensor& f, double beta, double& ts, double& tn)
{
    const double c = std::cos(beta), s = std::sin(beta);
    ts = (f.syy - f.sxx) * s * c + f.sxy * (c * c - s * s);
    tn = s * s * f.sxx - 2 * s * c * f.sxy + c * c * f.syy;
}

inline double shearModulus(const Rock& rock) { return rock.young / (2 * (1 + rock.poisson)); }

} // namespace k2d::solver::testing
