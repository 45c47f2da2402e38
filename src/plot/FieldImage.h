// SPDX-License-Identifier: GPL-3.0-or-later
// The field image and contours on a device context: the bitmap pipeline of a byte image (window,
// resampling, palette bitmap, banded fall-back) and the labelled contour lines of a grid.
#pragma once

#include "fields/Contour.h"
#include "plot/DATAPARAS.h"
#include "device/DeviceContext.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace k2d::plot {

// An OK box without an owner (text, caption); none connected: dropped.
using ImageMessage = std::function<void(const std::string& text, const std::string& caption)>;
// The first status-bar panel; "" clears it.
using StatusText = std::function<void(const std::string&)>;

// Draws the index window FirstNodeY ... LastNodeY, FirstNodeX ... LastNodeX of the byte image (NodesY x
// NodesX bytes, grid layout) into dest with the colour map of paras, resampled to the device's
// resolution (at most ImageResolution dots per inch) when ImageInterpolation is set. False when nothing
// was drawn (the failing step has said why through `message`). A hole byte (0 ... 255) marks nodes
// without a value: the resampling does not blend them with their neighbours.
bool DisplayImage(device::DeviceContext& dc, std::span<const std::uint8_t> image, const DATAPARAS& paras,
                  const device::Rect& dest, const ImageMessage& message = {}, int holeByte = -1);

// Stretches a w x h byte image (top row first) onto dest with the first `count` colours of the map;
// falls back to one source row at a time when the device draws no lines at once.
bool DisplayBitmap(device::DeviceContext& dc, std::span<const std::uint8_t> bytes, int w, int h,
                   const DATAPARAS& paras, const device::Rect& dest, const ImageMessage& message = {});
bool DisplayBitmapInBandingMode(device::DeviceContext& dc, std::span<const std::uint8_t> bytes, int w, int h,
                                std::span<const device::COLORREF> colours, const device::Rect& dest,
                                const ImageMessage& message = {});

// The colour table of the plot's map, count entries (0x00BBGGRR).
std::vector<device::COLORREF> colourTableOf(const DATAPARAS& paras);

// Traces and draws the contour levels of the grid (NodesY x NodesX values) over the plot rectangle:
// lines in the settings' colour (major lines two pixels wide), labels of major lines rotated along the
// line on an opaque background. False (nothing drawn) for an empty grid or window.
bool drawContours(device::DeviceContext& dc, std::span<const float> grid, const device::Rect& plot,
                  const DATAPARAS& paras, const fields::CONTOUR_PARAS& contour, const StatusText& status = {});

} // namespace k2d::plot
