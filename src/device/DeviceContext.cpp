// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/DeviceContext.h"

#include <utility>

namespace k2d::device {

// Keeps the drawing state and sorts each drawing call: inside an open path most shapes become
// figures in m_path, otherwise flushState reports pending changes and a doXxx hook draws. Setters
// only mark StateChange bits in m_state.untold, so several changes reach the device as one
// updateState before the next drawing. Font and clip changes also call their own hooks at once.
// Saved states carry their untold bits with them, and a closed path can be turned into a clip step
// by selectClipPath.
DeviceContext::DeviceContext()
{
    // A fresh device context holds the stock black pen, white brush and the default font.
    m_state.pen = stockObject(BLACK_PEN);
    m_state.brush = stockObject(WHITE_BRUSH);
    m_state.font = stockObject(DEFAULT_GUI_FONT);
}

DeviceContext::~DeviceContext() = default;

HGDIOBJ DeviceContext::selectObject(const HGDIOBJ& object)
{
    if (!object)
        return nullptr;
    switch (object->kind) {
    case GdiObjectKind::Pen:
        // Handles are compared, not contents: selecting the same pen again marks nothing, while an
        // equal pen created separately counts as a change.
        if (object != m_state.pen)
            changed(ChangedPen);
        return std::exchange(m_state.pen, object);
    case GdiObjectKind::Brush:
        if (object != m_state.brush)
            changed(ChangedBrush);
        return std::exchange(m_state.brush, object);
    case GdiObjectKind::Font: {
        if (object != m_state.font)
            changed(ChangedFont);
        HGDIOBJ old = std::exchange(m_state.font, object);
        // Runs after the new font is stored, so a hook that reads font() sees it. It cannot wait
        // for flushState, because text can be measured before anything is drawn.
        fontChanged();
        return old;
    }
    }
    return nullptr;
}

// The reference follows the live state: after another selection of that kind it shows the new
// object. Copy the handle if it is to be selected again later.
const HGDIOBJ& DeviceContext::currentObject(GdiObjectKind kind) const
{
    switch (kind) {
    case GdiObjectKind::Pen: return m_state.pen;
    case GdiObjectKind::Brush: return m_state.brush;
    case GdiObjectKind::Font: break;
    }
    return m_state.font;
}

COLORREF DeviceContext::setTextColor(COLORREF colour)
{
    // Only the low 24 bits count, so a colour that differs just in its top byte is no change.
    if ((colour & 0xFFFFFF) != m_state.textColour)
        changed(ChangedTextColour);
    return std::exchange(m_state.textColour, colour & 0xFFFFFF);
}

COLORREF DeviceContext::setBkColor(COLORREF colour)
{
    if ((colour & 0xFFFFFF) != m_state.bkColour)
        changed(ChangedBkColour);
    return std::exchange(m_state.bkColour, colour & 0xFFFFFF);
}

int DeviceContext::setBkMode(int mode)
{
    // An unknown mode leaves the state alone; 0 is neither of the two modes, so callers can tell
    // the refusal from a previous value.
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    if (mode != m_state.bkMode)
        changed(ChangedBkMode);
    return std::exchange(m_state.bkMode, mode);
}

TextAlign DeviceContext::setTextAlign(TextAlign align)
{
    // Bits outside the two alignment masks are dropped before the comparison, so they neither get
    // stored nor cause an update.
    align &= TA_HORIZONTAL_MASK | TA_VERTICAL_MASK;
    if (align != m_state.textAlign)
        changed(ChangedTextAlign);
    return std::exchange(m_state.textAlign, align);
}

int DeviceContext::setROP2(int rop)
{
    if (rop != R2_COPYPEN && rop != R2_NOTXORPEN)
        return 0;
    if (rop != m_state.rop2)
        changed(ChangedRop2);
    return std::exchange(m_state.rop2, rop);
}

void DeviceContext::flushState()
{
    // The bits are cleared before the hook runs, so whatever updateState asks for through retell
    // stays pending for the next drawing call.
    if (const unsigned changes = std::exchange(m_state.untold, 0u))
        updateState(changes);
}

int DeviceContext::saveDC()
{
    // The copy includes the untold bits. A pen selected but not yet reported at the save is
    // therefore reported again after the restore.
    m_saved.push_back(m_state);
    stateSaved();
    return static_cast<int>(m_saved.size());
}

bool DeviceContext::restoreDC(int level)
{
    const int depth = static_cast<int>(m_saved.size());
    // With three saved states, -1 gives 3 - 1 + 1 = 3, the last save, and -3 gives 1, the first.
    // Level 0 stays 0 and is refused below.
    const int target = level < 0 ? depth + level + 1 : level;
    if (target < 1 || target > depth)
        return false;
    // Both comparisons must come before the move, which overwrites the current state and empties
    // the saved one.
    const bool clipDiffers = m_saved[target - 1].clip != m_state.clip;
    const bool fontDiffers = m_saved[target - 1].font != m_state.font;
    m_state = std::move(m_saved[target - 1]);
    // The restored state goes too, along with all saved after it: restoring level 2 of 3 leaves
    // one state and reports 3 - 2 + 1 = 2 levels.
    m_saved.resize(target - 1);
    stateRestored(depth - target + 1);
    if (clipDiffers)
        clipChanged();
    if (fontDiffers)
        fontChanged();
    return true;
}

Point DeviceContext::moveTo(int x, int y)
{
    // Ends the running polyline, so the next lineTo in a path starts a new figure at this point.
    m_figureOpen = false;
    return std::exchange(m_state.position, Point{x, y});
}

void DeviceContext::lineTo(int x, int y)
{
    const Point from = m_state.position;
    const Point to{x, y};
    // The position advances in a path as well, so following lines join up in both cases.
    m_state.position = to;
    if (m_pathOpen) {
        // An open polyline only needs the new end point. After moveTo(0, 0), lineTo(10, 0) stores
        // two points and lineTo(10, 10) adds a third to the same figure.
        if (m_figureOpen && !m_path.empty() && m_path.back().kind == FigureKind::Polyline) {
            m_path.back().points.push_back(to);
        } else {
            m_path.push_back(Figure{FigureKind::Polyline, {}, {from, to}});
            m_figureOpen = true;
        }
        return;
    }
    flushState();
    doLine(from, to);
}

void DeviceContext::polyline(std::span<const Point> points)
{
    if (points.size() < 2)
        return;
    if (m_pathOpen) {
        addToPath(Figure{FigureKind::Polyline, {}, {points.begin(), points.end()}});
        return;
    }
    flushState();
    doPolyline(points);
}

void DeviceContext::polygon(std::span<const Point> points)
{
    if (points.size() < 2)
        return;
    if (m_pathOpen) {
        addToPath(Figure{FigureKind::Polygon, {}, {points.begin(), points.end()}});
        return;
    }
    flushState();
    doPolygon(points);
}

void DeviceContext::rectangle(int left, int top, int right, int bottom)
{
    const Rect box{left, top, right, bottom};
    if (m_pathOpen) {
        addToPath(Figure{FigureKind::Rectangle, box, {}});
        return;
    }
    flushState();
    doRectangle(box);
}

void DeviceContext::ellipse(int left, int top, int right, int bottom)
{
    const Rect box{left, top, right, bottom};
    if (m_pathOpen) {
        addToPath(Figure{FigureKind::Ellipse, box, {}});
        return;
    }
    flushState();
    doEllipse(box);
}

void DeviceContext::pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    const Rect box{left, top, right, bottom};
    const Point start{xStart, yStart};
    const Point end{xEnd, yEnd};
    if (m_pathOpen) {
        addToPath(Figure{FigureKind::Pie, box, {start, end}});
        return;
    }
    flushState();
    doPie(box, start, end);
}

