// Making a figure's bytes in each format, and writing a figure file: the output path is checked before
// anything is drawn, the file is made whole in memory and then written through an exclusive temporary
// beside the target and renamed over it, so a failure leaves an earlier file as it was.
#pragma once

#include "export/Figure.h"

#include <QByteArray>
#include <QImage>

#include <memory>
#include <string>
#include <system_error>

class QPainter;

namespace k2d::figures {

// A device context that measures text and answers the device caps as the screen does: the reference of
// every metafile and the measure of drawn bounds.
std::unique_ptr<device::DeviceContext> referenceFor(const Screen& screen);

// The bounds of what `paint` draws, measured as on `screen`, with `margin` pixels around them; texts above
// or left of a plot may lie at negative coordinates.
PictureBox drawnBox(const PaintCallback& paint, const Screen& screen, int margin);

// Paints on an active painter with the box's origin at the device's top-left, white behind the box.
void paintInBox(QPainter& painter, const PaintCallback& paint, const PictureBox& box);

// The figure as a white-backed image of its box at its resolution.
QImage figureImage(const Figure& figure);
// The figure's bytes in `format`; `fileName` (the file's name without its folder) goes into an enhanced
// metafile's description. Empty when they cannot be made.
QByteArray figureBytes(const Figure& figure, FigureFormat format, const std::string& fileName = {});

// Writes the figure to `path`. The path is checked first (platform::canReplace), and nothing is drawn
// when it cannot be written; false with the system's reason in `error` on any failure.
bool writeFigure(const Figure& figure, FigureFormat format, const std::string& path, std::error_code& error);

} // namespace k2d::figures
