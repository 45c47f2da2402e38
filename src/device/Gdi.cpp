// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/Gdi.h"

namespace k2d::device {

namespace {

// Builds pens, brushes and fonts as immutable shared objects, each with its kind set and that
// kind's description filled in. The create functions return a new object per call and replace
// out-of-range styles or widths, while stockObject hands out the same few handles each time.
// Lifetime rests on the shared handles alone, so an object that is still selected outlives its
// creator's handle.
HGDIOBJ makeStockPen(int style, COLORREF colour)
{
    GdiObject object;
    object.kind = GdiObjectKind::Pen;
    object.pen = PenSpec{style, 0, colour};
    object.stock = true;
    return std::make_shared<const GdiObject>(object);
}

HGDIOBJ makeStockBrush(int style, COLORREF colour)
{
    GdiObject object;
    object.kind = GdiObjectKind::Brush;
    object.brush = BrushSpec{style, colour};
    object.stock = true;
    return std::make_shared<const GdiObject>(object);
}

HGDIOBJ makeStockFont()
{
    GdiObject object;
    object.kind = GdiObjectKind::Font;
    object.font = defaultLogFont();
    object.stock = true;
    return std::make_shared<const GdiObject>(object);
}

} // namespace

HPEN createPen(int style, int width, COLORREF colour)
{
    GdiObject object;
    object.kind = GdiObjectKind::Pen;
    // Unknown styles draw solid rather than nothing.
    object.pen.style = (style >= PS_SOLID && style <= PS_NULL) ? style : PS_SOLID;
    // A negative width becomes 0, which draws one pixel wide: -3 is stored as 0, and 3 stays 3.
    object.pen.width = width < 0 ? 0 : width;
    object.pen.colour = colour;
    return std::make_shared<const GdiObject>(object);
}

HBRUSH createSolidBrush(COLORREF colour)
{
    return createBrush(BS_SOLID, colour);
}

HBRUSH createBrush(int style, COLORREF colour)
{
    GdiObject object;
    object.kind = GdiObjectKind::Brush;
    // Any style other than BS_NULL turns solid, so a brush holds one of two styles.
    object.brush.style = style == BS_NULL ? BS_NULL : BS_SOLID;
    object.brush.colour = colour;
    return std::make_shared<const GdiObject>(object);
}

HFONT createFontIndirect(const LogFont& font)
{
    GdiObject object;
    object.kind = GdiObjectKind::Font;
    object.font = font;
    return std::make_shared<const GdiObject>(object);
}

HGDIOBJ stockObject(int which)
{
    // Built once; the table holds a handle to each for the life of the process.
    static const HGDIOBJ whiteBrush = makeStockBrush(BS_SOLID, rgb(255, 255, 255));
    static const HGDIOBJ blackBrush = makeStockBrush(BS_SOLID, rgb(0, 0, 0));
    static const HGDIOBJ nullBrush = makeStockBrush(BS_NULL, 0);
    static const HGDIOBJ whitePen = makeStockPen(PS_SOLID, rgb(255, 255, 255));
    static const HGDIOBJ blackPen = makeStockPen(PS_SOLID, rgb(0, 0, 0));
    static const HGDIOBJ nullPen = makeStockPen(PS_NULL, 0);
    static const HGDIOBJ guiFont = makeStockFont();
    // Repeated calls return the same handle, so selecting a stock object that is already selected
    // compares equal and marks no change.
    switch (which) {
    case WHITE_BRUSH: return whiteBrush;
    case BLACK_BRUSH: return blackBrush;
    case NULL_BRUSH: return nullBrush;
    case WHITE_PEN: return whitePen;
    case BLACK_PEN: return blackPen;
    case NULL_PEN: return nullPen;
    case DEFAULT_GUI_FONT: return guiFont;
    default: return nullptr;
    }
}

bool deleteObject(HGDIOBJ& object)
{
    if (!object)
        return false;
    // Only the caller's handle is emptied, so a second call on the same variable returns false.
    // Stock objects survive because the statics in stockObject still hold them.
    object.reset();
    return true;
}

LogFont defaultLogFont()
{
    // By the GDI convention a negative height means character height, not cell height.
    return makeLogFont("Arial", -13, FW_NORMAL, false);
}

} // namespace k2d::device
