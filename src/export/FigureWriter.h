// SPDX-License-Identifier: GPL-3.0-or-later
// Making a figure's bytes in each format, and writing a figure file: the output path is checked before
// anything is drawn, the file is made whole in memory and then written through an exclusive temporary
// beside the target and renamed over it, so a failure leaves an earlier file as it was.
#pragma once

#include "export/Figure.h"

#include <QByteArray>
#include <QImage>

#include <functional>
#include <string>
#include <system_error>

class QPageLayout;
class QPagedPaintDevice;

namespace k2d::figures {

// The bounds of what `paint` draws, measured as on `screen`, with `margin` pixels around them; texts above
// or left of a plot may lie at negative coordinates.
PictureBox drawnBox(const PaintCallback& paint, const Screen& screen, int margin);

// The figure as a white-backed image of its box at its resolution.
QImage figureImage(const Figure& figure);
// The figure's bytes in `format`; `fileName` (the file's name without its folder) goes into an enhanced
// metafile's description. Empty when they cannot be made.
QByteArray figureBytes(const Figure& figure, FigureFormat format, const std::string& fileName = {});

// A PDF document of pages laid out as `layout` at `resolution` dots per inch with the figures' metadata
// (titled `title`, the plot's): `paint` paints its pages on the device it is given, false when it could
// not. Empty when the document cannot be made. The print path's "Print to PDF" makes its file here.
QByteArray pdfDocument(const QPageLayout& layout, int resolution, const std::string& title,
                       const std::function<bool(QPagedPaintDevice&)>& paint);

// Writes the bytes `make` returns to `path` as every figure file is written: the path is checked first
// (platform::canReplace) and `make` is not called when it cannot be written; then the bytes go whole
// through an exclusive temporary renamed over the file. False with the system's reason in `error`.
bool writeFigureFile(const std::string& path, const std::function<QByteArray()>& make, std::error_code& error);

// Writes the figure to `path` through writeFigureFile. The path is checked first (platform::canReplace), and nothing is drawn
// when it cannot be written; false with the system's reason in `error` on any failure.
bool writeFigure(const Figure& figure, FigureFormat format, const std::string& path, std::error_code& error);

} // namespace k2d::figures
