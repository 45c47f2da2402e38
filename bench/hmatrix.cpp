// SPDX-License-Identifier: GPL-3.0-or-later
// Dense LU against hierarchical matrices on the boundary block, on two cores (run it under
// taskset -c 0,1): a circular hole of radius 1 m with a pressure of 5 MPa on its face, in biaxial
// compression, of N boundary elements. Each run builds and solves once and reports its time, the bytes of
// the matrices, and for the hierarchical one the largest differences of its discontinuities and of the
// stresses round the hole from the dense solve's, relative to the largest dense value.
// K2D_BENCH_TOLERANCE sets another tolerance for the hierarchical runs. Dense runs stop at 10,000 elements (20,000 take many
// minutes and 12.8 GB); above that the hierarchical matrices run alone.
#include "physics/DdmSolver.h"
#include "geometry/Discretisation.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

using namespace k2d::solver::physics;

namespace {

constexpr int cores = 2;
constexpr int denseLimit = 10000;

std::vector<Element> pressurisedHole(int n)
{
    Element proto;
    proto.type = HoleType;
    proto.kode = 1;
    proto.material = 1;
    proto.bvn = -5e6;
    std::vector<Element> elements;
    divideArc(elements, 0, 0, 1, 0, 360, n, proto);
    return elements;
}

// The dense solve's discontinuities and stresses by element count, for the hierarchical runs after it.
struct Solved {
    std::vector<ElementResult> elements;
    std::vector<PointResult> points;
};
std::map<int, Solved>& denseResults()
{
    static std::map<int, Solved> results;
    return results;
}

// Points round the hole at 1.5 and 3 radii.
std::vector<Point2> ring()
{
    std::vector<Point2> points;
    for (double r : {1.5, 3.0})
        for (int k = 0; k < 64; ++k)
            points.push_back({r * std::cos(k * 0.0981747704), r * std::sin(k * 0.0981747704)});
    return points;
}

double relative(const std::vector<double>& dense, const std::vector<double>& got)
{
    double largest = 0, difference = 0;
    for (std::size_t i = 0; i < dense.size(); ++i) {
        largest = std::max(largest, std::abs(dense[i]));
        difference = std::max(difference, std::abs(got[i] - dense[i]));
    }
    return largest > 0 ? difference / largest : 0;
}

// The hierarchical tolerance: HMatrixSystem's default, or $K2D_BENCH_TOLERANCE.
double tolerance()
{
    const char* text = std::getenv("K2D_BENCH_TOLERANCE");
    return text ? std::atof(text) : HMatrixSystem::defaultTolerance;
}

void run(benchmark::State& state, CoreSolver core)
{
    const int n = int(state.range(0));
    const std::vector<Element> elements = pressurisedHole(n);
    double seconds = 0;
    std::int64_t bytes = 0;
    Solved results;
    SolveStatus status = SolveStatus::Converged;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        DdmSolver solver(Rock{}, elements, {});
        solver.setThreads(cores);
        solver.setCoreSolver(core, tolerance());
        solver.setFarField({-10e6, -25e6, 0});
        status = solver.solve();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        bytes = solver.matrixBytes();
        results.elements = solver.elementResults();
        solver.sample(ring(), results.points);
    }
    if (status != SolveStatus::Converged)
        state.SkipWithError("the solve failed");
    state.counters["elements"] = n;
    state.counters["seconds"] = seconds;
    state.counters["matrixMB"] = double(bytes) / 1e6;
    state.counters["tolerance"] = core == CoreSolver::Dense ? 0 : tolerance();
    if (core == CoreSolver::Dense) {
        denseResults()[n] = results;
        return;
    }
    const auto dense = denseResults().find(n);
    if (dense == denseResults().end() || dense->second.elements.size() != results.elements.size())
        return;
    std::vector<double> dd, dh, sd, sh;
    for (std::size_t i = 0; i < results.elements.size(); ++i) {
        dd.insert(dd.end(), {dense->second.elements[i].ds, dense->second.elements[i].dn});
        dh.insert(dh.end(), {results.elements[i].ds, results.elements[i].dn});
    }
    for (std::size_t i = 0; i < results.points.size(); ++i) {
        const PointResult &d = dense->second.points[i], &h = results.points[i];
        sd.insert(sd.end(), {d.sxx, d.syy, d.sxy});
        sh.insert(sh.end(), {h.sxx, h.syy, h.sxy});
    }
    state.counters["discontinuityDifference"] = relative(dd, dh);
    state.counters["stressDifference"] = relative(sd, sh);
}

void BM_Dense(benchmark::State& state) { run(state, CoreSolver::Dense); }
void BM_HMatrix(benchmark::State& state) { run(state, CoreSolver::Hierarchical); }

void registerAll()
{
    for (int n : {1000, 2000, 4000, 5000, 10000, 20000, 50000, 100000}) {
        if (n <= denseLimit)
            benchmark::RegisterBenchmark("BM_Dense", BM_Dense)->Arg(n)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_HMatrix", BM_HMatrix)->Arg(n)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
    }
}

const bool registered = (registerAll(), true);

} // namespace
