// SPDX-License-Identifier: GPL-3.0-or-later
#include "movie/MovieKind.h"

#include "movie/MovieReader.h"
#include "platform/ReadWholeFile.h"
#include "platform/TextUtil.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>

namespace k2d::movie {

namespace {

// Tells whether a file is a movie, and whether that movie can be played. movieTest looks for a
// version marker near the start of the file and falls back on the file extension. movieProblem
// opens the file with the version it is given, then reads the header and one frame in that order,
// stopping at the first failure.
char asciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

} // namespace

MovieKind movieTest(const std::string& path)
{
    // A pipe or a device at the name is no movie, and must not block the test.
    const platform::FileBytes start = platform::readRegularFileStart(path, 4 + 32);
    // The size is unsigned: with fewer than 4 bytes the subtraction below would wrap round and the
    // copy would start past the end.
    if (!start.ok() || start.bytes.size() < 4)
        return {};

    std::array<char, 32> bytes{};
    const std::size_t got = start.bytes.size() - 4;
    std::copy(start.bytes.begin() + 4, start.bytes.end(), bytes.begin());
    // The text ends at the first zero byte and never goes past byte 31.
    const std::size_t limit = std::min<std::size_t>(got, bytes.size() - 1);
    const auto end = std::find(bytes.begin(), bytes.begin() + limit, '\0');
    std::string text(bytes.begin(), end);
    // Upper-casing the text first lets the markers below match in either case.
    std::transform(text.begin(), text.end(), text.begin(), asciiUpper);

    if (text.find("#MOVIE_V2.1#") != std::string::npos)
        return {true, 1};
    if (text.find("#MOVIE_V2.2#") != std::string::npos)
        return {true, 2};
    // This marker has no closing '#', so further characters may follow. It cannot be taken for the
    // 2.2 marker, which needs '#' right after the last 2.
    if (text.find("#MOVIE_V2.21") != std::string::npos)
        return {true, 3};
    const std::string extension = std::filesystem::path(path).extension().string();
    return {platform::equalsIgnoreCase(extension, ".mvi"), 0};
}

MovieProblem movieProblem(const std::string& path, int version, const records::ResultCapacities& capacities)
{
    MovieReader reader;
    MovieProblem problem;
    const auto fail = [&](const char* reason) {
        problem.reason = reason;
        problem.detail = reader.error();
        return problem;
    };
    if (!reader.open(path, version))
        return fail("it cannot be opened");
    auto arrays = std::make_unique<records::ResultArrays>(capacities);
    if (!reader.readHeader(arrays->header))
        return fail("its header is damaged or incomplete");
    const KELVOR2DRUNHEADER& h = arrays->header;
    // Set before the frame is read, so a failure there still hands the caller the window.
    problem.window = std::array<float, 4>{h.WindowXMin, h.WindowXMax, h.WindowYMin, h.WindowYMax};
    if (!reader.readFrame(*arrays))
        return fail("it has no readable frame");
    // As the plot's material regions count them: one material per non-fracture element at most.
    int32_t elements = 0, largest = 0;
    for (int32_t i = 0; i < arrays->geometryCount(); ++i) {
        const KELVOR2DMODELGEOMETRY& e = arrays->geometry[std::size_t(i)];
        if (e.type != KELVOR2D_FRACTURE_TYPE && e.material > 0) {
            ++elements;
            largest = std::max(largest, e.material);
        }
    }
    // Elements with materials 1, 2 and 5 give a count of 3 and a largest number of 5, which warns;
    // 1, 2 and 3 do not. A warning leaves reason unset.
    if (largest > elements)
        problem.warning = "The movie file " + path + " gives its elements material number " + std::to_string(largest) +
                          ", more than its " + std::to_string(elements) +
                          " boundary elements can enclose; those materials are drawn without a background.";
    return problem;
}

} // namespace k2d::movie
