// SPDX-License-Identifier: GPL-3.0-or-later
// The joint network generator: statistics against what was asked, reproducibility by seed, clipping at the
// region and at holes.
#include "model/JointNetwork.h"
#include "model/ModelKinds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace k2d::model;

namespace {

ModelInfo hole(float x, float y, float r)
{
    ModelInfo object = makeDrawnObject(ModelKind::ArcHole);
    object.setArcBox(x, y, r);
    object.Ang1 = 0;
    object.Ang2 = 360;
    return object;
}

// A 20 m x 20 m model window with a hole of radius 2 m in its middle.
PropertyParams holedModel()
{
    PropertyParams model;
    model.xll = model.yll = -10;
    model.xur = model.yur = 10;
    model.addObject(hole(0, 0, 2));
    return model;
}

ModelInfo edge(float x1, float y1, float x2, float y2)
{
    ModelInfo object = makeDrawnObject(ModelKind::Edge);
    object.X1 = x1, object.Y1 = y1, object.X2 = x2, object.Y2 = y2;
    return object;
}

// The square of side 6 round the origin, clockwise (rock inside) or counter-clockwise (rock outside).
void addSquare(PropertyParams& model, bool clockwise)
{
    const float c[4][2] = {{-3, 3}, {3, 3}, {3, -3}, {-3, -3}};
    for (int i = 0; i < 4; ++i) {
        const int a = clockwise ? i : (4 - i) % 4, b = clockwise ? (i + 1) % 4 : (3 - i + 4) % 4;
        model.addObject(edge(c[a][0], c[a][1], c[b][0], c[b][1]));
    }
}

double axialDifference(double a, double b)
{
    const double d = std::fmod(std::fabs(a - b), 180.0);
    return std::min(d, 180 - d);
}

double closestToCentre(const Joint& j, double cx, double cy)
{
    const double dx = j.x2 - j.x1, dy = j.y2 - j.y1;
    const double t = std::clamp(((cx - j.x1) * dx + (cy - j.y1) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(j.x1 + t * dx - cx, j.y1 + t * dy - cy);
}

} // namespace

// Every law of trace lengths, each at some 20,000 traces in a 100 m x 100 m window with a hole: the
// network's P21 within 5 % and its mean orientation within 2 degrees of what was asked, for each of 20 seeds.
TEST(JointNetwork, MatchesAskedIntensityAndOrientationOverTwentySeeds)
{
    struct Case {
        const char* name;
        JointSet set;
    };
    JointSet fixed;
    fixed.meanAngle = 30;
    fixed.kappa = 10;
    fixed.intensity = 2;
    fixed.length = 1;
    JointSet exponential = fixed;
    exponential.law = TraceLengthLaw::Exponential;
    exponential.meanAngle = 150;
    JointSet lognormal = fixed;
    lognormal.law = TraceLengthLaw::Lognormal;
    lognormal.lengthSd = 0.5;
    lognormal.meanAngle = 95;
    lognormal.kappa = 40;
    JointSet power = fixed;
    power.law = TraceLengthLaw::PowerLaw;
    power.minLength = 0.1;
    power.maxLength = 10;
    power.exponent = 2.5;
    power.intensity = 0.54;
    JointSet spaced = fixed;
    spaced.bySpacing = true;
    spaced.intensity = 0.5; // P21 2
    spaced.meanAngle = 0;
    const Case cases[] = {{"fixed", fixed}, {"exponential", exponential}, {"lognormal", lognormal},
                          {"power law", power}, {"by spacing", spaced}};
    PropertyParams model = holedModel();
    model.xll = model.yll = -50;
    model.xur = model.yur = 50;
    const JointDomain domain = jointDomain(model, JointRegion{});
    for (const Case& c : cases)
        for (std::uint64_t seed = 1; seed <= 20; ++seed) {
            JointNetworkParams params;
            params.sets = {c.set};
            params.seed = seed;
            params.minimumLength = 0; // nothing dropped: the P21 is the process's own
            params.targetElementLength = 0.5;
            const JointNetwork network = generateJointNetwork(params, domain);
            const JointStatistics& s = network.sets[0];
            SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
            EXPECT_NEAR(s.p21 / c.set.p21(), 1.0, 0.05);
            ASSERT_TRUE(s.meanAngle.has_value());
            EXPECT_LT(axialDifference(*s.meanAngle, c.set.meanAngle), 2.0);
            EXPECT_GT(s.count, 10000);
        }
}

TEST(JointNetwork, StatisticsAddUpAndTheRoseFollowsTheLaw)
{
    JointNetworkParams params;
    JointSet a;
    a.meanAngle = 45;
    a.kappa = 20;
    a.intensity = 20;
    JointSet b = a;
    b.meanAngle = 135;
    b.law = TraceLengthLaw::Exponential;
    b.mat = 2;
    params.sets = {a, b};
    params.targetElementLength = 0.3;
    const JointNetwork network = generateJointNetwork(params, jointDomain(holedModel(), JointRegion{}));
    const double area = 400 - std::numbers::pi * 4;
    EXPECT_NEAR(network.area, area, area * 1e-4);
    EXPECT_EQ(network.total.count, network.sets[0].count + network.sets[1].count);
    EXPECT_EQ(int(network.joints.size()), network.total.count);
    EXPECT_NEAR(network.total.p21, network.sets[0].p21 + network.sets[1].p21, 1e-9);
    EXPECT_DOUBLE_EQ(network.total.askedP21, 40);
    int elements = 0, roseCount = 0;
    for (const Joint& j : network.joints) {
        EXPECT_GE(j.length(), params.minimumLength);
        EXPECT_EQ(j.nume, std::max(1, int(std::lround(j.length() / 0.3))));
        elements += j.nume;
    }
    for (int n : network.total.rose)
        roseCount += n;
    EXPECT_EQ(elements, network.elements());
    EXPECT_EQ(roseCount, network.total.count);
    // Set a's rose: its bins against the von Mises shares, within a few counts of noise.
    const JointStatistics& s = network.sets[0];
    double shares = 0;
    for (std::size_t bin = 0; bin < 18; ++bin) {
        shares += s.askedRose[bin];
        const double expected = s.askedRose[bin] * s.count;
        EXPECT_NEAR(s.rose[bin], expected, 5 * std::sqrt(expected) + 5) << "bin " << bin;
    }
    EXPECT_NEAR(shares, 1, 1e-9);
    EXPECT_GT(s.askedRose[4], s.askedRose[13]); // 40-50 degrees against 130-140
    const std::vector<ModelInfo> objects = jointObjects(network, params);
    ASSERT_EQ(objects.size(), network.joints.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        EXPECT_EQ(objects[i].Kind, int(ModelKind::Fracture));
        EXPECT_EQ(objects[i].mat, network.joints[i].set == 0 ? 1 : 2);
        EXPECT_EQ(objects[i].Selected, 0);
    }
}

// A seed is a network: the same seed and parameters give the same joints, bit for bit, and the numbers
// of seed 42 are those it has always given (a change of generator would silently change kept networks).
TEST(JointNetwork, SameSeedGivesTheSameNetwork)
{
    JointNetworkParams params;
    JointSet set;
    set.meanAngle = 60;
    set.kappa = 5;
    set.intensity = 2;
    set.law = TraceLengthLaw::Lognormal;
    params.sets = {set};
    params.seed = 42;
    params.minimumLength = 0; // a division at a crossing drops no stub
    const JointDomain domain = jointDomain(holedModel(), JointRegion{});
    const JointNetwork first = generateJointNetwork(params, domain);
    const JointNetwork again = generateJointNetwork(params, domain);
    ASSERT_EQ(first.joints.size(), again.joints.size());
    for (std::size_t i = 0; i < first.joints.size(); ++i) {
        EXPECT_EQ(first.joints[i].x1, again.joints[i].x1);
        EXPECT_EQ(first.joints[i].y2, again.joints[i].y2);
    }
    params.seed = 43;
    const JointNetwork other = generateJointNetwork(params, domain);
    EXPECT_TRUE(other.joints.size() != first.joints.size() || other.joints[0].x1 != first.joints[0].x1);
    // A set added after the first leaves the first set's traces as they were (divided where the new set
    // crosses them).
    params.seed = 42;
    params.sets.push_back(set);
    const JointNetwork two = generateJointNetwork(params, domain);
    EXPECT_GT(two.sets[0].count, first.sets[0].count);
    EXPECT_NEAR(two.sets[0].p21, first.sets[0].p21, 1e-9);
    // Seed 42's network.
    ASSERT_EQ(first.joints.size(), 1474u);
    EXPECT_NEAR(first.joints[0].x1, -2.8879358746816761, 1e-9);
    EXPECT_NEAR(first.joints[0].y1, -4.2972201441375768, 1e-9);
    EXPECT_NEAR(first.joints.back().x2, 8.0671826044239268, 1e-9);
}

// Pieces of a segment inside the region and outside the holes, as parameters along it.
TEST(JointNetwork, ClipsAtTheRegionAndAtHoles)
{
    struct Case {
        const char* name;
        JointRegion region;
        double x1, y1, x2, y2;
        std::vector<std::array<double, 2>> parts;
    };
    const PropertyParams model = holedModel();
    JointRegion rectangle{JointRegionKind::Rectangle, -5, 5, -5, 5, 0};
    JointRegion ring{JointRegionKind::HoleRing, 0, 0, 0, 0, 1};
    const Case cases[] = {
        {"through the hole", JointRegion{}, -4, 0, 4, 0, {{0, 0.25}, {0.75, 1}}},
        {"across the window's edge", JointRegion{}, 8, 5, 12, 5, {{0, 0.5}}},
        {"inside the hole", JointRegion{}, -1, 0, 1, 0, {}},
        {"outside the window", JointRegion{}, 11, 0, 12, 0, {}},
        {"rectangle, across both sides and the hole", rectangle, -10, 0, 10, 0, {{0.25, 0.4}, {0.6, 0.75}}},
        {"rectangle, beside the hole", rectangle, -10, 4, 10, 4, {{0.25, 0.75}}},
        {"ring of 1 m round the hole", ring, -4, 0, 4, 0, {{0.125, 0.25}, {0.75, 0.875}}},
        {"ring, passing outside it", ring, -4, 3.5, 4, 3.5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::array<double, 2>> parts = jointDomain(model, c.region).inside(c.x1, c.y1, c.x2, c.y2);
        ASSERT_EQ(parts.size(), c.parts.size());
        for (std::size_t i = 0; i < parts.size(); ++i) {
            EXPECT_NEAR(parts[i][0], c.parts[i][0], 1e-12);
            EXPECT_NEAR(parts[i][1], c.parts[i][1], 1e-12);
        }
    }
    // A whole network in the rectangle: nothing outside it, nothing across the hole.
    JointNetworkParams params;
    JointSet set;
    set.intensity = 5;
    set.kappa = 0;
    set.law = TraceLengthLaw::PowerLaw;
    params.sets = {set};
    for (const JointRegion& region : {rectangle, ring}) {
        const JointDomain domain = jointDomain(model, region);
        const JointNetwork network = generateJointNetwork(params, domain);
        ASSERT_GT(network.joints.size(), 50u);
        for (const Joint& j : network.joints) {
            EXPECT_GE(closestToCentre(j, 0, 0), 2 - 1e-9);
            for (const auto& [x, y] : {std::pair{j.x1, j.y1}, std::pair{j.x2, j.y2}}) {
                if (region.kind == JointRegionKind::Rectangle) {
                    EXPECT_LE(std::fabs(x), 5 + 1e-9);
                    EXPECT_LE(std::fabs(y), 5 + 1e-9);
                } else {
                    EXPECT_LE(std::hypot(x, y), 3 + 1e-9);
                }
            }
        }
    }
}

// Traces are cut where they cross an edge (the engine refuses a fracture across a boundary), and the pieces
// on the far side of the boundary go: inside an outer boundary drawn clockwise, outside one drawn the
// other way round, with the region's area counted on the rock side only.
TEST(JointNetwork, CutsAtEdgesAndKeepsTheRockSide)
{
    struct Case {
        const char* name;
        bool clockwise;
        std::vector<std::array<double, 2>> parts; // of the segment (-5, 0) to (5, 0)
        double area;
    };
    const Case cases[] = {
        {"rock inside the square", true, {{0.2, 0.3}, {0.7, 0.8}}, 36 - std::numbers::pi * 4},
        {"rock outside the square", false, {{0, 0.2}, {0.8, 1}}, 400 - 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PropertyParams model = holedModel();
        addSquare(model, c.clockwise);
        const JointDomain domain = jointDomain(model, JointRegion{});
        const auto parts = domain.inside(-5, 0, 5, 0);
        ASSERT_EQ(parts.size(), c.parts.size());
        for (std::size_t i = 0; i < parts.size(); ++i) {
            EXPECT_NEAR(parts[i][0], c.parts[i][0], 1e-12);
            EXPECT_NEAR(parts[i][1], c.parts[i][1], 1e-12);
        }
        EXPECT_NEAR(domain.area(), c.area, c.area * 1e-3);
        // Near a corner the corner decides, outside and inside it.
        EXPECT_EQ(domain.onRockSide(3.5, 3.5), !c.clockwise);
        EXPECT_EQ(domain.onRockSide(2.5, 2.5), c.clockwise);
    }
    // A reflex corner: an L of rock (clockwise) whose notch is the quarter x > 0, y > 0.
    PropertyParams l;
    const float c[6][2] = {{-3, 3}, {0, 3}, {0, 0}, {3, 0}, {3, -3}, {-3, -3}};
    for (int i = 0; i < 6; ++i)
        l.addObject(edge(c[i][0], c[i][1], c[(i + 1) % 6][0], c[(i + 1) % 6][1]));
    const JointDomain domain = jointDomain(l, JointRegion{});
    EXPECT_FALSE(domain.onRockSide(0.5, 0.5)); // in the notch
    EXPECT_TRUE(domain.onRockSide(-0.5, -0.5)); // beyond the reflex corner, in the rock
    EXPECT_TRUE(domain.onRockSide(0.5, -0.5));
    EXPECT_TRUE(domain.onRockSide(-0.5, 0.5));
    // A network over the whole window leaves nothing across an edge or in the notch.
    JointNetworkParams params;
    JointSet set;
    set.intensity = 3;
    set.kappa = 0;
    params.sets = {set};
    const JointNetwork network = generateJointNetwork(params, domain);
    ASSERT_GT(network.joints.size(), 20u);
    for (const Joint& j : network.joints) {
        const double mx = (j.x1 + j.x2) / 2, my = (j.y1 + j.y2) / 2;
        EXPECT_TRUE(domain.onRockSide(mx, my));
        EXPECT_FALSE(mx > 1e-9 && my > 1e-9);
        EXPECT_LE(std::max(std::fabs(mx), std::fabs(my)), 3 + 1e-9);
    }
}

// In a symmetric model the joints stay in the drawn part: on the side of each symmetry line that holds the
// model's objects (the engine refuses an object across a line, and mirrors the part itself).
TEST(JointNetwork, StaysInTheDrawnPartOfASymmetricModel)
{
    struct Case {
        const char* name;
        std::uint8_t code;
        float arcFrom, arcTo; // a quarter tunnel of radius 2 round the origin
        double xSide, ySide;  // the sign x and y keep (0: either)
    };
    const Case cases[] = {
        {"mirror in x = 0, part on the left", 1, 90, 270, -1, 0},
        {"mirror in y = 0, part above", 2, 0, 180, 0, 1},
        {"both lines, the quarter x < 0, y < 0", 4, 180, 270, -1, -1},
        {"point symmetry, the half y < 0", 3, 180, 360, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PropertyParams model;
        model.Symmetry = c.code;
        ModelInfo arc = hole(0, 0, 2);
        arc.Ang1 = c.arcFrom;
        arc.Ang2 = c.arcTo;
        model.addObject(arc);
        JointNetworkParams params;
        JointSet set;
        set.intensity = 4;
        set.kappa = 0;
        params.sets = {set};
        const JointDomain domain = jointDomain(model, JointRegion{});
        const JointNetwork network = generateJointNetwork(params, domain);
        ASSERT_GT(network.joints.size(), 10u);
        for (const Joint& j : network.joints)
            for (const double x : {j.x1, j.x2})
                EXPECT_GE(x * c.xSide, -1e-9);
        for (const Joint& j : network.joints)
            for (const double y : {j.y1, j.y2})
                EXPECT_GE(y * c.ySide, -1e-9);
        const double part = (c.xSide != 0 ? 0.5 : 1) * (c.ySide != 0 ? 0.5 : 1);
        const double area = 64 * part - std::numbers::pi * 4 * part;
        EXPECT_NEAR(domain.area(), area, area * 1e-3);
    }
}

// Crossing traces are kept and both divided at the crossing, so that no joint passes through another's
// element (the engine cannot settle one that does).
TEST(JointNetwork, DividesCrossingTracesAtTheCrossing)
{
    JointNetworkParams params;
    JointSet a;
    a.meanAngle = 0;
    a.kappa = 1e6;
    a.intensity = 2;
    a.length = 3;
    JointSet b = a;
    b.meanAngle = 90;
    params.sets = {a, b};
    params.minimumLength = 0;
    const JointNetwork network = generateJointNetwork(params, jointDomain(holedModel(), JointRegion{}));
    ASSERT_GT(network.joints.size(), 100u);
    int meetings = 0;
    for (std::size_t i = 0; i < network.joints.size(); ++i)
        for (std::size_t k = i + 1; k < network.joints.size(); ++k) {
            const Joint& p = network.joints[i];
            const Joint& q = network.joints[k];
            const double px = p.x2 - p.x1, py = p.y2 - p.y1, qx = q.x2 - q.x1, qy = q.y2 - q.y1;
            const double d = px * qy - py * qx;
            if (d == 0)
                continue;
            const double t = ((q.x1 - p.x1) * qy - (q.y1 - p.y1) * qx) / d;
            const double u = ((q.x1 - p.x1) * py - (q.y1 - p.y1) * px) / d;
            const auto inside = [](double v) { return v > 1e-7 && v < 1 - 1e-7; };
            const auto atEnd = [](double v) { return std::fabs(v) < 1e-7 || std::fabs(v - 1) < 1e-7; };
            EXPECT_FALSE(inside(t) && inside(u)) << i << " crosses " << k;
            meetings += atEnd(t) && atEnd(u);
        }
    EXPECT_GT(meetings, 20);
    EXPECT_NEAR(network.sets[0].p21 / 2, 1, 0.1);
}
