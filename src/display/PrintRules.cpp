// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/PrintRules.h"

#include "platform/NumberFormat.h"
#include "platform/TextToNumber.h"

#include <algorithm>
#include <cmath>

namespace k2d::display {

// Does the arithmetic for printing and copying the plot: paper size against map scale, the print
// dialog's texts, the place on the page, and the scaling of fonts and pens. One settings object,
// created on the first call, is shared by all callers of this function; takeFirstPrintSettings
// fills it once and openingFields turns it into the dialog's texts, which applyEdit then keeps
// consistent. The other functions work on what they are passed, and several change it in place.
PrintSettings& printSettings()
{
    static PrintSettings settings;
    return settings;
}

void takeFirstPrintSettings(PrintSettings& settings, bool pageWiderThanHigh, int imageResolution)
{
    // Later calls return here, so sizes chosen since the first call survive.
    if (settings.taken)
        return;
    settings.width = pageWiderThanHigh ? 25 : 16;
    settings.height = pageWiderThanHigh ? 16 : 25;
    settings.resolution = imageResolution;
    settings.changeBoth = false;
    settings.taken = true;
}

void keepModelAspect(PrintSettings& settings)
{
    settings.changeBoth = true;
    if (settings.modelWidth <= 0 || settings.modelHeight <= 0 || settings.width <= 0 || settings.height <= 0)
        return;
    // The larger of the two map scales fits the model in both directions.
    const double scale = std::max(mapScale(settings.modelWidth, settings.width), mapScale(settings.modelHeight, settings.height));
    // A 10 by 4 model on 16 x 25 cm has scales 62.5 and 16; taking 62.5 gives 16 x 6.4 cm. Neither
    // side can grow, because the larger scale is used for both.
    settings.width = sizeFromScale(settings.modelWidth, scale);
    settings.height = sizeFromScale(settings.modelHeight, scale);
}

void followViewAspect(PrintSettings& settings)
{
    if (!settings.changeBoth || settings.modelWidth <= 0 || settings.modelHeight <= 0 || settings.width <= 0)
        return;
    settings.height = sizeFromScale(settings.modelHeight, mapScale(settings.modelWidth, settings.width));
}

// The factor 100 turns metres into centimetres, so the result is the N of a 1:N scale: 10 m on 16
// cm gives 62.5. sizeFromScale is the inverse, and both map 0 to 0 instead of dividing by it.
double mapScale(double modelSize, double sizeCm)
{
    return sizeCm == 0 ? 0 : modelSize * 100 / sizeCm;
}

double sizeFromScale(double modelSize, double scale)
{
    return scale == 0 ? 0 : modelSize * 100 / scale;
}

std::string formatSize(double value) { return platform::formatFloat("####0.####", value); }
std::string formatScaleOpening(double value) { return platform::formatFloat("####0.####", value); }
std::string formatScaleEdited(double value) { return platform::formatFloat("####0.#####", value); }

PrintDialogFields openingFields(const PrintSettings& s)
{
    PrintDialogFields f;
    f.width = formatSize(s.width);
    f.height = formatSize(s.height);
    f.wScale = formatScaleOpening(mapScale(s.modelWidth, s.width));
    f.hScale = formatScaleOpening(mapScale(s.modelHeight, s.height));
    f.changeBoth = s.changeBoth;
    return f;
}

namespace {

// The width side copied to the height side: H-Scale = W-Scale, Height from it.
std::string copyWidthSide(PrintDialogFields& f, double modelHeight)
{
    const auto scale = platform::strToFloat(f.wScale);
    if (!scale)
        return scale.error;
    // The scale is copied as text, so both boxes read exactly alike. A text that does not parse
    // has already returned its message with the fields untouched.
    f.hScale = f.wScale;
    f.height = formatSize(sizeFromScale(modelHeight, scale.value));
    return {};
}

std::string copyHeightSide(PrintDialogFields& f, double modelWidth)
{
    const auto scale = platform::strToFloat(f.hScale);
    if (!scale)
        return scale.error;
    f.wScale = f.hScale;
    f.width = formatSize(sizeFromScale(modelWidth, scale.value));
    return {};
}

} // namespace

// Returns an empty string on success, else the parser's message with no field changed. The edited
// box first updates its partner on the same side; with changeBoth that side then drives the other.
// For a 10 by 4 model, typing width 20 gives W-Scale 50, then H-Scale 50 and height 8.
std::string applyEdit(PrintDialogFields& f, PrintEdit edit, double modelWidth, double modelHeight)
{
    const std::string& text = edit == PrintEdit::Width    ? f.width
                              : edit == PrintEdit::Height ? f.height
                              : edit == PrintEdit::WScale ? f.wScale
                                                          : f.hScale;
    if (text.empty())
        return {};
    const auto value = platform::strToFloat(text);
    if (!value)
        return value.error;
    const bool widthSide = edit == PrintEdit::Width || edit == PrintEdit::WScale;
    switch (edit) {
    case PrintEdit::Width: f.wScale = formatScaleEdited(mapScale(modelWidth, value.value)); break;
    case PrintEdit::WScale: f.width = formatSize(sizeFromScale(modelWidth, value.value)); break;
    case PrintEdit::Height: f.hScale = formatScaleEdited(mapScale(modelHeight, value.value)); break;
    case PrintEdit::HScale: f.height = formatSize(sizeFromScale(modelHeight, value.value)); break;
    }
    if (!f.changeBoth)
        return {};
    // The copy parses the scale text again, so after a size edit the other side follows the scale
    // as rounded for display.
    return widthSide ? copyWidthSide(f, modelHeight) : copyHeightSide(f, modelWidth);
}

void applyChangeBoth(PrintDialogFields& f, double /*modelWidth*/, double modelHeight)
{
    if (f.changeBoth && !f.wScale.empty())
        copyWidthSide(f, modelHeight);
}

device::Rect printedPlotRect(double widthCm, double heightCm, int dpiX, int dpiY, int pageWidth, int pageHeight)
{
    constexpr double inchesPerCm = 0.39370078740157477;
    int w = static_cast<int>(widthCm * inchesPerCm * dpiX);
    int h = static_cast<int>(heightCm * inchesPerCm * dpiY);
    // A plot wider than the page is cut to the page less one inch on each side, independently of
    // the height, so its proportions may change.
    if (w > pageWidth)
        w = pageWidth - 2 * dpiX;
    if (h > pageHeight)
        h = pageHeight - 2 * dpiY;
    // Centres the plot, with 0.5 added to round: a width of 1181 on a 2480 page starts at 649.5 +
    // 0.5 = 650.
    const int left = static_cast<int>((pageWidth - w) * 0.5 + 0.5);
    const int top = static_cast<int>((pageHeight - h) * 0.5 + 0.5);
    return device::Rect{left, top, left + w, top + h};
}

device::Rect colourBarRectBeside(const plot::COLORBAR& bar, const device::Rect& plot, double k, bool fromBottom)
{
    device::Rect r;
    r.left = static_cast<int>(plot.right + bar.Gap * k);
    r.right = static_cast<int>(r.left + bar.Thickness * k);
    const int fullHeight = plot.bottom - plot.top;
    r.top = fromBottom ? static_cast<int>(plot.bottom - fullHeight * double(bar.LengthFraction))
                       : static_cast<int>(plot.top + fullHeight * (1 - double(bar.LengthFraction)));
    r.bottom = plot.bottom;
    // The count includes both end rows. For a plot from 100 to 500 and a bar of half its height, n
    // is 201: alignment 2 gives 100 to 301, alignment 1 gives 200 to 401, and other values leave
    // 300 to 500.
    const int n = r.bottom + 1 - r.top;
    if (bar.Alignment == 2) {
        r.top = plot.top;
        r.bottom = r.top + n;
    } else if (bar.Alignment == 1) {
        r.top = plot.top + (plot.bottom - plot.top + 1 - n) / 2;
        r.bottom = r.top + n;
    }
    return r;
}

int OutputMapping::x(int screenX) const { return static_cast<int>(std::lround(originX + screenX * kx)); }
int OutputMapping::y(int screenY) const { return static_cast<int>(std::lround(originY + screenY * ky)); }

device::Rect OutputMapping::map(const device::Rect& r) const
{
    // Edges are mapped one by one, not as corner plus size, so rectangles that share an edge on
    // screen still share it after rounding.
    return device::Rect{x(r.left), y(r.top), x(r.right), y(r.bottom)};
}

double OutputMapping::sizeScale() const { return std::min(kx, ky); }

OutputMapping printMapping(const device::Rect& plot, const device::Rect& picture, int widthPx, int heightPx,
                           int pageWidth, int pageHeight)
{
    OutputMapping m;
    m.kx = plot.width() > 0 ? double(widthPx) / plot.width() : 1;
    m.ky = plot.height() > 0 ? double(heightPx) / plot.height() : 1;
    const device::Rect all{std::min(picture.left, plot.left), std::min(picture.top, plot.top),
                             std::max(picture.right, plot.right), std::max(picture.bottom, plot.bottom)};
    const double width = all.width() * m.kx, height = all.height() * m.ky;
    // One factor shrinks both directions, which keeps the requested proportions. A plot 400 wide
    // in a picture 500 wide, asked for at 2000 pixels, has kx 5 and needs 2500; on a 2000 page fit
    // is 0.8 and kx becomes 4.
    double fit = 1;
    if (width > pageWidth && width > 0)
        fit = std::min(fit, pageWidth / width);
    if (height > pageHeight && height > 0)
        fit = std::min(fit, pageHeight / height);
    m.kx *= fit;
    m.ky *= fit;
    // x() and y() multiply absolute screen coordinates, so the picture's own offset must be taken
    // off again. With left 50, width 500, kx 4 and page 2400 the origin is 200 - 200 = 0, and
    // screen 50 lands at 200.
    m.originX = (pageWidth - all.width() * m.kx) * 0.5 - all.left * m.kx;
    m.originY = (pageHeight - all.height() * m.ky) * 0.5 - all.top * m.ky;
    return m;
}

// A width of 0 counts as 1, and the result is at least 1, so shrinking cannot make a line vanish.
std::int32_t scaledPenWidth(std::int32_t width, double k)
{
    return std::max<std::int32_t>(1, static_cast<std::int32_t>(std::lround(std::max(width, 1) * k)));
}

void scaleLogFont(device::LogFont& font, double k)
{
    auto scaled = [k](std::int32_t v) {
        if (v == 0)
            return v;
        const auto r = static_cast<std::int32_t>(std::lround(v * k));
        // Zero asks for a default size in a Windows-style log font, so a small value must not
        // round to it: -12 at 0.02 becomes -1. The sign is kept because it tells character height
        // from cell height.
        return r != 0 ? r : (v < 0 ? -1 : 1);
    };
    font.lfHeight = scaled(font.lfHeight);
    font.lfWidth = scaled(font.lfWidth);
}

// Scales in place, so a second call compounds the first; callers who need the screen sizes again
// must keep a copy beforehand.
void scaleDrawingSizes(plot::DATAPARAS& paras, plot::LEGENDPARAS& legend, plot::COLORBAR& bar,
                       plot::PlotAttributes& attributes, std::array<plot::DISPDATA, plot::kFieldCount>& fields, double k)
{
    scaleLogFont(paras.TitleFont, k);
    scaleLogFont(paras.TickFont, k);
    paras.FrameWidth = scaledPenWidth(paras.FrameWidth, k);
    paras.GridWidth = scaledPenWidth(paras.GridWidth, k);
    scaleLogFont(legend.LegendFont, k);
    legend.LegendLineWidth = scaledPenWidth(legend.LegendLineWidth, k);
    scaleLogFont(bar.Font, k);
    bar.OutlineWidth = scaledPenWidth(bar.OutlineWidth, k);
    for (std::int32_t* width : {&attributes.ElasticLineWidth, &attributes.OpenLineWidth, &attributes.SlippingLineWidth,
                                &attributes.TensileStressLineWidth, &attributes.CompressiveStressLineWidth,
                                &attributes.DisplacementLineWidth})
        *width = scaledPenWidth(*width, k);
    for (plot::DISPDATA& field : fields) {
        scaleLogFont(field.contour.LabelFont, k);
        field.contour.LineScale = static_cast<float>(field.contour.LineScale * k);
    }
}

void scaleLegendForPrint(plot::LEGENDPARAS& legend, const device::Rect& screenPlot, const device::Rect& printedPlot,
                         double lineScale)
{
    // Integer division makes these whole factors of at least 1: a plot going from 400 to 1000
    // pixels gives 2, and a legend 30 right of the plot's left edge lands 60 right of it.
    const int fx = std::max(1, screenPlot.width() > 0 ? printedPlot.width() / screenPlot.width() : 1);
    const int fy = std::max(1, screenPlot.height() > 0 ? printedPlot.height() / screenPlot.height() : 1);
    device::Rect& r = legend.LegendRect;
    const int width = r.width(), height = r.height();
    r.left = printedPlot.left + (r.left - screenPlot.left) * fx;
    r.top = printedPlot.top + (r.top - screenPlot.top) * fy;
    r.right = r.left + width * fx;
    r.bottom = r.top + height * fy;
    legend.LegendFont.lfWidth *= fx;
    legend.LegendFont.lfHeight *= fy;
    legend.LegendLineWidth = static_cast<std::int32_t>(legend.LegendLineWidth * lineScale);
}

// The colour bar widens the copy to the right alone: 5 digits at a character width of 6 reach (5 +
// 1.5) * 2 * 6 = 78 pixels past its right edge.
device::Rect bitmapCopyRect(const BitmapCopyParts& p)
{
    const int h = p.tickHeight, c = p.tickCharWidth;
    // The bottom axis title has its baseline 2h + c below the plot and its descent below that: the copy
    // reaches past it (2.5h alone cut the title through the middle).
    const int below = std::max(static_cast<int>(2.5 * h), 2 * h + c + p.tickDescent + 1);
    // With h 16, c 7 and a descent of 3, the space below is the larger of 40 and 43.
    device::Rect r{p.plot.left - 4 * c - 2 * h, p.plot.top - 4 * h, p.plot.right + 4 * c + 2 * h, p.plot.bottom + below};
    if (p.legend) {
        r.left = std::min(r.left, p.legend->left);
        r.top = std::min(r.top, p.legend->top);
        r.right = std::max(r.right, p.legend->right);
        r.bottom = std::max(r.bottom, p.legend->bottom);
    }
    // The bar's numbers reach this far right; a legend dragged further right stays in.
    if (p.colourBar)
        r.right = std::max(r.right, static_cast<int>((p.barDigits + 1.5) * 2 * p.barCharWidth + p.colourBar->right));
    return r;
}

} // namespace k2d::display
