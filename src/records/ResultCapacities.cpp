// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/ResultCapacities.h"

#include "records/KelvorRecords.h"

#include "records/OtherOptions.h"

#include <limits>

namespace k2d::records {

ResultCapacities ResultCapacities::sanitized() const
{
    const ResultCapacities defaults;
    ResultCapacities result = *this;
    if (result.MaxElements < 1)
        result.MaxElements = defaults.MaxElements;
    if (result.MaxNX < 1)
        result.MaxNX = defaults.MaxNX;
    if (result.MaxNY < 1)
        result.MaxNY = defaults.MaxNY;
    // The arrays are allocated at once when a window opens: a limit whose arrays would take more than
    // 2 GiB (a hundred times the defaults) is a typo in the settings file, not a model size.
    const double bytes = double(result.geometryRecords()) * sizeof(KELVOR2DMODELGEOMETRY)
                         + double(result.stressRecords()) * sizeof(KELVOR2DSTRESSDATA)
                         + double(result.emissionRecords()) * sizeof(KELVOR2D_AE)
                         + double(result.jointRecords()) * sizeof(KELVOR2D_JOINT)
                         + double(result.conductivityRecords()) * sizeof(KELVOR2D_PERMEABILITY);
    if (result.stressRecords() > std::numeric_limits<int32_t>::max()
        || result.jointRecords() > std::numeric_limits<int32_t>::max() || bytes > double(1ull << 31)) {
        result = defaults;
    }
    return result;
}

ResultCapacities ResultCapacities::fromSettings()
{
    ResultCapacities capacities;
    capacities.MaxElements = kMaxElements.read();
    capacities.MaxNX = kMaxNX.read();
    capacities.MaxNY = kMaxNY.read();
    return capacities.sanitized();
}

} // namespace k2d::records
