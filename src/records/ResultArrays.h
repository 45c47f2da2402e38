// SPDX-License-Identifier: GPL-3.0-or-later
// The run header and the five result arrays a display window owns and hands to the engine.
#pragma once

#include "records/KelvorRecords.h"
#include "records/ResultCapacities.h"

#include <string>
#include <string_view>
#include <vector>

namespace k2d::records {

class ResultArrays {
public:
    // Header all zeros except CycleLimit (1000); arrays allocated from `capacities` and cleared.
    explicit ResultArrays(const ResultCapacities& capacities = {});

    // Re-sizes the five arrays for `capacities`, discarding old contents, then clears them. The header
    // is kept. Falls back to the default limits when memory for the requested ones cannot be had;
    // returns false then.
    bool allocate(const ResultCapacities& capacities);
    // Fills all five arrays with zero bytes.
    void clear();
    // Sets the two capacity cells from the arrays' current sizes (done when a run starts).
    void setCapacityCells();

    const ResultCapacities& capacities() const { return m_capacities; }

    KELVOR2DRUNHEADER header{};
    std::vector<KELVOR2DMODELGEOMETRY> geometry;
    std::vector<KELVOR2DSTRESSDATA> stress;
    std::vector<KELVOR2D_AE> emissions;
    std::vector<KELVOR2D_JOINT> joints;
    std::vector<KELVOR2D_PERMEABILITY> conductivity;
    // Capacity cells handed to the engine by address: geometry and stress records.
    int32_t geometryCapacityCell = 0;
    int32_t stressCapacityCell = 0;

    // Valid records per the header; never above the capacity, never negative.
    int32_t geometryCount() const;
    int32_t stressCount() const; // StressCount1 + StressCount2
    int32_t emissionCount() const;
    int32_t jointCount() const;
    int32_t conductivityCount() const;

    static constexpr int32_t kInitialCycleLimit = 1000;

private:
    void resize(const ResultCapacities& capacities);

    ResultCapacities m_capacities;
};

// The run title: the text before the first zero byte, never more than 159 characters.
std::string runTitle(const KELVOR2DRUNHEADER& header);
// Stores `title` cut to 159 characters, zero-filling the rest of the field.
void setRunTitle(KELVOR2DRUNHEADER& header, std::string_view title);

// Calls the engine entry with the header, arrays and capacity cells of `arrays`; blocks until it returns.
using KelvorEntry = void (*)(KELVOR2DRUNHEADER*, KELVOR2DMODELGEOMETRY*, KELVOR2DSTRESSDATA*, int32_t*,
                             int32_t*, KELVOR2D_AE*, KELVOR2D_JOINT*, KELVOR2D_PERMEABILITY*);
void callEngine(KelvorEntry entry, ResultArrays& arrays);

} // namespace k2d::records
