// SPDX-License-Identifier: GPL-3.0-or-later
// The model input file (".dat"): keyword blocks of text, written from and read into a PropertyParams.
#pragma once

#include "model/PropertyParams.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace k2d::model {

// What a read found, for callers that want to tell the user; the reader itself reports nothing.
// Largest model file read (far above any model the display can hold); a larger one is refused unread.
inline constexpr std::uint64_t kMaxModelFileBytes = 64'000'000;

struct ReadResult {
    bool opened = false;          // the file could be opened and read
    std::string refused;          // when not opened: why the file was not read ("is not a regular file
                                  // (a pipe or a device)", "is 2.1 GB; a model file is at most 64 MB");
                                  // empty for a file that is missing or a folder
    bool keywordsPresent = false; // the presence check passed, so the blocks were read
    std::string missingKeyword;   // the first required keyword found absent, when the check failed
    int errorLine = 0;            // 1-based line of the first malformed line, when error is set
    std::string error;            // what is wrong with that line ("'O' is not a number (value 2; ...)")

    bool ok() const { return opened && keywordsPresent && error.empty(); }
};

// One sentence for the user about a read that is not ok(), naming the file: "cannot open FILE",
// "FILE is not a regular file (a pipe or a device)", "FILE is 2.1 GB; a model file is at most 64 MB",
// "FILE has no PROPERIES block", "FILE, line 4: 'O' is not a number (...)". Empty when ok().
std::string readProblemText(const ReadResult& result, const std::string& path);

// The exact text the writer puts in a file for a model: "\n" line ends, C-locale "%g" numbers, arcs
// normalised on a copy, last line "ENDFILE" without a line end.
std::string modelFileText(const PropertyParams& model);

// Creates or replaces the file at path with modelFileText(model), through a temporary so that a failed
// write leaves an existing file as it was. False when the file cannot be written; nothing is reported.
bool writeModel(const std::string& path, const PropertyParams& model);

// Runs the presence check on text and, if it passes, reads its blocks into model. Lines end with "\n" or
// "\r\n"; numbers follow the rule of model/ModelNumbers.h. A value line with a value missing, not a
// number or out of range, a keyword with no value line after it, and a NUL byte anywhere (a model file is
// text), refuse the whole file: the result names the line, and model is left as it was. The result has
// opened = true.
ReadResult readModelText(std::string_view text, PropertyParams& model);

// Reads the file at path as readModelText does. A file that cannot be opened or read leaves model
// untouched, and so does anything but a regular file (a pipe or a device is never waited on or read) and
// a file of more than kMaxModelFileBytes.
ReadResult readModel(const std::string& path, PropertyParams& model);

} // namespace k2d::model
