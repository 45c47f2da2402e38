// SPDX-License-Identifier: GPL-3.0-or-later
#include "FieldCommands.h"
#include "CommandLine.h"

#include "fields/Contour.h"
#include "fields/Grd.h"
#include "platform/FileReplace.h"
#include "platform/ReadWholeFile.h"
#include "platform/SameFile.h"

#include <cerrno>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using k2d::fields::GRD_POINT;

// Bounds --nx and --ny one at a time. Two axes at this limit would make 400 million nodes, so
// parse() also checks the product against kMaxNodes.
constexpr long kMaxNodesPerAxis = 20000;
constexpr long long kMaxNodes = 100'000'000;       // 400 MB of float32
// Applies to .f32 sample files, which are read into memory in one piece; text samples are read
// line by line and are not measured against it.
constexpr long long kMaxPointFileBytes = 1LL << 31; // 2 GiB of samples

// Lets every early return after a successful open close the stream without a call of its own.
struct FileCloser {
    void operator()(FILE* f) const { if (f) std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// A regular file only: a pipe at the name would block the command, a device would never end.
File openInput(const std::string& path, std::string& problem)
{
    // Both are filled in by openRegularFile: kind selects the wording below, and error is turned
    // into text only for CannotOpen.
    k2d::platform::FileProblem kind = k2d::platform::FileProblem::None;
    int error = 0;
    const int fd = k2d::platform::openRegularFile(path, kind, error);
    if (fd < 0) {
        problem = kind == k2d::platform::FileProblem::CannotOpen ? std::string(std::strerror(error))
                  : kind == k2d::platform::FileProblem::Folder  ? std::string("it is a folder")
                                                                : std::string("it is not a regular file (a pipe or a device)");
        return File();
    }
    // From here the stream owns the descriptor, and fclose closes both. If fdopen fails nothing
    // has taken the descriptor over, so it is closed by hand, after errno has been turned into
    // text because close may change it.
    File file(::fdopen(fd, "rb"));
    if (!file) {
        problem = std::strerror(errno);
        ::close(fd);
    }
    return file;
}

// For failures met while doing the work: status 1 and no usage lines, where usageError() prints
// them and returns 2.
int fail(const char* command, const std::string& message)
{
    std::fprintf(stderr, "k2dplot %s: %s\n", command, message.c_str());
    return 1;
}

// The output written over the input would lose the input: refused before anything is read.
bool outputIsInput(const char* command, const std::string& input, const std::string& output)
{
    // The paths are compared as files by sameFile. The callers turn a true result into status 2,
    // the status of a wrong command line.
    if (!k2d::platform::sameFile(input, output))
        return false;
    std::fprintf(stderr, "k2dplot %s: the output %s would replace the input file itself; choose another --out\n",
                 command, output.c_str());
    return true;
}

// Accepts text only when strtod consumes all of it, so "12" passes while "12x", "12 " and the
// empty string give nullopt. Callers trim first, since trailing blanks would count as leftover
// text.
std::optional<double> number(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    // strtod sets errno on a range error but does not clear it on success, so a stale ERANGE would
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // Every number ends up in a float (samples, bounds, levels): one beyond its range is no number here.
    if (errno == ERANGE || end != text.c_str() + text.size() || !std::isfinite(v) || std::fabs(v) > FLT_MAX)
        return std::nullopt;
    return v;
}

// Decimal whole numbers within min and max, both included. "1e3" is refused because strtol stops
// at the 'e', and a value too large for long is caught through ERANGE instead of being taken as
// the clamped result.
std::optional<long> integer(const std::string& text, long min, long max)
{
    if (text.empty())
        return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno == ERANGE || end != text.c_str() + text.size() || v < min || v > max)
        return std::nullopt;
    return v;
}

// Keeps empty parts, so the count of parts is one more than the count of separators: "1,,2" gives
// "1", "" and "2", and an empty text gives one empty part. The callers rely on that count to
// notice missing or extra fields.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

// Blanks alone give an empty string. Otherwise the length is last - first + 1: for " 3.5 " the
// ends are 1 and 3, so three characters are kept.
std::string trimmed(const std::string& s)
{
    const std::size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return {};
    return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// The size test comes first because the subtraction would wrap around for a text shorter than the
// tail. The match is case-sensitive.
bool endsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Options shared by both commands.
struct GridOptions {
    std::string input, output;
    // Held in command-line order x0, x1, y0, y1. Zero is a valid bound, so haveBounds records
    // whether the option was given.
    double bounds[4] = {0, 0, 0, 0};
    bool haveBounds = false;
    // Zero means not given; parse() accepts no value below 1.
    long nx = 0, ny = 0;
    long method = 4;
    std::string levels;
};

// Fills o and returns nullopt, or returns the message for usageError(). Options and the input name
// may come in any order, and a repeated option replaces its earlier value. What is required is
// checked only after the last argument, so a malformed option is reported before a missing one.
std::optional<std::string> parse(int argc, char** argv, GridOptions& o, bool contour)
{
    k2dplot::ArgumentReader arguments(argc, argv);
    while (arguments.next()) {
        const std::string a = arguments.current();
        auto value = [&]() { return arguments.value(); };
        // --method belongs to grid and --levels to contour; given to the other command, each falls
        // through to the unknown option error.
        if (a == "--bounds" || a == "--nx" || a == "--ny" || a == "--out" || (!contour && a == "--method") ||
            (contour && a == "--levels")) {
            const auto v = value();
            if (!v)
                return a + " needs a value";
            if (a == "--bounds") {
                const auto parts = split(*v, ',');
                if (parts.size() != 4)
                    return "--bounds takes x0,x1,y0,y1";
                for (int k = 0; k < 4; ++k) {
                    const auto n = number(trimmed(parts[static_cast<std::size_t>(k)]));
                    if (!n)
                        return "--bounds: '" + parts[static_cast<std::size_t>(k)] + "' is not a number";
                    o.bounds[k] = *n;
                }
                o.haveBounds = true;
            } else if (a == "--nx" || a == "--ny") {
                const auto n = integer(*v, 1, kMaxNodesPerAxis);
                if (!n)
                    return a + " takes a whole number from 1 to " + std::to_string(kMaxNodesPerAxis);
                (a == "--nx" ? o.nx : o.ny) = *n;
            } else if (a == "--method") {
                const auto n = integer(*v, 0, 4);
                if (!n)
                    return "--method takes 0 to 4";
                o.method = *n;
            } else if (a == "--levels") {
                // Kept as text here; runContourCommand() splits and checks it.
                o.levels = *v;
            } else {
                o.output = *v;
            }
        } else if (arguments.isOption()) {
            return "unknown option '" + a + "'";
        } else if (o.input.empty()) {
            // A lone "-" is no option to isOption(), so it arrives here as a file name.
            o.input = a;
        } else {
            return "unexpected argument '" + a + "'";
        }
    }
    if (o.input.empty())
        return contour ? "no GRID.f32 given" : "no POINTS file given";
    if (!o.haveBounds)
        return "--bounds is required";
    if (o.nx == 0 || o.ny == 0)
        return "--nx and --ny are required";
    // An axis of one node counts as two, so 1 x 20000 is measured as 40000 nodes. The product is
    // formed in long long, whatever the width of long.
    if (static_cast<long long>(std::max(o.nx, 2L)) * std::max(o.ny, 2L) > kMaxNodes)
        return "the grid has more than " + std::to_string(kMaxNodes) + " nodes";
    // Also reached by "--out=", which supplies a value, but an empty one.
    if (o.output.empty())
        return "--out is required";
    if (contour && o.levels.empty())
        return "--levels is required";
    return std::nullopt;
}

// Appends the samples to points and returns nullopt, or returns the message for the user. The name
// alone decides the format: ".f32" is read as binary triples, anything else as text lines. A file
// without samples is no error here; runGridCommand() refuses it.
std::optional<std::string> readPoints(const std::string& path, std::vector<GRD_POINT>& points)
{
    std::string problem;
    File file = openInput(path, problem);
    if (!file)
        return "cannot open '" + path + "': " + problem;
    if (endsWith(path, ".f32")) {
        std::fseek(file.get(), 0, SEEK_END);
        const long long size = std::ftell(file.get());
        std::fseek(file.get(), 0, SEEK_SET);
        // A sample is three 4-byte floats, so 36 bytes hold three samples and 40 bytes are
        // refused. ftell reports its own failure as -1, which the first test catches.
        if (size < 0 || size % 12 != 0)
            return "'" + path + "' is not a list of float32 triples (its size is not a multiple of 12 bytes)";
        if (size > kMaxPointFileBytes)
            return "'" + path + "' is larger than 2 GiB";
        // The size in floats, not samples: 36 bytes give 9 values, which the loop below takes
        // three at a time.
        std::vector<float> raw(static_cast<std::size_t>(size / 4));
        if (std::fread(raw.data(), 4, raw.size(), file.get()) != raw.size())
            return "cannot read '" + path + "'";
        points.reserve(raw.size() / 3);
        for (std::size_t k = 0; k + 2 < raw.size(); k += 3) {
            // The text branch gets this check from number(); raw floats can hold NaN or infinity,
            // so they are tested here. The message counts samples from 1: k = 6 is sample 3.
            if (!std::isfinite(raw[k]) || !std::isfinite(raw[k + 1]) || !std::isfinite(raw[k + 2]))
                return "'" + path + "': sample " + std::to_string(k / 3 + 1) + " is not finite";
            points.push_back({raw[k], raw[k + 1], raw[k + 2], 0});
        }
        return std::nullopt;
    }
    char buffer[4096];
    long line = 0;
    while (std::fgets(buffer, sizeof buffer, file.get())) {
        // Counts blank and comment lines too, so that the number in an error message matches what
        // an editor shows.
        ++line;
        const std::string text = trimmed(buffer);
        if (text.empty() || text[0] == '#')
            continue;
        const auto parts = split(text, ',');
        // Stays empty unless there are exactly three parts, so a wrong field count and an
        // unreadable number end in the same error.
        std::optional<double> v[3];
        if (parts.size() == 3)
            for (int k = 0; k < 3; ++k)
                v[k] = number(trimmed(parts[static_cast<std::size_t>(k)]));
        if (parts.size() != 3 || !v[0] || !v[1] || !v[2]) {
            if (points.empty() && line == 1)
                continue; // a header line
            return "'" + path + "' line " + std::to_string(line) + ": expected x,y,value";
        }
        points.push_back({static_cast<float>(*v[0]), static_cast<float>(*v[1]), static_cast<float>(*v[2]), 0});
    }
    // fgets returns null at the end of the file and on a read error alike; without this test a
    // partly read file would be gridded as if complete.
    if (std::ferror(file.get()))
        return "cannot read '" + path + "'";
    return std::nullopt;
}

} // namespace

// The first blank line separates the usage from the rest: usageError() prints only what stands
// before it, so the whole usage must stay above that line.
const k2dplot::CommandHelp kGridHelp{
    "grid",
    "usage: k2dplot grid POINTS --bounds x0,x1,y0,y1 --nx N --ny M [--method 0-4] --out GRID.f32\n"
    "\n"
    "Grids scattered samples onto a regular grid, as the display window grids a field.\n"
    "  POINTS             x,y,value lines (a header line and # comments allowed), or float32 triples in a .f32 file\n"
    "  --bounds x0,x1,y0,y1  the grid's extent\n"
    "  --nx N, --ny M     nodes along x and y (1 to 20000 each)\n"
    "  --method 0-4       the gridding method (default 4)\n"
    "  --out GRID.f32     the grid as float32 values, node (i, j) at i*M + j\n"
    "Exit status: 0 done, 1 POINTS cannot be read or GRID cannot be written, 2 a wrong command line.\n"};

const k2dplot::CommandHelp kContourHelp{
    "contour",
    "usage: k2dplot contour GRID.f32 --bounds x0,x1,y0,y1 --nx N --ny M --levels first,step,count --out LINES.csv\n"
    "\n"
    "Traces the contour lines of a grid written by 'k2dplot grid'.\n"
    "  --bounds x0,x1,y0,y1  the grid's extent\n"
    "  --nx N, --ny M     the grid's nodes along x and y, as it was gridded\n"
    "  --levels first,step,count  the contour levels\n"
    "  --out LINES.csv    level,line,x,y rows, one per point of each line\n"
    "Exit status: 0 done, 1 GRID cannot be read or LINES cannot be written, 2 a wrong command line.\n"};

// Runs in order of cost: command line, input-output clash, reading, gridding, writing. The output
// is touched only in the last step, so a failure before it leaves an existing file alone.
int runGridCommand(int argc, char** argv)
{
    GridOptions o;
    if (const auto error = parse(argc, argv, o, false))
        return k2dplot::usageError(kGridHelp, *error);
    if (outputIsInput("grid", o.input, o.output))
        return 2;
    std::vector<GRD_POINT> points;
    if (const auto error = readPoints(o.input, points))
        return fail("grid", *error);
    if (points.empty())
        return fail("grid", "'" + o.input + "' holds no samples");

    std::string lastError;
    k2d::fields::FieldReport report;
    // The gridder reports problems through this callback. Only the latest message is kept, and it
    // is printed if MakeGrid returns false.
    report.error = [&](const std::string& s) { lastError = s; };
    k2d::fields::CGrd grd(report);
    k2d::fields::GRD_HEADER h;
    // parse() has already limited each value to the range of its narrower type: at most 20000
    // nodes per axis, bounds within the float range and a method from 0 to 4.
    h.NX = static_cast<int>(o.nx);
    h.NY = static_cast<int>(o.ny);
    h.MinX = static_cast<float>(o.bounds[0]);
    h.MaxX = static_cast<float>(o.bounds[1]);
    h.MinY = static_cast<float>(o.bounds[2]);
    h.MaxY = static_cast<float>(o.bounds[3]);
    h.Method = static_cast<std::uint8_t>(o.method);
    grd.SetHeader(h);
    for (const GRD_POINT& p : points)
        grd.AddPoint(p);
    std::vector<float> grid;
    // Times MakeGrid alone, without reading the samples or writing the grid. The figure goes to
    // stderr.
    const auto start = std::chrono::steady_clock::now();
    const bool ok = grd.MakeGrid(grid);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!ok)
        return fail("grid", lastError.empty() ? std::string("gridding failed") : lastError);
    std::fprintf(stderr, "gridding: %.1f ms\n", ms);

