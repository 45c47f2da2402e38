// The print settings shared by later print commands, and the rules of the print dialog and of the
// printed picture's place on the page: plain functions a test calls without a dialog or a printer.
#pragma once

#include "platform/DeviceContext.h"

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
platform::Rect printedPlotRect(double widthCm, double heightCm, int dpiX, int dpiY, int pageWidth, int pageHeight);

} // namespace k2d::display
