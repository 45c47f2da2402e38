// SPDX-License-Identifier: GPL-3.0-or-later
// The status readout and the Shift+click point query of the display window: plain functions over the
// plot parameters, the fields and the stress records, tested without widgets.
#pragma once

#include "plot/FieldDriver.h"
#include "plot/PlotFrame.h"
#include "records/KelvorRecords.h"

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace k2d::display {

// "X: " / "Y: " and the coordinate in "####0.#####".
std::string coordinateText(const char* prefix, double value);

// The field whose value the readout shows, or -1: by the view's field switch and the frame's buttons.
int readoutField(const plot::ViewSwitches& view, const plot::FieldButtons& buttons,
                 const std::array<plot::DISPDATA, plot::kFieldCount>& fields);

// The value of `field` at the grid node nearest (x, y), inside the view's node window; conductivity
// grids hold log10, so 10 raised to the node value is returned (0 in intact rock, which has no value
// there). None when the grid lacks the node.
std::optional<double> nodeValue(const plot::DATAPARAS& paras, const plot::DISPDATA& grid, int field, double x,
                                double y);

struct StatusTexts {
    std::string x; // panels 1, 2, 3
    std::string y;
    std::string value;
};

struct ReadoutInputs {
    bool smartCursor = true;
    int stressCount = 0;
    bool gridding = false;
    bool inRock = false;
    double x = 0; // world point under the mouse
    double y = 0;
};

StatusTexts statusReadout(const ReadoutInputs& in, const plot::DATAPARAS& paras, const plot::ViewSwitches& view,
                          const plot::FieldButtons& buttons,
                          const std::array<plot::DISPDATA, plot::kFieldCount>& fields);

// Whether a stress record may answer a query at a point in rock: `inRock` takes its rotated position.
using RockSampleTest = std::function<bool(const KELVOR2DSTRESSDATA&, plot::WorldPoint)>;
// A record with every value exactly 0 is the engine's mark of a sampling point outside the rock (in a
// hole or on its wall): a record of a rock sample holds a value somewhere.
bool holdsValues(const KELVOR2DSTRESSDATA& r);

// Index of the stress record nearest (x, y) by city-block distance to its rotated position; the earlier
// record wins a tie. Records the test refuses are passed over. -1 for no records.
int nearestStressPoint(std::span<const KELVOR2DSTRESSDATA> records, const plot::PlotRotation& rotation, double x,
                       double y, const RockSampleTest& usable = {});

inline constexpr const char* kQuerySeparator = "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~";

// The log lines of a query at (x, y) that found `r`.
std::vector<std::string> queryLines(const KELVOR2DSTRESSDATA& r, double x, double y);

} // namespace k2d::display
