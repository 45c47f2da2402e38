// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the joint network generator: traces drawn, clipped at the region and at the model's holes,
// and their statistics.
//   BM_JointNetwork/N: a network of about N traces (two sets, exponential and power-law lengths) over a
//   40 m x 40 m window with four holes, cut and divided at its crossings; "pieces" counts the joints that
//   come out. The goal for 2,000 traces is well under a second.
//   BM_JointNetworkRing/2000: the same number of traces asked of the rings round the four holes.
#include "model/JointNetwork.h"
#include "model/ModelKinds.h"

#include <benchmark/benchmark.h>

using namespace k2d::model;

namespace {

PropertyParams holedWindow()
{
    PropertyParams model;
    model.xll = model.yll = -20;
    model.xur = model.yur = 20;
    for (const auto& [x, y] : {std::pair{-10.0f, -10.0f}, {10.0f, -10.0f}, {-10.0f, 10.0f}, {10.0f, 10.0f}}) {
        ModelInfo hole = makeDrawnObject(ModelKind::ArcHole);
        hole.setArcBox(x, y, 3);
        hole.Ang1 = 0;
        hole.Ang2 = 360;
        model.addObject(hole);
    }
    return model;
}

// Two sets whose traces number about `traces` over the region's area.
JointNetworkParams params(int traces, double area)
{
    JointNetworkParams p;
    JointSet a;
    a.meanAngle = 30;
    a.kappa = 15;
    a.law = TraceLengthLaw::Exponential;
    a.length = 2;
    JointSet b = a;
    b.meanAngle = 120;
    b.law = TraceLengthLaw::PowerLaw;
    b.minLength = 0.5;
    b.maxLength = 10;
    b.exponent = 2.5;
    // Half of the traces from each set: P21 = count x mean length / area.
    a.intensity = 0.5 * traces * a.meanLength() / area;
    b.intensity = 0.5 * traces * b.meanLength() / area;
    p.sets = {a, b};
    p.targetElementLength = 0.5;
    p.minimumLength = 0.05;
    return p;
}

void run(benchmark::State& state, JointRegion region)
{
    const PropertyParams model = holedWindow();
    const JointDomain domain = jointDomain(model, region);
    const JointNetworkParams p = params(int(state.range(0)), domain.area());
    std::uint64_t seed = 1;
    std::size_t pieces = 0;
    for (auto _ : state) {
        JointNetworkParams seeded = p;
        seeded.seed = seed++;
        const JointNetwork network = generateJointNetwork(seeded, domain);
        pieces = network.joints.size();
        benchmark::DoNotOptimize(network.total.p21);
    }
    state.counters["pieces"] = double(pieces);
}

void BM_JointNetwork(benchmark::State& state) { run(state, JointRegion{}); }
void BM_JointNetworkRing(benchmark::State& state)
{
    run(state, JointRegion{JointRegionKind::HoleRing, 0, 0, 0, 0, 4});
}

} // namespace

BENCHMARK(BM_JointNetwork)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JointNetworkRing)->Arg(2000)->Unit(benchmark::kMillisecond);
