// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/JointNetwork.h"

#include "model/ModelKinds.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <random>

namespace k2d::model {

namespace {

constexpr double kPi = std::numbers::pi;
// Multiplying by it turns degrees into radians; dividing, as Joint::angle() does, turns radians
// into degrees.
constexpr double kDegree = kPi / 180;
// Traces longer than this quantile of their law may start beyond the grown region and be missed; they
// carry well under 0.1 % of the trace length of an exponential or lognormal set.
constexpr double kReachQuantile = 1 - 1e-4;
// area() calls inside() once per strip, so its cost grows in step with this count.
constexpr int kAreaStrips = 4000;

// Scrambles 64 bits so that neighbouring inputs give unrelated outputs. It relies on unsigned
// arithmetic wrapping modulo 2^64. Changing a constant or a shift changes the network that a
// stored seed stands for.
std::uint64_t splitMix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// The draws of one set. Only the engine's raw output is used: the transforms below are this file's, so a
// seed means the same network whatever standard library the program is built with.
class SetRandom {
public:
    // The set number is mixed before it meets the seed. With a plain xor, seed 0 with set 2 and
    // seed 1 with set 1 would both give 3 and so the same stream. As each set has its own engine,
    // a set added at the end leaves the draws of the earlier ones alone.
    SetRandom(std::uint64_t seed, int set) : m_engine(splitMix(seed ^ splitMix(std::uint64_t(set) + 1))) {}
    // Uniform in (0, 1), never 0 or 1.
    double uniform() { return (double(m_engine() >> 11) + 0.5) * 0x1.0p-53; }
    // Box and Muller's transform, with the second value of the pair dropped so that no state is
    // kept between calls. Each call takes exactly two uniforms, and the logarithm stays finite
    // because uniform() cannot return 0.
    double normal()
    {
        // Declared one after the other, so u1 is drawn before u2. As arguments of a single call
        // their order would be left to the compiler, and a seed could mean different networks.
        const double u1 = uniform(), u2 = uniform();
        return std::sqrt(-2 * std::log(u1)) * std::cos(2 * kPi * u2);
    }
    // Best and Fisher's rejection method, radians round mu.
    double vonMises(double mu, double kappa)
    {
        // Without a preferred direction the law is uniform over the full turn round mu. The
        // formulas below divide by kappa and would break down at 0.
        if (kappa < 1e-8)
            return mu + kPi * (2 * uniform() - 1);
        // Constants of the wrapped Cauchy envelope that the loop draws from. For kappa = 1: tau =
        // 3.236, rho = 0.346, r = 1.618.
        const double tau = 1 + std::sqrt(1 + 4 * kappa * kappa);
        const double rho = (tau - std::sqrt(2 * tau)) / (2 * kappa);
        const double r = (1 + rho * rho) / (2 * rho);
        for (;;) {
            const double z = std::cos(kPi * uniform());
            // Rounding may carry the quotient just past 1 or -1, where acos would give NaN.
            const double f = std::min(1.0, std::max(-1.0, (1 + r * z) / (r + z)));
            const double c = kappa * (r - f);
            const double u2 = uniform();
            // The first test accepts cheaply without a logarithm; the second is the exact one.
            // acos yields only 0 to pi, so one more uniform picks the side of mu. The number of
            // draws varies from call to call, which is why a set's traces must be drawn strictly
            // in sequence.
            if (c * (2 - c) - u2 > 0 || std::log(c / u2) + 1 - c >= 0)
                return mu + (uniform() < 0.5 ? -1 : 1) * std::acos(f);
        }
    }
    // A mean that is zero, negative or NaN gives 0 without using a draw. Small means count by
    // multiplication, larger ones use rejection.
    std::int64_t poisson(double mean)
    {
        if (!(mean > 0))
            return 0;
        if (mean < 30) {
            // Counts how many uniforms can be multiplied before the product falls to exp(-mean).
            // For mean 1 the limit is 0.368; draws 0.8, 0.6, 0.5 give products 0.8, 0.48, 0.24, so
            // k is 2. The work grows with the mean, hence the switch at 30.
            const double limit = std::exp(-mean);
            std::int64_t k = 0;
            for (double product = uniform(); product > limit; product *= uniform())
                ++k;
            return k;
        }
        // Hörmann's transformed rejection (PTRS): exact, and a handful of draws at any mean.
        const double smu = std::sqrt(mean), b = 0.931 + 2.53 * smu, a = -0.059 + 0.02483 * b;
        const double invAlpha = 1.1239 + 1.1328 / (b - 3.4), vr = 0.9277 - 3.6224 / (b - 2);
        for (;;) {
            const double u = uniform() - 0.5, v = uniform(), us = 0.5 - std::fabs(u);
            const double k = std::floor((2 * a / us + b) * u + mean + 0.43);
            // Accepts the bulk of the draws without evaluating a logarithm.
            if (us >= 0.07 && v <= vr)
                return std::int64_t(k);
            // Throws away negative counts and the far tails of the envelope before the costly
            // test.
            if (k < 0 || (us < 0.013 && v > us))
                continue;
            // The right-hand side is the logarithm of the Poisson probability of k; lgamma(k + 1)
            // stands for log k! and does not overflow at large k.
            if (std::log(v) + std::log(invAlpha) - std::log(a / (us * us) + b)
                <= -mean + k * std::log(mean) - std::lgamma(k + 1))
                return std::int64_t(k);
        }
    }

private:
    // The C++ standard fixes this engine's output for a given seed, which it does not do for the
    // library's distributions.
    std::mt19937_64 m_engine;
};

// Mean and standard deviation of the logarithm of the length, not of the length itself.
struct LognormalShape {
    double mu = 0, sigma = 0;
};
// Converts the mean and standard deviation of the lengths into those of their logarithm. For
// length 2 and lengthSd 1: sigma2 = ln 1.25 = 0.223, mu = 0.693 - 0.112 = 0.582, and exp(mu +
// sigma2 / 2) gives the mean 2 back. The length must be above zero.
LognormalShape lognormalShape(const JointSet& s)
{
    const double sigma2 = std::log(1 + (s.lengthSd * s.lengthSd) / (s.length * s.length));
    return {std::log(s.length) - sigma2 / 2, std::sqrt(sigma2)};
}

// Power-law length for a uniform u on [minLength, maxLength], density ~ length^-exponent.
double powerLawLength(const JointSet& s, double u)
{
    const double a = s.minLength, b = s.maxLength, e = s.exponent;
    // At exponent 1 the general formula would raise to 1 / 0; its limit spaces lengths evenly on a
    // log scale. From 1 to 100, u = 0.5 gives 10.
    if (std::fabs(e - 1) < 1e-9)
        return a * std::pow(b / a, u);
    // Inverts the cumulative law, so u = 0 gives minLength and u = 1 maxLength. For 1 to 10 with
    // exponent 2, u = 0.5 gives 1 / 0.55 = 1.82.
    const double p = 1 - e;
    return std::pow(std::pow(a, p) + u * (std::pow(b, p) - std::pow(a, p)), 1 / p);
}

// Takes no draw for a fixed length, one for the exponential and power laws and two for the
// lognormal. Changing a set's law therefore also moves the later traces of that set.
double drawLength(const JointSet& s, SetRandom& random)
{
    switch (s.law) {
    case TraceLengthLaw::Fixed: return s.length;
    case TraceLengthLaw::Exponential: return -s.length * std::log(random.uniform());
    case TraceLengthLaw::Lognormal: {
        const LognormalShape shape = lognormalShape(s);
        return std::exp(shape.mu + shape.sigma * random.normal());
    }
    case TraceLengthLaw::PowerLaw: return powerLawLength(s, random.uniform());
    }
    return s.length;
}

// Half the length that kReachQuantile of the set's traces stay below: how far outside the region a
// centre may lie and its trace still reach in.
double reach(const JointSet& s)
{
    switch (s.law) {
    // A fixed length, like the power law's maxLength below, is a true upper bound, so no trace is
    // missed.
    case TraceLengthLaw::Fixed: return s.length / 2;
    // -ln(1e-4) is 9.21, so a mean length of 2 m gives a reach of 9.21 m.
    case TraceLengthLaw::Exponential: return -s.length * std::log(1 - kReachQuantile) / 2;
    case TraceLengthLaw::Lognormal: {
        const LognormalShape shape = lognormalShape(s);
        return std::exp(shape.mu + 3.719 * shape.sigma) / 2; // 3.719: the normal's 1 - 1e-4 quantile
    }
    case TraceLengthLaw::PowerLaw: return s.maxLength / 2;
    }
    return 0;
}

// Reduces a direction to an axis in [0, 180), since a trace has no sense of direction: -30 becomes
// 150, 190 becomes 10 and 180 becomes 0.
double foldAngle(double degrees)
{
    double a = std::fmod(degrees, 180.0);
    if (a < 0)
        a += 180;
    // Adding 180 to a tiny negative remainder can round to 180 itself, which would fall outside
    // the half-open range.
    return a >= 180 ? 0 : a;
}

// Share of a set's traces per 10-degree bin of the folded von Mises law.
std::array<double, 18> vonMisesRose(double meanDegrees, double kappa)
{
    std::array<double, 18> rose{};
    constexpr int steps = 40; // per bin, midpoint rule
    double total = 0;
    for (int bin = 0; bin < 18; ++bin)
        for (int i = 0; i < steps; ++i) {
            // Samples sit in the middle of quarter-degree steps: 0.125, 0.375 and so on in the
            // first bin.
            const double x = (bin * 10 + (i + 0.5) * 10.0 / steps) * kDegree, m = meanDegrees * kDegree;
            // Both directions of an axis; exp(kappa (cos - 1)) keeps large kappas finite.
            const double d = std::exp(kappa * (std::cos(x - m) - 1)) + std::exp(kappa * (std::cos(x + kPi - m) - 1));
            rose[std::size_t(bin)] += d;
            total += d;
        }
    // Dividing by the sum stands in for the law's normalising constant, so the shares add up to 1.
    // If every sample underflowed to zero, the shares stay zero rather than NaN.
    for (double& share : rose)
        share = total > 0 ? share / total : 0;
    return rose;
}

// Unites intervals that overlap or touch, leaving them sorted and disjoint: 0-0.4, 0.3-0.6 and
// 0.8-1 become 0-0.6 and 0.8-1. inside() needs this for overlapping rings, or the shared stretch
// would yield doubled traces and area.
void mergeInto(std::vector<std::array<double, 2>>& intervals)
{
    std::sort(intervals.begin(), intervals.end());
    std::vector<std::array<double, 2>> merged;
    for (const auto& piece : intervals) {
        if (!merged.empty() && piece[0] <= merged.back()[1])
            merged.back()[1] = std::max(merged.back()[1], piece[1]);
        else
            merged.push_back(piece);
    }
    intervals = std::move(merged);
}

// The parameters t of the segment p + t d inside the circle, unclamped; none when it misses.
std::optional<std::array<double, 2>> circleSpan(double px, double py, double dx, double dy, const JointHole& c)
{
    // Solves a t² + 2 b t + cc = 0 for the two crossings. From (-2, 0) with d = (4, 0) and a unit
    // circle at the origin: a = 16, b = -8, cc = 3, disc = 16, so t runs from 0.25 to 0.75. A
    // segment without length has no span.
    const double a = dx * dx + dy * dy;
    if (!(a > 0))
        return std::nullopt;
    const double ex = px - c.x, ey = py - c.y;
    const double b = ex * dx + ey * dy, cc = ex * ex + ey * ey - c.r * c.r;
    // Zero means the line only touches the circle, which counts as a miss, as a negative value
    // does.
    const double disc = b * b - a * cc;
    if (!(disc > 0))
        return std::nullopt;
    const double root = std::sqrt(disc);
    return std::array<double, 2>{(-b - root) / a, (-b + root) / a};
}

// Adds one finished piece to a set's figures or to the total. The rose collects counts here and
// finish() leaves them as counts, whereas askedRose holds shares.
void accumulate(JointStatistics& s, const Joint& joint, double length, std::vector<double>& angles)
{
    ++s.count;
    s.meanLength += length; // the sum until finish()
    s.elements += joint.nume;
    const double angle = joint.angle();
    s.rose[std::size_t(std::min(17, int(angle / 10)))] += 1;
    angles.push_back(angle);
}

// Call once, after the last accumulate(): a second call would take the mean for the sum. With 30 m
// in 12 pieces over 100 m², p21 becomes 0.3 and the mean length 2.5.
void finish(JointStatistics& s, double area, const std::vector<double>& angles)
{
    const double totalLength = s.meanLength;
    s.p21 = area > 0 ? totalLength / area : 0;
    s.meanLength = s.count > 0 ? totalLength / s.count : 0;
    s.meanAngle = meanAxialAngle(angles);
}

// Points on the model's objects: line ends, and points along arcs.
std::vector<std::array<double, 2>> objectPoints(const PropertyParams& model)
{
    std::vector<std::array<double, 2>> points;
    for (const ModelInfo& o : model.Objects) {
        if (isArcKind(o.Kind)) {
            double a1 = o.Ang1, a2 = o.Ang2;
            // Lifts the end angle past the start, so 350 to 10 is walked as 350 to 370. Equal
            // angles become a full circle.
            while (a2 <= a1)
                a2 += 360;
            for (int i = 0; i <= 64; ++i) {
                const double a = (a1 + (a2 - a1) * i / 64) * kDegree;
                points.push_back({o.centreX() + o.radius() * std::cos(a), o.centreY() + o.radius() * std::sin(a)});
            }
        } else if (o.Kind == static_cast<int>(ModelKind::Edge) || o.Kind == static_cast<int>(ModelKind::Fracture)) {
            points.push_back({o.X1, o.Y1});
            points.push_back({o.X2, o.Y2});
        }
    }
    return points;
}

// The side of each symmetry line that the model's objects lie on (the positive one while there are none);
// for point symmetry the first of the half planes x >= x0, x <= x0, y >= y0, y <= y0 that holds them all.
void symmetricPart(const PropertyParams& model, JointDomain& domain)
{
    const int code = model.Symmetry;
    if (code < 1 || code > 4)
        return;
    const std::vector<std::array<double, 2>> points = objectPoints(model);
    // Starting at 1 keeps the tolerance above zero for an empty model or one close to the origin.
    double size = 1;
    for (const auto& p : points)
        size = std::max({size, std::fabs(p[0]), std::fabs(p[1])});
    // Scales with the coordinates, so an object drawn on the symmetry line is not put on the wrong
    // side by rounding. At coordinates up to 1000 m it is 1 mm.
    const double tol = 1e-6 * size;
    // A half plane keeps the points where nx x + ny y >= c. With no points it holds trivially,
    // which makes the positive side the default.
    const auto holds = [&](const JointDomain::HalfPlane& h) {
        for (const auto& p : points)
            if (h.nx * p[0] + h.ny * p[1] - h.c < -tol)
                return false;
        return true;
    };
    // The negative side is the same line with all signs turned. For SymX = 5 a point at x = 3
    // gives -2 in xPlus and 2 in xMinus, so only xMinus holds it.
    const JointDomain::HalfPlane xPlus{1, 0, model.SymX}, xMinus{-1, 0, -double(model.SymX)};
    const JointDomain::HalfPlane yPlus{0, 1, model.SymY}, yMinus{0, -1, -double(model.SymY)};
    if (code == static_cast<int>(SymmetryKind::Point)) {
        for (const JointDomain::HalfPlane& h : {xPlus, xMinus, yPlus, yMinus})
            if (holds(h)) {
                domain.halfPlanes.push_back(h);
                return;
            }
        domain.halfPlanes.push_back(xPlus); // the engine refuses such a model anyway
        return;
    }
    // xMinus is taken untested when xPlus fails, so objects on both sides of the line also end up
    // with xMinus. With both lines the two half planes together leave one quadrant.
    if (code == static_cast<int>(SymmetryKind::VerticalLine) || code == static_cast<int>(SymmetryKind::BothLines))
        domain.halfPlanes.push_back(holds(xPlus) ? xPlus : xMinus);
    if (code == static_cast<int>(SymmetryKind::HorizontalLine) || code == static_cast<int>(SymmetryKind::BothLines))
        domain.halfPlanes.push_back(holds(yPlus) ? yPlus : yMinus);
}

} // namespace

// For the first three laws the length parameter is the mean itself; lognormalShape() is built so
// that this is true of the lognormal. Generation divides p21 by this value to get the number of
// centres per area.
double JointSet::meanLength() const
{
    switch (law) {
    case TraceLengthLaw::Fixed:
    case TraceLengthLaw::Exponential:
    case TraceLengthLaw::Lognormal: return length;
    case TraceLengthLaw::PowerLaw: {
        const double a = minLength, b = maxLength, e = exponent;
        // Exponents 1 and 2 each make the general formula 0 / 0, so their limits are written out.
        // For 1 to 10 they give 3.91 and 2.56.
        if (std::fabs(e - 1) < 1e-9)
            return (b - a) / std::log(b / a);
        if (std::fabs(e - 2) < 1e-9)
            return std::log(b / a) / (1 / a - 1 / b);
        // The integral of length times density over that of the density. For 1 to 10 with exponent
        // 3: 2 * 0.9 / 0.99 = 1.82.
        return (1 - e) / (2 - e) * (std::pow(b, 2 - e) - std::pow(a, 2 - e)) / (std::pow(b, 1 - e) - std::pow(a, 1 - e));
    }
    }
    return length;
}

double Joint::length() const { return std::hypot(x2 - x1, y2 - y1); }

// Swapping the two ends gives the same axis.
double Joint::angle() const { return foldAngle(std::atan2(y2 - y1, x2 - x1) / kDegree); }

// Doubles the angles before averaging so that both directions of an axis coincide, then halves the
// result. Axes at 170 and 10 become 340 and 20 and average to 0, where a plain mean would say 90.
std::optional<double> meanAxialAngle(const std::vector<double>& degrees)
{
    double c = 0, s = 0;
    for (const double a : degrees) {
        c += std::cos(2 * a * kDegree);
        s += std::sin(2 * a * kDegree);
    }
    // Axes that cancel out, such as 0 and 90, have no mean; the limit grows with their number, as
    // rounding does.
    if (degrees.empty() || std::hypot(c, s) < 1e-9 * double(degrees.size()))
        return std::nullopt;
    return foldAngle(std::atan2(s, c) / kDegree / 2);
}

// Returns the stretches of the segment that lie in the domain, as parameter pairs between 0 and 1
// in rising order. It starts from the rectangle, or from the rings instead when there are any,
// then takes away holes, the far side of symmetry lines and what lies off the rock side of the
// edges.
std::vector<std::array<double, 2>> JointDomain::inside(double x1, double y1, double x2, double y2) const
{
    std::vector<std::array<double, 2>> parts;
    const double dx = x2 - x1, dy = y2 - y1;
    if (rings.empty()) {
        // Liang and Barsky's clip at the rectangle.
        double t0 = 0, t1 = 1;
        // Each side of the rectangle is written as p t <= q. For x from -1 to 3 in a region 0 to 2
        // wide, the left side gives t >= 0.25 and the right t <= 0.75.
        const double p[4] = {-dx, dx, -dy, dy};
        const double q[4] = {x1 - xmin, xmax - x1, y1 - ymin, ymax - y1};
        for (int i = 0; i < 4; ++i) {
            // A segment parallel to a side does not cross it: it is wholly outside, or that side
            // sets no limit.
            if (p[i] == 0) {
                if (q[i] < 0)
                    return parts;
                continue;
            }
            const double t = q[i] / p[i];
            if (p[i] < 0)
                t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
        }
        if (t0 < t1)
            parts.push_back({t0, t1});
    } else {
        for (const JointHole& ring : rings)
            if (const auto span = circleSpan(x1, y1, dx, dy, ring)) {
                const double t0 = std::max(0.0, (*span)[0]), t1 = std::min(1.0, (*span)[1]);
                if (t0 < t1)
                    parts.push_back({t0, t1});
            }
        mergeInto(parts);
    }
    for (const JointHole& hole : holes) {
        const auto span = circleSpan(x1, y1, dx, dy, hole);
        if (!span)
            continue;
        std::vector<std::array<double, 2>> kept;
        for (const auto& part : parts) {
            // The hole misses this stretch. Otherwise up to two remainders survive: 0-1 with a
            // hole at 0.25-0.75 leaves 0-0.25 and 0.75-1.
            if ((*span)[1] <= part[0] || (*span)[0] >= part[1]) {
                kept.push_back(part);
                continue;
            }
            if ((*span)[0] > part[0])
                kept.push_back({part[0], (*span)[0]});
            if ((*span)[1] < part[1])
                kept.push_back({(*span)[1], part[1]});
        }
        parts = std::move(kept);
    }
    for (const HalfPlane& h : halfPlanes) {
        // Signed values at the two ends, not negative on the kept side. They change linearly along
        // the segment: f0 = -1 and f1 = 3 meet the line at t = 0.25, and the part after it is
        // kept.
        const double f0 = h.nx * x1 + h.ny * y1 - h.c, f1 = h.nx * x2 + h.ny * y2 - h.c;
        std::vector<std::array<double, 2>> kept;
        for (auto part : parts) {
            if (f0 == f1) {
                if (f0 >= 0)
                    kept.push_back(part);
                continue;
            }
            const double t = f0 / (f0 - f1); // where the segment meets the line
            if (f1 > f0)
                part[0] = std::max(part[0], t);
            else
                part[1] = std::min(part[1], t);
            if (part[0] < part[1])
                kept.push_back(part);
        }
        parts = std::move(kept);
    }
    if (edges.empty() || parts.empty())
        return parts;
    // Cut where the segment crosses an edge, then keep the pieces on the rock side.
    std::vector<double> cuts;
    for (const Edge& e : edges) {
        const double ex = e.x2 - e.x1, ey = e.y2 - e.y1;
        const double denominator = dx * ey - dy * ex;
        if (denominator == 0)
            continue;
        const double t = ((e.x1 - x1) * ey - (e.y1 - y1) * ex) / denominator;
        const double u = ((e.x1 - x1) * dy - (e.y1 - y1) * dx) / denominator;
        // Both ends of the edge count, so a segment through a corner shared by two edges is still
        // cut there. The repeated cut this can cause only makes an empty piece, which is dropped
        // below.
        if (t > 0 && t < 1 && u >= 0 && u <= 1)
            cuts.push_back(t);
    }
    std::sort(cuts.begin(), cuts.end());
    std::vector<std::array<double, 2>> kept;
    for (const auto& part : parts) {
        double from = part[0];
        // The extra round past the last cut handles the stretch up to the part's end. Part 0.2-0.9
        // with cuts 0.1 and 0.5 skips the first cut and gives 0.2-0.5 and 0.5-0.9.
        for (std::size_t i = 0; i <= cuts.size(); ++i) {
            const double to = i < cuts.size() ? std::min(cuts[i], part[1]) : part[1];
            if (i < cuts.size() && cuts[i] <= from)
                continue;
            if (to > from) {
                // Between two cuts no edge is crossed, so the midpoint speaks for the whole piece.
                const double t = (from + to) / 2;
                if (onRockSide(x1 + t * dx, y1 + t * dy))
                    kept.push_back({from, to});
            }
            from = to;
            if (from >= part[1])
                break;
        }
    }
    return kept;
}

// Decides by the nearest edge: rock lies on the right of an edge walked from start to end, so the
// order of an edge's ends matters. Without edges everything is rock. At a corner one edge alone
// can give the wrong side, so the adjoining edge is asked as well.
bool JointDomain::onRockSide(double x, double y) const
{
    if (edges.empty())
        return true;
    // The nearest edge and where on it (0 start, 1 end).
    std::size_t nearest = 0;
    double best = HUGE_VAL, at = 0;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const Edge& e = edges[i];
        const double ex = e.x2 - e.x1, ey = e.y2 - e.y1, length2 = ex * ex + ey * ey;
        // Projects the point on the edge and holds the foot between its ends; an edge without
        // length is treated as its start point.
        const double u = length2 > 0 ? std::clamp(((x - e.x1) * ex + (y - e.y1) * ey) / length2, 0.0, 1.0) : 0;
        const double d = std::hypot(e.x1 + u * ex - x, e.y1 + u * ey - y);
        if (d < best) {
            best = d;
            nearest = i;
            at = u;
        }
    }
    // The sign of a cross product: for the edge (0, 0) to (1, 0) the point (0.5, -1) gives -1 and
    // is rock. A point exactly on the line is not.
    const auto rock = [x, y](const Edge& e) { return (e.x2 - e.x1) * (y - e.y1) - (e.y2 - e.y1) * (x - e.x1) < 0; };
    const Edge& e = edges[nearest];
    if (at > 0 && at < 1)
        return rock(e);
    // At a corner: the edge that continues from (or into) it, if any.
    const double cx = at == 0 ? e.x1 : e.x2, cy = at == 0 ? e.y1 : e.y2;
    const double tol = 1e-9 * (1 + std::fabs(cx) + std::fabs(cy));
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (i == nearest)
            continue;
        const Edge& o = edges[i];
        // Neighbours are recognised only head to tail, one edge's end at the other's start, within
        // a tolerance that grows with the coordinates.
        const bool continues = at == 1 && std::fabs(o.x1 - cx) <= tol && std::fabs(o.y1 - cy) <= tol;
        const bool leadsIn = at == 0 && std::fabs(o.x2 - cx) <= tol && std::fabs(o.y2 - cy) <= tol;
        if (!continues && !leadsIn)
            continue;
        const Edge& in = continues ? e : o;
        const Edge& out = continues ? o : e;
        const double turn = (in.x2 - in.x1) * (out.y2 - out.y1) - (in.y2 - in.y1) * (out.x2 - out.x1);
        // A right turn bounds a convex corner of the rock (on its right-hand side).
        return turn < 0 ? rock(in) && rock(out) : rock(in) || rock(out);
    }
    return rock(e);
}

