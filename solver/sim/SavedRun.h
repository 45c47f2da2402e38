// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's saved-run file: the model it was built from and the state of the run, so that a later
// start on the file goes on from where it was saved. Text, C locale, "\n" line ends:
//   KELVOR SAVED RUN 1
//   CYCLE <cycle> <cycle count>
//   FARFIELD <sxx> <syy> <sxy>
//   CREEP <v1> <v2> <total time> <min step> <max step> <n1> <n2> <time> <time step> <max velocity>
//   TITLE <run title>
//   ELEMENTS <n>
//   <bvs> <bvn> <state>            n lines, in the engine's element order
//   GROWN <m>                      optional (runs whose fractures grew): the last m of the n elements
//   <x1> <y1> <x2> <y2> <type> <material> <object>     m lines
//   TIPS <t>
//   <element> <at end 0/1> <arrested 0/1> <grown 0/1> <creep advance>    t lines
//   MOUTHS ON NODES                optional: fracture ends on a wall were placed on its nodes (FractureMouths);
//                                  files without it were written before, with the fractures as drawn
//   MODEL <bytes>
//   <the model input file text, exactly that many bytes>
#pragma once

#include "Namespace.h"

#include <array>
#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

namespace k2d::solver::sim {

struct SavedRun {
    struct ElementState {
        double bvs = 0, bvn = 0; // prescribed values after all increments
        int state = 0;           // fracture state 0, 1, 2
    };

    // An element that growth or initiation added after the model's own.
    struct GrownElement {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0; // m
        int type = 5, material = 1, object = -1;
    };
    struct Tip {
        int element = 0;
        bool atEnd = true, arrested = false, grown = false;
        double creepAdvance = 0; // m
    };

    std::string modelText;
    std::string title;
    int cycle = 0;
    int cycleCount = 0;
    double sxx = 0, syy = 0, sxy = 0;
    std::array<float, 10> creep{};
    std::vector<ElementState> elements;
    std::vector<GrownElement> grown; // the last grown.size() of elements
    std::vector<Tip> tips;           // with grown elements only
    bool mouthsOnNodes = false;      // the elements were built with the mouths on the wall's nodes

    static constexpr const char* kMagic = "KELVOR SAVED RUN 1\n";
    // Largest saved run read: far above the element limit's text; a larger file (or a device) is refused.
    static constexpr std::uint64_t kMaxFileBytes = 1'000'000'000;

    // Writes through a temporary file beside `path`, so a failed write never leaves half a file.
    static bool write(const std::string& path, const SavedRun& run);
    // The same; on failure `error` holds the system's reason.
    static bool write(const std::string& path, const SavedRun& run, std::error_code& error);
    // Reads strictly; `problem` says what is wrong when it returns false. Only a regular file of at most
    // kMaxFileBytes is read (a pipe or a device is never waited on).
    static bool read(const std::string& path, SavedRun& run, std::string& problem);
    // The same for the file's whole text.
    static bool parse(const std::string& text, SavedRun& run, std::string& problem);
};

} // namespace k2d::solver::sim