void DeviceContext::arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    const Rect box{left, top, right, bottom};
    const Point start{xStart, yStart};
    const Point end{xEnd, yEnd};
    if (m_pathOpen) {
        addToPath(Figure{FigureKind::Arc, box, {start, end}});
        return;
    }
    flushState();
    doArc(box, start, end);
}

void DeviceContext::setPixel(int x, int y, COLORREF colour)
{
    flushState();
    doPixel(Point{x, y}, colour & 0xFFFFFF);
}

void DeviceContext::fillRect(const Rect& box, const HBRUSH& brush)
{
    // The handle type is shared by pens, brushes and fonts, so the kind is checked before the
    // brush description is read.
    if (!brush || brush->kind != GdiObjectKind::Brush || brush->brush.style == BS_NULL)
        return;
    fillRect(box, brush->brush.colour);
}

void DeviceContext::fillRect(const Rect& box, COLORREF colour)
{
    if (box.right <= box.left || box.bottom <= box.top)
        return;
    flushState();
    doFillRect(box, colour & 0xFFFFFF);
}

void DeviceContext::textOut(int x, int y, std::string_view text)
{
    // Glyph outlines are not path figures here; text inside a path bracket is dropped.
    if (m_pathOpen || text.empty())
        return;
    flushState();
    doText(Point{x, y}, text);
}