// Adds up the lengths that inside() leaves of one horizontal line per strip. Using the same
// clipping as the traces keeps the area consistent with the trace length that finish() divides by
// it.
double JointDomain::area() const
{
    if (!(xmax > xmin) || !(ymax > ymin))
        return 0;
    // The scan lines start 1 beyond each side, hence the 2. In a region 10 wide the line is 12
    // long, the part inside is 10/12 of it, and times the width that is 10 again.
    const double dy = (ymax - ymin) / kAreaStrips, width = xmax - xmin + 2;
    double area = 0;
    for (int i = 0; i < kAreaStrips; ++i) {
        const double y = ymin + (i + 0.5) * dy;
        for (const auto& part : inside(xmin - 1, y, xmax + 1, y))
            area += (part[1] - part[0]) * width * dy;
    }
    return area;
}

// Collects what cuts the traces: arc holes, edges, symmetry lines and the region's bounds.
// Fractures already in the model are not considered.
JointDomain jointDomain(const PropertyParams& model, const JointRegion& region)
{
    JointDomain domain;
    for (const ModelInfo& object : model.Objects) {
        if (object.Kind == static_cast<int>(ModelKind::ArcHole))
            domain.holes.push_back({object.centreX(), object.centreY(), object.radius()});
        else if (object.Kind == static_cast<int>(ModelKind::Edge))
            domain.edges.push_back({object.X1, object.Y1, object.X2, object.Y2});
    }
    symmetricPart(model, domain);
    switch (region.kind) {
    case JointRegionKind::ModelWindow:
        // The window's corners may come in either order; inside() and the grid need min before
        // max.
        domain.xmin = std::min(model.xll, model.xur);
        domain.xmax = std::max(model.xll, model.xur);
        domain.ymin = std::min(model.yll, model.yur);
        domain.ymax = std::max(model.yll, model.yur);
        break;
    case JointRegionKind::Rectangle:
        domain.xmin = std::min(region.xmin, region.xmax);
        domain.xmax = std::max(region.xmin, region.xmax);
        domain.ymin = std::min(region.ymin, region.ymax);
        domain.ymax = std::max(region.ymin, region.ymax);
        break;
    case JointRegionKind::HoleRing:
        for (std::size_t i = 0; i < domain.holes.size(); ++i) {
            const JointHole& hole = domain.holes[i];
            // The disc includes the hole itself; inside() removes the hole later. A hole of radius
            // 2 with ring width 3 leaves the band from 2 to 5.
            const JointHole ring{hole.x, hole.y, hole.r + std::max(0.0, region.ringWidth)};
            // The first hole sets the bounds and later ones widen them, so the box encloses all
            // the discs. Without holes no ring is added, and inside() uses the rectangle.
            domain.xmin = i == 0 ? ring.x - ring.r : std::min(domain.xmin, ring.x - ring.r);
            domain.xmax = i == 0 ? ring.x + ring.r : std::max(domain.xmax, ring.x + ring.r);
            domain.ymin = i == 0 ? ring.y - ring.r : std::min(domain.ymin, ring.y - ring.r);
            domain.ymax = i == 0 ? ring.y + ring.r : std::max(domain.ymax, ring.y + ring.r);
            domain.rings.push_back(ring);
        }
        break;
    }
    return domain;
}

