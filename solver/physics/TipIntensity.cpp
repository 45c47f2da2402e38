// SPDX-License-Identifier: GPL-3.0-or-later
#include "TipIntensity.h"

#include <cmath>
#include <numbers>

namespace k2d::solver::physics {

namespace {
constexpr double pi = std::numbers::pi;
}

// Inverts the near-tip profile given in the header at r = half. The signs of dn and ds carry
// through, so a negative dn gives a negative K_I; for the same dn, a half-length four times
// smaller doubles the factor.
TipFactors tipFactors(const Rock& rock, double ds, double dn, double half)
{
    if (!(half > 0))
        return {};
    // The shear modulus G from Young's modulus and Poisson's ratio.
    const double g = rock.young / (2.0 * (1.0 + rock.poisson));
    const double factor = kTipCorrection * g / (4.0 * (1.0 - rock.poisson)) * std::sqrt(2.0 * pi / half);
    return {factor * dn, factor * ds};
}

double energyRelease(const Rock& rock, double k) { return k * k * (1.0 - rock.poisson * rock.poisson) / rock.young; }

TipFactors kinkFactors(const TipFactors& tip, double theta)
{
    const double c = std::cos(theta / 2), s = std::sin(theta);
    // A closed tip loses its K_I term, but K_II can still open a kink: with K_I = 0 and K_II = 1,
    // a kink at -70.5 degrees has kI of about 1.15. At theta = 0 an open tip's factors come back
    // unchanged.
    const double kI = std::max(tip.kI, 0.0);
    return {c * (kI * c * c - 1.5 * tip.kII * s), 0.5 * c * (kI * s + tip.kII * (3.0 * std::cos(theta) - 1.0))};
}

// Each mode uses up its own share of toughness: with Gic 50 and Giic 1000, G_I = 40 and G_II = 200
// give 0.8 + 0.2 = 1, just enough to grow. Both toughnesses are divisors and must not be zero.
double growthRatio(const Rock& rock, const Toughness& toughness, const TipFactors& tip, double theta)
{
    const TipFactors k = kinkFactors(tip, theta);
    const double gI = k.kI > 0 ? energyRelease(rock, k.kI) : 0.0;
    const double gII = energyRelease(rock, k.kII);
    return gI / toughness.gic + gII / toughness.giic;
}

GrowthDirection bestGrowthDirection(const Rock& rock, const Toughness& toughness, const TipFactors& tip)
{
    constexpr double limit = 85.0 * pi / 180.0;
    constexpr int steps = 170; // one degree
    // Starting from straight ahead, with a small margin in the scan, keeps an unloaded tip at 0
    // and stops rounding noise from turning the kink.
    GrowthDirection best{0.0, growthRatio(rock, toughness, tip, 0.0)};
    for (int i = 0; i <= steps; ++i) {
        const double theta = -limit + 2.0 * limit * i / steps;
        const double ratio = growthRatio(rock, toughness, tip, theta);
        if (ratio > best.ratio * (1.0 + 1e-12))
            best = {theta, ratio};
    }
    // Golden section within a degree either side.
    double lo = std::max(best.theta - pi / 180, -limit), hi = std::min(best.theta + pi / 180, limit);
    // Each pass keeps 0.618 of the bracket, so 40 passes shrink two degrees to about 1e-8 degree.
    const double golden = (std::sqrt(5.0) - 1.0) / 2.0;
    for (int i = 0; i < 40; ++i) {
        const double a = hi - golden * (hi - lo), b = lo + golden * (hi - lo);
        if (growthRatio(rock, toughness, tip, a) > growthRatio(rock, toughness, tip, b))
            hi = b;
        else
            lo = a;
    }
    const double theta = 0.5 * (lo + hi);
    const double ratio = growthRatio(rock, toughness, tip, theta);
    // The refined angle is taken only if it beats the scan, so the search cannot end worse than
    // the best whole degree.
    if (ratio > best.ratio)
        best = {theta, ratio};
    return best;
}

} // namespace k2d::solver::physics
