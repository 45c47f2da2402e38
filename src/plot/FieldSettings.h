// SPDX-License-Identifier: GPL-3.0-or-later
// What the field, legend and colour-bar layers take from the settings: factor-of-safety parameters,
// the contour label format, the "Legend Paras" section and the legend and colour-bar switches.
#pragma once

#include "plot/FieldDriver.h"
#include "plot/Legend.h"

#include <string>

namespace k2d::plot {

struct FieldSettings {
    FosParameters fos;
    std::string labelFormat = fields::kDefaultLabelFormat;
    std::string company = "Ostrel Ltd";
    bool showDate = true;
    std::string dateFormat = "dd/mm/yyyy hh:nn:ss";
    device::COLORREF legendBackground = 0xE1FFFF;
    bool showCreepInfo = false;
    bool showLegend = true;
    bool showColourBar = true;
};

// The keys of a settings file (defaults where absent).
FieldSettings readFieldSettings();
// What the display window writes when it closes: the switches and the factor-of-safety parameters.
void writeFieldSettings(const FieldSettings& settings);

} // namespace k2d::plot
