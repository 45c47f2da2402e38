// SPDX-License-Identifier: GPL-3.0-or-later
// Device context with GDI semantics: the state lives here, the implementations only put pixels (or
// records) on their device. Coordinates are device pixels, y down; boxes exclude right and bottom.
#pragma once

#include "device/Gdi.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace k2d::device {

enum class FigureKind { Rectangle, Ellipse, Polygon, Polyline, Pie, Arc };

// One figure of a path or a clip shape. Polygon/Polyline use `points`; Rectangle/Ellipse use `box`;
// Pie/Arc use `box` and the two radial points in `points`. As an area, a Polyline is closed implicitly.
struct Figure {
    FigureKind kind = FigureKind::Polygon;
    Rect box;
    std::vector<Point> points;
    bool operator==(const Figure&) const = default;
};

// One shape (the even-odd area of its figures) combined with the clip so far by `mode`.
struct ClipStep {
    int mode = RGN_COPY;
    std::vector<Figure> figures;
    bool operator==(const ClipStep&) const = default;
};

// The clip as the sequence of combinations since the last copy; no steps never occurs (no clip = null).
struct ClipRegion {
    std::vector<ClipStep> steps;
    bool operator==(const ClipRegion&) const = default;
};

using ClipPtr = std::shared_ptr<const ClipRegion>;

// Parts of the state a device is told about (updateState) before the next drawing call after they changed.
enum StateChange : unsigned {
    ChangedPen = 1u << 0,
    ChangedBrush = 1u << 1,
    ChangedFont = 1u << 2,
    ChangedTextColour = 1u << 3,
    ChangedBkColour = 1u << 4,
    ChangedBkMode = 1u << 5,
    ChangedTextAlign = 1u << 6,
    ChangedRop2 = 1u << 7,
    ChangedClip = 1u << 8,
    ChangedAll = (1u << 9) - 1
};

class DeviceContext {
public:
    DeviceContext();
    virtual ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    // --- objects
    // Selects a pen, brush or font; returns the previously selected object of that kind (null for null).
    HGDIOBJ selectObject(const HGDIOBJ& object);
    // Currently selected object of a kind (never null).
    const HGDIOBJ& currentObject(GdiObjectKind kind) const;
    const PenSpec& pen() const { return m_state.pen->pen; }
    const BrushSpec& brush() const { return m_state.brush->brush; }
    const LogFont& font() const { return m_state.font->font; }

    // --- state; every setter returns the previous value
    COLORREF setTextColor(COLORREF colour);
    COLORREF textColor() const { return m_state.textColour; }
    COLORREF setBkColor(COLORREF colour);
    COLORREF bkColor() const { return m_state.bkColour; }
    // TRANSPARENT or OPAQUE (text backgrounds and the gaps of styled pens).
    int setBkMode(int mode);
    int bkMode() const { return m_state.bkMode; }
    // TA_* flags; the reference point of textOut.
    TextAlign setTextAlign(TextAlign align);
    TextAlign textAlign() const { return m_state.textAlign; }
    // R2_COPYPEN or R2_NOTXORPEN; applies to pens and brushes, not to text, pixels, fills or images.
    int setROP2(int rop);
    int rop2() const { return m_state.rop2; }
    // Pushes the whole state (objects, colours, modes, position, clip); returns the new depth (1, 2, ...).
    int saveDC();
    // level > 0: back to the state saved at that depth; level < 0: relative (-1 = last save). False when none.
    bool restoreDC(int level);

    // --- lines and shapes (outlines with the pen, interiors with the brush)
    // Moves the current position; returns the previous one.
    Point moveTo(int x, int y);
    // Line from the current position to (x, y), whose last pixel is not drawn; (x, y) becomes current.
    void lineTo(int x, int y);
    Point currentPosition() const { return m_state.position; }
    void polyline(std::span<const Point> points);
    // Closed outline, interior filled even-odd.
    void polygon(std::span<const Point> points);
    void rectangle(int left, int top, int right, int bottom);
    // Ellipse inscribed in the box.
    void ellipse(int left, int top, int right, int bottom);
    // Sector of the inscribed ellipse, counter-clockwise from the radial through start to the one through end.
    void pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
    // Arc of the inscribed ellipse, counter-clockwise from the radial through start to the one through end.
    void arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
    // One pixel of the colour (no pen, no raster operation).
    void setPixel(int x, int y, COLORREF colour);
    // Fills the box with the brush (no outline, no raster operation); a null brush fills nothing.
    void fillRect(const Rect& box, const HBRUSH& brush);
    void fillRect(const Rect& box, COLORREF colour);

    // --- text (the selected font, text colour, alignment; background filled only in OPAQUE mode)
    void textOut(int x, int y, std::string_view text);
    // Unrotated width and height of the text (UTF-8) in the selected font.
    Size textExtent(std::string_view text);
    TextMetrics textMetrics();

