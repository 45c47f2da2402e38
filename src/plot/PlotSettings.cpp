// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/PlotSettings.h"

#include "records/OtherOptions.h"

namespace k2d::plot {

// Collects the settings a plot starts with, from defaults or from the settings file, and writes
// back the view switches and material colours at closing.
PlotSettings defaultPlotSettings()
{
    PlotSettings settings;
    settings.accuracyFactor = records::kAccuracyFactor.defaultValue;
    return settings;
}

PlotSettings readPlotSettings(const LayerLog& log)
{
    PlotSettings settings;
    readAxisSettings(settings.paras);
    settings.attributes = readPlotAttributes();
    settings.materialColours = readMaterialColours(log);
    settings.view = readViewSwitches();
    // A fraction of the model size; another value would chain every point or none.
    const float accuracy = records::kAccuracyFactor.read();
    // Both bounds are exclusive, and NaN fails the comparison too: 0.001 is kept, while 0, 1 and 5
    // give the default.
    settings.accuracyFactor = accuracy > 0 && accuracy < 1 ? accuracy : records::kAccuracyFactor.defaultValue;
    settings.fields = readFieldSettings();
    return settings;
}

void writeClosingSettings(const ViewSwitches& view, const MaterialColours& colours)
{
    writeViewSwitches(view);
    writeMaterialColours(colours);
}

} // namespace k2d::plot
