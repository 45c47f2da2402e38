// SPDX-License-Identifier: GPL-3.0-or-later
#include "movie/MovieReader.h"

#include "platform/ReadWholeFile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string_view>
#include <type_traits>

#include <stdio.h>
#include <unistd.h>

// Decodes a movie stream into a header and caller-sized arrays, and copies a decoded frame or
// window from one header and set of arrays to another. Open comes first, then readHeader, which
// leaves the stream at frame 1, then readFrame once per frame. Within a frame the records are
// found only by reading them in order, so the file position is state that the read helpers share.
// Each block passes through a count check, a bulk read and a value check, and a failed check
// stores its message in m_error. The copy functions touch no file and bound record counts by the
// arrays on both sides.
static_assert(std::endian::native == std::endian::little, "movie files are little-endian");
// position and seek cast between off_t and int64_t, so a narrower off_t would cut offsets in files
// past 2 GiB.
static_assert(sizeof(off_t) == 8, "movie positions need 64-bit file offsets");

namespace k2d::movie {

namespace {

constexpr std::size_t kMarker = 4;
constexpr std::size_t kTagPayload = 12;
// Element records are read this many at a time, so a large block costs few calls.
constexpr std::size_t kChunkRecords = 4096;

// Clamps in 64 bits so that neither a negative count nor a large capacity wraps: with capacity 50,
// a count of -3 gives 0 and 70 gives 50.
int32_t boundedCount(int32_t count, std::size_t capacity)
{
    return int32_t(std::clamp<int64_t>(count, 0, int64_t(capacity)));
}

// The reals of a record, which are all its fields but the geometry's four whole numbers.
bool finiteReals(const KELVOR2DMODELGEOMETRY& e)
{
    return std::isfinite(e.x1) && std::isfinite(e.y1) && std::isfinite(e.x2) && std::isfinite(e.y2) && e.material >= 0;
}

// Views the whole record as an array of floats. The assertion proves only that the size is a
// multiple of four, so a record type with whole-number fields needs its own overload, as the
// geometry has; the non-template overload wins for that type.
template <typename T>
bool finiteReals(const T& record)
{
    static_assert(sizeof(T) % sizeof(float) == 0);
    float values[sizeof(T) / sizeof(float)];
    std::memcpy(values, &record, sizeof values);
    for (float v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

// The pointer only selects the overload and is never dereferenced. A further record type passed to
// checkRecords needs a name here too.
const char* recordName(const KELVOR2DMODELGEOMETRY*) { return "an element"; }
const char* recordName(const KELVOR2D_AE*) { return "an emission record"; }
const char* recordName(const KELVOR2DSTRESSDATA*) { return "a stress record"; }
const char* recordName(const KELVOR2D_JOINT*) { return "a joint record"; }
const char* recordName(const KELVOR2D_PERMEABILITY*) { return "a conductivity record"; }

// Neither vector is resized, so the entries of the target beyond the copied ones keep their old
// contents. A negative count copies nothing.
template <typename T>
void copyRecords(const std::vector<T>& from, std::vector<T>& to, int32_t count)
{
    const std::size_t n = std::min({std::size_t(std::max(count, 0)), from.size(), to.size()});
    std::copy_n(from.begin(), n, to.begin());
}

} // namespace

// The result is always false, so a caller can report and leave in one return statement. A negative
// offset leaves the byte position out of the message.
bool MovieReader::fail(const std::string& what, int64_t at)
{
    m_error = "the movie " + m_path + (at >= 0 ? " is damaged at byte " + std::to_string(at) + ": " : ": ") + what;
    return false;
}

// Runs after the records have reached the target array, so a rejected block is already stored
// there. The offset is that of the block's count record; the 1-based number in the message tells
// which record within the block is bad.
template <typename T>
bool MovieReader::checkRecords(const T* records, int32_t count, int64_t at)
{
    for (int32_t i = 0; i < count; ++i)
        if (!finiteReals(records[i]))
            return fail(std::string(recordName(records)) + " (number " + std::to_string(i + 1) + ") holds "
                            + (std::is_same_v<T, KELVOR2DMODELGEOMETRY>
                                   ? "a value that is not a finite number or a negative material"
                                   : "a value that is not a finite number"),
                        at);
    return true;
}

bool MovieReader::open(const std::string& path, int version)
{
    // Closing first lets one reader be opened again, and leaves m_owner null if the new open
    // fails, which the test of m_file below relies on.
    close();
    m_path = path;
    m_error.clear();
    // A pipe or a device at the name would block the open or never end; only a regular file is played.
    platform::FileProblem problem = platform::FileProblem::None;
    int error = 0;
    const int fd = platform::openRegularFile(path, problem, error);
    if (fd >= 0) {
        m_owner.reset(::fdopen(fd, "rb"));
        // fdopen takes over the descriptor only when it succeeds; after a failure it would leak
        // unless closed here.
        if (!m_owner)
            ::close(fd);
    }
    m_file = m_owner.get();
    if (!m_file) {
        m_error = "cannot open the movie " + path;
        if (problem == platform::FileProblem::NotRegular)
            m_error += ": it is not a regular file (a pipe or a device)";
        return false;
    }
    // A stream's buffer may only be changed before the first read, so this stays directly after
    // the open. The buffer is 262144 bytes, allocated by the library.
    std::setvbuf(m_file, nullptr, _IOFBF, 1 << 18);
    m_version = version;
    return true;
}

// m_file is a plain alias of m_owner, so both are cleared together; a leftover alias would make
// isOpen true for a closed stream. The path, version and error text are kept.
void MovieReader::close()
{
    m_owner.reset();
    m_file = nullptr;
}

int64_t MovieReader::position() const { return m_file ? int64_t(::ftello(m_file)) : -1; }

// A successful seek also clears the stream's end-of-file state, so playback can return to frame 1
// after readFrame has met the end.
bool MovieReader::seek(int64_t offset)
{
    return m_file && offset >= 0 && ::fseeko(m_file, off_t(offset), SEEK_SET) == 0;
}

// With an item size of 1, fread returns bytes, so a partial read counts as failure. The position
// has then still moved by whatever was read.
bool MovieReader::readExact(void* buffer, std::size_t size)
{
    return m_file && std::fread(buffer, 1, size, m_file) == size;
}

bool MovieReader::skip(int64_t size)
{
    return m_file && ::fseeko(m_file, off_t(size), SEEK_CUR) == 0;
}

bool MovieReader::readHeader(KELVOR2DRUNHEADER& header)
{
    m_error.clear();
    // The tag record takes 4 + 12 + 4 = 20 bytes and the window record 4 + 16 + 4 = 24, so frame 1
    // starts at byte 24 in version 0 and at byte 44 in the tagged versions.
    if (!seek(0) || (m_version >= 1 && !skip(kMarker + kTagPayload + kMarker)))
        return fail("it is too short for a movie", -1);
    unsigned char record[kMarker + 4 * sizeof(float) + kMarker];
    if (!readExact(record, sizeof record))
        return fail("it is too short for a movie: its window record is missing", -1);
    float window[4]; // xmin, xmax, ymin, ymax
    std::memcpy(window, record + kMarker, sizeof window);
    // Nothing can be drawn in a window that is not finite; the header is left as it was.
    for (float v : window)
        if (!std::isfinite(v))
            return fail("its window is not a range of finite numbers", -1);
    header.WindowXMin = window[0];
    header.WindowXMax = window[1];
    header.WindowYMin = window[2];
    header.WindowYMax = window[3];
    header.WindowCopy[0] = window[0];
    header.WindowCopy[1] = window[2];
    header.WindowCopy[2] = window[1];
    header.WindowCopy[3] = window[3];
    header.GridNumX = kGridNum;
    header.GridNumY = kGridNum;
    return true;
}

// Stores the count only after every check has passed, so on failure the caller's variable keeps
// its value; for the header counts that is the zero set by readFrame.
bool MovieReader::readCount(int32_t& count, std::size_t capacity, bool frameStart)
{
    unsigned char record[kMarker + sizeof(int32_t) + kMarker];
    if (!readExact(record, sizeof record))
        return fail("the file ends inside a frame", position());
    const int64_t at = position() - int64_t(sizeof record);
    // A frame's first record is a count, whose marker is never 0. Zero bytes there are the unwritten tail of
    // a file cut short (a power cut leaves such a tail), which would read as millions of empty frames.
    if (frameStart && std::all_of(std::begin(record), std::end(record), [](unsigned char b) { return b == 0; }))
        return fail("the file goes on in zero bytes where a frame would start (its end was never written)", at);
    int32_t n = 0;
    std::memcpy(&n, record + kMarker, sizeof n);
    // A count the array cannot hold never reaches the header, so no reader can be sent past the end.
    if (n < 0)
        return fail("a record count is negative (" + std::to_string(n) + ")", at);
    // The cast is valid only because negative counts were turned away above: -1 would become a
    // huge unsigned number.
    if (std::size_t(n) > capacity)
        return fail("a frame holds " + std::to_string(n) + " records where the display window holds "
                        + std::to_string(capacity) + " (Other Options)",
                    at);
    count = n;
    return true;
}

// The target must have room for count records and count must not be negative; readCount
// establishes both before this is called.
template <typename T>
bool MovieReader::readRecords(T* target, int32_t count)
{
    // Markers are skipped unchecked: only the title record's length is ever used.
    constexpr std::size_t stride = kMarker + sizeof(T) + kMarker;
    std::size_t done = 0;
    const std::size_t total = std::size_t(count);
    while (done < total) {
        // The last chunk takes what is left: 10000 records are read as 4096, 4096 and 1808. The
        // chunk buffer is a member, so its memory is reused between blocks and frames.
        const std::size_t n = std::min(kChunkRecords, total - done);
        m_chunk.resize(n * stride);
        if (!readExact(m_chunk.data(), m_chunk.size()))
            return fail("the file ends inside a frame", position());
        for (std::size_t i = 0; i < n; ++i)
            std::memcpy(static_cast<void*>(&target[done + i]), m_chunk.data() + i * stride + kMarker, sizeof(T));
        done += n;
    }
    return true;
}

bool MovieReader::readTitle(KELVOR2DRUNHEADER& header)
{
    int32_t length = 0;
    if (!readExact(&length, sizeof length))
        return fail("the file ends inside a frame", position());
    if (length < 0)
        return fail("the run title has a negative length", position() - int64_t(sizeof length));
    char text[KELVOR2D_TITLE_SIZE] = {};
    // One byte of the buffer is held back so the text stays zero-terminated. A longer title is cut
    // here, and the rest of its payload is skipped below to keep the stream aligned with the next
    // record.
    const std::size_t kept = std::min<std::size_t>(std::size_t(length), KELVOR2D_TITLE_SIZE - 1);
    if (!readExact(text, kept))
        return false;
    // Seeking past the end succeeds; the trailing marker's read then tells that the payload was short.
    char marker[kMarker];
    if (!skip(int64_t(length) - int64_t(kept)) || !readExact(marker, sizeof marker))
        return fail("the file ends inside a frame", position());
    std::string_view title(text, strnlen(text, kept));
    const std::size_t first = title.find_first_not_of(' ');
    title = first == std::string_view::npos ? std::string_view() : title.substr(first);
    // For an empty or all-blank title find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // result is an empty title.
    title = title.substr(0, title.find_last_not_of(' ') + 1);
    records::setRunTitle(header, title);
    return true;
}

bool MovieReader::readValues(void* fields, std::size_t size)
{
    unsigned char record[kMarker + 4 * sizeof(float) + kMarker];
    if (size > 4 * sizeof(float) || !readExact(record, kMarker + size + kMarker))
        return false;
    std::memcpy(fields, record + kMarker, size);
    for (std::size_t i = 0; i < size / sizeof(float); ++i) {
        float v = 0;
        std::memcpy(&v, static_cast<const unsigned char*>(fields) + i * sizeof v, sizeof v);
        // Size alone tells the records apart: stresses and creep values take 12 bytes and are
        // tested, the two cycle numbers take 8 and are not. A whole number such as -1 has the bit
        // pattern of a NaN and would be refused.
        if (!std::isfinite(v) && size != 2 * sizeof(int32_t)) // the cycle record holds whole numbers
            return fail("a frame's stresses or creep values are not finite numbers", position());
    }
    return true;
}

bool MovieReader::readFrame(records::ResultArrays& target)
{
    KELVOR2DRUNHEADER& h = target.header;
    h.ElementCount = 0;
    h.StressCount1 = 0;
    h.StressCount2 = 0;
    h.JointCount = 0;
    h.ConductivityCount = 0;
    m_error.clear();
    if (!m_file)
        return false;
    // The end of the file where a frame would start is the movie's normal end, not damage.
    const int next = std::fgetc(m_file);
    if (next == EOF)
        return false;
    // Pushing the byte back also moves the reported position back by one, so the offsets taken
    // below still point at the frame's first byte.
    std::ungetc(next, m_file);

    // The order of the three steps matters: the count is checked against the array's size before
    // any record is written, and the values are tested once they are in place. The offset is taken
    // first so that a bad value is reported at the block's start.
    const auto block = [&](int32_t& count, auto& records, bool frameStart = false) {
        const int64_t at = position();
        return readCount(count, records.size(), frameStart) && readRecords(records.data(), count)
               && checkRecords(records.data(), count, at);
    };
    if (!block(h.ElementCount, target.geometry, true))
        return false;
    // Emissions have no count field set here; their number is held in a local and must equal the
    // element count, which then stands for both arrays.
    int32_t emissions = 0;
    const int64_t emissionsAt = position();
    if (!block(emissions, target.emissions))
        return false;
    if (emissions != h.ElementCount)
        return fail("the frame has " + std::to_string(h.ElementCount) + " elements but " + std::to_string(emissions)
                        + " emission records",
                    emissionsAt);
    if (!block(h.StressCount1, target.stress))
        return false;
    if (m_version >= 1 && !block(h.JointCount, target.joints))
        return false;
    if (m_version >= 3 && !block(h.ConductivityCount, target.conductivity))
        return false;
    if (m_version >= 2) {
        // The values go into locals first, so these header fields change only when all three
        // records were read. The title is already stored by then.
        float stresses[3];
        float creep[3];
        int32_t cycles[2];
        if (!readTitle(h) || !readValues(stresses, sizeof stresses) || !readValues(creep, sizeof creep)
            || !readValues(cycles, sizeof cycles))
            return false;
        h.Sxx = stresses[0];
        h.Syy = stresses[1];
        h.Sxy = stresses[2];
        h.CreepTime = creep[0];
        h.CreepTimeStep = creep[1];
        h.MaxCrackVelocity = creep[2];
        h.Cycle = cycles[0];
        h.CycleCount = cycles[1];
    }
    return true;
}

void copyMovieFrame(const records::ResultArrays& from, records::ResultArrays& to, int version)
{
    const KELVOR2DRUNHEADER& f = from.header;
    KELVOR2DRUNHEADER& t = to.header;
    const auto bounded = [](int32_t count, std::size_t a, std::size_t b) {
        return boundedCount(count, std::min(a, b));
    };
    // One count governs two arrays, so it is bounded by the smallest of four sizes: 100 elements
    // with sizes 120, 120, 80 and 90 give 80.
    t.ElementCount = bounded(f.ElementCount, std::min(from.geometry.size(), from.emissions.size()),
                             std::min(to.geometry.size(), to.emissions.size()));
    t.StressCount1 = bounded(f.StressCount1, from.stress.size(), to.stress.size());
    t.StressCount2 = 0;
    t.JointCount = bounded(f.JointCount, from.joints.size(), to.joints.size());
    t.ConductivityCount = bounded(f.ConductivityCount, from.conductivity.size(), to.conductivity.size());
    copyRecords(from.geometry, to.geometry, t.ElementCount);
    copyRecords(from.emissions, to.emissions, t.ElementCount);
    copyRecords(from.stress, to.stress, t.StressCount1);
    copyRecords(from.joints, to.joints, t.JointCount);
    copyRecords(from.conductivity, to.conductivity, t.ConductivityCount);
    // Below version 2 a frame carries none of these fields, so the target keeps what it had rather
    // than taking unread values from the source header.
    if (version >= 2) {
        std::memcpy(t.RunTitle, f.RunTitle, sizeof t.RunTitle);
        t.Sxx = f.Sxx;
        t.Syy = f.Syy;
        t.Sxy = f.Sxy;
        t.CreepTime = f.CreepTime;
        t.CreepTimeStep = f.CreepTimeStep;
        t.MaxCrackVelocity = f.MaxCrackVelocity;
        t.Cycle = f.Cycle;
        t.CycleCount = f.CycleCount;
    }
}

// Kept apart from copyMovieFrame because the window belongs to the file, not to a frame: playback
// copies it once after readHeader, before the first frame.
void copyMovieWindow(const KELVOR2DRUNHEADER& from, KELVOR2DRUNHEADER& to)
{
    std::memcpy(to.WindowCopy, from.WindowCopy, sizeof to.WindowCopy);
    to.WindowXMin = from.WindowXMin;
    to.WindowYMin = from.WindowYMin;
    to.WindowXMax = from.WindowXMax;
    to.WindowYMax = from.WindowYMax;
    to.GridNumX = from.GridNumX;
    to.GridNumY = from.GridNumY;
}

} // namespace k2d::movie
