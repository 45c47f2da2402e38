// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/FieldSettings.h"

#include "platform/TextUtil.h"

namespace k2d::plot {

// Gathers the settings of the field, legend and colour-bar layers from their keys into one
// FieldSettings, and writes part of them back. The two functions are not mirror images: reading
// fills each field, writing covers only the factor-of-safety values and the two view switches.
FieldSettings readFieldSettings()
{
    FieldSettings s;
    s.fos.tensileStrength = kRockTensileStrengthKey.read();
    s.fos.cohesion = kCohesionKey.read();
    s.fos.frictionAngle = kFrictionAngleKey.read();
    s.labelFormat = kLabelFormatKey.read();
    s.company = kLegendCompanyKey.read();
    s.showDate = kLegendShowDateKey.read();
    s.dateFormat = std::string(platform::trimBlanks(kLegendDateFormatKey.read()));
    s.legendBackground = static_cast<device::COLORREF>(kLegendBackgroundKey.read());
    s.showCreepInfo = kLegendShowCreepInfoKey.read();
    s.showLegend = kViewLegendKey.read();
    s.showColourBar = kViewColorBarKey.read();
    return s;
}

// Changes to the other fields of s, such as company or dateFormat, are not stored by this call.
void writeFieldSettings(const FieldSettings& s)
{
    kRockTensileStrengthKey.write(s.fos.tensileStrength);
    kCohesionKey.write(s.fos.cohesion);
    kFrictionAngleKey.write(s.fos.frictionAngle);
    kViewLegendKey.write(s.showLegend);
    kViewColorBarKey.write(s.showColourBar);
}

} // namespace k2d::plot
