// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/DATAPARAS.h"

#include <algorithm>

namespace k2d::plot {

// Sets up the display window's plot record and moves its axis settings to and from the settings
// store. Reading brings numbers and switches into range before they reach the record, while
// writing stores numbers as they stand, so the limits take effect at the next read. The top and
// right axes have no tick or label keys of their own and follow the bottom and left ones.
DATAPARAS displayWindowPlotParas()
{
    DATAPARAS paras;
    paras.NodesY = 512;
    paras.NodesX = 512;
    paras.FullXMin = -1;
    paras.FullXMax = 4;
    paras.FullYMin = -2;
    paras.FullYMax = 3;
    // Must follow the full extent above: in a new record both extents are 0, and a view copied
    // earlier would have no width.
    resetViewToFull(paras);
    return paras;
}

void resetViewToFull(DATAPARAS& paras)
{
    paras.XMin = paras.FullXMin;
    paras.XMax = paras.FullXMax;
    paras.YMin = paras.FullYMin;
    paras.YMax = paras.FullYMax;
}

void readAxisSettings(DATAPARAS& paras)
{
    // A hand-edited or damaged file must not size the axes' loops, pens or margins.
    const auto width = [](int value) { return std::clamp(value, 1, kMaxLineWidth); };
    const auto penStyle = [](const platform::SettingKey<int>& key) {
        const int style = key.read();
        // A style outside the list takes the key's default instead of the nearest bound: -1 gives
        // 5, no grid lines, where clamping would give solid ones.
        return style >= device::PS_SOLID && style <= device::PS_NULL ? style : key.defaultValue;
    };
    const auto axisSwitch = [](const platform::SettingKey<int>& key) { return key.read() != 0 ? 1 : 0; };
    paras.FrameWidth = width(kFrameWidthKey.read());
    paras.FrameColor = static_cast<device::COLORREF>(kFrameColorKey.read());
    paras.BkgColor = static_cast<device::COLORREF>(kBkgColorKey.read());
    paras.XGridType = penStyle(kXGridTypeKey);
    paras.YGridType = penStyle(kYGridTypeKey);
    paras.GridWidth = width(kGridWidthKey.read());
    paras.GridColor = static_cast<device::COLORREF>(kGridColorKey.read());
    paras.XDigits = std::clamp(kXDigitsKey.read(), 0, kMaxAxisDigits);
    paras.YDigits = std::clamp(kYDigitsKey.read(), 0, kMaxAxisDigits);
    // One stored value serves both sides, so the two counts cannot differ after a read: 150
    // becomes 100 for the bottom and the top axis.
    paras.XTics = paras.TopXTics = std::clamp(kXTicsKey.read(), 0, kMaxAxisMinorTicks);
    paras.YTics = paras.RightYTics = std::clamp(kYTicsKey.read(), 0, kMaxAxisMinorTicks);
    paras.XLabel = paras.TopXLabel = kXLabelKey.read();
    paras.YLabel = paras.RightYLabel = kYLabelKey.read();
    paras.ShowTopAxis = axisSwitch(kShowTopAxisKey);
    paras.ShowLeftAxis = axisSwitch(kShowLeftAxisKey);
    paras.ShowBottomAxis = axisSwitch(kShowBottomAxisKey);
    paras.ShowRightAxis = axisSwitch(kShowRightAxisKey);
}

void writeAxisSettings(const DATAPARAS& paras)
{
    const auto asBool = [](std::int32_t value) { return value != 0 ? 1 : 0; };
    kFrameWidthKey.write(paras.FrameWidth);
    // Colours pass through int both ways and are not limited on reading.
    kFrameColorKey.write(static_cast<int>(paras.FrameColor));
    kBkgColorKey.write(static_cast<int>(paras.BkgColor));
    kXGridTypeKey.write(paras.XGridType);
    kYGridTypeKey.write(paras.YGridType);
    kGridWidthKey.write(paras.GridWidth);
    kGridColorKey.write(static_cast<int>(paras.GridColor));
    kXDigitsKey.write(paras.XDigits);
    kYDigitsKey.write(paras.YDigits);
    // Just the bottom and left values are stored; a count or label changed only in the top or
    // right copy is lost at the next read.
    kXTicsKey.write(paras.XTics);
    kYTicsKey.write(paras.YTics);
    kXLabelKey.write(paras.XLabel);
    kYLabelKey.write(paras.YLabel);
    kShowTopAxisKey.write(asBool(paras.ShowTopAxis));
    kShowLeftAxisKey.write(asBool(paras.ShowLeftAxis));
    kShowBottomAxisKey.write(asBool(paras.ShowBottomAxis));
    kShowRightAxisKey.write(asBool(paras.ShowRightAxis));
}

} // namespace k2d::plot