    // --- paths: drawing between beginPath and endPath adds figures instead of drawing
    // Starts a new path, discarding any earlier one.
    void beginPath();
    // Closes the bracket; false when no path was open.
    bool endPath();
    // Discards the path and leaves the bracket.
    void abortPath();
    bool inPath() const { return m_pathOpen; }
    // Figures of the current (open or closed) path.
    const std::vector<Figure>& pathFigures() const { return m_path; }

    // --- clipping
    void selectClipRect(const Rect& box, int mode = RGN_COPY);
    void selectClipEllipse(const Rect& box, int mode = RGN_COPY);
    void selectClipPolygon(std::span<const Point> points, int mode = RGN_COPY);
    // Combines the closed path's area with the clip and discards the path; false without a closed path.
    bool selectClipPath(int mode);
    void removeClip();
    // The current clip, null when none.
    const ClipPtr& clip() const { return m_state.clip; }

    // --- images
    // Draws an 8-bit image (rows of `width` bytes, top row first) into the box with the colour table (up to
    // 256 entries, missing ones black). Returns the rows drawn: height, 0 for an empty box, GDI_ERROR for
    // bad arguments.
    int stretchDIBits8(const Rect& dest, std::span<const std::uint8_t> bytes, int width, int height,
                       std::span<const COLORREF> colours);

    // DeviceCap values; 0 for an unknown cap.
    int deviceCaps(int cap) const;
    // True for devices that keep shapes as vectors (metafiles, printers, PDF, SVG), false for pixel buffers.
    virtual bool isVectorDevice() const { return false; }

protected:
    // Told once, just before the next drawing call, which parts of the state (StateChange bits) changed
    // since the last call; the state itself is read with the getters. A fresh device is told everything.
    // Devices that record their state (metafiles) write it here; painters that read the state at each
    // call may ignore it.
    virtual void updateState(unsigned changes) { (void)changes; }
    // saveDC and restoreDC as they happen (before any later updateState). After a restore the device's
    // own state is what it was at the save; whatever was still untold then is told again before the next
    // drawing call. `levels` is how many saved states the restore dropped (1 for the last).
    virtual void stateSaved() {}
    virtual void stateRestored(int levels) { (void)levels; }
    // Asks to be told these parts again before the next drawing call (a device that changed its own
    // state behind the base's back).
    void retell(unsigned changes) { m_state.untold |= changes; }

    // Implementations draw with the state below; lines exclude their last pixel.
    virtual void doLine(Point from, Point to) = 0;
    virtual void doPolyline(std::span<const Point> points) = 0;
    virtual void doPolygon(std::span<const Point> points) = 0;
    virtual void doRectangle(const Rect& box) = 0;
    virtual void doEllipse(const Rect& box) = 0;
    virtual void doPie(const Rect& box, Point start, Point end) = 0;
    virtual void doArc(const Rect& box, Point start, Point end) = 0;
    virtual void doPixel(Point at, COLORREF colour) = 0;
    virtual void doFillRect(const Rect& box, COLORREF colour) = 0;
    virtual void doText(Point at, std::string_view text) = 0;
    virtual Size doTextExtent(std::string_view text) = 0;
    virtual TextMetrics doTextMetrics() = 0;
    // Arguments are checked; bytes hold width x height values.
    virtual void doImage8(const Rect& dest, std::span<const std::uint8_t> bytes, int width, int height,
                          std::span<const COLORREF> colours) = 0;
    virtual int doDeviceCaps(int cap) const = 0;
    // Called after every change of the clip (also by restoreDC).
    virtual void clipChanged() {}
    // Called after the font changed (selection or restoreDC), so caches can be dropped.
    virtual void fontChanged() {}

private:
    struct State {
        HGDIOBJ pen;
        HGDIOBJ brush;
        HGDIOBJ font;
        COLORREF textColour = 0;
        COLORREF bkColour = 0xFFFFFF;
        int bkMode = OPAQUE;
        TextAlign textAlign = TA_LEFT | TA_TOP;
        int rop2 = R2_COPYPEN;
        Point position;
        ClipPtr clip;
        // StateChange bits the device had not been told when this state was saved.
        unsigned untold = ChangedAll;
    };

    void combineClip(std::vector<Figure> figures, int mode);
    void changed(unsigned what) { m_state.untold |= what; }
    // Tells the device what changed; every doXxx drawing call comes after one of these.
    void flushState();
    void addToPath(Figure figure);

    State m_state;
    std::vector<State> m_saved;
    std::vector<Figure> m_path;
    bool m_pathOpen = false;
    bool m_pathClosed = false;
    // lineTo inside a path extends the last polyline until the next moveTo or other figure.
    bool m_figureOpen = false;
};

} // namespace k2d::device
