// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/PointQueryRules.h"

#include "platform/NumberFormat.h"
#include "plot/PlotLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace k2d::display {

using namespace plot;

namespace {

// Turns a point under the mouse into the status bar's texts and the point query's log lines. For
// the readout, statusReadout asks readoutField which field the view and its buttons select, and
// nodeValue looks up the nearest grid node. The query scans the stress records instead:
// nearestStressPoint picks one and queryLines words it. No state is kept between calls, and a
// missing field, node or record comes back as -1 or an empty optional.
bool hasGrid(const DISPDATA& f) { return f.computed != 0 && !f.values.empty(); }

std::string printG(const char* format, double a, double b = 0, double c = 0)
{
    // Text beyond 255 characters is cut off. A format may use fewer than the three doubles, since
    // snprintf ignores surplus arguments, but each conversion in it must take a double.
    char text[256];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

} // namespace

std::string coordinateText(const char* prefix, double value)
{
    return std::string(prefix) + platform::formatFloat("####0.#####", value);
}

int readoutField(const ViewSwitches& view, const FieldButtons& b, const std::array<DISPDATA, kFieldCount>& f)
{
    // The major stress grid vouches for the other four here: their own grids are not tested, and
    // nodeValue yields nothing for an empty one. Without it the later views are still tried,
    // whereas the displacement view ends the search with -1.
    if (view.principalStress && hasGrid(f[kMajorStress])) {
        if (b.major)
            return kMajorStress;
        if (b.shearFos)
            return kShearFos;
        if (b.tensileFos)
            return kTensileFos;
        if (b.totalFos)
            return kTotalFos;
        return kMinorStress;
    }
    if (view.displacement) {
        if (b.total && hasGrid(f[kTotalDisplacement]))
            return kTotalDisplacement;
        if (b.dx && hasGrid(f[kDisplacementX]))
            return kDisplacementX;
        if (b.dy && hasGrid(f[kDisplacementY]))
            return kDisplacementY;
        return -1;
    }
    if (view.maxShearStress && hasGrid(f[kMaxShearStress]))
        return kMaxShearStress;
    if (view.hydraulicConductivity) {
        const int down = b.cx ? kConductivityX : b.cy ? kConductivityY : b.cr ? kConductivityR : b.cs ? kConductivityS : -1;
        return down >= 0 && hasGrid(f[std::size_t(down)]) ? down : -1;
    }
    return -1;
}

std::optional<double> nodeValue(const DATAPARAS& p, const DISPDATA& grid, int field, double x, double y)
{
    if (!hasGrid(grid) || p.SpacingX == 0 || p.SpacingY == 0 || p.NodesX < 1 || p.NodesY < 1 ||
        grid.values.size() != static_cast<std::size_t>(p.NodesX) * static_cast<std::size_t>(p.NodesY))
        return std::nullopt;
    // Adding 1 makes the node number 1-based and 0.5 rounds to the nearest node: with spacing 4, a
    // point 9 above FullYMin gives 2.25 + 1.5 = 3.75, so row 3, which lies at 8. The clamp moves a
    // point beyond the node window to its edge.
    const int row = std::clamp(truncateToInt((y - p.FullYMin) / p.SpacingY + 1.5), p.FirstNodeY, p.LastNodeY);
    const int column = std::clamp(truncateToInt((x - p.FullXMin) / p.SpacingX + 1.5), p.FirstNodeX, p.LastNodeX);
    // The field grid's first axis is the model y axis: node (row, column) is element row * NodesX + column
    // (0-based), the layout the image and contours read.
    const long long index = static_cast<long long>(row - 1) * p.NodesX + (column - 1);
    if (row < 1 || column < 1 || index < 0 || index >= static_cast<long long>(grid.values.size()))
        return std::nullopt;
    const double value = grid.values[std::size_t(index)];
    if (field >= kConductivityX && field <= kConductivityS)
        return std::isnan(value) ? 0.0 : std::pow(10.0, value); // a node without a value is intact rock
    if (std::isnan(value))
        return std::nullopt;
    return value;
}

StatusTexts statusReadout(const ReadoutInputs& in, const DATAPARAS& paras, const ViewSwitches& view,
                          const FieldButtons& buttons, const std::array<DISPDATA, kFieldCount>& fields)
{
    StatusTexts t;
    if (!in.smartCursor || in.stressCount <= 0)
        return t;
    t.x = coordinateText("X: ", in.x);
    t.y = coordinateText("Y: ", in.y);
    const bool anyComputed = fields[kMajorStress].computed || fields[kTotalDisplacement].computed ||
                             fields[kMaxShearStress].computed || fields[kConductivityX].computed ||
                             fields[kConductivityY].computed || fields[kConductivityR].computed ||
                             fields[kConductivityS].computed;
    // The coordinates are already set and stay; just the value is left empty.
    if (in.gridding || !anyComputed || !in.inRock)
        return t;
    const int field = readoutField(view, buttons, fields);
    if (field < 0)
        return t;
    if (const std::optional<double> v = nodeValue(paras, fields[std::size_t(field)], field, in.x, in.y))
        t.value = printG("V: %g", *v);
    return t;
}

bool holdsValues(const KELVOR2DSTRESSDATA& r)
{
    return r.sigma1 != 0 || r.sigma2 != 0 || r.tauMax != 0 || r.disp != 0;
}

int nearestStressPoint(std::span<const KELVOR2DSTRESSDATA> records, const PlotRotation& rotation, double x, double y,
                       const RockSampleTest& usable)
{
    int best = -1;
    double bestDistance = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const WorldPoint at = rotatePoint(rotation, {records[i].x, records[i].y});
        if (usable && !usable(records[i], at))
            continue;
        const double d = std::fabs(x - at.x) + std::fabs(y - at.y);
        // City-block distance can rank records differently from straight-line distance: from (0,
        // 0), a record at (3, 0) scores 3 and beats one at (2, 2), which scores 4. The strict
        // comparison keeps the earlier of equals.
        if (best < 0 || d < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = d;
        }
    }
    return best;
}

std::vector<std::string> queryLines(const KELVOR2DSTRESSDATA& r, double x, double y)
{
    // The record's angles are in radians: cos and sin take them as they are, and this factor
    // serves the printed text alone.
    const double toDegrees = 180 / std::numbers::pi;
    return {
        kQuerySeparator,
        printG("Attributes at Point (%g, %g) : ", x, y),
        printG("Total Displacement = %g Angle = %g degrees", r.disp, r.angleDisp * toDegrees),
        printG("Displacement Dx = %g", r.disp * std::cos(r.angleDisp)),
        printG("Displacement Dy = %g", r.disp * std::sin(r.angleDisp)),
        printG("Principal Stress Sigma1 = %g Sigma2 = %g  Angle = %g degrees", r.sigma1, r.sigma2, r.angle1 * toDegrees),
        printG("Max. Principal Stress Sigma12 = %g  Angle = %g degrees", r.tauMax, r.angleTau * toDegrees),
    };
}

} // namespace k2d::display
