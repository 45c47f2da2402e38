// SPDX-License-Identifier: GPL-3.0-or-later
// The acoustic-emission events of all steps of a run or movie so far, in order, and how many of them
// belong to earlier steps (drawn in the "previous" colour).
#pragma once

#include "records/KelvorRecords.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace k2d::plot {

class EmissionHistory {
public:
    // Marks everything held so far as earlier steps, then appends all `count` records of the latest
    // step, events or not (a magnitude below -6 is no event; the painter skips those).
    void append(const KELVOR2D_AE* records, int32_t count);
    // Empties the history; the previous-event count becomes 0.
    void clear();
    // Drops the last `count` records (all when there are fewer); the previous-event count is kept
    // within the new length.
    void removeLast(std::size_t count);

    const std::vector<KELVOR2D_AE>& events() const { return m_events; }
    std::size_t size() const { return m_events.size(); }
    // Entries [0, previousCount()) belong to earlier steps.
    int32_t previousCount() const { return m_previousCount; }

private:
    std::vector<KELVOR2D_AE> m_events;
    int32_t m_previousCount = 0;
};

} // namespace k2d::plot