Size DeviceContext::textExtent(std::string_view text)
{
    // Measuring does not flush, so pending changes stay untold; the device has to take the font
    // from font().
    return doTextExtent(text);
}

TextMetrics DeviceContext::textMetrics()
{
    return doTextMetrics();
}

void DeviceContext::beginPath()
{
    m_path.clear();
    m_pathOpen = true;
    m_pathClosed = false;
    m_figureOpen = false;
}

bool DeviceContext::endPath()
{
    if (!m_pathOpen)
        return false;
    m_pathOpen = false;
    m_pathClosed = true;
    m_figureOpen = false;
    return true;
}

void DeviceContext::abortPath()
{
    m_path.clear();
    m_pathOpen = false;
    m_pathClosed = false;
    m_figureOpen = false;
}

void DeviceContext::addToPath(Figure figure)
{
    m_path.push_back(std::move(figure));
    // A complete figure ends any lineTo run, so a later lineTo does not append to it, even when it
    // is a polyline itself.
    m_figureOpen = false;
}

void DeviceContext::selectClipRect(const Rect& box, int mode)
{
    combineClip({Figure{FigureKind::Rectangle, box, {}}}, mode);
}

void DeviceContext::selectClipEllipse(const Rect& box, int mode)
{
    combineClip({Figure{FigureKind::Ellipse, box, {}}}, mode);
}

void DeviceContext::selectClipPolygon(std::span<const Point> points, int mode)
{
    combineClip({Figure{FigureKind::Polygon, {}, {points.begin(), points.end()}}}, mode);
}

bool DeviceContext::selectClipPath(int mode)
{
    // The bracket must have been closed by endPath; an open path is refused and kept.
    if (m_pathOpen || !m_pathClosed)
        return false;
    std::vector<Figure> figures = std::move(m_path);
    m_path.clear();
    // The path is used up here, so a second call returns false until another path is begun and
    // ended.
    m_pathClosed = false;
    combineClip(std::move(figures), mode);
    return true;
}

void DeviceContext::removeClip()
{
    if (!m_state.clip)
        return;
    m_state.clip.reset();
    changed(ChangedClip);
    clipChanged();
}

void DeviceContext::combineClip(std::vector<Figure> figures, int mode)
{
    if (mode != RGN_AND && mode != RGN_OR && mode != RGN_DIFF && mode != RGN_COPY)
        return;
    // The clip is shared with saved states and recorded calls, so it is replaced, never changed in place.
    auto region = std::make_shared<ClipRegion>();
    // RGN_COPY starts from an empty list, which drops the earlier steps. A copied rectangle
    // followed by RGN_AND with an ellipse gives two steps; another RGN_COPY brings it back to one.
    if (mode != RGN_COPY && m_state.clip)
        region->steps = m_state.clip->steps;
    region->steps.push_back(ClipStep{mode, std::move(figures)});
    m_state.clip = std::move(region);
    changed(ChangedClip);
    clipChanged();
}

int DeviceContext::stretchDIBits8(const Rect& dest, std::span<const std::uint8_t> bytes, int width, int height,
                                  std::span<const COLORREF> colours)
{
    // The sizes are widened before multiplying so the product is not formed in int. Bad arguments
    // are tested first and give GDI_ERROR even when the box is empty.
    if (width <= 0 || height <= 0 || colours.size() > 256 ||
        bytes.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return GDI_ERROR;
    if (dest.right <= dest.left || dest.bottom <= dest.top)
        return 0;
    flushState();
    // Surplus bytes are cut off: a 4 by 3 image passed with 20 bytes hands on the first 12.
    doImage8(dest, bytes.first(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)), width, height,
             colours);
    return height;
}

int DeviceContext::deviceCaps(int cap) const
{
    return doDeviceCaps(cap);
}

} // namespace k2d::device
