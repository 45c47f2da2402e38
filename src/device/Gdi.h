// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing vocabulary of the device context layer: colours, geometry, styles, modes and drawing objects.
// The constants keep the familiar numeric values because settings files store some of them (pen styles
// of grid lines, colours as decimal integers).
#pragma once

#include "device/LogFont.h"

#include <cstdint>
#include <memory>

namespace k2d::device {

// 0x00BBGGRR.
using COLORREF = std::uint32_t;

// Colour from 0..255 components (values are masked to 8 bits).
constexpr COLORREF rgb(int r, int g, int b)
{
    return static_cast<COLORREF>(r & 0xFF) | (static_cast<COLORREF>(g & 0xFF) << 8) |
           (static_cast<COLORREF>(b & 0xFF) << 16);
}
constexpr int redOf(COLORREF c) { return static_cast<int>(c & 0xFF); }
constexpr int greenOf(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int blueOf(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }

// Device pixels, y down.
struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

// Device pixels; right and bottom are exclusive as in every GDI box.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

struct Size {
    int cx = 0;
    int cy = 0;
    bool operator==(const Size&) const = default;
};

// Pixels of the selected font.
struct TextMetrics {
    int height = 0;           // ascent + descent
    int ascent = 0;           // baseline to top of the cell
    int descent = 0;          // baseline to bottom of the cell
    int averageCharWidth = 0;
    bool operator==(const TextMetrics&) const = default;
};

enum PenStyle : int { PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5 };
enum BrushStyle : int { BS_SOLID = 0, BS_NULL = 1 };

// Text alignment flags: one horizontal value combined with one vertical value.
using TextAlign = unsigned;
inline constexpr TextAlign TA_LEFT = 0;
inline constexpr TextAlign TA_RIGHT = 2;
inline constexpr TextAlign TA_CENTER = 6;
inline constexpr TextAlign TA_TOP = 0;
inline constexpr TextAlign TA_BOTTOM = 8;
inline constexpr TextAlign TA_BASELINE = 24;
inline constexpr TextAlign TA_HORIZONTAL_MASK = 6;
inline constexpr TextAlign TA_VERTICAL_MASK = 24;

enum BkMode : int { TRANSPARENT = 1, OPAQUE = 2 };

// Raster operations of pens and brushes; NOTXOR applied twice restores the pixels (rubber bands).
enum RasterOp : int { R2_NOTXORPEN = 10, R2_COPYPEN = 13 };

// How a new shape combines with the current clip; without a clip the whole device is the current clip.
enum ClipMode : int { RGN_AND = 1, RGN_OR = 2, RGN_DIFF = 4, RGN_COPY = 5 };

enum DeviceCap : int {
    HORZSIZE = 4,    // width in millimetres
    VERTSIZE = 6,    // height in millimetres
    HORZRES = 8,     // width in pixels
    VERTRES = 10,    // height in pixels
    NUMCOLORS = 24,  // entries of the device palette, -1 for true colour
    LOGPIXELSX = 88, // pixels per inch along x
    LOGPIXELSY = 90  // pixels per inch along y
};

enum StockObject : int {
    WHITE_BRUSH = 0,
    BLACK_BRUSH = 4,
    NULL_BRUSH = 5,
    WHITE_PEN = 6,
    BLACK_PEN = 7,
    NULL_PEN = 8,
    DEFAULT_GUI_FONT = 17
};

// Result of a drawing call that failed (for example an image call with bad arguments).
inline constexpr int GDI_ERROR = -1;

struct PenSpec {
    int style = PS_SOLID;
    int width = 0; // pixels; 0 and 1 both draw one pixel wide
    COLORREF colour = 0;
    bool operator==(const PenSpec&) const = default;
};

struct BrushSpec {
    int style = BS_SOLID;
    COLORREF colour = 0;
    bool operator==(const BrushSpec&) const = default;
};

enum class GdiObjectKind { Pen, Brush, Font };

// One drawing object; only the description of its own kind is meaningful.
struct GdiObject {
    GdiObjectKind kind = GdiObjectKind::Pen;
    PenSpec pen;
    BrushSpec brush;
    LogFont font;
    bool stock = false;
};

// Selection keeps the object alive; deleting is dropping one's handle.
using HGDIOBJ = std::shared_ptr<const GdiObject>;
using HPEN = HGDIOBJ;
using HBRUSH = HGDIOBJ;
using HFONT = HGDIOBJ;

// Pen of a PS_* style, width in pixels (0 = one pixel), colour.
HPEN createPen(int style, int width, COLORREF colour);
// Solid brush of the colour.
HBRUSH createSolidBrush(COLORREF colour);
// Brush of a BS_* style (a null brush fills nothing).
HBRUSH createBrush(int style, COLORREF colour);
// Font from a logical font record.
HFONT createFontIndirect(const LogFont& font);
// The shared stock object; null for an unknown value. Stock objects live for the whole process.
HGDIOBJ stockObject(int which);
// Drops the caller's handle (the object dies with its last handle, stock objects never do); false when null.
bool deleteObject(HGDIOBJ& object);
// The logical font of the default font stock object ("Arial", 13 pixels character height).
LogFont defaultLogFont();

} // namespace k2d::device
