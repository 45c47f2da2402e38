// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the boundary element core on two cores: building and solving (a whole tunnel and the same
// tunnel drawn by a quarter under symmetry), grid sampling, and the dense factorisation against a plain
// LAPACKE_dgesv of the same influence matrix.
#include "physics/DdmSolver.h"
#include "linear/DenseLu.h"
#include "geometry/Discretisation.h"
#include "kernel/InfluenceColumn.h"
#include "geometry/Symmetry.h"

#include <benchmark/benchmark.h>
#include <cblas.h>
#include <lapacke.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace k2d::solver::physics;

namespace {

// Used for DdmSolver, DenseLu and OpenBLAS alike, so that their times can be compared.
constexpr int cores = 2;

// The prescribed values keep their defaults of zero. Material numbers count from 1, so 1 picks the
// single joint set that the solving benchmarks pass in.
Element proto(int type)
{
    Element e;
    e.type = type;
    e.kode = 1;
    e.material = 1;
    return e;
}

// A traction-free circular tunnel of radius 1 m in biaxial compression, n elements.
std::vector<Element> tunnel(int n)
{
    std::vector<Element> elements;
    divideArc(elements, 0, 0, 1, 0, 360, n, proto(HoleType));
    return elements;
}

// The tunnel with a tenth of the elements in ten radial cracks around it.
std::vector<Element> crackedTunnel(int n)
{
    // The wall gives up what the cracks take, so the total stays n: 2000 gives ten cracks of 20
    // elements and 1800 on the wall.
    const int perCrack = n / 100;
    std::vector<Element> elements = tunnel(n - 10 * perCrack);
    for (int k = 0; k < 10; ++k) {
        // The half step puts the cracks at 18, 54, 90 degrees and so on. Each runs from radius 1.2
        // to 2.2, so it starts 0.2 m clear of the wall.
        const double t = 2 * std::numbers::pi * (k + 0.5) / 10;
        divideLine(elements, 1.2 * std::cos(t), 1.2 * std::sin(t), 2.2 * std::cos(t), 2.2 * std::sin(t), perCrack,
                   proto(FractureType));
    }
    return elements;
}

JointProperties joint()
{
    JointProperties j;
    j.kn = 1e12;
    j.ks = 5e11;
    j.phi = 30;
    return j;
}

// The model is divided once, outside the timing. The solver is constructed inside the loop, so
// every pass pays for the whole build and starts from fresh fracture states. The iteration counter
// reports the last pass.
void buildAndSolve(benchmark::State& state, std::vector<Element> (*model)(int))
{
    const std::vector<Element> elements = model(int(state.range(0)));
    int iterations = 0;
    for (auto _ : state) {
        DdmSolver solver(Rock{}, elements, {joint()});
        solver.setThreads(cores);
        solver.setFarField({-10e6, -25e6, 0});
        benchmark::DoNotOptimize(solver.solve());
        iterations = solver.iterations();
    }
    state.counters["elements"] = double(elements.size());
    state.counters["stateIterations"] = iterations;
}

void BM_BuildAndSolveTunnel(benchmark::State& state) { buildAndSolve(state, tunnel); }
// The work is spread over threads, so wall time is measured; the CPU time of the main thread alone
// would leave out the workers' share.
BENCHMARK(BM_BuildAndSolveTunnel)->Arg(500)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same tunnel drawn by its first quarter under symmetry about both axes (a quarter of the unknowns,
// the images in the influence sums), beside the whole tunnel of as many elements in all.
void BM_BuildAndSolveQuarterTunnel(benchmark::State& state)
{
    const int whole = int(state.range(0));
    std::vector<Element> quarter;
    // A quarter of the elements on a quarter of the arc keeps the element size of the whole
    // tunnel: 2000 becomes 500 elements over 90 degrees.
    divideArc(quarter, 0, 0, 1, 0, 90, whole / 4, proto(HoleType));
    const Symmetry both{Symmetry::BothLines, 0, 0};
    for (auto _ : state) {
        DdmSolver solver(Rock{}, quarter, {joint()}, true, both);
        solver.setThreads(cores);
        solver.setFarField({-10e6, -25e6, 0});
        benchmark::DoNotOptimize(solver.solve());
    }
    // This counter gives the size of the equivalent whole tunnel, to set beside
    // BM_BuildAndSolveTunnel, while unknownElements gives what is actually solved for.
    state.counters["elements"] = double(whole);
    state.counters["unknownElements"] = double(quarter.size());
}
BENCHMARK(BM_BuildAndSolveQuarterTunnel)->Arg(500)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BuildAndSolveCrackedTunnel(benchmark::State& state) { buildAndSolve(state, crackedTunnel); }
BENCHMARK(BM_BuildAndSolveCrackedTunnel)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The system is solved once before the loop, so only sampling is timed. The joint list can be
// empty because the plain tunnel has no fracture elements. Part of the grid falls inside the hole,
// where there is no rock to sample.
void BM_SampleGrid200(benchmark::State& state)
{
    DdmSolver solver(Rock{}, tunnel(int(state.range(0))), {});
    solver.setThreads(cores);
    solver.setFarField({-10e6, -25e6, 0});
    solver.solve();
    const std::vector<Point2> points = gridPoints(-4, -4, 4, 4, 200, 200);
    std::vector<PointResult> out;
    for (auto _ : state)
        benchmark::DoNotOptimize(solver.sample(points, out));
    state.counters["points"] = double(points.size());
}
BENCHMARK(BM_SampleGrid200)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The boundary block of the tunnel's system, as the solver assembles it (traction rows scaled by a / G).
Eigen::MatrixXd influenceMatrix(int n)
{
    const std::vector<Element> elements = tunnel(n);
    const Rock rock;
    // The shear modulus follows from E and nu: the default 4e10 Pa and 0.25 give 1.6e10 Pa.
    const double g = rock.young / (2 * (1 + rock.poisson));
    std::vector<double> cx, cy, cs, sn, cs2, sn2, half, scale, zero(n, 0.0);
    for (const Element& e : elements) {
        const double dx = e.x2 - e.x1, dy = e.y2 - e.y1, length = std::hypot(dx, dy);
        cx.push_back((e.x1 + e.x2) / 2);
        cy.push_back((e.y1 + e.y2) / 2);
        cs.push_back(dx / length);
        sn.push_back(dy / length);
        // The double angle identities give the cosine and sine of twice the element's direction
        // from cs and sn, without another trigonometric call.
        cs2.push_back(cs.back() * cs.back() - sn.back() * sn.back());
        sn2.push_back(2 * cs.back() * sn.back());
        half.push_back(length / 2);
        // This is the a / G factor, with a the half length. It brings the traction rows to a size
        // independent of the rock's stiffness.
        scale.push_back(length / 2 / g);
    }
    // The record holds bare pointers into the vectors above, so they must not grow or go away
    // while it is in use.
    const ReceiverArrays receivers{cx.data(),    cy.data(),   cs.data(),   sn.data(), cs2.data(), sn2.data(),
                                   scale.data(), zero.data(), zero.data(), n};
    const KernelConstants k = KernelConstants::of(rock.young, rock.poisson);
    Eigen::MatrixXd a(2 * n, 2 * n);
    // Source element j fills columns 2j and 2j + 1, one for each of its two discontinuity
    // components, so element 3 owns columns 6 and 7.
    for (int j = 0; j < n; ++j) {
        const SourceElement source{cx[j], cy[j], cs[j], sn[j], cs2[j], sn2[j], half[j]};
        influenceColumn(source, receivers, k, a.col(2 * j).data(), a.col(2 * j + 1).data());
        // The element's effect on itself is set in closed form, with no coupling between the two
        // components. This has to follow influenceColumn, which fills the whole columns and would
        // overwrite it.
        a(2 * j, 2 * j) = a(2 * j + 1, 2 * j + 1) = -4 * k.c;
        a(2 * j + 1, 2 * j) = a(2 * j, 2 * j + 1) = 0;
    }
    return a;
}

void BM_DenseLuSolve(benchmark::State& state)
{
    const Eigen::MatrixXd a = influenceMatrix(int(state.range(0)));
    const Eigen::VectorXd b = Eigen::VectorXd::Ones(a.rows());
    // The gate keeps only a reference to its hook, so the hook needs a name that outlives the
    // gate; a lambda passed straight to the constructor would leave the reference dangling.
    const ProgressHook hook = [] { return true; };
    for (auto _ : state) {
        state.PauseTiming();
        // The factorisation takes over its matrix, so each pass needs a new copy, made with the
        // clock paused. At 4000 elements the order is 8000 and one copy takes 512 MB.
        Eigen::MatrixXd copy = a;
        Eigen::VectorXd x = b;
        state.ResumeTiming();
        ProgressGate gate(hook);
        DenseLu lu;
        lu.setThreads(cores);
        lu.factorise(std::move(copy), gate);
        lu.solve(x);
        benchmark::DoNotOptimize(x.data());
    }
    state.counters["order"] = double(a.rows());
}
BENCHMARK(BM_DenseLuSolve)->Arg(500)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Solves the same matrix and right side as BM_DenseLuSolve on the same number of threads, so the
// difference lies in the factorisation and solve themselves.
void BM_PlainDgesv(benchmark::State& state)
{
    const Eigen::MatrixXd a = influenceMatrix(int(state.range(0)));
    const Eigen::VectorXd b = Eigen::VectorXd::Ones(a.rows());
    const lapack_int n = lapack_int(a.rows());
    std::vector<lapack_int> pivots(n);
    for (auto _ : state) {
        state.PauseTiming();
        Eigen::MatrixXd copy = a;
        Eigen::VectorXd x = b;
        state.ResumeTiming();
        openblas_set_num_threads(cores);
        // Eigen stores matrices by column by default, which matches the layout named here. The
        // call overwrites copy with the factors and x with the solution, hence the new copies in
        // each pass.
        LAPACKE_dgesv(LAPACK_COL_MAJOR, n, 1, copy.data(), n, pivots.data(), x.data(), n);
        benchmark::DoNotOptimize(x.data());
    }
    state.counters["order"] = double(a.rows());
}
BENCHMARK(BM_PlainDgesv)->Arg(500)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
