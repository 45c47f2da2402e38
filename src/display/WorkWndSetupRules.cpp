// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/WorkWndSetupRules.h"

#include "movie/MovieSpeed.h"
#include "records/OtherOptions.h"

namespace k2d::display {

namespace {

// Holds the rules that move plot settings between a window, the setup dialog and the stored
// defaults, without touching widgets. setupValuesOf gathers a window's state into one value, and
// applySetupValues puts a confirmed one back. writeSetupDefaults stores values without changing
// the window. This table pairs each list position with a pen style and must keep the order of
// kGridStyleItems, less its blank last item.
constexpr std::array<int, 6> kItemStyles = {device::PS_NULL, device::PS_DOT, device::PS_DASH,
                                            device::PS_DASHDOT, device::PS_DASHDOTDOT, device::PS_SOLID};

} // namespace

// PS_DASH is found at position 2; a style missing from the table gives 6, the blank item.
int gridStyleItem(int penStyle)
{
    for (std::size_t i = 0; i < kItemStyles.size(); ++i)
        if (kItemStyles[i] == penStyle)
            return static_cast<int>(i);
    return static_cast<int>(kGridStyleItems.size()) - 1;
}

// Item 2 gives PS_DASH. The blank item 6 and the -1 of an empty selection lie outside the table,
// so both return current.
int gridStyleOfItem(int item, int current)
{
    return item >= 0 && item < static_cast<int>(kItemStyles.size()) ? kItemStyles[std::size_t(item)] : current;
}

void floorScales(plot::PlotAttributes& a)
{
    if (a.AEScaler == 0)
        a.AEScaler = 1;
    if (a.WaterShadeScale == 0)
        a.WaterShadeScale = 1;
    if (a.StressDispScale == 0)
        a.StressDispScale = 1;
}

void writeSetupDefaults(const SetupValues& v, int page)
{
    plot::writeAxisSettings(v.paras);
    plot::writePlotAttributes(v.attributes);
    // writeMagnifierParas takes no argument, so the dialog's values are put into the shared object
    // for the write and the previous ones restored right after it.
    const plot::MagnifierParas kept = plot::magnifierParas();
    plot::magnifierParas() = v.magnifier; // written from the dialog, not applied to the windows
    plot::writeMagnifierParas();
    plot::magnifierParas() = kept;
    if (page == kMovieLegendPage) {
        movie::kMovieSpeed.write(v.movieSpeed);
        plot::kLegendCompanyKey.write(v.legend.Company);
        plot::kLegendShowDateKey.write(v.legend.ShowDate != 0);
        plot::kLegendDateFormatKey.write(v.legend.DateFormat);
        plot::kLegendBackgroundKey.write(static_cast<int>(v.legend.Background));
        plot::kLegendShowCreepInfoKey.write(v.legend.ShowCreepInfo != 0);
    }
    if (page == kOtherOptionsPage) {
        records::kMaxNX.write(v.other.maxNX);
        records::kMaxNY.write(v.other.maxNY);
        records::kMaxElements.write(v.other.maxElements);
        records::kAccuracyFactor.write(v.other.accuracyFactor);
    }
}

SetupValues setupValuesOf(const KELVOR2DRUNHEADER& h, const std::string& title, const plot::DATAPARAS& paras,
                          const plot::PlotAttributes& attributes, const plot::LEGENDPARAS& legend,
                          const plot::MaterialColours& colours)
{
    SetupValues v;
    v.range = {h.WindowXMin, h.WindowYMin, h.WindowXMax, h.WindowYMax};
    v.gridNumX = h.GridNumX;
    v.gridNumY = h.GridNumY;
    v.title = title.substr(0, 159);
    v.paras = paras;
    v.attributes = attributes;
    v.magnifier = plot::magnifierParas();
    // Movie speed and the other options come from the settings, not from the window.
    v.movieSpeed = movie::kMovieSpeed.read();
    v.legend = legend;
    v.other = {records::kMaxNX.read(), records::kMaxNY.read(), records::kMaxElements.read(), records::kAccuracyFactor.read()};
    v.colours = colours;
    return v;
}

void applySetupValues(const SetupValues& v, KELVOR2DRUNHEADER& h, std::string& title, plot::DATAPARAS& paras,
                      plot::PlotAttributes& attributes, plot::LEGENDPARAS& legend, plot::MaterialColours& colours)
{
    // Copied field by field, so a legend field not named here keeps the window's value.
    legend.Company = v.legend.Company;
    legend.DateText = v.legend.DateText;
    legend.DateFormat = v.legend.DateFormat;
    legend.ShowDate = v.legend.ShowDate;
    legend.ShowCreepInfo = v.legend.ShowCreepInfo;
    legend.Background = v.legend.Background;
    legend.LegendFont = v.legend.LegendFont;
    legend.TextColor = v.legend.TextColor;
    colours = v.colours;
    h.WindowXMin = v.range[0];
    h.WindowYMin = v.range[1];
    h.WindowXMax = v.range[2];
    h.WindowYMax = v.range[3];
    h.GridNumX = v.gridNumX;
    h.GridNumY = v.gridNumY;
    title = v.title;
    // Axes, frame, grid, fonts and colours from the dialog; the node grid stays the window's own.
    plot::DATAPARAS next = v.paras;
    // These four must be taken from paras before it is overwritten below, or the window's node
    // grid would be replaced by the one in the copied values.
    next.NodesX = paras.NodesX;
    next.NodesY = paras.NodesY;
    next.SpacingX = paras.SpacingX;
    next.SpacingY = paras.SpacingY;
    // Uses the title assigned just above, so both places hold the same text.
    next.Title = title;
    next.FullXMin = next.XMin = v.range[0];
    next.FullYMin = next.YMin = v.range[1];
    next.FullXMax = next.XMax = v.range[2];
    next.FullYMax = next.YMax = v.range[3];
    paras = next;
    attributes = v.attributes;
    // Repeated here so that values which did not come through readValues cannot bring in a zero
    // scale.
    floorScales(attributes);
    plot::magnifierParas() = v.magnifier;
}

// Compares texts, not numbers, so 10 and 10.0 count as a change.
bool plotRangeChanged(const std::array<std::string, 6>& oldTexts, const std::array<std::string, 6>& newTexts)
{
    return oldTexts != newTexts;
}

} // namespace k2d::display
