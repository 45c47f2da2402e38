// SPDX-License-Identifier: GPL-3.0-or-later
// What a result plot takes from its host when it is created: the axis settings (in the plot parameters),
// the plot attributes, the material colours, the view switches and the clip accuracy. The display window
// reads them from the settings file; k2dplot starts from the defaults and applies its options.
#pragma once

#include "plot/DATAPARAS.h"
#include "plot/FieldSettings.h"
#include "plot/LayerLog.h"
#include "plot/PlotAttributes.h"
#include "plot/ViewSwitches.h"

namespace k2d::plot {

struct PlotSettings {
    DATAPARAS paras = displayWindowPlotParas();
    PlotAttributes attributes;
    MaterialColours materialColours = defaultMaterialColours();
    ViewSwitches view;
    float accuracyFactor = 0.001f; // of the model size, for chaining clip regions
    FieldSettings fields;
};

// The values of a settings file without any keys.
PlotSettings defaultPlotSettings();
// The display window's start: every key of "Axis Settings", "Plot Attributes", "FillColorDefaults",
// "WrokingWndView" and the accuracy of "Other Options"; unreadable colour tokens are logged to `log`.
PlotSettings readPlotSettings(const LayerLog& log = {});
// What the display window writes when it closes: the view switches and the material colours.
void writeClosingSettings(const ViewSwitches& view, const MaterialColours& colours);

} // namespace k2d::plot