// The sum of the Poisson means that generateJointNetwork() would draw from, so the size of a
// network can be judged before making it. With p21 0.5, fixed length 2 and a 10 by 10 region, the
// reach is 1 and 0.25 * 144 = 36 centres are expected.
double expectedCentres(const JointNetworkParams& params, const JointDomain& domain)
{
    double total = 0;
    for (const JointSet& s : params.sets) {
        const double m = reach(s);
        const double grown = (domain.xmax - domain.xmin + 2 * m) * (domain.ymax - domain.ymin + 2 * m);
        const double mean = s.meanLength();
        total += mean > 0 ? s.p21() / mean * grown : 0;
    }
    return total;
}

// Draws the traces of each set and clips them, divides them where they cross, then counts the
// remaining pieces. The same params and domain repeat the same draws. Each set needs a mean length
// above zero, and targetElementLength must be above zero.
JointNetwork generateJointNetwork(const JointNetworkParams& params, const JointDomain& domain)
{
    JointNetwork network;
    network.area = domain.area();
    network.sets.resize(params.sets.size());
    // The traces cut at the region, the holes, the edges and the symmetry lines, all sets together.
    std::vector<Joint> traces;
    double expectedCount = 0; // traces per area, to weigh the sets' asked figures
    for (std::size_t si = 0; si < params.sets.size(); ++si) {
        const JointSet& s = params.sets[si];
        JointStatistics& stats = network.sets[si];
        SetRandom random(params.seed, int(si));
        const double m = reach(s);
        // Centres are spread over the region grown by the reach, so traces centred outside can
        // still enter it. Without this the rim would hold too few.
        const double gx = domain.xmin - m, gy = domain.ymin - m;
        const double gw = domain.xmax - domain.xmin + 2 * m, gh = domain.ymax - domain.ymin + 2 * m;
        const double density = s.p21() / s.meanLength(); // centres per m²
        const std::int64_t n = random.poisson(density * gw * gh);
        for (std::int64_t i = 0; i < n; ++i) {
            // The order of the draws is part of what a seed means.
            const double cx = gx + gw * random.uniform(), cy = gy + gh * random.uniform();
            const double theta = random.vonMises(s.meanAngle * kDegree, s.kappa);
            const double half = drawLength(s, random) / 2;
            const double ux = half * std::cos(theta), uy = half * std::sin(theta);
            const double x1 = cx - ux, y1 = cy - uy, x2 = cx + ux, y2 = cy + uy;
            // A cheap test of the bounding box before the full clipping. It comes after all draws
            // of the trace, so skipping does not shift the random stream.
            if (std::max(x1, x2) < domain.xmin || std::min(x1, x2) > domain.xmax || std::max(y1, y2) < domain.ymin
                || std::min(y1, y2) > domain.ymax)
                continue;
            for (const auto& part : domain.inside(x1, y1, x2, y2))
                traces.push_back(Joint{x1 + part[0] * (x2 - x1), y1 + part[0] * (y2 - y1), x1 + part[1] * (x2 - x1),
                                       y1 + part[1] * (y2 - y1), int(si), 1});
        }
        stats.askedP21 = s.p21();
        stats.askedMeanLength = s.meanLength();
        // Without a concentration there is no preferred direction, so no mean angle is asked.
        if (s.kappa > 0)
            stats.askedMeanAngle = foldAngle(s.meanAngle);
        stats.askedRose = vonMisesRose(s.meanAngle, s.kappa);
        network.total.askedP21 += stats.askedP21;
        expectedCount += density;
        // Weighted by traces per area, as sets with more traces count more; the sum is divided by
        // expectedCount at the end.
        for (std::size_t b = 0; b < 18; ++b)
            network.total.askedRose[b] += density * stats.askedRose[b];
    }

    // Crossing traces are both divided at the crossing, so that their elements end there: the engine
    // cannot settle an element that another fracture crosses in its middle.
    // Pairs are looked for in the cells of a grid over the region, each crossing found in the cell it
    // lies in, so that a network costs about its crossings rather than the square of its traces.
    std::vector<std::vector<double>> cuts(traces.size());
    double total = 0;
    for (const Joint& t : traces)
        total += t.length();
    const double width = domain.xmax - domain.xmin, height = domain.ymax - domain.ymin;
    const double meanPiece = traces.empty() ? 1 : std::max(total / double(traces.size()), 1e-9);
    // Cells are about one mean trace wide, which keeps few traces per cell. The cap of 2048 each
    // way bounds the memory when traces are very short.
    const int nx = int(std::clamp(width / meanPiece, 1.0, 2048.0)), ny = int(std::clamp(height / meanPiece, 1.0, 2048.0));
    const double cw = width / nx, ch = height / ny;
    // The clamp puts points on the far border, or just past it by rounding, into the last cell.
    const auto cellX = [&](double x) { return std::clamp(int((x - domain.xmin) / cw), 0, nx - 1); };
    const auto cellY = [&](double y) { return std::clamp(int((y - domain.ymin) / ch), 0, ny - 1); };
    std::vector<std::vector<std::uint32_t>> cells(std::size_t(nx) * std::size_t(ny));
    for (std::size_t i = 0; i < traces.size(); ++i) {
        const Joint& t = traces[i];
        // Enters the trace in every cell of its bounding box, a superset of the cells it passes
        // through.
        for (int cx = cellX(std::min(t.x1, t.x2)); cx <= cellX(std::max(t.x1, t.x2)); ++cx)
            for (int cy = cellY(std::min(t.y1, t.y2)); cy <= cellY(std::max(t.y1, t.y2)); ++cy)
                cells[std::size_t(cy) * std::size_t(nx) + std::size_t(cx)].push_back(std::uint32_t(i));
    }
    constexpr double kEnd = 1e-9; // parameters this close to an end are the end
    for (int cy = 0; cy < ny; ++cy)
        for (int cx = 0; cx < nx; ++cx) {
            const std::vector<std::uint32_t>& cell = cells[std::size_t(cy) * std::size_t(nx) + std::size_t(cx)];
            for (std::size_t ci = 0; ci < cell.size(); ++ci) {
                const Joint& a = traces[cell[ci]];
                const double ax = a.x2 - a.x1, ay = a.y2 - a.y1;
                for (std::size_t cj = ci + 1; cj < cell.size(); ++cj) {
                    const Joint& b = traces[cell[cj]];
                    const double bx = b.x2 - b.x1, by = b.y2 - b.y1;
                    const double denominator = ax * by - ay * bx;
                    // Parallel traces are not divided, even where they lie on top of each other.
                    if (denominator == 0)
                        continue;
                    const double t = ((b.x1 - a.x1) * by - (b.y1 - a.y1) * bx) / denominator;
                    const double u = ((b.x1 - a.x1) * ay - (b.y1 - a.y1) * ax) / denominator;
                    // Both parameters must be inside, so a trace that merely ends on another
                    // divides neither.
                    if (!(t > kEnd && t < 1 - kEnd && u > kEnd && u < 1 - kEnd))
                        continue;
                    // Two traces can share several cells; counting the crossing only in the cell
                    // that contains it records each cut once.
                    if (cellX(a.x1 + t * ax) != cx || cellY(a.y1 + t * ay) != cy)
                        continue; // found in its own cell
                    cuts[cell[ci]].push_back(t);
                    cuts[cell[cj]].push_back(u);
                }
            }
        }

    std::vector<std::vector<double>> angles(params.sets.size());
    std::vector<double> allAngles;
    for (std::size_t i = 0; i < traces.size(); ++i) {
        const Joint& trace = traces[i];
        std::vector<double>& at = cuts[i];
        std::sort(at.begin(), at.end());
        // Closes the last piece at the trace's end; a trace without cuts stays whole.
        at.push_back(1);
        double from = 0;
        for (const double to : at) {
            Joint joint{trace.x1 + from * (trace.x2 - trace.x1), trace.y1 + from * (trace.y2 - trace.y1),
                        trace.x1 + to * (trace.x2 - trace.x1), trace.y1 + to * (trace.y2 - trace.y1), trace.set, 1};
            from = to;
            const double length = joint.length();
            // Pieces that are too short are dropped before counting, so the measured p21 can fall
            // below the asked one. The second test drops empty pieces even when the minimum is 0.
            if (!(length >= params.minimumLength) || !(length > 0))
                continue;
            // With a target of 1 m, a piece of 2.6 m gets 3 elements and one of 0.3 m still gets
            // 1.
            joint.nume = int(std::clamp(std::round(length / params.targetElementLength), 1.0,
                                        double(kMaxJointElements)));
            accumulate(network.sets[std::size_t(joint.set)], joint, length, angles[std::size_t(joint.set)]);
            accumulate(network.total, joint, length, allAngles);
            network.joints.push_back(joint);
        }
    }
    for (std::size_t si = 0; si < params.sets.size(); ++si)
        finish(network.sets[si], network.area, angles[si]);
    finish(network.total, network.area, allAngles);
    if (expectedCount > 0) {
        // Length per area over traces per area. Two sets of p21 1 with mean lengths 2 and 1 have
        // densities 0.5 and 1, so the common mean is 2 / 1.5 = 1.33.
        network.total.askedMeanLength = network.total.askedP21 / expectedCount;
        for (double& share : network.total.askedRose)
            share /= expectedCount;
    }
    if (network.sets.size() == 1)
        network.total.askedMeanAngle = network.sets[0].askedMeanAngle;
    return network;
}

// Makes one fracture object per joint, in the same order. The params must list the sets as they
// were at generation, because joint.set is used as an index to find the material.
std::vector<ModelInfo> jointObjects(const JointNetwork& network, const JointNetworkParams& params)
{
    std::vector<ModelInfo> objects;
    objects.reserve(network.joints.size());
    for (const Joint& joint : network.joints) {
        ModelInfo object = makeDrawnObject(ModelKind::Fracture);
        object.Selected = 0;
        object.X1 = float(joint.x1);
        object.Y1 = float(joint.y1);
        object.X2 = float(joint.x2);
        object.Y2 = float(joint.y2);
        object.nume = joint.nume;
        object.mat = params.sets[std::size_t(joint.set)].mat;
        objects.push_back(object);
    }
    return objects;
}

// The clock is mixed in because random_device may be deterministic on some platforms. The final
// shift by 11 leaves 53 bits, which a double holds exactly.
std::uint64_t freshJointSeed()
{
    std::random_device device;
    const std::uint64_t high = device(), low = device();
    const auto now = std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    // Kept below 2^53 so that the number reads back exactly wherever it is typed or stored.
    return splitMix((high << 32) ^ low ^ now) >> 11;
}

} // namespace k2d::model
