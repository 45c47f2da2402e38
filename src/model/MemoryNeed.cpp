// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/MemoryNeed.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace k2d::model {

namespace {

// Measured on k2dplot runs of 1000 to 4000 elements (bench/memory_need.cpp): besides the matrices each
// element costs some 10 KB (its records, and the BLAS packing buffers, which grow with the order of the
// matrices and with the threads that order brings), each sampled point 256 bytes (point, result, stress and
// conductivity records), and the engine's threads a fixed 8 MB.
constexpr int64_t kBytesPerElement = 10000;
constexpr int64_t kBytesPerPoint = 256;
constexpr int64_t kFixedBytes = 8 << 20;
constexpr double kGigabyte = 1e9;
// The factorised hierarchical boundary block, in doubles: a nr log2 nr + b nr². bench/hmatrix.cpp measured
// 2.6, 7.5, 17.5, 47.1 and 167 million doubles on holes of 2000, 5000, 10,000, 20,000 and 50,000 elements
// (nr = 2 N + 3): the compressed blocks are at most 2048 wide, so their count, and the second term, grow
// with nr². The figures are above every one of those by 11 to 39 %.
constexpr double kHierarchicalPerUnknownLog = 56;
constexpr double kHierarchicalPerUnknownSquared = 0.014;

int64_t otherBytes(const SystemSize& s)
{
    const int64_t nr = 2 * s.boundary + 3 * s.constrainedLoops, m = 2 * s.fractures;
    const int64_t pivots = 4 * (nr + m);
    const int64_t rigidModes = 8 * 6 * s.boundary * s.constrainedLoops;
    return pivots + rigidModes + kBytesPerElement * (s.boundary + s.fractures) + kBytesPerPoint * s.stressPoints
           + kFixedBytes;
}

// Doubles as bytes, saturating: a mistyped count must give a huge figure, not a negative one.
int64_t bytesOf(double doubles, int64_t other)
{
    const double bytes = 8.0 * doubles + double(other);
    return bytes >= 9e18 ? int64_t(9e18) : int64_t(bytes);
}

int64_t cgroupMemoryLimit()
{
    std::ifstream v2("/sys/fs/cgroup/memory.max");
    std::string text;
    if (v2 >> text)
        return text == "max" ? 0 : std::atoll(text.c_str());
    std::ifstream v1("/sys/fs/cgroup/memory/memory.limit_in_bytes");
    long long limit = 0;
    return v1 >> limit ? limit : 0;
}

// A size in gigabytes ("6", "0.5", "512 MB", "8GB"); nullopt when the text is none.
std::optional<double> parseGigabytes(const std::string& text)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(*begin)))
        ++begin;
    double value = 0;
    const auto [rest, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || !std::isfinite(value) || !(value > 0))
        return std::nullopt;
    std::string unit;
    for (const char* p = rest; p < end; ++p)
        if (!std::isspace(static_cast<unsigned char>(*p)))
            unit += char(std::toupper(static_cast<unsigned char>(*p)));
    if (unit == "MB" || unit == "M")
        value /= 1000;
    else if (!(unit.empty() || unit == "GB" || unit == "G"))
        return std::nullopt;
    if (value > 1e9) // a billion gigabytes is a typing error, not a budget
        return std::nullopt;
    return value;
}


double coreDoubles(const SystemSize& s, double nr)
{
    if (!s.hierarchical)
        return nr * nr;
    // Never above the dense figure: small blocks are stored whole.
    return std::min(nr * nr, kHierarchicalPerUnknownLog * nr * std::log2(std::max(nr, 2.0))
                                 + kHierarchicalPerUnknownSquared * nr * nr);
}

} // namespace

int64_t solveMemoryBytes(const SystemSize& s)
{
    const double nr = 2.0 * double(s.boundary) + 3.0 * double(s.constrainedLoops), m = 2.0 * double(s.fractures);
    return bytesOf(coreDoubles(s, nr) + 2 * nr * m + 3 * m * m, otherBytes(s));
}

int64_t growthMemoryBytes(const SystemSize& s)
{
    const double nr = 2.0 * double(s.boundary) + 3.0 * double(s.constrainedLoops), m = 2.0 * double(s.fractures);
    return bytesOf(coreDoubles(s, nr) + 3 * nr * m + 3 * m * m, otherBytes(s));
}

int64_t mostFracturesWithin(const SystemSize& size, int64_t budgetBytes)
{
    // The need rises with the fracture count: search for the last count within the budget.
    SystemSize probe = size;
    int64_t low = size.fractures, high = int64_t(1) << 31;
    while (low < high) {
        probe.fractures = low + (high - low + 1) / 2;
        if (growthMemoryBytes(probe) <= budgetBytes)
            low = probe.fractures;
        else
            high = probe.fractures - 1;
    }
    return low;
}

MemoryBudget memoryBudgetOf(const std::optional<std::string>& variable, int64_t physicalBytes, int64_t cgroupBytes)
{
    int64_t available = physicalBytes > 0 ? physicalBytes : int64_t(8) << 30;
    if (cgroupBytes > 0)
        available = std::min(available, cgroupBytes);
    MemoryBudget budget{available / 2, {}};
    if (!variable || variable->empty())
        return budget;
    if (const std::optional<double> gigabytes = parseGigabytes(*variable)) {
        budget.bytes = int64_t(*gigabytes * kGigabyte);
        return budget;
    }
    budget.warning = std::string(kMemoryBudgetVariable) + " is '" + *variable
                     + "', not a size in GB; the default memory budget of " + gigabytesText(budget.bytes)
                     + " is used";
    return budget;
}

MemoryBudget memoryBudget()
{
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
    const int64_t physical = pages > 0 && pageSize > 0 ? int64_t(pages) * pageSize : 0;
    const char* variable = std::getenv(kMemoryBudgetVariable);
    return memoryBudgetOf(variable ? std::optional<std::string>(variable) : std::nullopt, physical,
                          cgroupMemoryLimit());
}

std::string gigabytesText(int64_t bytes)
{
    char text[32];
    const double gigabytes = double(bytes) / kGigabyte;
    std::snprintf(text, sizeof text, gigabytes < 0.1 ? "%.2f GB" : "%.1f GB", gigabytes);
    // The host may run in a locale with a decimal comma; log lines keep the point.
    for (char& c : text)
        if (c == ',')
            c = '.';
    return text;
}

} // namespace k2d::model
