// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/ResultArrays.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace k2d::records {

namespace {

// Holds the header and result arrays that the engine fills, and guards how they are sized and
// read. allocate() sizes and zeroes the arrays, callEngine() passes their addresses and capacities
// to the engine, and the count methods then tell how many records may be read. Header counts are
// not taken at face value: this helper holds them to 0 up to the array size, so with 100 records a
// count of 150 gives 100 and -1 gives 0.
int32_t bounded(int64_t count, std::size_t capacity)
{
    return int32_t(std::clamp<int64_t>(count, 0, int64_t(capacity)));
}

template <typename T>
void zero(std::vector<T>& records)
{
    // An empty vector may return a null data pointer, which memset must not be given.
    if (!records.empty())
        std::memset(static_cast<void*>(records.data()), 0, records.size() * sizeof(T));
}

} // namespace

ResultArrays::ResultArrays(const ResultCapacities& capacities)
{
    header.CycleLimit = kInitialCycleLimit;
    allocate(capacities);
}

bool ResultArrays::allocate(const ResultCapacities& capacities)
{
    try {
        resize(capacities.sanitized());
        clear();
        return true;
    } catch (const std::bad_alloc&) {
        // Falls back to the default capacities, so the arrays remain usable, though false tells
        // the caller that the requested sizes were not obtained.
        resize(ResultCapacities{});
        clear();
        return false;
    }
}

void ResultArrays::resize(const ResultCapacities& capacities)
{
    // Drop the old blocks first so that old and new never have to fit in memory together.
    geometry = {};
    stress = {};
    emissions = {};
    joints = {};
    conductivity = {};
    m_capacities = capacities;
    geometry.resize(std::size_t(capacities.geometryRecords()));
    stress.resize(std::size_t(capacities.stressRecords()));
    emissions.resize(std::size_t(capacities.emissionRecords()));
    joints.resize(std::size_t(capacities.jointRecords()));
    conductivity.resize(std::size_t(capacities.conductivityRecords()));
}

void ResultArrays::clear()
{
    // Only the records are zeroed; the header keeps its counts.
    zero(geometry);
    zero(stress);
    zero(emissions);
    zero(joints);
    zero(conductivity);
}

void ResultArrays::setCapacityCells()
{
    geometryCapacityCell = int32_t(geometry.size());
    stressCapacityCell = int32_t(stress.size());
}

int32_t ResultArrays::geometryCount() const { return bounded(header.ElementCount, geometry.size()); }

int32_t ResultArrays::stressCount() const
{
    // The sum is formed in 64 bits: two counts of 2000000000 would overflow int32_t before the
    // clamp.
    return bounded(int64_t(header.StressCount1) + header.StressCount2, stress.size());
}

// Shares ElementCount with the geometry but is bounded by its own array.
int32_t ResultArrays::emissionCount() const { return bounded(header.ElementCount, emissions.size()); }

int32_t ResultArrays::jointCount() const { return bounded(header.JointCount, joints.size()); }

int32_t ResultArrays::conductivityCount() const
{
    return bounded(header.ConductivityCount, conductivity.size());
}

std::string runTitle(const KELVOR2DRUNHEADER& header)
{
    const char* text = header.RunTitle;
    // A title with no terminator stops at 159 characters instead of running into WindowCopy.
    const std::size_t limit = KELVOR2D_TITLE_SIZE - 1;
    return std::string(text, std::find(text, text + limit, '\0'));
}

void setRunTitle(KELVOR2DRUNHEADER& header, std::string_view title)
{
    // Zeroing the whole field removes the tail of a longer old title and leaves the last byte as
    // terminator.
    std::memset(header.RunTitle, 0, sizeof header.RunTitle);
    title = title.substr(0, KELVOR2D_TITLE_SIZE - 1);
    if (!title.empty()) // an empty view may carry a null pointer, which memcpy must not be given
        std::memcpy(header.RunTitle, title.data(), title.size());
}

void callEngine(KelvorEntry entry, ResultArrays& arrays)
{
    // Refreshed right before the call so that the cells match the current array sizes. The engine
    // gets raw pointers, so the arrays must not be resized until it returns.
    arrays.setCapacityCells();
    entry(&arrays.header, arrays.geometry.data(), arrays.stress.data(), &arrays.geometryCapacityCell,
          &arrays.stressCapacityCell, arrays.emissions.data(), arrays.joints.data(),
          arrays.conductivity.data());
}

} // namespace k2d::records
