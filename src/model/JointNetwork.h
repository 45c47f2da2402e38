// SPDX-License-Identifier: GPL-3.0-or-later
// Joint networks: fracture traces of one or more joint sets, generated in a region of the model plane and
// clipped at it, at the model's arc holes and at its edges (keeping the rock side), with the statistics of
// what came out beside what was asked. Crossing traces are kept, each divided at the crossing.
//
// Orientation: a trace's angle in degrees, counter-clockwise from +x, an axial direction (a trace at 200
// degrees is the one at 20), reported in [0, 180). Each set's angles follow a von Mises (circular normal)
// distribution round its mean with concentration kappa; kappa 0 is uniform, and for large kappa the spread
// is about 1 / sqrt(kappa) radians, as with Fisher's kappa of a pole distribution in three dimensions.
// Intensity: P21, trace length per area (1/m), or a spacing s, the mean distance between traces along a
// line normal to the set (P21 = 1 / s). Centres are a Poisson process over the region grown by the reach
// of the longest traces, so the region holds the asked P21 however its traces are cut.
// Reproducible: each set draws from its own std::mt19937_64, seeded from the network seed and the set's
// position, through this file's own transforms (std distributions differ between library versions). The
// same seed and parameters give the same joints on every run.
#pragma once

#include "model/PropertyParams.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace k2d::model {

enum class TraceLengthLaw { Fixed, Exponential, Lognormal, PowerLaw };

struct JointSet {
    double meanAngle = 0;    // degrees, counter-clockwise from +x
    double kappa = 20;       // von Mises concentration, >= 0
    bool bySpacing = false;  // intensity given as a spacing (m) instead of P21 (1/m)
    double intensity = 1;    // P21 (1/m), or the spacing (m)
    TraceLengthLaw law = TraceLengthLaw::Fixed;
    double length = 1;       // fixed: the length; exponential and lognormal: the mean (m)
    double lengthSd = 0.5;   // lognormal: the standard deviation (m)
    double minLength = 0.1;  // power law: lower bound (m)
    double maxLength = 10;   // power law: upper bound (m)
    double exponent = 2.5;   // power law: density ~ length^-exponent
    int mat = 1;             // fracture property set, 1-based

    // P21 asked for (1/m).
    double p21() const { return bySpacing ? (intensity > 0 ? 1 / intensity : 0) : intensity; }
    // The mean of the length distribution (m).
    double meanLength() const;
};

enum class JointRegionKind { ModelWindow, Rectangle, HoleRing };

struct JointRegion {
    JointRegionKind kind = JointRegionKind::ModelWindow;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0; // the rectangle (m)
    double ringWidth = 1;                            // the ring's width outside each hole's circle (m)
};

struct JointNetworkParams {
    std::vector<JointSet> sets;
    JointRegion region;
    std::uint64_t seed = 1;
    double targetElementLength = 0.2; // m; each joint gets round(length / this) elements, at least one
    double minimumLength = 0.05;      // m; shorter pieces left after clipping are dropped
};

// A circle the joints are cut at: an arc hole, taken as its full disc (m).
struct JointHole {
    double x = 0, y = 0, r = 0;
};

// The region a network lives in: the region of the parameters resolved against a model.
struct JointDomain {
    // Rectangle or ring round the holes (an empty ring list means the rectangle).
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0; // bounds of the region (m)
    std::vector<JointHole> rings;                  // discs of radius hole + width, for HoleRing
    std::vector<JointHole> holes;                  // cut out everywhere
    // The model's edges, rock on the right-hand side of each from (x1, y1) to (x2, y2): traces are cut
    // where they cross one (the engine takes no fracture across a boundary) and the pieces on the far
    // side of the nearest edge are dropped.
    struct Edge {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    };
    std::vector<Edge> edges;
    // The drawn part of a symmetric model: the points with nx x + ny y >= c for each (the images are the
    // engine's; a joint across a symmetry line, or beyond it from the model's objects, would be refused).
    struct HalfPlane {
        double nx = 0, ny = 0, c = 0;
    };
    std::vector<HalfPlane> halfPlanes;
    // Parts of the segment (x1, y1)-(x2, y2) inside the region and outside every hole, as parameter
    // intervals [t0, t1] of 0..1 along it, in order.
    std::vector<std::array<double, 2>> inside(double x1, double y1, double x2, double y2) const;
    // Area of the region outside the holes (m²), integrated over 4000 strips.
    double area() const;
    // True when (x, y) lies on the rock side of the nearest edge (always, without edges). At a corner
    // shared by two edges the corner's turn decides: rock on both sides of a convex one, on either of a
    // reflex one.
    bool onRockSide(double x, double y) const;
};

// The model's arc holes, edges and drawn part of a symmetric model (the side of its symmetry lines that
// holds its objects) and the parameters' region (the model window, the rectangle, or the rings).
JointDomain jointDomain(const PropertyParams& model, const JointRegion& region);

// The most elements one joint gets, whatever its length and the element length.
inline constexpr int kMaxJointElements = 1000000;

struct Joint {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0; // m
    int set = 0;                            // 0-based position in the parameters' sets
    int nume = 1; // at most kMaxJointElements
    double length() const;
    double angle() const; // degrees in [0, 180)
};

// What a set (or the whole network) came out as, and what was asked.
struct JointStatistics {
    int count = 0;
    double p21 = 0;          // 1/m over the region's area
    double meanLength = 0;   // m, of the pieces kept
    std::optional<double> meanAngle; // degrees in [0, 180); none when the directions have no mean
    std::array<int, 18> rose{};      // pieces per 10-degree bin, 0-10, ..., 170-180
    std::int64_t elements = 0;
    // Asked for: P21, the mean of the length law (traces before clipping), the mean angle, the rose's
    // expected share of pieces per bin under the von Mises law.
    double askedP21 = 0;
    double askedMeanLength = 0;
    std::optional<double> askedMeanAngle;
    std::array<double, 18> askedRose{};
};

struct JointNetwork {
    std::vector<Joint> joints;
    std::vector<JointStatistics> sets; // one per set
    JointStatistics total;
    double area = 0; // m², of the region outside the holes
    std::int64_t elements() const { return total.elements; }
};

// How many trace centres the generation draws, on average, over the grown region (a count above the
// limits is refused before anything is drawn).
double expectedCentres(const JointNetworkParams& params, const JointDomain& domain);

// The network; the parameters must have passed validation (positive intensities, lengths and element length).
JointNetwork generateJointNetwork(const JointNetworkParams& params, const JointDomain& domain);

// The joints as fracture objects (kind 5, blue, unselected, kode 1, the set's material).
std::vector<ModelInfo> jointObjects(const JointNetwork& network, const JointNetworkParams& params);

// Mean axial direction of angles in degrees (weights 1), in [0, 180); none when they cancel out.
std::optional<double> meanAxialAngle(const std::vector<double>& degrees);

// A fresh seed from the machine's random device (for the dialog's "New Seed").
std::uint64_t freshJointSeed();

} // namespace k2d::model
