// SPDX-License-Identifier: GPL-3.0-or-later
// k2dplot's field commands on any file: the first byte picks the command and its grid, the rest is the
// input file, a CSV of samples or float32 triples for "grid", a float32 grid for "contour" (its node
// counts taken from the input's size, the file cut to whole rows, so that the grid is read). Each run
// ends with 0 or 1, never a fault.
#include "FuzzSupport.h"
#include "../../tools/k2dplot/FieldCommands.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int run(std::vector<std::string> args, int (*command)(int, char**))
{
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return command(int(args.size()), argv.data());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const unsigned pick = data[0];
    const int mode = pick % 3;
    const std::string method = std::to_string((pick / 3) % 5);
    const std::string out = k2d::fuzz::inputFile("k2dplot") + ".out";
    int status = 0;
    if (mode < 2) {
        const std::string& raw = k2d::fuzz::writeInput("k2dplot-points", data + 1, size - 1);
        // The command tells the two sample formats by the name's ending.
        const std::string points = raw + (mode == 0 ? ".csv" : ".f32");
        if (std::rename(raw.c_str(), points.c_str()) != 0)
            std::abort();
        status = run({"grid", points, "--bounds", "-2,3,-1.5,2.5", "--nx", "12", "--ny", "9", "--method", method, "--out", out},
                     runGridCommand);
    } else {
        // As many whole rows of up to 16 nodes as the input holds, so that the grid's size matches.
        const std::size_t nodes = (size - 1) / 4;
        const std::size_t nx = nodes >= 16 ? 16 : (nodes > 0 ? nodes : 1);
        const std::size_t ny = nodes / nx > 0 ? nodes / nx : 1;
        const std::string grid = k2d::fuzz::writeInput("k2dplot-grid", data + 1, std::min(size - 1, nx * ny * 4));
        const std::string levels = std::to_string(int(pick) - 128) + ",0.5," + std::to_string(1 + pick % 7);
        status = run({"contour", grid, "--bounds", "0,4,-1,1", "--nx", std::to_string(nx), "--ny", std::to_string(ny), "--levels",
                      levels, "--out", out},
                     runContourCommand);
    }
    if (status != 0 && status != 1)
        k2d::fuzz::fail("a field command ended with a status other than 0 or 1");
    return 0;
}
