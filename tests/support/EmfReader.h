// SPDX-License-Identifier: GPL-3.0-or-later
// Reads an enhanced metafile back into the drawing calls it plays, each with the state it plays them
// with, so that a test can hold it against a RecordingDC of the same drawing. Only the records the
// metafile device context writes are understood; any other record type is listed in `unknown`.
#pragma once

#include "device/RecordingDC.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace k2d::testing {

// Walks the buffer record by record and keeps the pen, brush, font, colours, clip and position
// those records set; a drawing record then adds a DrawCall holding a copy of that state. Created
// objects wait in a table under their handle until a select record copies one into the state.
// Between the begin and end path records, polygons, boxes and arcs go into a path instead of the
// call list, and a later record turns that path into a clip step. Broken framing ends the walk
// with the calls read so far; ok turns true only when the end record closes the buffer exactly.
struct EmfPlayback {
    std::vector<device::DrawCall> calls;
    std::vector<std::uint32_t> types;   // every record type in order
    std::vector<std::uint32_t> unknown; // types not understood
    device::Rect bounds;              // header rclBounds
    device::Rect frame;               // header rclFrame (0.01 mm)
    std::u16string description;
    // Taken from the header as written, not counted during the walk, so a test can compare them
    // with the buffer size and with types.size().
    std::uint32_t headerBytes = 0, headerRecords = 0;
    bool ok = false;
};

namespace emfdetail {

// Copies with memcpy because a field may lie at any alignment. A value that would run past the end
// reads as zero: in a 6-byte buffer, 4 bytes at offset 4 give 0, not half a number.
template <typename T>
T at(const std::vector<char>& b, std::size_t offset)
{
    T v{};
    if (offset + sizeof(T) <= b.size())
        std::memcpy(&v, b.data() + offset, sizeof(T));
    return v;
}

inline device::Rect rectAt(const std::vector<char>& b, std::size_t o)
{
    return device::Rect{at<int32_t>(b, o), at<int32_t>(b, o + 4), at<int32_t>(b, o + 8), at<int32_t>(b, o + 12)};
}

} // namespace emfdetail

