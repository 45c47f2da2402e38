#include "records/ResultCapacities.h"

#include "records/OtherOptions.h"

#include <limits>

namespace k2d::engine {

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
    if (result.stressRecords() > std::numeric_limits<int32_t>::max()
        || result.jointRecords() > std::numeric_limits<int32_t>::max()) {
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

} // namespace k2d::engine
