// SPDX-License-Identifier: GPL-3.0-or-later
// Import of a site drawing of 5,000 entities (lines, arcs, circles and polylines with bulges, on four
// layers, 21,250 objects): the scan, the DXF library's read and the making of the objects. Goal: well under
// a second.
#include "model/DxfImport.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Builds the drawing as DXF pairs of group code and value, one per line. Entities stand 3 units
// apart in rows of 100: i = 205 gives x = 1015, y = 2006 and, as 205 % 4 is 1, an arc.
std::string siteDrawing(int entities)
{
    std::string text = "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n6\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    const auto number = [](double v) { return std::to_string(v); };
    for (int i = 0; i < entities; ++i) {
        const double x = 1000 + (i % 100) * 3.0;
        const double y = 2000 + (i / 100) * 3.0;
        switch (i % 4) {
        case 0:
            text += "0\nLINE\n8\nWALLS\n10\n" + number(x) + "\n20\n" + number(y) + "\n30\n0\n11\n" + number(x + 2) +
                    "\n21\n" + number(y + 1) + "\n31\n0\n";
            break;
        case 1:
            text += "0\nARC\n8\nTUNNELS\n10\n" + number(x) + "\n20\n" + number(y) + "\n30\n0\n40\n1.2\n50\n10\n51\n170\n";
            break;
        case 2:
            text += "0\nCIRCLE\n8\nTUNNELS\n10\n" + number(x) + "\n20\n" + number(y) + "\n30\n0\n40\n0.5\n";
            break;
        default:
            // Group 90 announces nine vertices and must agree with the loop below. Flag 70 = 0
            // leaves the polyline open, so eight segments result; those starting at k = 0, 3 and 6
            // are arcs through their bulge of 0.2.
            text += "0\nLWPOLYLINE\n8\nJOINTS\n90\n9\n70\n0\n";
            for (int k = 0; k < 9; ++k)
                text += "10\n" + number(x + k * 0.3) + "\n20\n" + number(y + (k % 2) * 0.2) + "\n42\n" +
                        (k % 3 == 0 ? "0.2" : "0") + "\n";
            break;
        }
    }
    return text + "0\nENDSEC\n0\nEOF\n";
}

} // namespace

static void BM_DxfImport5000Entities(benchmark::State& state)
{
    // Built once outside the loop, so that only reading and importing are timed.
    const std::string text = siteDrawing(5000);
    k2d::model::DxfImportOptions options;
    // The entities span roughly x 1000 to 1299 and y 2000 to 2148; these values are about minus
    // the middle of that range.
    options.offset = {-1150, -2075};
    options.elementLength = 0.1;
    std::size_t objects = 0;
    for (auto _ : state) {
        const k2d::model::DxfReadResult read = k2d::model::readDxfText(text);
        const k2d::model::DxfImportResult result = k2d::model::importDxf(read.drawing, options);
        if (!result.ok)
            state.SkipWithError(result.error.c_str());
        objects = result.objects.size();
        benchmark::DoNotOptimize(objects);
    }
    state.counters["objects"] = double(objects);
    state.counters["MB"] = double(text.size()) / 1e6;
}
BENCHMARK(BM_DxfImport5000Entities)->Unit(benchmark::kMillisecond);
