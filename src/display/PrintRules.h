// SPDX-License-Identifier: GPL-3.0-or-later
// The print settings shared by later print commands, and the rules of the print dialog and of the
// printed picture's place on the page: plain functions a test calls without a dialog or a printer.
#pragma once

#include "device/DeviceContext.h"
#include "plot/ColourBar.h"
#include "plot/DATAPARAS.h"
#include "plot/FieldDriver.h"
#include "plot/Legend.h"
#include "plot/PlotAttributes.h"

#include <array>

#include <optional>
#include <string>

namespace k2d::display {

struct PrintSettings {
    double width = 0;       // printed plot width, cm
    double height = 0;      // printed plot height, cm
    double modelWidth = 0;  // |XMax - XMin| of the view, set before each print
    double modelHeight = 0; // |YMax - YMin|
    int resolution = 150;   // image printing resolution, dpi
    bool changeBoth = false;
    bool taken = false;     // width, height and change-both were set by a first print
};

// The process's print settings.
PrintSettings& printSettings();

// First print since start: 25 x 16 cm on a page wider than high, else 16 x 25; change both off.
void takeFirstPrintSettings(PrintSettings& settings, bool pageWiderThanHigh, int imageResolution);

// On a first print the plot keeps the model's aspect: "Change both scale" on and the first size shrunk
// on one side to the largest of the model's shape inside it (both scales equal).
void keepModelAspect(PrintSettings& settings);
// A later print with "Change both scale" on: the width stays and the height follows the view's aspect,
// so that a view zoomed to another shape still prints with equal scales.
void followViewAspect(PrintSettings& settings);

// Map scale of a printed size: model size x 100 / size in cm (0 when the size is 0).
double mapScale(double modelSize, double sizeCm);
// Printed size in cm of a map scale: model size x 100 / scale (0 when the scale is 0).
double sizeFromScale(double modelSize, double scale);

// "####0.####" (when the dialog opens) and "####0.#####" (after edits).
std::string formatSize(double value);
std::string formatScaleOpening(double value);
std::string formatScaleEdited(double value);

// The dialog's four edits and check box as texts, and what an edit changes in the others.
struct PrintDialogFields {
    std::string width, height, wScale, hScale;
    bool changeBoth = false;
};
PrintDialogFields openingFields(const PrintSettings& settings);
// Which edit the user typed in.
enum class PrintEdit { Width, Height, WScale, HScale };
// Applies the edit rules after a key release in `edit`; an empty edit changes nothing. Returns the
// conversion error of a text that is not a number (fields unchanged), else empty.
std::string applyEdit(PrintDialogFields& fields, PrintEdit edit, double modelWidth, double modelHeight);
// Checking "Change both scale": the width side is copied at once.
void applyChangeBoth(PrintDialogFields& fields, double modelWidth, double modelHeight);

// The printed plot rectangle in printer pixels for a width x height cm picture on a page of
// pageWidth x pageHeight pixels at dpiX x dpiY: a side larger than the page shrinks to the page less
// two inches; the picture is centred.
device::Rect printedPlotRect(double widthCm, double heightCm, int dpiX, int dpiY, int pageWidth, int pageHeight);

// The colour bar's rectangle laid out anew beside `plot` with its gap and thickness times k (the
// enlargement of a metafile copy, or the printer's pixels per screen pixel). A metafile copy measures its
// length from the plot's bottom (`fromBottom`), a print as the window's layout does.
device::Rect colourBarRectBeside(const plot::COLORBAR& bar, const device::Rect& plot, double k, bool fromBottom);

// Where an output puts what the screen shows: output x = originX + screen x * kx, y likewise.
struct OutputMapping {
    double originX = 0, originY = 0;
    double kx = 1, ky = 1;

    int x(int screenX) const;
    int y(int screenY) const;
    device::Rect map(const device::Rect& screen) const;
    // Fonts and pen widths grow with the smaller factor, so that text is never stretched.
    double sizeScale() const;
};

// A print: the screen's plot `plot` printed widthPx x heightPx printer pixels, everything drawn around it
// (`picture`, screen pixels: axis texts, legend, colour bar) in proportion. A picture larger than the page
// (pageWidth x pageHeight) shrinks as a whole to fit it; the picture, not the plot, is centred on the page.
OutputMapping printMapping(const device::Rect& plot, const device::Rect& picture, int widthPx, int heightPx,
                           int pageWidth, int pageHeight);

// A pen width (0 and 1: one pixel) times k, at least one pixel.
std::int32_t scaledPenWidth(std::int32_t width, double k);
// A font's height and width times k; a size that is set never becomes 0 (the face's default).
void scaleLogFont(device::LogFont& font, double k);
// Every font and pen width of the plot times k: title and axis fonts, frame and grid lines, the legend's
// font and lines, the colour bar's font and outline, the element, symbol and contour lines and labels.
void scaleDrawingSizes(plot::DATAPARAS& paras, plot::LEGENDPARAS& legend, plot::COLORBAR& bar,
                       plot::PlotAttributes& attributes, std::array<plot::DISPDATA, plot::kFieldCount>& fields, double k);

// The legend moved and scaled with a printed plot: its offset from the screen plot's top-left corner, its
// size and its font times the integer quotients of the printed and screen plot sizes (at least 1, so that
// a plot printed smaller than on screen keeps a legend), its line width times `lineScale`.
void scaleLegendForPrint(plot::LEGENDPARAS& legend, const device::Rect& screenPlot, const device::Rect& printedPlot,
                         double lineScale);

// The bitmap copy's source rectangle: the plot with room for the axis texts (h, c: the tick font's
// height and average character width), the legend box when shown, and the colour bar's numbers when the
// image is on (c2: the bar font's average character width).
struct BitmapCopyParts {
    device::Rect plot;
    int tickHeight = 0, tickCharWidth = 0, tickDescent = 0;
    std::optional<device::Rect> legend;
    std::optional<device::Rect> colourBar;
    int barDigits = 0, barCharWidth = 0;
};
device::Rect bitmapCopyRect(const BitmapCopyParts& parts);

} // namespace k2d::display
