// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of fracture growth on two cores: a tunnel with two radial cracks pulled open by far-field tension,
// each cycle growing both cracks by one element through the bordered update of the system.
//   BM_GrowthCycle/N: one growth cycle (two new elements, solve) of an N-element model, cycles per second.
//   BM_GrowthRun100/2000/threads: the first cycle (assembly and factorisation) and 100 growth cycles after it;
//   BM_GrowthRun100Sampled/2000 the same with the sampling the engine run does after every cycle (a 31 x 31
//   grid and a point beside every boundary element).
#include "physics/DdmSolver.h"
#include "geometry/Discretisation.h"
#include "physics/GrowthCycle.h"
#include "geometry/SamplePoints.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

using namespace k2d::solver::physics;

namespace {

constexpr int cores = 2;
using Clock = std::chrono::steady_clock;

// A traction-free tunnel of radius 1 m with two radial cracks of ten elements from its wall along x; n
// elements in all.
std::vector<Element> tunnelWithCracks(int n)
{
    Element hole;
    hole.type = HoleType;
    hole.kode = 1;
    hole.material = 1;
    std::vector<Element> elements;
    divideArc(elements, 0, 0, 1, 0, 360, n - 20, hole);
    Element crack;
    crack.type = FractureType;
    crack.material = 1;
    crack.object = 1;
    divideLine(elements, 1.0, 0, 1.2, 0, 10, crack);
    crack.object = 2;
    divideLine(elements, -1.0, 0, -1.2, 0, 10, crack);
    return elements;
}

struct Run {
    std::unique_ptr<DdmSolver> solver;
    std::unique_ptr<GrowthCycle> cycle;
};

Run startRun(int n, int threads = cores)
{
    Run run;
    JointProperties joint;
    joint.kn = joint.ks = 1e14;
    run.solver = std::make_unique<DdmSolver>(Rock{}, tunnelWithCracks(n), std::vector<JointProperties>{joint});
    run.solver->setThreads(threads);
    run.solver->setBoundaryFaceResults(false); // as the engine run solves
    run.solver->setFarField({0, 8e6, 0});
    GrowthSettings settings;
    run.cycle = std::make_unique<GrowthCycle>(*run.solver, settings);
    return run;
}

bool step(Run& run, bool first)
{
    bool changed = false;
    run.cycle->step({}, first, changed);
    return changed;
}

void BM_GrowthCycle(benchmark::State& state)
{
    Run run = startRun(int(state.range(0)));
    step(run, true);
    int grown = 0;
    for (auto _ : state) {
        step(run, false);
        grown += run.cycle->added();
        if (run.solver->elementCount() > state.range(0) + 300) {
            state.PauseTiming();
            run = startRun(int(state.range(0)));
            step(run, true);
            state.ResumeTiming();
        }
    }
    state.counters["cycles/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["newPerCycle"] = double(grown) / double(state.iterations());
}
BENCHMARK(BM_GrowthCycle)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

void sampleLikeTheEngine(const DdmSolver& solver)
{
    std::vector<Point2> points = gridPoints(-6, -6, 6, 6, 30, 30);
    for (const BesidePoint& beside : solver.besideBoundaryPoints())
        points.push_back(beside.point);
    std::vector<PointResult> values;
    solver.sample(points, values);
    benchmark::DoNotOptimize(values.data());
}

void growthRun100(benchmark::State& state, bool sampled)
{
    double first = 0, rest = 0;
    int added = 0;
    for (auto _ : state) {
        Run run = startRun(int(state.range(0)), int(state.range(1)));
        const auto t0 = Clock::now();
        step(run, true);
        if (sampled)
            sampleLikeTheEngine(*run.solver);
        const auto t1 = Clock::now();
        for (int c = 0; c < 100; ++c) {
            step(run, false);
            if (sampled)
                sampleLikeTheEngine(*run.solver);
        }
        const auto t2 = Clock::now();
        first = std::chrono::duration<double>(t1 - t0).count();
        rest = std::chrono::duration<double>(t2 - t1).count();
        added = run.solver->elementCount() - int(state.range(0));
    }
    state.counters["firstCycle_s"] = first;
    state.counters["hundredCycles_s"] = rest;
    state.counters["ratio"] = rest / first;
    state.counters["added"] = added;
}
void BM_GrowthRun100(benchmark::State& state) { growthRun100(state, false); }
BENCHMARK(BM_GrowthRun100)->Args({2000, cores})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GrowthRun100Sampled(benchmark::State& state) { growthRun100(state, true); }
BENCHMARK(BM_GrowthRun100Sampled)->Args({2000, cores})->Args({2000, 4})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
