// SPDX-License-Identifier: GPL-3.0-or-later
// Branch-free natural logarithm and two-argument arc tangent, accurate to a few units in the last place,
// written so that the compiler can vectorise loops that call them (the library functions are opaque
// calls that stop vectorisation). The selections become vector blends only with -fno-trapping-math.
// Each is split into a reduction, one division and a finishing polynomial, so that a caller needing both
// can share the division. The parts take and return plain numbers: inside an omp simd loop a local
// aggregate becomes a per-lane array in memory, which stops vectorisation.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace k2d::solver::kernel {

// x = 2^e m with m in [sqrt(1/2), sqrt(2)]; ln x = e ln 2 + 2 atanh(s), s = (m - 1) / (m + 1).
// x finite, > 0 and normal.
inline double logMantissa(double x)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    const double m = std::bit_cast<double>((bits & 0x000FFFFFFFFFFFFFULL) | 0x3FF0000000000000ULL);
    return m > std::numbers::sqrt2 ? 0.5 * m : m;
}

inline double logExponent(double x)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    // The exponent field as a double without an integer conversion: OR it under 2^52 and subtract.
    const double e = std::bit_cast<double>((bits >> 52) | 0x4330000000000000ULL) - 4503599627370496.0 - 1023.0;
    const double m = std::bit_cast<double>((bits & 0x000FFFFFFFFFFFFFULL) | 0x3FF0000000000000ULL);
    return m > std::numbers::sqrt2 ? e + 1.0 : e;
}

inline double logFinish(double e, double s)
{
    // |s| <= 0.1716: the series of atanh to s^19 is exact to double precision.
    const double s2 = s * s;
    double p = 1.0 / 19;
    p = p * s2 + 1.0 / 17;
    p = p * s2 + 1.0 / 15;
    p = p * s2 + 1.0 / 13;
    p = p * s2 + 1.0 / 11;
    p = p * s2 + 1.0 / 9;
    p = p * s2 + 1.0 / 7;
    p = p * s2 + 1.0 / 5;
    p = p * s2 + 1.0 / 3;
    p = p * s2 + 1.0;
    constexpr double ln2Hi = 6.93147180369123816490e-01, ln2Lo = 1.90821492927058770002e-10;
    return e * ln2Hi + (e * ln2Lo + 2.0 * s * p);
}

inline double fastLog(double x)
{
    const double m = logMantissa(x);
    return logFinish(logExponent(x), (m - 1.0) / (m + 1.0));
}

// atan2(y, x): with lo = min(|x|, |y|), hi = max, the angle of lo / hi in [0, 1] is split into a base of
// 0, pi/8 or pi/4 and atan(u), u = (lo - k hi) / (hi + k lo) with k the base's tangent, |u| <= tan(pi/16).
inline double atanShift(double y, double x)
{
    const double ax = std::abs(x), ay = std::abs(y);
    const double hi = ax > ay ? ax : ay, lo = ax > ay ? ay : ax;
    return lo > 0.66817863791929891 * hi ? 1.0 : (lo > 0.19891236737965801 * hi ? 0.41421356237309503 : 0.0);
}

inline double atanNumerator(double y, double x)
{
    const double ax = std::abs(x), ay = std::abs(y);
    const double hi = ax > ay ? ax : ay, lo = ax > ay ? ay : ax;
    return lo - atanShift(y, x) * hi;
}

inline double atanDenominator(double y, double x)
{
    const double ax = std::abs(x), ay = std::abs(y);
    const double hi = ax > ay ? ax : ay, lo = ax > ay ? ay : ax;
    const double den = hi + atanShift(y, x) * lo;
    return den > 1e-300 ? den : 1e-300;
}

// u = atanNumerator / atanDenominator of the same y and x.
inline double atanFinish(double y, double x, double u)
{
    constexpr double pi = std::numbers::pi;
    const double k = atanShift(y, x);
    const double base = k == 1.0 ? pi / 4 : (k == 0.0 ? 0.0 : pi / 8);
    const double u2 = u * u;
    double p = -1.0 / 21;
    p = p * u2 + 1.0 / 19;
    p = p * u2 - 1.0 / 17;
    p = p * u2 + 1.0 / 15;
    p = p * u2 - 1.0 / 13;
    p = p * u2 + 1.0 / 11;
    p = p * u2 - 1.0 / 9;
    p = p * u2 + 1.0 / 7;
    p = p * u2 - 1.0 / 5;
    p = p * u2 + 1.0 / 3;
    p = p * u2 - 1.0;
    double r = base - u * p; // base + atan(u)
    r = std::abs(y) > std::abs(x) ? pi / 2 - r : r;
    r = x < 0 ? pi - r : r;
    return std::copysign(r, y);
}

// atan2(y, x) in [-pi, pi], keeping the sign of a zero y (atan2(+0, -1) = pi, atan2(-0, -1) = -pi).
inline double fastAtan2(double y, double x)
{
    return atanFinish(y, x, atanNumerator(y, x) / atanDenominator(y, x));
}

// Derivatives of the element potential (divided by the kernel constant c) at local (lx, ly) of an element
// of half-length a, in the branch-free form the vectorised loops use. ly must already be free of -0.
struct FastKernelTerms {
    double fx, fy, fxy, fxx, yfxyy, yfyyy;
};

[[gnu::always_inline]] inline FastKernelTerms fastKernelTerms(double lx, double ly, double a)
{
    const double xm = lx - a, xp = lx + a, yy = ly * ly;
    const double r1 = xm * xm + yy, r2 = xp * xp + yy;
    const double inverse = 1.0 / (r1 * r2);
    const double i1 = r2 * inverse, i2 = r1 * inverse;
    const double q = r1 * i2;
    const double m = logMantissa(q);
    const double ay2 = 2.0 * a * ly, ax2 = lx * lx + yy - a * a;
    const double den = atanDenominator(ay2, ax2);
    const double mp = m + 1.0;
    const double shared = 1.0 / (mp * den);
    FastKernelTerms t;
    t.fx = -0.5 * logFinish(logExponent(q), (m - 1.0) * den * shared);
    t.fy = atanFinish(ay2, ax2, atanNumerator(ay2, ax2) * mp * shared);
    t.fxy = -ly * (i1 - i2);
    t.fxx = -(xm * i1 - xp * i2);
    t.yfxyy = -ly * ((xm * xm - yy) * i1 * i1 - (xp * xp - yy) * i2 * i2);
    t.yfyyy = -2.0 * yy * (xm * i1 * i1 - xp * i2 * i2);
    return t;
}

} // namespace k2d::solver::kernel