    // Whole or not at all: an earlier grid stays as it was when this one cannot be written.
    std::error_code written;
    // The view covers the vector's own bytes without a copy, so the file holds bare float32 values
    // in the machine's byte order, with no header. Size and bounds are not stored, which is why
    // the contour command asks for them again.
    if (!k2d::platform::replaceFile(o.output, std::string_view(reinterpret_cast<const char*>(grid.data()),
                                                                grid.size() * sizeof(float)), written))
        return fail("grid", "cannot write '" + o.output + "': " + k2d::platform::reasonText(written));
    return 0;
}

// Checks --levels before opening the grid, so a mistake there is reported as a usage error with
// status 2 even if the grid cannot be read.
int runContourCommand(int argc, char** argv)
{
    GridOptions o;
    if (const auto error = parse(argc, argv, o, true))
        return k2dplot::usageError(kContourHelp, *error);
    if (outputIsInput("contour", o.input, o.output))
        return 2;
    const auto parts = split(o.levels, ',');
    std::optional<double> first, step;
    std::optional<long> count;
    if (parts.size() == 3) {
        first = number(trimmed(parts[0]));
        step = number(trimmed(parts[1]));
        // The upper limit is the contouring library's own, and the error text below prints the
        // same constant.
        count = integer(trimmed(parts[2]), 1, static_cast<long>(k2d::fields::kMaxContourLevels));
    }
    if (!first || !step || !count)
        return k2dplot::usageError(kContourHelp, "--levels takes first,step,count (count 1 to " +
                                                     std::to_string(k2d::fields::kMaxContourLevels) + ")");
    // Levels run in even steps from first, which number() has already checked, so if the last one
    // fits, those between do too. For "0,10,5" the last is 0 + 4 * 10 = 40.
    if (std::fabs(*first + (*count - 1) * *step) > FLT_MAX)
        return k2dplot::usageError(kContourHelp, "--levels: the last level is beyond the float range");
    // The grid is read exactly as gridded: nx and ny are not raised here.
    const std::size_t nodes = static_cast<std::size_t>(o.nx) * static_cast<std::size_t>(o.ny);
    std::string problem;
    File file = openInput(o.input, problem);
    if (!file)
        return fail("contour", "cannot open '" + o.input + "': " + problem);
    std::fseek(file.get(), 0, SEEK_END);
    const long long size = std::ftell(file.get());
    std::fseek(file.get(), 0, SEEK_SET);
    // The file has no header, so its length is the only thing to hold against --nx and --ny: 4 x 3
    // nodes need exactly 48 bytes, and a shorter or longer file is refused.
    if (size != static_cast<long long>(nodes * sizeof(float)))
        return fail("contour", "'" + o.input + "' holds " + std::to_string(size) + " bytes, not the " +
                                   std::to_string(nodes * sizeof(float)) + " of " + std::to_string(o.nx) + " x " +
                                   std::to_string(o.ny) + " float32 values");
    std::vector<float> grid(nodes);
    if (std::fread(grid.data(), sizeof(float), nodes, file.get()) != nodes)
        return fail("contour", "cannot read '" + o.input + "'");

    const auto start = std::chrono::steady_clock::now();
    k2d::fields::ContourMatrix matrix;
    const int nx = static_cast<int>(o.nx), ny = static_cast<int>(o.ny);
    // Grid column i to the right and row j along the matrix rows, spanning the model bounds.
    k2d::fields::layOutContourMatrix(grid, nx, ny, 1, nx, 1, ny, 1, o.bounds[0], o.bounds[2], o.bounds[1],
                                     o.bounds[3], matrix);
    k2d::fields::ContourTracer tracer(matrix);
    // One entry per level, in the order of the levels, each pairing the level's value with the
    // lines traced for it.
    std::vector<std::pair<float, k2d::fields::ContourLevelLines>> traced(static_cast<std::size_t>(*count));
    for (long k = 0; k < *count; ++k) {
        // Each level is computed from first instead of by repeated adding, so rounding does not
        // build up along the series. The stored float is also the one traced, so the rows name the
        // level actually used.
        traced[static_cast<std::size_t>(k)].first = static_cast<float>(*first + k * *step);
        tracer.traceLevel(traced[static_cast<std::size_t>(k)].first, false, 0, 0, traced[static_cast<std::size_t>(k)].second);
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "contouring: %.1f ms\n", ms);

    std::string text = "level,line,x,y\n";
    long id = 0;
    char row[128];
    for (const auto& [level, lines] : traced)
        for (const auto& line : lines.lines) {
            for (const auto& p : line) {
                // Nine significant digits are enough to read a float back unchanged. Three such
                // numbers, a long and the separators stay well below the 128 bytes of row, so n is
                // the length actually written.
                const int n = std::snprintf(row, sizeof row, "%.9g,%ld,%.9g,%.9g\n", level, id, p.x, p.y);
                text.append(row, static_cast<std::size_t>(n));
            }
            ++id;
        }
    std::error_code written;
    // The rows are collected in memory first, so the output is replaced in a single call. With no
    // lines traced, the file still gets its header row and the status is 0.
    if (!k2d::platform::replaceFile(o.output, text, written))
        return fail("contour", "cannot write '" + o.output + "': " + k2d::platform::reasonText(written));
    return 0;
}
