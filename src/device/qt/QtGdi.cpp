// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/qt/QtGdi.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace k2d::device {

namespace {

// Family bits of lfPitchAndFamily.
constexpr int FF_ROMAN = 0x10;
constexpr int FF_SWISS = 0x20;
constexpr int FF_MODERN = 0x30;
constexpr int FF_SCRIPT = 0x40;
constexpr int FF_DECORATIVE = 0x50;
constexpr int FIXED_PITCH = 1;

// Pixel size used when a record leaves the height to the device.
constexpr int defaultPixelSize = 13;

// The pitch bits share this value with the family, so the mask keeps just the high nibble: 0x31
// gives 0x30 and TypeWriter. A family without a case of its own, zero included, ends as SansSerif.
QFont::StyleHint styleHintOf(int pitchAndFamily)
{
    switch (pitchAndFamily & 0xF0) {
    case FF_ROMAN: return QFont::Serif;
    case FF_MODERN: return QFont::TypeWriter;
    case FF_SCRIPT: return QFont::Cursive;
    case FF_DECORATIVE: return QFont::Decorative;
    case FF_SWISS:
    default: return QFont::SansSerif;
    }
}

} // namespace

QColor toQColor(COLORREF colour)
{
    return QColor(redOf(colour), greenOf(colour), blueOf(colour));
}

COLORREF fromQColor(const QColor& colour)
{
    return rgb(colour.red(), colour.green(), colour.blue());
}

QFont toQFont(const LogFont& font)
{
    std::string face = faceNameOf(font);
    if (face.empty())
        face = "Arial";
    QFont result(QString::fromUtf8(face.c_str()));
    result.setStyleHint(styleHintOf(font.lfPitchAndFamily));
    // The low two bits hold the pitch, so 0x31 & 3 is 1 and asks for a fixed-pitch face whatever
    // the family says.
    if ((font.lfPitchAndFamily & 3) == FIXED_PITCH)
        result.setFixedPitch(true);
    // Zero or less means no preference and becomes FW_NORMAL; other values are held to 1..1000,
    // the range QFont accepts as a numeric weight.
    const int weight = font.lfWeight <= 0 ? FW_NORMAL : std::clamp(font.lfWeight, 1, 1000);
    result.setWeight(static_cast<QFont::Weight>(weight));
    result.setItalic(font.lfItalic != 0);
    result.setUnderline(font.lfUnderline != 0);
    result.setStrikeOut(font.lfStrikeOut != 0);
    // Glyph positions as the face defines them, without kerning pairs, so widths add up per character.
    result.setKerning(false);

    if (font.lfHeight < 0) {
        result.setPixelSize(-font.lfHeight);
    } else if (font.lfHeight > 0) {
        // A cell height: scale the em so that ascent + descent comes out at lfHeight.
        QFont probe = result;
        probe.setPixelSize(100);
        // Measuring at 100 pixels gives the cell-to-em ratio with little rounding error. If the
        // cell measures 115, an lfHeight of 20 gives 20 * 100 / 115 = 17.4, so 17 pixels.
        const double cell = QFontMetricsF(probe).height();
        const int pixels = cell > 0 ? static_cast<int>(std::lround(font.lfHeight * 100.0 / cell)) : font.lfHeight;
        result.setPixelSize(std::max(1, pixels));
    } else {
        result.setPixelSize(defaultPixelSize);
    }

    if (font.lfWidth != 0) {
        // Measured after the pixel size is set, because the natural width depends on it. An
        // lfWidth of 9 over a natural 6 gives a stretch of 150 percent.
        const double natural = QFontMetricsF(result).averageCharWidth();
        if (natural > 0) {
            const int stretch = static_cast<int>(std::lround(std::abs(font.lfWidth) * 100.0 / natural));
            result.setStretch(std::clamp(stretch, 1, 4000));
        }
    }
    return result;
}

LogFont fromQFont(const QFont& font, int dpi)
{
    // Qt returns -1 here for a font that was sized in points; such a font goes through its point
    // size and the dpi instead.
    int height = font.pixelSize();
    std::int32_t lfHeight;
    if (height > 0)
        lfHeight = -height;
    else
        lfHeight = heightFromPoints(font.pointSizeF() > 0 ? font.pointSizeF() : 10.0, dpi > 0 ? dpi : 96);
    LogFont result = makeLogFont(font.family().toUtf8().toStdString(), lfHeight, font.weight(), font.italic());
    result.lfUnderline = font.underline() ? 1 : 0;
    result.lfStrikeOut = font.strikeOut() ? 1 : 0;
    return result;
}

} // namespace k2d::device
