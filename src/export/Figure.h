// SPDX-License-Identifier: GPL-3.0-or-later
// src/export: the figures the program writes. One writer for every format (PNG, SVG, PDF, enhanced and
// placeable metafiles), one set of metadata decided here, and one checked, atomic write that every figure
// file goes through. The display window, the design window and `k2dplot render` all write through it;
// other exporters of results belong here too. The namespace is k2d::figures ("export" is a C++ keyword).
#pragma once

#include "device/DeviceContext.h"

#include <QPoint>
#include <QSize>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace k2d::figures {

enum class FigureFormat { Png, Svg, Pdf, Emf, Wmf };

// The format a file name's extension (".png", ".svg", ".pdf", ".emf", ".wmf", in any case) names; none
// for another or no extension.
std::optional<FigureFormat> formatOfName(std::string_view fileName);

// Draws the whole picture into the device context it is given.
using PaintCallback = std::function<void(device::DeviceContext&)>;

// The screen a figure is measured on, as a metafile's reference device: its size in pixels and
// millimetres and its pixels per inch. Text is measured at that resolution.
struct Screen {
    QSize pixels{1920, 1080};
    QSizeF millimetres; // empty: the pixels at the given resolution
    int dpiX = 96;
    int dpiY = 96;
};

// The part of the drawing's coordinates a picture shows: the box from `origin`, `size` pixels.
struct PictureBox {
    QPoint origin;
    QSize size;
};

// What a figure shows and how it is measured; the same figure gives the same file in every writer.
struct Figure {
    PaintCallback paint;
    Screen screen;
    // PNG, SVG and PDF show this box at `dpi` pixels per inch (a PDF page of the box's size).
    PictureBox box;
    int dpi = 96;
    // An enhanced metafile's frame in screen pixels; none: the bounds of what is drawn.
    std::optional<device::Rect> frame;
    // The plot's title, the figure's title in PNG, SVG and PDF; empty: the creator.
    std::string title;
};

// The metadata of every figure file, decided in one place.
struct FigureMetadata {
    std::string title;   // PNG "Title", SVG <title>, PDF /Title
    std::string creator; // "Kelvor2D <version>": PNG "Software", SVG <desc>, PDF /Creator, EMF description
    int dpi = 96;        // PNG pHYs, SVG and PDF resolution, the units of a placeable metafile's screen
};
FigureMetadata metadataOf(const Figure& figure);
// "Kelvor2D <version>".
std::string creatorName();

} // namespace k2d::figures
