// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/RecordingDC.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace k2d::device {

namespace {

// Code points, so that a degree sign counts as one character.
int characterCount(std::string_view text)
{
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped: "°C" is three bytes but
    // counts as 2.
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

} // namespace

// A dpi of zero or less becomes 96, which also keeps doDeviceCaps from dividing by zero.
RecordingDC::RecordingDC(int width, int height, int dpi)
    : m_width(width), m_height(height), m_dpi(dpi > 0 ? dpi : 96)
{
}

// Returns copies, so the result stays usable after clear or further drawing.
std::vector<DrawCall> RecordingDC::callsOf(DrawKind kind) const
{
    std::vector<DrawCall> result;
    std::copy_if(m_calls.begin(), m_calls.end(), std::back_inserter(result),
                 [kind](const DrawCall& call) { return call.kind == kind; });
    return result;
}

TextMetrics RecordingDC::metricsOf(const LogFont& font)
{
    TextMetrics metrics;
    // For lfHeight -16 and lfWidth 0: height 16, ascent 64 / 5 = 12, descent 4, average width 8.
    metrics.height = font.lfHeight == 0 ? 16 : std::abs(font.lfHeight);
    metrics.ascent = metrics.height * 4 / 5;
    // Taken as the remainder, so ascent and descent add up to the height despite the integer
    // division.
    metrics.descent = metrics.height - metrics.ascent;
    metrics.averageCharWidth = font.lfWidth != 0 ? std::abs(font.lfWidth) : std::max(1, metrics.height / 2);
    return metrics;
}

// Appends a call and copies the base's current state into it, so later pen, colour or alignment
// changes leave it as drawn. The reference points into m_calls and holds only until the next
// record, so callers fill in their fields at once.
DrawCall& RecordingDC::record(DrawKind kind)
{
    DrawCall& call = m_calls.emplace_back();
    call.kind = kind;
    call.state.pen = pen();
    call.state.brush = brush();
    call.state.font = font();
    call.state.textColour = textColor();
    call.state.bkColour = bkColor();
    call.state.bkMode = bkMode();
    call.state.textAlign = textAlign();
    call.state.rop2 = rop2();
    call.state.clip = clip();
    return call;
}

void RecordingDC::doLine(Point from, Point to)
{
    record(DrawKind::Line).points = {from, to};
}

void RecordingDC::doPolyline(std::span<const Point> points)
{
    // The span does not own its points, so they are copied into the call.
    record(DrawKind::Polyline).points.assign(points.begin(), points.end());
}

void RecordingDC::doPolygon(std::span<const Point> points)
{
    record(DrawKind::Polygon).points.assign(points.begin(), points.end());
}

void RecordingDC::doRectangle(const Rect& box)
{
    record(DrawKind::Rectangle).box = box;
}

void RecordingDC::doEllipse(const Rect& box)
{
    record(DrawKind::Ellipse).box = box;
}

void RecordingDC::doPie(const Rect& box, Point start, Point end)
{
    DrawCall& call = record(DrawKind::Pie);
    call.box = box;
    call.points = {start, end};
}

void RecordingDC::doArc(const Rect& box, Point start, Point end)
{
    DrawCall& call = record(DrawKind::Arc);
    call.box = box;
    call.points = {start, end};
}

void RecordingDC::doPixel(Point at, COLORREF colour)
{
    DrawCall& call = record(DrawKind::Pixel);
    call.points = {at};
    call.colour = colour;
}

void RecordingDC::doFillRect(const Rect& box, COLORREF colour)
{
    DrawCall& call = record(DrawKind::FillRect);
    call.box = box;
    call.colour = colour;
}

void RecordingDC::doText(Point at, std::string_view text)
{
    const TextMetrics metrics = metricsOf(font());
    // Same font as metrics, so the box below agrees with what doTextExtent reports.
    const Size extent = doTextExtent(text);
    int left = at.x;
    switch (textAlign() & TA_HORIZONTAL_MASK) {
    // Three characters at width 8 are 24 wide: at x = 100, centred text starts at 88 and
    // right-aligned text at 76.
    case TA_CENTER: left -= extent.cx / 2; break;
    case TA_RIGHT: left -= extent.cx; break;
    default: break;
    }
    int top = at.y;
    switch (textAlign() & TA_VERTICAL_MASK) {
    // The box starts one ascent above the baseline: at y = 50 with ascent 12, top is 38.
    // Alignments without a case keep the reference point as left or top edge.
    case TA_BASELINE: top -= metrics.ascent; break;
    case TA_BOTTOM: top -= metrics.height; break;
    default: break;
    }
    DrawCall& call = record(DrawKind::Text);
    // Keeps the reference point as passed; only the box carries the alignment shift.
    call.points = {at};
    call.text = std::string(text);
    call.box = Rect{left, top, left + extent.cx, top + metrics.height};
    call.colour = textColor();
}

Size RecordingDC::doTextExtent(std::string_view text)
{
    const TextMetrics metrics = metricsOf(font());
    return Size{characterCount(text) * metrics.averageCharWidth, metrics.height};
}

TextMetrics RecordingDC::doTextMetrics()
{
    return metricsOf(font());
}

void RecordingDC::doImage8(const Rect& dest, std::span<const std::uint8_t> bytes, int width, int height,
                           std::span<const COLORREF> colours)
{
    DrawCall& call = record(DrawKind::Image);
    call.box = dest;
    call.imageWidth = width;
    call.imageHeight = height;
    // Pixels and colour table are copied, so the caller may reuse its buffers after the call.
    call.imageBytes.assign(bytes.begin(), bytes.end());
    call.colourTable.assign(colours.begin(), colours.end());
}

int RecordingDC::doDeviceCaps(int cap) const
{
    switch (cap) {
    case HORZRES: return m_width;
    case VERTRES: return m_height;
    case LOGPIXELSX:
    case LOGPIXELSY: return m_dpi;
    // Pixels to millimetres at 25.4 mm per inch: 800 pixels at 96 dpi are 211.67, rounded to 212.
    case HORZSIZE: return static_cast<int>(std::lround(m_width * 25.4 / m_dpi));
    case VERTSIZE: return static_cast<int>(std::lround(m_height * 25.4 / m_dpi));
    // GDI's answer for a device with more than 8 bits per pixel.
    case NUMCOLORS: return -1;
    default: return 0;
    }
}

void RecordingDC::updateState(unsigned changes)
{
    // The current call count places the event among the drawings: 2 means it came after the second
    // call and before the third. Saves and restores are placed the same way.
    m_stateEvents.push_back(StateEvent{StateEvent::Update, changes, 0, m_calls.size()});
}

void RecordingDC::stateSaved()
{
    m_stateEvents.push_back(StateEvent{StateEvent::Save, 0, 0, m_calls.size()});
}

void RecordingDC::stateRestored(int levels)
{
    m_stateEvents.push_back(StateEvent{StateEvent::Restore, 0, levels, m_calls.size()});
}

} // namespace k2d::device
