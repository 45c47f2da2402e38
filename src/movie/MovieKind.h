// SPDX-License-Identifier: GPL-3.0-or-later
// Which file is a movie, and of which version: the test the display window and k2dplot make before
// they hand a file to the engine or play it.
#pragma once

#include "records/ResultCapacities.h"

#include <array>
#include <optional>
#include <string>

namespace k2d::movie {

struct MovieKind {
    bool isMovie = false;
    int version = 0; // 0 untagged, 1 "#MOVIE_V2.1#", 2 "#MOVIE_V2.2#", 3 "#MOVIE_V2.21"
    bool operator==(const MovieKind&) const = default;
};

// Looks for a movie tag in the first 32 bytes after the leading 4-byte record marker (case-insensitive,
// up to a zero byte); an untagged file is a version 0 movie when its extension is ".mvi" in any case.
// Missing, unreadable and shorter-than-4-byte files are not movies.
MovieKind movieTest(const std::string& path);

// Why a movie cannot be played: empty when its header and first frame read within the host's array
// limits; else the reason ("it cannot be opened", "its header is damaged or incomplete", "it has no
// readable frame") and the reader's account of the damage, when it has one.
struct MovieProblem {
    std::string reason;
    std::string detail;
    // A playable movie with something the user should know: material numbers beyond what its boundary
    // elements can enclose (those materials get no background).
    std::string warning;
    // The window record (xmin, xmax, ymin, ymax) when the header could be read.
    std::optional<std::array<float, 4>> window;
    bool empty() const { return reason.empty(); }
};
MovieProblem movieProblem(const std::string& path, int version, const records::ResultCapacities& capacities);

} // namespace k2d::movie
