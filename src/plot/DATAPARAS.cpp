#include "plot/DATAPARAS.h"

namespace k2d::plot {

DATAPARAS displayWindowPlotParas()
{
    DATAPARAS paras;
    paras.NodesY = 512;
    paras.NodesX = 512;
    paras.FullXMin = -1;
    paras.FullXMax = 4;
    paras.FullYMin = -2;
    paras.FullYMax = 3;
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
    paras.FrameWidth = kFrameWidthKey.read();
    paras.FrameColor = static_cast<platform::COLORREF>(kFrameColorKey.read());
    paras.BkgColor = static_cast<platform::COLORREF>(kBkgColorKey.read());
    paras.XGridType = kXGridTypeKey.read();
    paras.YGridType = kYGridTypeKey.read();
    paras.GridWidth = kGridWidthKey.read();
    paras.GridColor = static_cast<platform::COLORREF>(kGridColorKey.read());
    paras.XDigits = kXDigitsKey.read();
    paras.YDigits = kYDigitsKey.read();
    paras.XTics = paras.TopXTics = kXTicsKey.read();
    paras.YTics = paras.RightYTics = kYTicsKey.read();
    paras.XLabel = paras.TopXLabel = kXLabelKey.read();
    paras.YLabel = paras.RightYLabel = kYLabelKey.read();
    paras.ShowTopAxis = kShowTopAxisKey.read();
    paras.ShowLeftAxis = kShowLeftAxisKey.read();
    paras.ShowBottomAxis = kShowBottomAxisKey.read();
    paras.ShowRightAxis = kShowRightAxisKey.read();
}

void writeAxisSettings(const DATAPARAS& paras)
{
    const auto asBool = [](std::int32_t value) { return value != 0 ? 1 : 0; };
    kFrameWidthKey.write(paras.FrameWidth);
    kFrameColorKey.write(static_cast<int>(paras.FrameColor));
    kBkgColorKey.write(static_cast<int>(paras.BkgColor));
    kXGridTypeKey.write(paras.XGridType);
    kYGridTypeKey.write(paras.YGridType);
    kGridWidthKey.write(paras.GridWidth);
    kGridColorKey.write(static_cast<int>(paras.GridColor));
    kXDigitsKey.write(paras.XDigits);
    kYDigitsKey.write(paras.YDigits);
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
