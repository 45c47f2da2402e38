// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's memory estimate (solver/core/MemoryNeed.h) against what a run really holds: k2dplot runs a
// generated model in a process of its own, whose peak resident memory (wait4) less that of a run of a
// 16-element model is the engine's part.
//   BM_SolveMemory/boundary/fractures: a traction-free hole of `boundary` chords with one straight joint of
//   `fractures` elements beside it, one cycle (assembly, factorisation, state iteration, sampling).
//   BM_GrowthMemory/boundary/fractures: a hole with two radial cracks pulled open, both growing every
//   cycle (the bordered update), 12 cycles, against growthMemoryBytes at the final fracture count.
// Counters: estimate_MB, measured_MB and ratio (estimate / measured; meant to lie within about 10 %).
#include "linear/MemoryNeed.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using namespace k2d::solver::linear;
namespace fs = std::filesystem;

namespace {

fs::path scratch()
{
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "k2d-memory-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        ::setenv("KELVOR2D_HOME", pattern.c_str(), 1); // default settings for every run
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(std::getenv("KELVOR2D_HOME"), ignored);
        });
        return fs::path(pattern);
    }();
    return folder;
}

// A model file: a hole of radius 2 m in biaxial compression (or far-field tension along y with radial
// cracks), and a joint at x = 3 m or two radial cracks from the wall.
fs::path writeModel(int boundary, int fractures, bool growing, int cycles)
{
    std::ostringstream text;
    text << "TITLE\nMemory " << boundary << " " << fractures << "\nSYMMETRY -- Model symmetry\n0 0 0\n"
         << "MODULUS -- Poisson's Ratio and Young's modulus\n0.25 4e+10\nTOUGHNESS -- Gic and Giic\n50 1000\n"
         << "PROPERIES -- mat, kn. ks,phi,coh\n1 1e+14 1e+14 30 0\nSTRESSES -- sxx,syy,sxy\n"
         << (growing ? "0 8e+06 0\n" : "-1e+07 -2e+07 0\n")
         << "ROCK STRENGTH -- rphi, rcoh, sigt\n30 2e+09 1e+09\nSWINDOW -- xll,xur,yll,yur,numx,numy\n"
         << "-6 6 -6 6 30 30\nARCH -- nume,xcen,ycen,diam,ang1,ang2,kode,ss,sn\n"
         << boundary << " 0 0 4 0 360 1 0 0\n";
    if (growing) {
        const double length = 0.02 * (fractures / 2);
        text << "FRACTURE -- nume,xbeg,ybeg,xend,yend,kode,mat\n" << fractures / 2 << " 2 0 " << 2 + length
             << " 0 1 1\nFRACTURE -- nume,xbeg,ybeg,xend,yend,kode,mat\n" << fractures / 2 << " -2 0 "
             << -2 - length << " 0 1 1\n";
    } else if (fractures > 0) {
        text << "FRACTURE -- nume,xbeg,ybeg,xend,yend,kode,mat\n" << fractures << " 3 " << -0.01 * fractures
             << " 3 " << 0.01 * fractures << " 1 1\n";
    }
    text << "CYCL " << cycles << "\nENDFILE\n";
    const fs::path path = scratch() / ("m" + std::to_string(boundary) + "-" + std::to_string(fractures) + ".dat");
    std::ofstream(path) << text.str();
    return path;
}

struct Run {
    int64_t peakBytes = 0;
    int grown = 0; // fracture elements added by growth
};

// Runs k2dplot (beside this program) on the model; its log lines are scanned for grown elements.
Run runModel(const fs::path& model)
{
    const fs::path tool = fs::read_symlink("/proc/self/exe").parent_path() / "k2dplot";
    const fs::path log = model.string() + ".log";
    const pid_t child = fork();
    if (child == 0) {
        std::freopen(log.c_str(), "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execl(tool.c_str(), "k2dplot", "run", model.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    Run run;
    int status = 0;
    rusage usage{};
    if (child > 0 && wait4(child, &status, 0, &usage) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        run.peakBytes = int64_t(usage.ru_maxrss) * 1024;
    std::ifstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        int cycle = 0, added = 0;
        if (std::sscanf(line.c_str(), "Kelvor cycle %d: %d new fracture", &cycle, &added) == 2)
            run.grown += added;
    }
    return run;
}

int64_t baseline()
{
    static const int64_t bytes = runModel(writeModel(16, 0, false, 1)).peakBytes;
    return bytes;
}

void report(benchmark::State& state, int64_t estimate, int64_t measured)
{
    state.counters["estimate_MB"] = double(estimate) / 1e6;
    state.counters["measured_MB"] = double(measured) / 1e6;
    state.counters["ratio"] = measured > 0 ? double(estimate) / double(measured) : 0.0;
}

void BM_SolveMemory(benchmark::State& state)
{
    const int boundary = int(state.range(0)), fractures = int(state.range(1));
    const fs::path model = writeModel(boundary, fractures, false, 1);
    int64_t measured = 0;
    for (auto _ : state)
        measured = runModel(model).peakBytes - baseline();
    // One closed traction loop (the hole); the grid's 31 x 31 points and one beside each boundary element.
    report(state, solveMemoryBytes({boundary, fractures, 1, 31 * 31 + boundary}), measured);
}

void BM_GrowthMemory(benchmark::State& state)
{
    const int boundary = int(state.range(0)), fractures = int(state.range(1));
    const fs::path model = writeModel(boundary, fractures, true, 12);
    Run run;
    for (auto _ : state)
        run = runModel(model);
    state.counters["grown"] = run.grown;
    report(state, growthMemoryBytes({boundary, fractures + run.grown, 1, 31 * 31 + boundary}),
           run.peakBytes - baseline());
}

} // namespace

BENCHMARK(BM_SolveMemory)->Args({1000, 0})->Args({2000, 0})->Args({4000, 0})->Args({200, 800})
    ->Args({200, 1800})->Args({200, 2800})->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_GrowthMemory)->Args({200, 1800})->Iterations(1)->Unit(benchmark::kSecond);
