// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a run into a movie file (version 3): tag record, window record, then one frame per result step.
// Every record is its payload framed by a 4-byte little-endian length marker before and after.
#pragma once

#include "Namespace.h"

#include "platform/FileLock.h"
#include "records/KelvorRecords.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace k2d::solver::sim {

class MovieWriter {
public:
    // Starts the movie in a temporary file of its own beside `path` (".NAME.XXXXXX.part", made
    // exclusively) with the tag and the window record; false when it cannot, error() then says why. The
    // file at `path` (a movie of an earlier run, say) is replaced only once the first frame is written, so
    // a run that ends before its first result never destroys it; a file there that may not be written is
    // never replaced. The movie is locked (".NAME.lock" beside it) from here to close(): a second writer
    // of the same movie is refused while the first runs, and a killed writer's lock goes with it.
    bool open(const std::string& path, const KELVOR2DRUNHEADER& header);
    // Why the last open or writeFrame failed ("another run is writing it", "No space left on device").
    const std::string& error() const { return m_error; }
    bool isOpen() const { return m_file != nullptr; }
    // Appends one frame from the counted records of the header and arrays; false on a write error
    // (error() gives the system's reason). The first frame moves the movie to its own name.
    bool writeFrame(const KELVOR2DRUNHEADER& header, const KELVOR2DMODELGEOMETRY* geometry,
                    const KELVOR2D_AE* emissions, const KELVOR2DSTRESSDATA* stress, const KELVOR2D_JOINT* joints,
                    const KELVOR2D_PERMEABILITY* conductivity);
    // Ends the movie; one without a frame is removed and leaves the file at its name as it was. False when
    // the file could not be closed (error() says why).
    bool close();
    ~MovieWriter();

    static constexpr char kTag[13] = "#MOVIE_V2.21";

private:
    void record(const void* payload, uint32_t size);
    template <typename T>
    void block(const T* records, int32_t count);
    bool flush();
    bool failed(int error);

    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, FileCloser> m_owner;
    std::FILE* m_file = nullptr;
    std::vector<unsigned char> m_buffer;
    std::string m_path;
    std::string m_partPath;
    std::string m_error;
    platform::FileLock m_lock;
    platform::RemoveOnSignal m_partCleanup;
    bool m_moved = false;
};

} // namespace k2d::solver::sim
