// SPDX-License-Identifier: GPL-3.0-or-later
// The plot setup's values and rules without widgets: what the dialog edits, the grid style items,
// "Save As Defaults" by page, and whether the plot range changed.
#pragma once

#include "plot/DATAPARAS.h"
#include "plot/Legend.h"
#include "plot/Magnifier.h"
#include "plot/PlotAttributes.h"
#include "records/KelvorRecords.h"

#include <array>
#include <string>

namespace k2d::display {

struct OtherOptionValues {
    int maxNX = 512;
    int maxNY = 512;
    int maxElements = 16000;
    float accuracyFactor = 0.001f;
};

// Everything the dialog edits, as copies.
struct SetupValues {
    std::array<float, 4> range{}; // display rectangle x min, y min, x max, y max
    int gridNumX = 1;
    int gridNumY = 1;
    std::string title;
    plot::DATAPARAS paras;
    plot::PlotAttributes attributes;
    plot::MagnifierParas magnifier;
    int movieSpeed = 500;
    plot::LEGENDPARAS legend;
    OtherOptionValues other;
    plot::MaterialColours colours;
};

inline constexpr int kPlotRangePage = 0;
inline constexpr int kMovieLegendPage = 4;
inline constexpr int kOtherOptionsPage = 6;

// The style list's items in order ("NONE" ... "SOLID", then a blank one) and their pen styles.
inline constexpr std::array<const char*, 7> kGridStyleItems = {"NONE", "DOT", "DASH", "DASHDOT", "DASHDOTDOT", "SOLID", ""};
// The item of a stored pen style (the blank item for one that is not listed).
int gridStyleItem(int penStyle);
// The pen style of an item; the blank item keeps `current`.
int gridStyleOfItem(int item, int current);

// A zero AE, water or line length scale becomes 1.
void floorScales(plot::PlotAttributes& attributes);

// Writes the defaults from the dialog's values: "Axis Settings", "Plot Attributes" and "Magnifier Paras";
// "Movie Paras" and "Legend Paras" only on page 4, "Other Options" only on page 6.
void writeSetupDefaults(const SetupValues& values, int page);

// The dialog's values of a window: its header's display rectangle and grid numbers, title, plot
// parameters, attributes, legend and colours, and the process-wide magnifier and stored options.
SetupValues setupValuesOf(const KELVOR2DRUNHEADER& header, const std::string& title, const plot::DATAPARAS& paras,
                          const plot::PlotAttributes& attributes, const plot::LEGENDPARAS& legend,
                          const plot::MaterialColours& colours);
// Applies confirmed values in the dialog's order: legend, colours, plot range (full and view extent
// both become the new rectangle), axes, attributes, magnifier.
void applySetupValues(const SetupValues& values, KELVOR2DRUNHEADER& header, std::string& title,
                      plot::DATAPARAS& paras, plot::PlotAttributes& attributes, plot::LEGENDPARAS& legend,
                      plot::MaterialColours& colours);

// Whether any of the six "New Value" texts differs from its "Old Value" text.
bool plotRangeChanged(const std::array<std::string, 6>& oldTexts, const std::array<std::string, 6>& newTexts);

} // namespace k2d::display
