// SPDX-License-Identifier: GPL-3.0-or-later
// Device context that draws nothing and records every drawing call with the state it was drawn with,
// so that drawing code can be checked as geometry ("a 2-pixel red line from (10,20) to (40,20)").
#pragma once

#include "device/DeviceContext.h"

#include <string>
#include <vector>

namespace k2d::device {

enum class DrawKind { Line, Polyline, Polygon, Rectangle, Ellipse, Pie, Arc, Pixel, FillRect, Text, Image };

// The state a call was drawn with.
struct DrawState {
    PenSpec pen;
    BrushSpec brush;
    LogFont font;
    COLORREF textColour = 0;
    COLORREF bkColour = 0;
    int bkMode = OPAQUE;
    TextAlign textAlign = TA_LEFT | TA_TOP;
    int rop2 = R2_COPYPEN;
    ClipPtr clip; // null = no clip
};

// One recorded call. Line: points {from, to}; Polyline/Polygon: the vertices; Rectangle/Ellipse: box;
// Pie/Arc: box and points {start, end}; Pixel: points {at}, colour; FillRect: box, colour;
// Text: points {reference point}, text, box = the unrotated text cell after alignment;
// Image: box = destination, imageWidth x imageHeight, bytes and colour table.
struct DrawCall {
    DrawKind kind = DrawKind::Line;
    std::vector<Point> points;
    Rect box;
    COLORREF colour = 0;
    std::string text;
    int imageWidth = 0;
    int imageHeight = 0;
    std::vector<std::uint8_t> imageBytes;
    std::vector<COLORREF> colourTable;
    DrawState state;
};

// What the base told the device, in order: an update (the StateChange bits), a save or a restore (the
// levels dropped). `beforeCall` is the number of drawing calls recorded before it.
struct StateEvent {
    enum Kind { Update, Save, Restore };
    Kind kind = Update;
    unsigned changes = 0;
    int levels = 0;
    std::size_t beforeCall = 0;
    bool operator==(const StateEvent&) const = default;
};

// Text metrics are synthetic and exact, from the font's lfHeight and lfWidth alone:
//   height = |lfHeight| (16 when 0), ascent = height x 4 / 5 (integer division), descent = height - ascent,
//   average character width = lfWidth when non-zero, else max(1, height / 2);
//   text extent = (UTF-8 characters x average width, height).
class RecordingDC : public DeviceContext {
public:
    // A device of width x height pixels at dpi pixels per inch (for deviceCaps).
    explicit RecordingDC(int width = 800, int height = 600, int dpi = 96);

    const std::vector<DrawCall>& calls() const { return m_calls; }
    // Calls of one kind, in drawing order.
    std::vector<DrawCall> callsOf(DrawKind kind) const;
    std::vector<DrawCall> lines() const { return callsOf(DrawKind::Line); }
    std::vector<DrawCall> polylines() const { return callsOf(DrawKind::Polyline); }
    std::vector<DrawCall> polygons() const { return callsOf(DrawKind::Polygon); }
    std::vector<DrawCall> rectangles() const { return callsOf(DrawKind::Rectangle); }
    std::vector<DrawCall> ellipses() const { return callsOf(DrawKind::Ellipse); }
    std::vector<DrawCall> pies() const { return callsOf(DrawKind::Pie); }
    std::vector<DrawCall> arcs() const { return callsOf(DrawKind::Arc); }
    std::vector<DrawCall> pixels() const { return callsOf(DrawKind::Pixel); }
    std::vector<DrawCall> fills() const { return callsOf(DrawKind::FillRect); }
    std::vector<DrawCall> texts() const { return callsOf(DrawKind::Text); }
    std::vector<DrawCall> images() const { return callsOf(DrawKind::Image); }
    const std::vector<StateEvent>& stateEvents() const { return m_stateEvents; }
    // Forgets the recorded calls and state events (the state stays).
    void clear()
    {
        m_calls.clear();
        m_stateEvents.clear();
    }
    // Answer of isVectorDevice (false unless set), for code that draws differently on vector devices.
    void setVectorDevice(bool vector) { m_vector = vector; }
    bool isVectorDevice() const override { return m_vector; }

    // The synthetic metrics above for a font.
    static TextMetrics metricsOf(const LogFont& font);

protected:
    void doLine(Point from, Point to) override;
    void doPolyline(std::span<const Point> points) override;
    void doPolygon(std::span<const Point> points) override;
    void doRectangle(const Rect& box) override;
    void doEllipse(const Rect& box) override;
    void doPie(const Rect& box, Point start, Point end) override;
    void doArc(const Rect& box, Point start, Point end) override;
    void doPixel(Point at, COLORREF colour) override;
    void doFillRect(const Rect& box, COLORREF colour) override;
    void doText(Point at, std::string_view text) override;
    Size doTextExtent(std::string_view text) override;
    TextMetrics doTextMetrics() override;
    void doImage8(const Rect& dest, std::span<const std::uint8_t> bytes, int width, int height,
                  std::span<const COLORREF> colours) override;
    int doDeviceCaps(int cap) const override;
    void updateState(unsigned changes) override;
    void stateSaved() override;
    void stateRestored(int levels) override;

private:
    DrawCall& record(DrawKind kind);

    int m_width;
    int m_height;
    int m_dpi;
    bool m_vector = false;
    std::vector<DrawCall> m_calls;
    std::vector<StateEvent> m_stateEvents;
};

} // namespace k2d::device
