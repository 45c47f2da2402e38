// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/FieldImage.h"

#include "fields/ByteScaling.h"
#include "device/MyGDIObject.h"
#include "platform/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace k2d::plot {

using device::DeviceContext;
using device::Rect;

// Puts a byte image or the contour lines of a grid onto a device context. For an image,
// DisplayImage cuts the index window out of the bytes, resamples it when asked and hands it to
// DisplayBitmap, which takes its palette from colourTableOf and turns to bands of one source row
// when the device reports no lines drawn. A false result travels back up to the caller unchanged.
// drawContours stands apart from this path: it lays out a matrix, then traces and draws one level
// after another.
std::vector<device::COLORREF> colourTableOf(const DATAPARAS& paras)
{
    // A negative count gives an empty table, and one above kColourMapSize is cut down to it, so
    // the loop stays within the size of the map.
    const int count = std::clamp(paras.ColorCount, 0, kColourMapSize);
    std::vector<device::COLORREF> colours(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        colours[k] = device::rgb(paras.Red[k], paras.Green[k], paras.Blue[k]);
    }
    return colours;
}

bool DisplayBitmapInBandingMode(DeviceContext& dc, std::span<const std::uint8_t> bytes, int w, int h,
                                std::span<const device::COLORREF> colours, const Rect& dest, const ImageMessage& message)
{
    const int height = dest.height();
    const double scale = static_cast<double>(height) / h;
    for (int k = 0; k < h; ++k) {
        // Both edges are rounded by the same formula, so the bottom of one band is the top of the
        // next, without gap or overlap. With h = 4 and a height of 10 the edges are 0, 3, 5, 8,
        // 10. With a height of 2 they are 0, 1, 1, 2, 2, so rows 1 and 3 get no pixels and are
        // skipped.
        const int top = std::min(static_cast<int>(k * scale + 0.5), height);
        const int bottom = std::min(static_cast<int>((k + 1) * scale + 0.5), height);
        if (bottom <= top)
            continue;
        const Rect band{dest.left, dest.top + top, dest.right, dest.top + bottom};
        // Row k starts at byte k * w, so the bytes must be packed without padding. The first
        // failing band ends the drawing, and the bands above it stay on the device.
        if (dc.stretchDIBits8(band, bytes.subspan(static_cast<std::size_t>(k) * static_cast<std::size_t>(w), static_cast<std::size_t>(w)),
                              w, 1, colours) == device::GDI_ERROR) {
            if (message)
                message("Fail to display the bitmap!", "Function DisplayBitmapInBandingMode");
            return false;
        }
    }
    return true;
}

bool DisplayBitmap(DeviceContext& dc, std::span<const std::uint8_t> bytes, int w, int h, const DATAPARAS& paras,
                   const Rect& dest, const ImageMessage& message)
{
    const std::vector<device::COLORREF> colours = colourTableOf(paras);
    const int lines = dc.stretchDIBits8(dest, bytes, w, h, colours);
    if (lines == device::GDI_ERROR) {
        if (message)
            message("Fail to display the bitmap!", "Function DisplayBitmap");
        return false;
    }
    // Zero lines is not an error code: it leads to the banded attempt if dest has an area, and
    // counts as success if dest is empty.
    if (lines == 0 && dest.width() > 0 && dest.height() > 0)
        return DisplayBitmapInBandingMode(dc, bytes, w, h, colours, dest, message);
    return true;
}

bool DisplayImage(DeviceContext& dc, std::span<const std::uint8_t> image, const DATAPARAS& paras, const Rect& dest,
                  const ImageMessage& message, int holeByte)
{
    if (image.empty()) {
        if (message)
            message("Image doesn't exist!", "DisplayImage");
        return false;
    }
    const int i1 = paras.FirstNodeY, i2 = paras.LastNodeY, j1 = paras.FirstNodeX, j2 = paras.LastNodeX;
    int w, h;
    if (paras.ImageInterpolation) {
        const int dpiX = dc.deviceCaps(device::LOGPIXELSX), dpiY = dc.deviceCaps(device::LOGPIXELSY);
        const int r = paras.ImageResolution;
        // Below the device resolution the target shrinks in proportion: r = 96 on a 600 dpi device
        // with dest 3000 pixels wide gives 96 * 3000 / 600 = 480 samples, which the device then
        // stretches. Otherwise there is one sample per pixel. The product is formed in 64 bits
        // because it can exceed an int.
        w = dpiX > 0 && r < dpiX ? static_cast<int>(static_cast<std::int64_t>(r) * dest.width() / dpiX) : dest.width();
        h = dpiY > 0 && r < dpiY ? static_cast<int>(static_cast<std::int64_t>(r) * dest.height() / dpiY) : dest.height();
    } else {
        // The window at its own size (set below from the window, whatever the orientation).
        w = std::max(i2 - i1 + 1, 0);
        h = std::max(j2 - j1 + 1, 0);
    }
    // Without interpolation w and h serve only this test for an empty window; the drawing uses ww
    // and wh. This exit gives no message.
    if (w <= 0 || h <= 0)
        return false;
    std::vector<std::uint8_t> window;
    int ww = 0, wh = 0;
    // The window is cut before the resampling, so nodes outside it cannot influence the samples at
    // its edges.
    if (!fields::GetSubImage(image, paras.NodesY, paras.NodesX, i1, i2, j1, j2, paras.Orientation, window, ww, wh)) {
        if (message)
            message("Sub-image is larger than the original image", "Function GetSubImage Warning");
        return false;
    }
    if (!paras.ImageInterpolation)
        return DisplayBitmap(dc, window, ww, wh, paras, dest, message);
    std::vector<std::uint8_t> resampled;
    if (!fields::NewInterpBytes(window, ww, wh, w, h, resampled, holeByte)) {
        if (message)
            message("Unsuccessful for creating New Interp Bytes!", " FUNC DisplayImage");
        return false;
    }
    return DisplayBitmap(dc, resampled, w, h, paras, dest, message);
}

