// SPDX-License-Identifier: GPL-3.0-or-later
// The movie test and reader, and what a frame goes on to: the sampling grid taken from its stress records, the
// data ranges, the plot frame and axes, the clip regions and every layer painted on a recording device.
// The first byte picks the version 0..3.
#include "FuzzSupport.h"
#include "movie/MovieGrid.h"
#include "movie/MovieKind.h"
#include "movie/MovieReader.h"
#include "device/RecordingDC.h"
#include "plot/ResultPlot.h"
#include "records/ResultCapacities.h"

#include <memory>

using namespace k2d;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int version = data[0] % 4;
    const std::string& path = k2d::fuzz::writeInput("movie", data + 1, size - 1);
    // The test that tells a movie by its tag, as the open dialogs use it.
    const movie::MovieKind kind = movie::movieTest(path);
    if (kind.version < 0 || kind.version > 3 || (kind.version > 0 && !kind.isMovie))
        k2d::fuzz::fail("the movie test gave a version outside 0..3");
    records::ResultCapacities capacities;
    capacities.MaxElements = 64;
    capacities.MaxNX = 8;
    capacities.MaxNY = 8;
    auto arrays = std::make_shared<records::ResultArrays>(capacities);
    movie::MovieReader reader;
    if (!reader.open(path, version))
        return 0;
    if (!reader.readHeader(arrays->header)) {
        if (reader.error().empty())
            k2d::fuzz::fail("a refused header without an error text");
        return 0;
    }
    plot::EmissionHistory history;
    plot::PlotSettings settings = plot::defaultPlotSettings();
    settings.view.fillMaterialBackgrounds = true;
    plot::ResultPlot resultPlot(arrays, history, settings);
    for (int frame = 1; frame <= 4 && reader.readFrame(*arrays); ++frame) {
        // As the movie thread and k2dplot do before the plot sees the frame.
        movie::takeSamplingGrid(*arrays);
        const KELVOR2DRUNHEADER& h = arrays->header;
        const int64_t cells = int64_t(h.GridNumX) * h.GridNumY;
        if (h.GridNumX < 1 || h.GridNumY < 1
            || (cells > int64_t(arrays->stress.size()) && cells != int64_t(movie::MovieReader::kGridNum) * movie::MovieReader::kGridNum))
            k2d::fuzz::fail("a sampling grid larger than the stress arrays");
        history.append(arrays->emissions.data(), arrays->emissionCount());
        resultPlot.updateFromResults(frame <= 2);
        device::RecordingDC dc(320, 240);
        resultPlot.layout(dc, 320, 240);
        resultPlot.paint(dc, 320, 240);
    }
    return 0;
}
