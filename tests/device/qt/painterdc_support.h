// SPDX-License-Identifier: GPL-3.0-or-later
// A white 96-dpi test image and pixel queries for the painter device context tests.
#pragma once

#include "device/Gdi.h"
#include "device/qt/QtGdi.h"

#include <QImage>

#include <functional>
#include <optional>

namespace k2d::testing {

// Inclusive pixel bounds of what a test looks for.
struct PixelBox {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
    int count = 0;
    bool operator==(const PixelBox&) const = default;
};

inline QImage whiteImage(int width = 200, int height = 200)
{
    // QImage leaves its pixels uninitialised, so the fill in the next step is needed before
    // anything is counted. RGB32 has no transparency, so a test sees only colour differences.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    // 96 dots per inch exactly.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    return image;
}

inline std::optional<PixelBox> boxWhere(const QImage& image, const std::function<bool(QRgb)>& wanted)
{
    // The box starts inside out, so the first match sets all four edges through min and max. A
    // single match at (30, 40) in a 200 by 200 image turns 200, 200, -1, -1 into 30, 40, 30, 40.
    PixelBox box{image.width(), image.height(), -1, -1, 0};
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!wanted(image.pixel(x, y)))
                continue;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x);
            box.bottom = std::max(box.bottom, y);
            ++box.count;
        }
    }
    if (box.count == 0)
        return std::nullopt;
    return box;
}

inline std::optional<PixelBox> inkBox(const QImage& image)
{
    // The mask drops the alpha byte. Even a faint antialiased fringe counts as ink, because
    // anything but pure white does.
    return boxWhere(image, [](QRgb p) { return (p & 0xFFFFFF) != 0xFFFFFF; });
}

inline std::optional<PixelBox> colourBox(const QImage& image, device::COLORREF colour)
{
    const QRgb wanted = device::toQColor(colour).rgb();
    // The match is exact, so blended edge pixels of a glyph do not count.
    return boxWhere(image, [wanted](QRgb p) { return (p | 0xFF000000) == wanted; });
}

inline device::COLORREF pixelAt(const QImage& image, int x, int y)
{
    return device::fromQColor(QColor(image.pixel(x, y)));
}

} // namespace k2d::testing