bool drawContours(DeviceContext& dc, std::span<const float> grid, const Rect& plot, const DATAPARAS& paras,
                  const fields::CONTOUR_PARAS& contour, const StatusText& status)
{
    if (paras.NodesY <= 0)
        return false;
    // The layout comes before any change to the dc, so the early returns have nothing to restore.
    fields::ContourMatrix matrix;
    if (!fields::layOutContourMatrix(grid, paras.NodesY, paras.NodesX, paras.FirstNodeY, paras.LastNodeY,
                                     paras.FirstNodeX, paras.LastNodeX, paras.Orientation, plot.left, plot.top,
                                     plot.right, plot.bottom, matrix))
        return false;
    const std::vector<float> levels = fields::contourLevels(contour);

    device::MyGDIObject font(dc, device::createFontIndirect(contour.LabelFont));
    // Colour, background mode and alignment are kept here and put back after the loop. A return
    // added in between would have to restore them too.
    const device::COLORREF oldColour = dc.setTextColor(contour.LabelColor);
    const int oldMode = dc.setBkMode(device::OPAQUE);
    const device::TextAlign oldAlign = dc.setTextAlign(device::TA_LEFT | device::TA_BASELINE);

    fields::ContourTracer tracer(matrix);
    fields::ContourLevelLines traced;
    std::vector<device::Point> points;
    for (std::size_t k = 0; k < levels.size(); ++k) {
        const bool major = fields::isMajorLevel(contour, k);
        const bool labels = major && contour.ShowLabel;
        std::string text;
        device::Size size{0, 0};
        // The text is measured before tracing because the tracer takes the label's size; for a
        // level without labels it gets 0 x 0.
        if (labels) {
            text = platform::formatFloat(contour.LabelFormat, levels[k]);
            size = dc.textExtent(text);
        }
        const double scale = std::max(1.0, double(contour.LineScale));
        // Scales below 1 count as 1. Scale 1 gives widths 2 and 0 for major and minor lines, scale
        // 1.5 gives 3 and 2. A GDI pen of width 0 still draws one pixel.
        const int width = major ? static_cast<int>(std::lround(2 * scale))
                                : (scale < 1.5 ? 0 : static_cast<int>(std::lround(scale)));
        device::MyGDIObject pen(dc, device::createPen(device::PS_SOLID, width, contour.LineColor));
        tracer.traceLevel(levels[k], labels, size.cx, size.cy, traced);
        for (const auto& line : traced.lines) {
            points.clear();
            for (const fields::ContourPoint& p : line)
                points.push_back({static_cast<int>(p.x), static_cast<int>(p.y)});
            dc.polyline(points);
        }
        for (const fields::ContourLabel& label : traced.labels) {
            // The tracer's angle is measured in screen pixels (y down) while a font turns counter-clockwise;
            // a label along a line running leftwards is turned half round so that it never reads upside down.
            double angle = -label.angleDegrees;
            if (angle > 90)
                angle -= 180;
            else if (angle <= -90)
                angle += 180;
            device::LogFont rotated = contour.LabelFont;
            // GDI counts font angles in tenths of a degree: a label angle of -135 becomes 135,
            // then -45, and is stored as -450. Escapement and orientation are kept equal, as GDI's
            // compatible graphics mode expects.
            rotated.lfEscapement = rotated.lfOrientation = static_cast<std::int32_t>(angle * 10);
            device::MyGDIObject turned(dc, device::createFontIndirect(rotated));
            dc.textOut(static_cast<int>(label.x), static_cast<int>(label.y), text);
        }
        // The percentage is truncated: level 3 of 8 shows 37, and the last level shows 100.
        // Without levels the loop never runs, so there is no division by zero.
        if (status)
            status("Drawing Contour: ... " + std::to_string(static_cast<int>((k + 1) * 100.0 / levels.size())) + "% Done!");
    }
    dc.setTextColor(oldColour);
    dc.setTextAlign(oldAlign);
    dc.setBkMode(oldMode);
    if (status)
        status("");
    return true;
}

} // namespace k2d::plot
