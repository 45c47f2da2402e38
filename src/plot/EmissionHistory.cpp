// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/EmissionHistory.h"

#include <algorithm>

namespace k2d::plot {

// Keeps the events of all steps in one list, with a mark where the latest step begins; the mark is
// taken before inserting, or new records would count as earlier ones.
void EmissionHistory::append(const KELVOR2D_AE* records, int32_t count)
{
    m_previousCount = int32_t(m_events.size());
    if (records && count > 0)
        m_events.insert(m_events.end(), records, records + count);
}

void EmissionHistory::clear()
{
    m_events.clear();
    m_previousCount = 0;
}

void EmissionHistory::removeLast(std::size_t count)
{
    // The minimum keeps the unsigned subtraction from wrapping when count exceeds the size.
    m_events.resize(m_events.size() - std::min(count, m_events.size()));
    m_previousCount = std::min<int32_t>(m_previousCount, int32_t(m_events.size()));
}

} // namespace k2d::plot