// A buffer shorter than one record head of 8 bytes, an empty one included, gives an empty result
// with ok false.
inline EmfPlayback playEmf(const std::vector<char>& b)
{
    using namespace device;
    using emfdetail::at;
    using emfdetail::rectAt;
    EmfPlayback out;
    struct Object {
        GdiObjectKind kind = GdiObjectKind::Pen;
        PenSpec pen;
        BrushSpec brush;
        device::LogFont font;
    };
    // The starting values are those of a fresh GDI device context: black pen, white brush, black
    // text on an opaque white background. Everything a save record must preserve belongs in here,
    // since saving copies the whole struct; the object table and the path stay outside and survive
    // a restore.
    struct State {
        PenSpec pen{PS_SOLID, 0, 0};
        BrushSpec brush{BS_SOLID, 0xFFFFFF};
        device::LogFont font;
        COLORREF textColour = 0, bkColour = 0xFFFFFF;
        int bkMode = device::OPAQUE;
        TextAlign align = 0;
        int rop2 = device::R2_COPYPEN;
        std::vector<device::ClipStep> clip;
        device::Point position;
    };
    // Keyed by the handle number in the file. A create record assigns its slot, so a number used
    // again after a delete simply gets the new object.
    std::map<uint32_t, Object> objects;
    State s;
    std::vector<State> saved;
    std::vector<device::Figure> path;
    bool inPath = false;
    // Adds a call with the current state already filled in. The reference points into out.calls
    // and holds only until the next call is added, so callers fill in the rest at once.
    auto record = [&](DrawKind kind) -> device::DrawCall& {
        device::DrawCall& c = out.calls.emplace_back();
        c.kind = kind;
        c.state.pen = s.pen;
        c.state.brush = s.brush;
        c.state.font = s.font;
        c.state.textColour = s.textColour;
        c.state.bkColour = s.bkColour;
        c.state.bkMode = s.bkMode;
        c.state.textAlign = s.align;
        c.state.rop2 = s.rop2;
        // Each call gets its own copy of the clip steps, so steps added later do not change calls
        // already recorded.
        if (!s.clip.empty())
            c.state.clip = std::make_shared<device::ClipRegion>(device::ClipRegion{s.clip});
        return c;
    };
    // A point here is two signed 16-bit values, 4 bytes in all: point 3 starts at o + 12.
    auto points16 = [&](std::size_t o, uint32_t n) {
        std::vector<device::Point> p;
        for (uint32_t i = 0; i < n; ++i)
            p.push_back(device::Point{at<int16_t>(b, o + 4 * i), at<int16_t>(b, o + 4 * i + 2)});
        return p;
    };
    // The same for 32-bit coordinates, 8 bytes a point: point 3 starts at o + 24.
    auto points32 = [&](std::size_t o, uint32_t n) {
        std::vector<device::Point> p;
        for (uint32_t i = 0; i < n; ++i)
            p.push_back(device::Point{at<int32_t>(b, o + 8 * i), at<int32_t>(b, o + 8 * i + 4)});
        return p;
    };
    std::size_t o = 0;
    while (o + 8 <= b.size()) {
        const uint32_t type = at<uint32_t>(b, o), size = at<uint32_t>(b, o + 4);
        // The size covers the 8-byte head, so anything smaller could stop the walk from advancing;
        // records are also whole multiples of 4 bytes and must end inside the buffer. Returning
        // here leaves ok false.
        if (size < 8 || size % 4 || o + size > b.size())
            return out;
        out.types.push_back(type);
        // Fixed fields are read from p, just past the type and size. Offsets stored inside a
        // record (description, text, bitmap) count from the record's start, so those are added to
        // o instead.
        const std::size_t p = o + 8;
        switch (type) {
        case 1: { // header
            out.bounds = rectAt(b, p);
            out.frame = rectAt(b, p + 16);
            out.headerBytes = at<uint32_t>(b, p + 40);
            out.headerRecords = at<uint32_t>(b, p + 44);
            const uint32_t n = at<uint32_t>(b, p + 52), off = at<uint32_t>(b, p + 56);
            for (uint32_t i = 0; i < n; ++i)
                out.description.push_back(char16_t(at<uint16_t>(b, o + off + 2 * i)));
            break;
        }
        // Bytes left over after the end record, even fewer than 8, make this false.
        case 14: out.ok = o + size == b.size(); break; // EOF
        // Accepted without effect: coordinates are reported as the records store them, with no
        // mapping applied.
        case 17: case 19: case 21: case 9: break; // map mode, poly fill mode, stretch mode, window extent
        case 38: { // create pen
            // The width is stored as a point; its x is the pen width, and the unused y at p + 12
            // is why the colour comes from p + 16.
            Object obj{GdiObjectKind::Pen, {int(at<uint32_t>(b, p + 4)), at<int32_t>(b, p + 8), at<uint32_t>(b, p + 16)}, {}, {}};
            objects[at<uint32_t>(b, p)] = obj;
            break;
        }
        case 95: { // ext create pen
            // The extended style also carries end cap, join and type bits; the low four bits keep
            // just the line style, so it compares with a plain pen's. Four bitmap fields precede
            // the style, hence p + 20.
            Object obj{GdiObjectKind::Pen, {int(at<uint32_t>(b, p + 20) & 0xF), at<int32_t>(b, p + 24), at<uint32_t>(b, p + 32)}, {}, {}};
            objects[at<uint32_t>(b, p)] = obj;
            break;
        }
        case 39: {
            Object obj{GdiObjectKind::Brush, {}, {int(at<uint32_t>(b, p + 4)), at<uint32_t>(b, p + 8)}, {}};
            objects[at<uint32_t>(b, p)] = obj;
            break;
        }
        case 82: {
            Object obj{GdiObjectKind::Font, {}, {}, {}};
            device::LogFont& f = obj.font;
            f.lfHeight = at<int32_t>(b, p + 4);
            f.lfWidth = at<int32_t>(b, p + 8);
            f.lfEscapement = at<int32_t>(b, p + 12);
            f.lfOrientation = at<int32_t>(b, p + 16);
            f.lfWeight = at<int32_t>(b, p + 20);
            f.lfItalic = at<uint8_t>(b, p + 24);
            f.lfUnderline = at<uint8_t>(b, p + 25);
            f.lfStrikeOut = at<uint8_t>(b, p + 26);
            f.lfCharSet = at<uint8_t>(b, p + 27);
            f.lfOutPrecision = at<uint8_t>(b, p + 28);
            f.lfClipPrecision = at<uint8_t>(b, p + 29);
            f.lfQuality = at<uint8_t>(b, p + 30);
            f.lfPitchAndFamily = at<uint8_t>(b, p + 31);
            std::string face;
            // The face name field holds 32 UTF-16 units and ends early at a null.
            for (int i = 0; i < 32; ++i) {
                const uint16_t c = at<uint16_t>(b, p + 32 + 2 * i);
                if (!c)
                    break;
                face.push_back(char(c));
            }
            device::setFaceName(f, face);
            objects[at<uint32_t>(b, p)] = obj;
            break;
        }
        case 37: { // select
            // Stock objects have the top bit set in their handle and no create record, so they
            // must be caught before the table lookup.
            if (at<uint32_t>(b, p) == 0x80000005u) { // the stock hollow brush
                s.brush = device::stockObject(device::NULL_BRUSH)->brush;
                break;
            }
            if (at<uint32_t>(b, p) == 0x80000008u) { // the stock null pen
                s.pen = device::stockObject(device::NULL_PEN)->pen;
                break;
            }
            const auto it = objects.find(at<uint32_t>(b, p));
            // A handle that is neither of these two stock objects nor in the table is reported as
            // an unknown select record, and the state stays as it was.
            if (it == objects.end()) {
                out.unknown.push_back(type);
                break;
            }
            if (it->second.kind == GdiObjectKind::Pen)
                s.pen = it->second.pen;
            else if (it->second.kind == GdiObjectKind::Brush)
                s.brush = it->second.brush;
            else
                s.font = it->second.font;
            break;
        }
        // Deleting a selected object leaves the drawing state alone, because selecting copied its
        // values.
        case 40: objects.erase(at<uint32_t>(b, p)); break;
        case 24: s.textColour = at<uint32_t>(b, p); break;
        case 25: s.bkColour = at<uint32_t>(b, p); break;
        case 18: s.bkMode = int(at<uint32_t>(b, p)); break;
        case 22: s.align = at<uint32_t>(b, p); break;
        case 20: s.rop2 = int(at<uint32_t>(b, p)); break;
        case 33: saved.push_back(s); break;
        // The level is relative and negative. With three saved states and -2, keep is 1: state 1
        // becomes current, and states 1 and 2 leave the stack.
        case 34: {
            const int rel = at<int32_t>(b, p);
            const std::size_t keep = saved.size() - std::size_t(-rel);
            s = saved[keep];
            saved.resize(keep);
            break;
        }
        case 27: s.position = device::Point{at<int32_t>(b, p), at<int32_t>(b, p + 4)}; break;
        // The record holds just the end point; the start is the current position, which then moves
        // on, so successive lines join up.
        case 54: {
            const device::Point to{at<int32_t>(b, p), at<int32_t>(b, p + 4)};
            record(DrawKind::Line).points = {s.position, to};
            s.position = to;
            break;
        }
        // Both widths share one layout: 16 bytes of bounds, the count at p + 16, the points from p
        // + 20. Only the size of a point differs.
        case 86: case 87: case 3: case 4: { // polygon16, polyline16, polygon, polyline
            const uint32_t n = at<uint32_t>(b, p + 16);
            std::vector<device::Point> pts = (type == 86 || type == 87) ? points16(p + 20, n) : points32(p + 20, n);
            const bool polygon = type == 86 || type == 3;
            if (inPath)
                path.push_back(device::Figure{polygon ? device::FigureKind::Polygon : device::FigureKind::Polyline, {}, pts});
            else
                record(polygon ? DrawKind::Polygon : DrawKind::Polyline).points = pts;
            break;
        }
        case 43: case 42: { // rectangle, ellipse
            const device::Rect box = rectAt(b, p);
            if (inPath)
                path.push_back(device::Figure{type == 43 ? device::FigureKind::Rectangle : device::FigureKind::Ellipse, box, {}});
            else
                record(type == 43 ? DrawKind::Rectangle : DrawKind::Ellipse).box = box;
            break;
        }
        case 47: case 45: case 46: { // pie, arc, chord
            const device::Rect box = rectAt(b, p);
            // The two points give the directions from the centre where the curve starts and ends;
            // they need not lie on the ellipse.
            const std::vector<device::Point> radials{{at<int32_t>(b, p + 16), at<int32_t>(b, p + 20)},
                                             {at<int32_t>(b, p + 24), at<int32_t>(b, p + 28)}};
            if (inPath) {
                path.push_back(device::Figure{type == 47 ? device::FigureKind::Pie : device::FigureKind::Arc, box, radials});
            } else {
                device::DrawCall& c = record(type == 47 ? DrawKind::Pie : DrawKind::Arc);
                c.box = box;
                c.points = radials;
            }
            break;
        }
        case 15: {
            device::DrawCall& c = record(DrawKind::Pixel);
            c.points = {device::Point{at<int32_t>(b, p), at<int32_t>(b, p + 4)}};
            c.colour = at<uint32_t>(b, p + 8);
            break;
        }
        case 71: { // fill region: one rectangle
            const uint32_t brush = at<uint32_t>(b, p + 20);
            device::DrawCall& c = record(DrawKind::FillRect);
            // The region data starts at p + 24 with its own 32-byte header, and the first
            // rectangle follows that.
            c.box = rectAt(b, p + 24 + 32);
            // The brush is named in the record itself, so the selected brush plays no part. The
            // fallback has its top byte set, which no plain RGB colour has.
            c.colour = objects.count(brush) ? objects[brush].brush.colour : 0xFFFFFFFF;
            break;
        }
        case 84: { // ext text out W
            const std::size_t t = p + 28; // EMRTEXT
            const device::Point at0{at<int32_t>(b, t), at<int32_t>(b, t + 4)};
            const uint32_t n = at<uint32_t>(b, t + 8), off = at<uint32_t>(b, t + 12);
            std::string text;
            for (uint32_t i = 0; i < n; ++i) {
                const uint16_t c = at<uint16_t>(b, o + off + 2 * i);
                // UTF-16 units become UTF-8 by size: a degree sign, 0xB0, becomes C2 B0, and a
                // euro sign, 0x20AC, becomes E2 82 AC.
                if (c < 0x80) {
                    text.push_back(char(c));
                } else if (c < 0x800) {
                    text.push_back(char(0xC0 | (c >> 6)));
                    text.push_back(char(0x80 | (c & 0x3F)));
                } else {
                    text.push_back(char(0xE0 | (c >> 12)));
                    text.push_back(char(0x80 | ((c >> 6) & 0x3F)));
                    text.push_back(char(0x80 | (c & 0x3F)));
                }
            }
            device::DrawCall& c = record(DrawKind::Text);
            c.points = {at0};
            c.text = text;
            c.colour = s.textColour;
            break;
        }
        case 81: { // stretch DIB bits
            const device::Rect dest{at<int32_t>(b, p + 16), at<int32_t>(b, p + 20), 0, 0};
            const int32_t srcW = at<int32_t>(b, p + 32), srcH = at<int32_t>(b, p + 36);
            const uint32_t offBmi = at<uint32_t>(b, p + 40), offBits = at<uint32_t>(b, p + 48);
            const int32_t destW = at<int32_t>(b, p + 64), destH = at<int32_t>(b, p + 68);
            device::DrawCall& c = record(DrawKind::Image);
            // The record stores a destination corner and extent, while a box holds edges: left 10
            // and width 50 give right 60.
            c.box = device::Rect{dest.left, dest.top, dest.left + destW, dest.top + destH};
            c.imageWidth = srcW;
            c.imageHeight = srcH;
            // This is the colours-used field of the bitmap header. Zero stands for the full table,
            // 256 entries at 8 bits a pixel.
            const uint32_t used = at<uint32_t>(b, o + offBmi + 32);
            for (uint32_t i = 0; i < (used ? used : 256u); ++i) {
                const std::size_t q = o + offBmi + 40 + 4 * i;
                // Palette entries are stored blue, green, red, so the bytes are read backwards;
                // the table starts after the 40-byte header.
                c.colourTable.push_back(device::rgb(at<uint8_t>(b, q + 2), at<uint8_t>(b, q + 1), at<uint8_t>(b, q)));
            }
            // Bitmap rows are padded to 4 bytes: a width of 5 takes 8 bytes.
            const std::size_t stride = (std::size_t(srcW) + 3) / 4 * 4;
            // Rows are stored bottom up. Output row 0 comes from stored row srcH - 1, which yields
            // the image top down and without padding.
            for (int32_t row = 0; row < srcH; ++row)
                for (int32_t x = 0; x < srcW; ++x)
                    c.imageBytes.push_back(at<uint8_t>(b, o + offBits + stride * std::size_t(srcH - 1 - row) + std::size_t(x)));
            break;
        }
        case 30: s.clip.push_back(device::ClipStep{device::RGN_AND, {device::Figure{device::FigureKind::Rectangle, rectAt(b, p), {}}}}); break;
        case 29: s.clip.push_back(device::ClipStep{device::RGN_DIFF, {device::Figure{device::FigureKind::Rectangle, rectAt(b, p), {}}}}); break;
        case 75: { // ext select clip region
            const uint32_t cb = at<uint32_t>(b, p), mode = at<uint32_t>(b, p + 4);
            // A copy with no region data removes the clip altogether; otherwise the rectangle lies
            // past the mode and the 32-byte region header.
            if (cb == 0 && mode == device::RGN_COPY) {
                s.clip.clear();
            } else {
                const device::Rect box = rectAt(b, p + 8 + 32);
                if (mode == device::RGN_COPY)
                    s.clip.clear();
                s.clip.push_back(device::ClipStep{int(mode), {device::Figure{device::FigureKind::Rectangle, box, {}}}});
            }
            break;
        }
        case 59: inPath = true; path.clear(); break;
        // The figures stay in path after it ends, until a clip record uses them or a new path
        // begins.
        case 60: inPath = false; break;
        case 67: {
            const int mode = int(at<uint32_t>(b, p));
            // Copy replaces the clip, so earlier steps are dropped; other modes combine with them,
            // and their order matters.
            if (mode == device::RGN_COPY)
                s.clip.clear();
            s.clip.push_back(device::ClipStep{mode, path});
            path.clear();
            break;
        }
        default: out.unknown.push_back(type); break;
        }
        o += size;
    }
    return out;
}

} // namespace k2d::testing
