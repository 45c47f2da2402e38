// SPDX-License-Identifier: GPL-3.0-or-later
// The window side of figures, shared by the display and design windows: the screen a window's figure is
// measured on, and the clipboard copies (an enhanced metafile with SVG and PNG beside it, a bitmap). The
// figures themselves are made and written by src/export.
#pragma once

#include "export/Figure.h"

#include <QImage>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace k2d::display {

using figures::PaintCallback;
using figures::PictureBox;

// s = 300 div max(1, the larger of the two pixels-per-inch values) (96 dpi: 3; 120 dpi: 2).
int enlargementFactor(int dpiX, int dpiY);
// Pixels per inch of the window's screen (96 without one).
int screenDpiX(const QWidget* window);
int screenDpiY(const QWidget* window);
// The window's screen (the primary screen without a window): size, millimetres, pixels per inch.
figures::Screen screenOf(const QWidget* window);

// The enhanced metafile bytes of the callback's drawing, measured on the owner window's screen;
// `bounds` (window pixels) gives the frame, else the bounds of the drawing. Empty when the owner is null
// or the metafile cannot be made.
std::vector<char> recordEnhancedMetafile(const QWidget* owner, const std::optional<device::Rect>& bounds,
                                         const PaintCallback& paint);

// Records the drawing as an enhanced metafile and puts it on the clipboard ("image/x-emf"), with an SVG
// and a PNG of the same drawing beside it for programs that take those, then shows "EMF Plot has been
// copied to Clipboard.\nReady for pasting!" captioned "To Clipboard", owned by the window. Without an
// owner nothing happens.
void metafileToClipboard(QWidget* owner, const std::optional<device::Rect>& bounds, const PaintCallback& paint);
// Copies `source` of the canvas into a bitmap on the clipboard and shows "BMP Plot has been copied to
// Clipboard.\nReady for pasting!" captioned "To Clipboard" (no owner window).
void bitmapToClipboard(const QImage& canvas, const device::Rect& source);

// "Print to PDF" (a PDF printer with a file name): the pages `paint` paints on the printer's layout and
// resolution, written whole as a figure file titled `title`; a failure is shown with the system's reason,
// owned by `owner`. False, with nothing done, for any other printer, which the caller prints on.
bool printToPdfFile(QPrinter& printer, const std::string& title,
                    const std::function<bool(QPagedPaintDevice&)>& paint, QWidget* owner);

// The bounds of what the callback draws (measured as on the window's screen), with `margin` pixels
// around them; texts above or left of the plot may lie at negative coordinates.
PictureBox drawnPicture(const QWidget* owner, const PaintCallback& paint, int margin);

} // namespace k2d::display
