// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of the image data range and contour setup dialogs: filling their controls from a field and
// reading them back on OK. Plain functions, so tests need no dialog.
#pragma once

#include "plot/FieldDriver.h"
#include "device/Gdi.h"
#include "device/LogFont.h"

#include <string>

namespace k2d::display {

inline constexpr const char* kNoConductivityComponent = "There is no Conductivity component sellected for display";

// "Image Data Dialog": texts of the controls.
struct ImageDataForm {
    std::string minValue, maxValue; // display range
    std::string dataMin, dataMax;   // the two disabled labels
    std::string clipPercentile;
    bool userRange = false;
};

// Values of a logarithmic field are shown as 10^x; numbers in "###0.0###".
ImageDataForm imageDataFormOf(const plot::DISPDATA& field);

struct FormResult {
    bool ok = true;      // false: `error` is the conversion error to show; nothing was changed
    std::string error;
    bool changed = false; // the field must be scaled again
};

// The OK step: empty Min or Max edits take the data labels, an empty percentile 0; a logarithmic field
// stores log10 of the values (a value <= 0 is replaced by the data end).
FormResult applyImageDataForm(const ImageDataForm& form, plot::DISPDATA& field);

// "Contour Setup": texts and choices of both pages.
struct ContourForm {
    std::string minValue, maxValue, increment; // "###0.0###"
    std::string numberOfContours, labelInterval;
    device::COLORREF lineColour = 0;
    device::COLORREF labelColour = 0;
    bool showLabel = true;
    std::string labelFormat;
    device::LogFont labelFont;
};

ContourForm contourFormOf(const plot::DISPDATA& field);
// The OK step: numbers back (a logarithmic field stores log10 of positive values, else 1), the label
// format trimmed ("###0.####E-0" when empty), the font and colours. A negative increment or a count
// outside 0 ... 10000 is refused with a message, since it could never finish.
FormResult applyContourForm(const ContourForm& form, plot::DISPDATA& field);

} // namespace k2d::display
