// SPDX-License-Identifier: GPL-3.0-or-later
// Reads the movie files the engine records: a sequence of records, each its payload framed by a 4-byte
// little-endian length marker before and after. Versions: 0 untagged; 1 adds joints; 2 adds the title,
// far-field stresses, creep outputs and cycles; 3 adds conductivity.
#pragma once

#include "records/KelvorRecords.h"
#include "records/ResultArrays.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace k2d::movie {

class MovieReader {
public:
    // Stress points along x and y that every movie reports, whatever the run used.
    static constexpr int32_t kGridNum = 60;

    // Opens `path` for binary reading; `version` is 0..3 as found by the movie test. False when the
    // file cannot be opened or is not a regular file (a pipe or a device is never waited on).
    bool open(const std::string& path, int version);
    void close();
    bool isOpen() const { return m_file != nullptr; }
    int version() const { return m_version; }

    // From the start of the file: skips the tag record (versions 1-3) and reads the window record into
    // WindowXMin/XMax/YMin/YMax and WindowCopy (xmin, ymin, xmax, ymax); sets GridNumX and GridNumY to
    // 60. Other header fields are kept. On success the position is the start of frame 1.
    bool readHeader(KELVOR2DRUNHEADER& header);

    // Reads the frame at the current position into the header and arrays of `target`. The five counts
    // are zeroed first; a count is stored once its count record passed the checks (0 <= n <= the
    // array's capacity, AE count equal to the geometry count). False on any failure, the end of the file
    // included; `target` may then hold part of the frame. On success the position is the next frame's
    // start.
    bool readFrame(records::ResultArrays& target);

    // Byte offset from the start of the file.
    int64_t position() const;
    bool seek(int64_t offset);

    // Why the last open, readHeader or readFrame failed, as one sentence for the user that names the file
    // and what is wrong ("the movie F is damaged at byte 96: ..."). Empty after a success, and after a
    // readFrame that found the end of the file where a frame would start (the normal end of a movie).
    // Checked: the window is finite; counts are not negative and fit the arrays; every real of a record is
    // finite; material numbers are not negative; a frame does not start with zero bytes (the unwritten
    // tail of a file cut short, which ends the movie like a file ending inside a frame).
    const std::string& error() const { return m_error; }

private:
    bool readExact(void* buffer, std::size_t size);
    bool skip(int64_t size);
    bool readCount(int32_t& count, std::size_t capacity, bool frameStart);
    template <typename T>
    bool readRecords(T* target, int32_t count);
    bool readTitle(KELVOR2DRUNHEADER& header);
    bool readValues(void* fields, std::size_t size);
    bool fail(const std::string& what, int64_t at);
    template <typename T>
    bool checkRecords(const T* records, int32_t count, int64_t at);

    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, FileCloser> m_owner;
    std::FILE* m_file = nullptr;
    int m_version = 0;
    std::vector<unsigned char> m_chunk;
    std::string m_path;
    std::string m_error;
};

// Copies what a movie frame of `version` carries from `from` into `to`: the five counts and their
// records, and for versions 2 and 3 the title, Sxx/Syy/Sxy, CreepTime/CreepTimeStep/MaxCrackVelocity,
// Cycle and CycleCount. Every other header field of `to` is kept. Counts are bounded by both arrays.
void copyMovieFrame(const records::ResultArrays& from, records::ResultArrays& to, int version);
// Copies what opening a movie sets: the four window values, WindowCopy, GridNumX and GridNumY.
void copyMovieWindow(const KELVOR2DRUNHEADER& from, KELVOR2DRUNHEADER& to);

} // namespace k2d::movie
