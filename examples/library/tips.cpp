// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a model through the engine library and prints its fracture tips after every published cycle.
//   g++ -std=c++20 tips.cpp -I PREFIX/include/kelvor2d -L PREFIX/lib -Wl,-rpath,PREFIX/lib -lkelvor_sim -o tips
//   ./tips tunnel.dat 3
#include "sim/Simulation.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: tips MODEL [CYCLES]\n");
        return 2;
    }
    using k2d::solver::sim::Simulation;
    Simulation sim({[](const std::string& line) { std::printf("  %s\n", line.c_str()); }, {}});
    if (const auto loaded = sim.load(argv[1]); !loaded.ok()) {
        std::fprintf(stderr, "Error: %s\n", loaded.message.c_str());
        return 1;
    }
    if (argc > 2)
        sim.setCycleCount(std::atoi(argv[2]));
    const auto run = sim.run([&] {
        std::printf("cycle %d: %d boundary and %d fracture elements\n", sim.cycle(), sim.boundaryElements(),
                    sim.fractureElements());
        for (const auto& tip : sim.tips())
            std::printf("  tip of element %d at (%.3f, %.3f): K_I %.4g, K_II %.4g Pa m^0.5, kink %.1f deg%s\n",
                        tip.element, tip.x, tip.y, tip.kI, tip.kII, tip.kinkAngle * 180 / M_PI,
                        tip.arrested ? " (arrested)" : "");
        return true; // false would pause the run here
    });
    if (!run.ok()) {
        std::fprintf(stderr, "Error: %s\n", run.cancelled() ? "stopped" : run.message.c_str());
        return 1;
    }
    return 0;
}
