// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/Magnifier.h"

#include <algorithm>

namespace k2d::plot {

// Holds the lens settings shared by the whole process, moves them from and to the settings store,
// and works out which pixels a lens shows and where it is drawn. The record is built with its
// defaults on first use, and callers change it through the reference. Reading checks values before
// they enter the record; writing stores the record as it stands. The geometry depends only on its
// arguments.
MagnifierParas& magnifierParas()
{
    static MagnifierParas paras;
    return paras;
}

void readMagnifierParas()
{
    const MagnifierParas defaults;
    MagnifierParas& p = magnifierParas();
    // A size outside 1 ... 4000 takes the default, not the nearest limit: 0 gives a width of 200.
    const auto size = [](int value, int fallback) { return value >= 1 && value <= 4000 ? value : fallback; };
    p.Width = size(kMagnifierWidthKey.read(), defaults.Width);
    p.Height = size(kMagnifierHeightKey.read(), defaults.Height);
    p.BorderWidth = std::clamp(kMagnifierBorderWidthKey.read(), 0, 100);
    p.BorderColor = static_cast<device::COLORREF>(kMagnifierBorderColorKey.read()) & 0x00FFFFFFu;
    const float scale = kMagnifyScaleKey.read();
    // The lens divides by the scale; the setup offers 1 ... 10.
    p.MagnifyScale = scale >= 1 && scale <= 10 ? scale : defaults.MagnifyScale;
    p.GeometryType = kMagnifierGeometryTypeKey.read();
}

void writeMagnifierParas()
{
    const MagnifierParas& p = magnifierParas();
    kMagnifierWidthKey.write(p.Width);
    kMagnifierHeightKey.write(p.Height);
    kMagnifierBorderWidthKey.write(p.BorderWidth);
    kMagnifierBorderColorKey.write(static_cast<int>(p.BorderColor));
    kMagnifyScaleKey.write(p.MagnifyScale);
    kMagnifierGeometryTypeKey.write(p.GeometryType);
}

LensGeometry lensGeometry(const MagnifierParas& paras, const device::Rect& plot, device::Point centre)
{
    // At scale 2 a 200 x 160 lens has half sizes 50 and 40, so it shows a 100 x 80 source.
    const float scale = paras.MagnifyScale > 0 ? paras.MagnifyScale : 1;
    const int hw = static_cast<int>(paras.Width / (2 * scale));
    const int hh = static_cast<int>(paras.Height / (2 * scale));
    LensGeometry g;
    // min(max(...)) as written, so a plot narrower than the source puts the centre on the right edge.
    g.centre.x = std::min(std::max(centre.x, plot.left + hw), plot.right - hw);
    g.centre.y = std::min(std::max(centre.y, plot.top + hh), plot.bottom - hh);
    g.source = {g.centre.x - hw, g.centre.y - hh, g.centre.x + hw, g.centre.y + hh};
    // Only the source is held inside the plot; the lens may reach past its edge.
    g.lens = {g.centre.x - paras.Width / 2, g.centre.y - paras.Height / 2, g.centre.x + paras.Width / 2,
              g.centre.y + paras.Height / 2};
    return g;
}

} // namespace k2d::plot
