// SPDX-License-Identifier: GPL-3.0-or-later
// The export helpers shared by the display and design windows: enhanced metafile to the clipboard or
// a file, placeable metafile to a file, bitmap to the clipboard, and the same picture as SVG, PDF or
// PNG. Each takes a paint callback that draws the whole picture into the device context it is given.
#pragma once

#include "device/DeviceContext.h"

#include <QImage>
#include <QPoint>
#include <QSize>

#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

class QWidget;

namespace k2d::display {

using PaintCallback = std::function<void(device::DeviceContext&)>;

// s = 300 div max(1, the larger of the two pixels-per-inch values) (96 dpi: 3; 120 dpi: 2).
int enlargementFactor(int dpiX, int dpiY);
// Pixels per inch of the window's screen (96 without one).
int screenDpiX(const QWidget* window);
int screenDpiY(const QWidget* window);

// The enhanced metafile bytes of the callback's drawing, measured on the owner window's screen;
// `bounds` (window pixels) gives the frame, else the bounds of the drawing. `description` as made by
// device::metafileDescription. Empty when the owner is null or the metafile cannot be made.
std::vector<char> recordEnhancedMetafile(const QWidget* owner, const std::optional<device::Rect>& bounds,
                                         const PaintCallback& paint, const std::u16string& description = {});

// Records the drawing as an enhanced metafile and puts it on the clipboard ("image/x-emf"), with an SVG
// and a PNG of the same drawing beside it for programs that take those, then shows "EMF Plot has been
// copied to Clipboard.\nReady for pasting!" captioned "To Clipboard", owned by the window. Without an
// owner nothing happens.
void metafileToClipboard(QWidget* owner, const std::optional<device::Rect>& bounds, const PaintCallback& paint);
// Records an enhanced metafile into `fileName` with the description "This File is created by
// <program>" / "Original File Name: <file name>". False (and nothing written) without an owner or
// when the file cannot be written.
bool metafileToFile(QWidget* owner, const std::optional<device::Rect>& bounds, const PaintCallback& paint,
                    const std::string& fileName, std::error_code* error = nullptr);
// Records a placeable Windows metafile on a canvas measured on the screen and saves it; false when the
// file cannot be written.
bool placeableMetafileToFile(const PaintCallback& paint, const std::string& fileName,
                             std::error_code* error = nullptr);
// Copies `source` of the canvas into a bitmap on the clipboard and shows "BMP Plot has been copied to
// Clipboard.\nReady for pasting!" captioned "To Clipboard" (no owner window).
void bitmapToClipboard(const QImage& canvas, const device::Rect& source);

// The part of the drawing's coordinates a picture shows: the box from `origin`, `size` pixels.
struct PictureBox {
    QPoint origin;
    QSize size;
};
// The bounds of what the callback draws (measured as on the window's screen), with `margin` pixels
// around them; texts above or left of the plot may lie at negative coordinates.
PictureBox drawnPicture(const QWidget* owner, const PaintCallback& paint, int margin);

// The drawing as SVG, PDF (one page of the picture's size) or PNG of the box at `dpi` pixels per
// inch, white behind; false when the file cannot be written. Every file is made whole in memory and then
// written through a temporary beside it: a full disk leaves an earlier file as it was. `error`, when
// given, holds the system's reason for a failure.
bool svgToFile(const PaintCallback& paint, const PictureBox& box, int dpi, const std::string& fileName,
               std::error_code* error = nullptr);
bool pdfToFile(const PaintCallback& paint, const PictureBox& box, int dpi, const std::string& fileName,
               std::error_code* error = nullptr);
bool pngToFile(const PaintCallback& paint, const PictureBox& box, int dpi, const std::string& fileName,
               std::error_code* error = nullptr);
// The drawing as a white-backed image of the box at `dpi`.
QImage renderImage(const PaintCallback& paint, const PictureBox& box, int dpi);
// The drawing as SVG bytes.
QByteArray renderSvg(const PaintCallback& paint, const PictureBox& box, int dpi);

} // namespace k2d::display
