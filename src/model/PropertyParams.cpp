// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/PropertyParams.h"

#include <cmath>

namespace k2d::model {

bool isWindowAbsent(const std::array<float, 4>& window)
{
    for (float v : window) {
        // Written so that NaN counts as a value: it is not provably below the threshold.
        if (!(std::fabs(double(v)) < 1e-15))
            return false;
    }
    return true;
}

bool PropertyParams::hasIWindow() const
{
    return !isWindowAbsent(IWindow);
}

void PropertyParams::removeObject(std::size_t index)
{
    if (index < Objects.size())
        Objects.erase(Objects.begin() + static_cast<std::ptrdiff_t>(index));
}

void PropertyParams::replaceFracture(std::size_t index, const FractureProperty& property)
{
    if (index < Fractures.size())
        Fractures[index] = property;
}

} // namespace k2d::model
