// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/metafile/MetafileDC.h"

#include "platform/FileReplace.h"

extern "C" {
#include <uemf.h>
#include <uwmf.h>
}

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>
#include <string_view>

namespace k2d::device {

namespace {

// libuemf writes its buffer to a file when it finishes; the bytes are taken from the buffer instead and
// written by saveAs, so that a metafile can also go to the clipboard.
constexpr const char* kSink = "/dev/null";

U_COLORREF colourOf(COLORREF c)
{
    return colorref3_set(static_cast<uint8_t>(redOf(c)), static_cast<uint8_t>(greenOf(c)),
                         static_cast<uint8_t>(blueOf(c)));
}

U_RECTL rectl(const Rect& r)
{
    return U_RECTL{r.left, r.top, r.right, r.bottom};
}

std::int16_t clamp16(int v)
{
    return static_cast<std::int16_t>(std::clamp(v, -32768, 32767));
}

U_POINT16 point16(int x, int y)
{
    return U_POINT16{clamp16(x), clamp16(y)};
}

U_RECT16 rect16(const Rect& r)
{
    return U_RECT16{clamp16(r.left), clamp16(r.top), clamp16(r.right), clamp16(r.bottom)};
}

std::vector<U_POINT16> points16(std::span<const Point> points)
{
    std::vector<U_POINT16> p;
    p.reserve(points.size());
    for (const Point& q : points)
        p.push_back(point16(q.x, q.y));
    return p;
}

bool fits16(std::span<const Point> points)
{
    return std::all_of(points.begin(), points.end(), [](const Point& p) {
        return p.x >= -32768 && p.x <= 32767 && p.y >= -32768 && p.y <= 32767;
    });
}

// Code points of UTF-8 text, each with the byte offset where it ends; a broken sequence is U+FFFD.
struct CodePoint {
    char32_t value = 0;
    std::size_t end = 0;
};

std::vector<CodePoint> decode(std::string_view text)
{
    std::vector<CodePoint> result;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < text.size();
        char32_t cp = ok ? (extra == 0 ? c : c & (0x3F >> extra)) : 0xFFFD;
        for (int k = 1; ok && k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            ok = (d & 0xC0) == 0x80;
            cp = (cp << 6) | (d & 0x3F);
        }
        i += ok ? static_cast<std::size_t>(extra) + 1 : 1;
        result.push_back(CodePoint{ok ? cp : 0xFFFD, i});
    }
    return result;
}

std::vector<char32_t> codePoints(std::string_view text)
{
    std::vector<char32_t> result;
    for (const CodePoint& p : decode(text))
        result.push_back(p.value);
    return result;
}

std::u16string utf16Of(const std::vector<char32_t>& points)
{
    std::u16string result;
    for (char32_t cp : points) {
        if (cp >= 0x10000) {
            cp -= 0x10000;
            result.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            result.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            result.push_back(static_cast<char16_t>(cp));
        }
    }
    return result;
}

// Placeable metafiles carry 8-bit text; what Latin-1 lacks becomes "?".
std::string latin1Of(const std::vector<char32_t>& points)
{
    std::string result;
    for (char32_t cp : points)
        result.push_back(cp < 0x100 ? static_cast<char>(cp) : '?');
    return result;
}

// An 8-bit device-independent bitmap: bottom row first, rows padded to four bytes, 256 colours.
struct Dib {
    PU_BITMAPINFO info = nullptr;
    std::vector<char> pixels;
    ~Dib() { std::free(info); }
};

bool makeDib(Dib& dib, std::span<const std::uint8_t> bytes, int width, int height,
             std::span<const COLORREF> colours)
{
    std::vector<U_RGBQUAD> table(256, rgbquad_set(0, 0, 0, 0));
    for (std::size_t i = 0; i < colours.size() && i < 256; ++i)
        table[i] = rgbquad_set(static_cast<uint8_t>(redOf(colours[i])), static_cast<uint8_t>(greenOf(colours[i])),
                               static_cast<uint8_t>(blueOf(colours[i])), 0);
    const std::size_t stride = (static_cast<std::size_t>(width) + 3) / 4 * 4;
    dib.pixels.assign(stride * static_cast<std::size_t>(height), 0);
    for (int row = 0; row < height; ++row)
        std::memcpy(dib.pixels.data() + stride * static_cast<std::size_t>(height - 1 - row),
                    bytes.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width),
                    static_cast<std::size_t>(width));
    const U_BITMAPINFOHEADER header = bitmapinfoheader_set(width, height, 1, 8, U_BI_RGB,
                                                           static_cast<uint32_t>(dib.pixels.size()), 0, 0, 256, 0);
    dib.info = bitmapinfo_set(header, table.data());
    return dib.info != nullptr;
}

// EMR_EXTSELECTCLIPRGN with no region data: back to no clip. libuemf makes this record only with a region.
char* noClipRecord()
{
    constexpr uint32_t size = 16;
    auto* record = static_cast<char*>(std::malloc(size));
    if (!record)
        return nullptr;
    const std::array<uint32_t, 4> fields{U_EMR_EXTSELECTCLIPRGN, size, 0, U_RGN_COPY};
    std::memcpy(record, fields.data(), size);
    return record;
}

// Smallest box holding a figure (polygons: their vertices, right and bottom exclusive).
Rect figureBounds(const Figure& f)
{
    if (f.kind != FigureKind::Polygon && f.kind != FigureKind::Polyline)
        return f.box;
    if (f.points.empty())
        return Rect{};
    Rect r{f.points[0].x, f.points[0].y, f.points[0].x + 1, f.points[0].y + 1};
    for (const Point& p : f.points)
        r = Rect{std::min(r.left, p.x), std::min(r.top, p.y), std::max(r.right, p.x + 1), std::max(r.bottom, p.y + 1)};
    return r;
}

// Smallest box holding all figures of a clip step.
Rect stepBounds(const ClipStep& step)
{
    Rect box = figureBounds(step.figures.at(0));
    for (const Figure& f : step.figures) {
        const Rect r = figureBounds(f);
        box = Rect{std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
                   std::max(box.bottom, r.bottom)};
    }
    return box;
}

// Common part of two boxes (right and bottom exclusive); empty ones stay empty.
Rect intersection(const Rect& a, const Rect& b)
{
    const Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    return r.right > r.left && r.bottom > r.top ? r : Rect{r.left, r.top, r.left, r.top};
}

using Outlines = std::vector<std::vector<std::pair<double, double>>>;

// The outlines of a clip step's figures in pixel coordinates, whose even-odd area is the step's shape;
// none for pies and chords.
std::optional<Outlines> stepOutlines(const ClipStep& step)
{
    Outlines outlines;
    for (const Figure& f : step.figures) {
        std::vector<std::pair<double, double>> outline;
        switch (f.kind) {
        case FigureKind::Rectangle:
            outline = {{f.box.left, f.box.top}, {f.box.right, f.box.top}, {f.box.right, f.box.bottom}, {f.box.left, f.box.bottom}};
            break;
        case FigureKind::Ellipse: {
            const double cx = (f.box.left + f.box.right) / 2.0, cy = (f.box.top + f.box.bottom) / 2.0;
            const double rx = (f.box.right - f.box.left) / 2.0, ry = (f.box.bottom - f.box.top) / 2.0;
            for (int k = 0; k < 128; ++k) {
                const double a = 2 * std::numbers::pi * k / 128;
                outline.emplace_back(cx + rx * std::cos(a), cy + ry * std::sin(a));
            }
            break;
        }
        case FigureKind::Polygon:
        case FigureKind::Polyline:
            for (const Point& p : f.points)
                outline.emplace_back(p.x, p.y);
            break;
        case FigureKind::Pie:
        case FigureKind::Arc: return std::nullopt;
        }
        if (outline.size() >= 3)
            outlines.push_back(std::move(outline));
    }
    return outlines;
}

// The x of every crossing of the outlines' edges with the line y = yc, in order.
void rowCrossings(const Outlines& outlines, double yc, std::vector<double>& crossings)
{
    crossings.clear();
    for (const auto& outline : outlines)
        for (std::size_t i = 0; i < outline.size(); ++i) {
            const auto [x0, y0] = outline[i];
            const auto [x1, y1] = outline[(i + 1) % outline.size()];
            if ((y0 <= yc && yc < y1) || (y1 <= yc && yc < y0))
                crossings.push_back(x0 + (yc - y0) * (x1 - x0) / (y1 - y0));
        }
    std::sort(crossings.begin(), crossings.end());
}

// Marks the pixels left ... left + row.size() - 1 of the row at centre height yc whose centres lie in
// the even-odd area of the outlines.
void markInside(const Outlines& outlines, double yc, int left, std::vector<char>& row, std::vector<double>& crossings)
{
    std::fill(row.begin(), row.end(), 0);
    rowCrossings(outlines, yc, crossings);
    const int width = static_cast<int>(row.size());
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
        const int a = std::clamp(static_cast<int>(std::ceil(crossings[i] - 0.5)) - left, 0, width);
        const int b = std::clamp(static_cast<int>(std::ceil(crossings[i + 1] - 0.5)) - left, 0, width);
        std::fill(row.begin() + a, row.begin() + b, char(1));
    }
}

// Pixel rows of runs [a, b) joined into boxes: a row equal to the one above it grows that row's boxes
// downwards. Full once it holds more than `limit` boxes.
class RowJoiner {
public:
    explicit RowJoiner(std::size_t limit) : m_limit(limit) {}
    // False when the boxes would be too many.
    bool add(int y, const std::vector<std::pair<int, int>>& runs)
    {
        if (runs == m_previous) {
            for (Rect& r : m_open)
                r.bottom = y + 1;
            return true;
        }
        m_boxes.insert(m_boxes.end(), m_open.begin(), m_open.end());
        m_open.clear();
        for (const auto& [a, b] : runs)
            m_open.push_back(Rect{a, y, b, y + 1});
        m_previous = runs;
        return m_boxes.size() + m_open.size() <= m_limit;
    }
    std::vector<Rect> finish()
    {
        m_boxes.insert(m_boxes.end(), m_open.begin(), m_open.end());
        m_open.clear();
        return std::move(m_boxes);
    }

private:
    std::size_t m_limit;
    std::vector<Rect> m_boxes, m_open;
    std::vector<std::pair<int, int>> m_previous;
};

// A clip shape in rectangles, for a placeable metafile, which can only intersect with a box and take
// boxes away: the pixel rows of the even-odd area of the step's figures (inside) or of the rest of `box`
// (outside), with runs of equal rows joined into one box. None for pies and chords, or when it would
// take too many boxes.
std::optional<std::vector<Rect>> rowBoxes(const ClipStep& step, const Rect& box, bool inside)
{
    constexpr int kMaxRows = 8192;
    constexpr std::size_t kMaxBoxes = 20000;
    if (box.height() <= 0 || box.width() <= 0 || box.height() > kMaxRows)
        return std::nullopt;
    const auto shapes = stepOutlines(step);
    if (!shapes)
        return std::nullopt;
    const Outlines& outlines = *shapes;
    RowJoiner rows(kMaxBoxes);
    std::vector<double> crossings;
    std::vector<std::pair<int, int>> spans;
    for (int y = box.top; y < box.bottom; ++y) {
        rowCrossings(outlines, y + 0.5, crossings);
        spans.clear();
        int from = box.left;
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
            // Pixels whose centres lie inside, held to the box.
            const int a = std::clamp(static_cast<int>(std::ceil(crossings[i] - 0.5)), box.left, box.right);
            const int b = std::clamp(static_cast<int>(std::ceil(crossings[i + 1] - 0.5)), box.left, box.right);
            if (inside && b > a)
                spans.emplace_back(a, b);
            if (!inside && a > from)
                spans.emplace_back(from, a);
            from = std::max(from, b);
        }
        if (!inside && box.right > from)
            spans.emplace_back(from, box.right);
        if (!rows.add(y, spans))
            return std::nullopt;
    }
    return rows.finish();
}

// --- cutting drawings to the clip

using Spans = std::vector<std::pair<int, int>>;

// The pixels of the row at centre height yc whose centres lie in the even-odd area of the outlines.
void rowSpans(const Outlines& outlines, double yc, Spans& spans, std::vector<double>& crossings)
{
    rowCrossings(outlines, yc, crossings);
    spans.clear();
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
        const int a = static_cast<int>(std::ceil(crossings[i] - 0.5));
        const int b = static_cast<int>(std::ceil(crossings[i + 1] - 0.5));
        if (b > a)
            spans.emplace_back(a, b);
    }
}

bool combined(bool a, bool b, int mode)
{
    switch (mode) {
    case RGN_COPY: return b;
    case RGN_AND: return a && b;
    case RGN_OR: return a || b;
    case RGN_DIFF: return a && !b;
    default: return a;
    }
}

bool inSpans(const Spans& spans, int x)
{
    return std::any_of(spans.begin(), spans.end(), [x](const auto& s) { return x >= s.first && x < s.second; });
}

// Two sets of ordered, disjoint runs combined as a clip combines its steps.
Spans combine(const Spans& a, const Spans& b, int mode)
{
    std::vector<int> edges;
    for (const auto& [l, r] : a) {
        edges.push_back(l);
        edges.push_back(r);
    }
    for (const auto& [l, r] : b) {
        edges.push_back(l);
        edges.push_back(r);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    Spans result;
    for (std::size_t k = 0; k + 1 < edges.size(); ++k) {
        if (!combined(inSpans(a, edges[k]), inSpans(b, edges[k]), mode))
            continue;
        if (!result.empty() && result.back().second == edges[k])
            result.back().second = edges[k + 1];
        else
            result.emplace_back(edges[k], edges[k + 1]);
    }
    return result;
}

bool insideOutlines(const Outlines& outlines, double x, double y)
{
    bool inside = false;
    for (const auto& outline : outlines)
        for (std::size_t i = 0; i < outline.size(); ++i) {
            const auto [x0, y0] = outline[i];
            const auto [x1, y1] = outline[(i + 1) % outline.size()];
            if (((y0 <= y && y < y1) || (y1 <= y && y < y0)) && x < x0 + (y - y0) * (x1 - x0) / (y1 - y0))
                inside = !inside;
        }
    return inside;
}

// A clip as geometry: each step's outlines with its combination.
struct ClipArea {
    std::vector<std::pair<int, Outlines>> steps;

    // Runs of the row at centre height yc inside the clip.
    Spans row(double yc) const
    {
        constexpr int kFar = 1 << 29;
        Spans inside{{-kFar, kFar}}, shape;
        std::vector<double> crossings;
        for (const auto& [mode, outlines] : steps) {
            rowSpans(outlines, yc, shape, crossings);
            inside = combine(inside, shape, mode);
        }
        return inside;
    }

    bool contains(double x, double y) const
    {
        bool inside = true;
        for (const auto& [mode, outlines] : steps)
            inside = combined(inside, insideOutlines(outlines, x, y), mode);
        return inside;
    }
};

std::optional<ClipArea> clipArea(const ClipRegion& region)
{
    ClipArea area;
    for (const ClipStep& step : region.steps) {
        auto outlines = stepOutlines(step);
        if (!outlines)
            return std::nullopt;
        area.steps.emplace_back(step.mode, std::move(*outlines));
    }
    return area;
}

// The pixels of a filled shape (even-odd) inside the clip as boxes: runs of a row, rows of equal runs
// joined. None when the shape is too big to go row by row or would take too many boxes.
std::optional<std::vector<Rect>> cutFill(const Outlines& shape, const ClipArea& clip)
{
    constexpr int kMaxRows = 16384;
    constexpr std::size_t kMaxBoxes = 20000;
    double top = std::numeric_limits<double>::max(), bottom = std::numeric_limits<double>::lowest();
    for (const auto& outline : shape)
        for (const auto& [x, y] : outline) {
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    if (top > bottom)
        return std::vector<Rect>{};
    const int first = static_cast<int>(std::floor(top)), last = static_cast<int>(std::ceil(bottom));
    if (last - first > kMaxRows)
        return std::nullopt;
    RowJoiner rows(kMaxBoxes);
    Spans spans;
    std::vector<double> crossings;
    for (int y = first; y <= last; ++y) {
        rowSpans(shape, y + 0.5, spans, crossings);
        const Spans runs = spans.empty() ? Spans{} : combine(spans, clip.row(y + 0.5), RGN_AND);
        if (!rows.add(y, runs))
            return std::nullopt;
    }
    return rows.finish();
}

// The parts of a polyline inside the clip: each segment is cut where it crosses an outline of the clip,
// and a part is kept when its middle lies inside. Parts that meet are one polyline.
std::vector<std::vector<Point>> cutPolyline(std::span<const Point> points, const ClipArea& clip)
{
    std::vector<std::vector<Point>> pieces;
    bool open = false; // the last piece ends where the next segment starts
    std::vector<double> ts;
    auto at = [](Point p, Point q, double t) {
        return Point{static_cast<int>(std::lround(p.x + (q.x - p.x) * t)),
                     static_cast<int>(std::lround(p.y + (q.y - p.y) * t))};
    };
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Point p = points[i], q = points[i + 1];
        const double dx = q.x - p.x, dy = q.y - p.y;
        ts.assign({0.0, 1.0});
        for (const auto& step : clip.steps)
            for (const auto& outline : step.second)
                for (std::size_t k = 0; k < outline.size(); ++k) {
                    const auto [x0, y0] = outline[k];
                    const auto [x1, y1] = outline[(k + 1) % outline.size()];
                    const double ex = x1 - x0, ey = y1 - y0;
                    const double den = dx * ey - dy * ex;
                    if (den == 0)
                        continue;
                    const double t = ((x0 - p.x) * ey - (y0 - p.y) * ex) / den;
                    const double u = ((x0 - p.x) * dy - (y0 - p.y) * dx) / den;
                    if (t > 0 && t < 1 && u >= 0 && u <= 1)
                        ts.push_back(t);
                }
        std::sort(ts.begin(), ts.end());
        ts.erase(std::unique(ts.begin(), ts.end()), ts.end());
        for (std::size_t k = 0; k + 1 < ts.size(); ++k) {
            const double m = (ts[k] + ts[k + 1]) / 2;
            const bool kept = clip.contains(p.x + dx * m, p.y + dy * m);
            if (kept) {
                const Point a = at(p, q, ts[k]), b = at(p, q, ts[k + 1]);
                if (!(open && k == 0))
                    pieces.push_back({a});
                if (pieces.back().back() != b)
                    pieces.back().push_back(b);
            }
            open = kept;
        }
    }
    std::erase_if(pieces, [](const std::vector<Point>& piece) { return piece.size() < 2; });
    return pieces;
}

// The outline of a box or the ellipse in it as the outline of its area.
Outlines boxOutline(const Rect& box, bool ellipse)
{
    ClipStep step;
    step.figures.push_back(Figure{ellipse ? FigureKind::Ellipse : FigureKind::Rectangle, box, {}});
    return stepOutlines(step).value_or(Outlines{});
}

// The two radial points of a pie or arc, as the record wants them.
U_POINTL pointl(Point p)
{
    return U_POINTL{p.x, p.y};
}

} // namespace

Rect pixelsToHimetric(const Rect& pixels, int horzSize, int vertSize, int horzRes, int vertRes)
{
    if (horzRes <= 0 || vertRes <= 0)
        return Rect{};
    auto x = [&](int v) {
        return static_cast<int>((static_cast<long long>(horzSize) * v * 100 + horzRes / 2) / horzRes);
    };
    auto y = [&](int v) {
        return static_cast<int>((static_cast<long long>(vertSize) * v * 100 + vertRes / 2) / vertRes);
    };
    return Rect{x(pixels.left), y(pixels.top), x(pixels.right), y(pixels.bottom)};
}

std::u16string metafileDescription(std::string_view programName, std::string_view fileName)
{
    std::u16string text = utf16Of(codePoints(std::string("This File is created by ") + std::string(programName)));
    text.push_back(0);
    text += utf16Of(codePoints(std::string("Original File Name: ") + std::string(fileName)));
    text.push_back(0);
    text.push_back(0);
    return text;
}

struct MetafileDC::Writer {
    EMFTRACK* emf = nullptr;
    EMFHANDLES* emfHandles = nullptr;
    WMFTRACK* wmf = nullptr;
    WMFHANDLES* wmfHandles = nullptr;
    // Offsets of the records whose values are known only at the end.
    std::size_t windowOrgOffset = 0;
    std::size_t windowExtOffset = 0;

    ~Writer()
    {
        if (emf)
            emf_free(&emf);
        if (emfHandles)
            emf_htable_free(&emfHandles);
        if (wmf)
            wmf_free(&wmf);
        if (wmfHandles)
            wmf_htable_free(&wmfHandles);
    }
};

MetafileDC::MetafileDC(DeviceContext& reference, MetafileKind kind, std::u16string description,
                       std::optional<Rect> framePixels)
    : m_reference(reference), m_kind(kind), m_description(std::move(description)), m_framePixels(framePixels),
      m_writer(std::make_unique<Writer>())
{
    Writer& w = *m_writer;
    if (m_kind == MetafileKind::Enhanced) {
        if (emf_start(kSink, 1 << 16, 1 << 16, &w.emf) || emf_htable_create(128, 128, &w.emfHandles)) {
            m_failed = true;
            return;
        }
        const U_SIZEL device{m_reference.deviceCaps(HORZRES), m_reference.deviceCaps(VERTRES)};
        const U_SIZEL millimetres{m_reference.deviceCaps(HORZSIZE), m_reference.deviceCaps(VERTSIZE)};
        std::vector<uint16_t> text(m_description.begin(), m_description.end());
        append(U_EMRHEADER_set(U_RECTL{0, 0, 0, 0}, U_RECTL{0, 0, 0, 0}, nullptr, static_cast<U_CBSTR>(text.size()),
                               text.empty() ? nullptr : text.data(), device, millimetres, 0));
        append(U_EMRSETMAPMODE_set(U_MM_TEXT));
        append(U_EMRSETPOLYFILLMODE_set(U_ALTERNATE));
        append(U_EMRSETSTRETCHBLTMODE_set(U_COLORONCOLOR));
    } else {
        if (wmf_start(kSink, 1 << 16, 1 << 16, &w.wmf) || wmf_htable_create(128, 128, &w.wmfHandles)) {
            m_failed = true;
            return;
        }
        const int dpi = std::max(1, m_reference.deviceCaps(LOGPIXELSX));
        U_PAIRF size{1.0f, 1.0f};
        if (char* header = U_WMRHEADER_set(&size, static_cast<unsigned>(dpi)))
            wmf_header_append(reinterpret_cast<U_METARECORD*>(header), w.wmf, 1);
        else
            m_failed = true;
        ++m_records;
        w.windowOrgOffset = w.wmf ? w.wmf->used : 0;
        append(U_WMRSETWINDOWORG_set(point16(0, 0)));
        w.windowExtOffset = w.wmf ? w.wmf->used : 0;
        append(U_WMRSETWINDOWEXT_set(point16(1, 1)));
        append(U_WMRSETPOLYFILLMODE_set(U_ALTERNATE));
        append(U_WMRSETSTRETCHBLTMODE_set(U_COLORONCOLOR));
    }
    // Fills of fillRect (placeable metafiles) and of shapes cut to the clip are shapes without an outline.
    m_nullPen = stockObject(NULL_PEN);
}

MetafileDC::~MetafileDC() = default;

void MetafileDC::append(char* record)
{
    if (!record) {
        m_failed = true;
        return;
    }
    if (m_finished || m_failed) {
        std::free(record);
        return;
    }
    const int rc = m_kind == MetafileKind::Enhanced
                       ? emf_append(reinterpret_cast<U_ENHMETARECORD*>(record), m_writer->emf, 1)
                       : wmf_append(reinterpret_cast<U_METARECORD*>(record), m_writer->wmf, 1);
    if (rc)
        m_failed = true;
    else
        ++m_records;
}

void MetafileDC::addBounds(const Rect& r)
{
    if (!m_bounds) {
        m_bounds = r;
        return;
    }
    m_bounds->left = std::min(m_bounds->left, r.left);
    m_bounds->top = std::min(m_bounds->top, r.top);
    m_bounds->right = std::max(m_bounds->right, r.right);
    m_bounds->bottom = std::max(m_bounds->bottom, r.bottom);
}

void MetafileDC::addPointBounds(std::span<const Point> points)
{
    if (points.empty())
        return;
    const int grow = pen().style == PS_NULL ? 0 : std::max(1, pen().width) / 2;
    Rect r{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const Point& p : points) {
        r.left = std::min(r.left, p.x);
        r.top = std::min(r.top, p.y);
        r.right = std::max(r.right, p.x);
        r.bottom = std::max(r.bottom, p.y);
    }
    addBounds(Rect{r.left - grow, r.top - grow, r.right + grow, r.bottom + grow});
}

// --- state

std::uint32_t MetafileDC::handleFor(const HGDIOBJ& object)
{
    for (const Handle& h : m_handles)
        if (h.address == object.get() && !h.object.expired())
            return h.index;
    uint32_t index = 0;
    char* record = nullptr;
    if (m_kind == MetafileKind::Enhanced) {
        switch (object->kind) {
        case GdiObjectKind::Pen: {
            if (object->pen.width > 1 && object->pen.style != PS_NULL) {
                // A pen wider than a pixel is a geometric pen with round ends and joins, which readers
                // only draw wide when the record says so.
                PU_EXTLOGPEN wide = extlogpen_set(U_PS_GEOMETRIC | U_PS_ENDCAP_ROUND | U_PS_JOIN_ROUND |
                                                      static_cast<uint32_t>(object->pen.style),
                                                  static_cast<uint32_t>(object->pen.width), U_BS_SOLID,
                                                  colourOf(object->pen.colour), 0, 0, nullptr);
                if (wide) {
                    record = extcreatepen_set(&index, m_writer->emfHandles, nullptr, 0, nullptr, wide);
                    std::free(wide);
                }
                break;
            }
            const U_LOGPEN pen = logpen_set(static_cast<uint32_t>(object->pen.style),
                                            U_POINT{std::max(0, object->pen.width), 0}, colourOf(object->pen.colour));
            record = createpen_set(&index, m_writer->emfHandles, pen);
            break;
        }
        case GdiObjectKind::Brush: {
            const U_LOGBRUSH brush = logbrush_set(object->brush.style == BS_NULL ? U_BS_NULL : U_BS_SOLID,
                                                  colourOf(object->brush.colour), 0);
            record = createbrushindirect_set(&index, m_writer->emfHandles, brush);
            break;
        }
        case GdiObjectKind::Font: {
            const LogFont& f = object->font;
            const std::u16string face = utf16Of(codePoints(faceNameOf(f)));
            std::vector<uint16_t> faceName(U_LF_FACESIZE, 0);
            std::copy_n(face.begin(), std::min<std::size_t>(face.size(), U_LF_FACESIZE - 1), faceName.begin());
            U_LOGFONT font = logfont_set(f.lfHeight, f.lfWidth, f.lfEscapement, f.lfOrientation, f.lfWeight,
                                         f.lfItalic, f.lfUnderline, f.lfStrikeOut, f.lfCharSet, f.lfOutPrecision,
                                         f.lfClipPrecision, f.lfQuality, f.lfPitchAndFamily, faceName.data());
            record = extcreatefontindirectw_set(&index, m_writer->emfHandles, reinterpret_cast<const char*>(&font),
                                                nullptr);
            break;
        }
        }
    } else {
        switch (object->kind) {
        case GdiObjectKind::Pen:
            record = wcreatepenindirect_set(&index, m_writer->wmfHandles,
                                            U_PEN_set(static_cast<uint16_t>(object->pen.style),
                                                      static_cast<uint16_t>(std::clamp(object->pen.width, 0, 32767)),
                                                      colourOf(object->pen.colour)));
            break;
        case GdiObjectKind::Brush:
            record = wcreatebrushindirect_set(
                &index, m_writer->wmfHandles,
                U_WLOGBRUSH_set(object->brush.style == BS_NULL ? U_BS_NULL : U_BS_SOLID, colourOf(object->brush.colour), 0));
            break;
        case GdiObjectKind::Font: {
            const LogFont& f = object->font;
            std::string face = faceNameOf(f);
            U_FONT* font = U_FONT_set(clamp16(f.lfHeight), clamp16(f.lfWidth), clamp16(f.lfEscapement),
                                      clamp16(f.lfOrientation), clamp16(f.lfWeight), f.lfItalic, f.lfUnderline,
                                      f.lfStrikeOut, f.lfCharSet, f.lfOutPrecision, f.lfClipPrecision, f.lfQuality,
                                      f.lfPitchAndFamily, face.data());
            if (font) {
                record = wcreatefontindirect_set(&index, m_writer->wmfHandles, font);
                std::free(font);
            }
            break;
        }
        }
    }
    append(record);
    m_handles.push_back(Handle{object, object.get(), index});
    return index;
}

void MetafileDC::selectObjectRecord(const HGDIOBJ& object, HGDIOBJ& told)
{
    if (!object || object == told)
        return;
    if (m_kind == MetafileKind::Enhanced && object->kind == GdiObjectKind::Brush && object->brush.style == BS_NULL) {
        // A hollow brush is the stock one: Inkscape fills shapes of a created hollow brush with the last
        // solid colour (the plot's frame came out as a white box over the whole plot).
        append(selectobject_set(U_NULL_BRUSH, m_writer->emfHandles));
        told = object;
        return;
    }
    const uint32_t index = handleFor(object);
    append(m_kind == MetafileKind::Enhanced ? selectobject_set(index, m_writer->emfHandles)
                                            : wselectobject_set(index, m_writer->wmfHandles));
    told = object;
}

void MetafileDC::deleteDeadHandles()
{
    // An object dies with its last handle; the metafile's own device context keeps the ones it holds
    // selected (m_told and the saved states hold them), so a dead one is selected nowhere.
    for (auto it = m_handles.begin(); it != m_handles.end();) {
        if (!it->object.expired()) {
            ++it;
            continue;
        }
        uint32_t index = it->index;
        append(m_kind == MetafileKind::Enhanced ? deleteobject_set(&index, m_writer->emfHandles)
                                                : wdeleteobject_set(&index, m_writer->wmfHandles));
        it = m_handles.erase(it);
    }
}

void MetafileDC::updateState(unsigned changes)
{
    if (m_finished || m_failed)
        return;
    const bool emf = m_kind == MetafileKind::Enhanced;
    if (m_retellAll) {
        changes |= ChangedAll;
        m_retellAll = false;
    }
    // The clip is told only to a drawing that cannot be cut to it (tellClip), or before a save.
    if (changes & ChangedPen)
        selectObjectRecord(currentObject(GdiObjectKind::Pen), m_told.pen);
    if (changes & ChangedBrush)
        selectObjectRecord(currentObject(GdiObjectKind::Brush), m_told.brush);
    if (changes & ChangedFont)
        selectObjectRecord(currentObject(GdiObjectKind::Font), m_told.font);
    if ((changes & ChangedTextColour) && m_told.textColour != textColor()) {
        append(emf ? U_EMRSETTEXTCOLOR_set(colourOf(textColor())) : U_WMRSETTEXTCOLOR_set(colourOf(textColor())));
        m_told.textColour = textColor();
    }
    if ((changes & ChangedBkColour) && m_told.bkColour != bkColor()) {
        append(emf ? U_EMRSETBKCOLOR_set(colourOf(bkColor())) : U_WMRSETBKCOLOR_set(colourOf(bkColor())));
        m_told.bkColour = bkColor();
    }
    if ((changes & ChangedBkMode) && m_told.bkMode != bkMode()) {
        append(emf ? U_EMRSETBKMODE_set(static_cast<uint32_t>(bkMode()))
                   : U_WMRSETBKMODE_set(static_cast<uint16_t>(bkMode())));
        m_told.bkMode = bkMode();
    }
    if ((changes & ChangedTextAlign) && m_told.textAlign != textAlign()) {
        append(emf ? U_EMRSETTEXTALIGN_set(textAlign()) : U_WMRSETTEXTALIGN_set(static_cast<uint16_t>(textAlign())));
        m_told.textAlign = textAlign();
    }
    if ((changes & ChangedRop2) && m_told.rop2 != rop2()) {
        append(emf ? U_EMRSETROP2_set(static_cast<uint32_t>(rop2())) : U_WMRSETROP2_set(static_cast<uint16_t>(rop2())));
        m_told.rop2 = rop2();
    }
    if (changes & (ChangedPen | ChangedBrush | ChangedFont))
        deleteDeadHandles();
}

void MetafileDC::stateSaved()
{
    if (m_finished || m_failed)
        return;
    // What is still untold goes in before the save, so that the saved state is the base's; above all a
    // placeable metafile's clip, which can only start again from its unclipped state outside any save.
    // A clip that drawings can be cut to stays untold: inside the save it is written only for what
    // cannot be cut, and the restore takes it back.
    if (m_kind == MetafileKind::Placeable) {
        if (clip() && !clipArea(*clip()))
            tellClip();
        else if (m_told.clip && m_told.clip != clip())
            untellClip(); // a stale clip cannot be taken back inside the save
    }
    updateState(ChangedAll);
    append(m_kind == MetafileKind::Enhanced ? U_EMRSAVEDC_set() : U_WMRSAVEDC_set());
    m_toldSaved.push_back(m_told);
}

void MetafileDC::stateRestored(int levels)
{
    if (m_finished || m_failed || levels <= 0 || levels > static_cast<int>(m_toldSaved.size()))
        return;
    append(m_kind == MetafileKind::Enhanced ? U_EMRRESTOREDC_set(-levels)
                                            : U_WMRRESTOREDC_set(static_cast<int16_t>(-levels)));
    m_told = std::move(m_toldSaved[m_toldSaved.size() - static_cast<std::size_t>(levels)]);
    m_toldSaved.resize(m_toldSaved.size() - static_cast<std::size_t>(levels));
    deleteDeadHandles();
}

// --- clip

bool MetafileDC::writeClip()
{
    bool restarted = false;
    const ClipPtr& now = clip();
    const ClipPtr& told = m_told.clip;
    // A clip that only added steps to the told one is written as those steps.
    const bool extends = now && told && now->steps.size() > told->steps.size() &&
                         std::equal(told->steps.begin(), told->steps.end(), now->steps.begin());
    if (m_kind == MetafileKind::Enhanced) {
        if (!extends)
            append(noClipRecord()); // back to no clip, then the steps since the last copy
        const std::size_t from = extends ? told->steps.size() : 0;
        // A run of rectangles taken with AND is one intersection: readers that gather such records
        // before they combine them have been seen to take their even-odd union instead.
        std::optional<Rect> pending;
        auto flush = [&] {
            if (pending)
                append(U_EMRINTERSECTCLIPRECT_set(rectl(*pending)));
            pending.reset();
        };
        if (now)
            for (std::size_t i = from; i < now->steps.size(); ++i) {
                const ClipStep& step = now->steps[i];
                if (step.mode == RGN_AND && step.figures.size() == 1 && step.figures[0].kind == FigureKind::Rectangle) {
                    pending = pending ? intersection(*pending, step.figures[0].box) : step.figures[0].box;
                    continue;
                }
                flush();
                writeClipStep(step);
            }
        flush();
    } else {
        // A placeable metafile clips only with rectangles (intersect, exclude); regions there are not
        // read alike by any two readers. Other shapes intersect with their bounding box, and a clip that
        // does not just add steps starts again from the unclipped state saved before the first clip.
        if (!extends) {
            if (m_clipBracket && m_toldSaved.empty()) {
                append(U_WMRRESTOREDC_set(-1));
                m_told = std::move(*m_clipBracket);
                m_clipBracket.reset();
                restarted = true;
            }
            if (now && m_toldSaved.empty() && !m_clipBracket) {
                append(U_WMRSAVEDC_set());
                m_clipBracket = m_told;
            }
        }
        const std::size_t from = extends ? told->steps.size() : 0;
        // Boxes taken with AND (or COPY, which only starts the steps) are written as one intersection, as
        // in an enhanced metafile; taking away a box is its own record.
        // A shape other than a box intersects with its box, and what of the box lies outside the shape is
        // then taken away row by row.
        std::optional<Rect> pending;
        std::vector<Rect> outside;
        auto flush = [&] {
            if (pending)
                append(U_WMRINTERSECTCLIPRECT_set(rect16(*pending)));
            for (const Rect& r : outside)
                append(U_WMREXCLUDECLIPRECT_set(rect16(r)));
            pending.reset();
            outside.clear();
        };
        if (now)
            for (std::size_t i = from; i < now->steps.size(); ++i) {
                const ClipStep& step = now->steps[i];
                if (step.figures.empty())
                    continue;
                if (step.mode == RGN_COPY || step.mode == RGN_AND) {
                    const Rect box = stepBounds(step);
                    pending = pending ? intersection(*pending, box) : box;
                    const bool exact = step.figures.size() == 1 && step.figures[0].kind == FigureKind::Rectangle;
                    if (!exact)
                        if (const auto rows = rowBoxes(step, box, false))
                            outside.insert(outside.end(), rows->begin(), rows->end());
                    continue;
                }
                flush();
                writeRectangleClipStep(step);
            }
        flush();
    }
    m_told.clip = now;
    return restarted;
}

void MetafileDC::writeRectangleClipStep(const ClipStep& step)
{
    if (step.figures.empty())
        return;
    const Rect box = stepBounds(step);
    const bool exact = step.figures.size() == 1 && step.figures[0].kind == FigureKind::Rectangle;
    switch (step.mode) {
    case RGN_COPY:
    case RGN_AND: append(U_WMRINTERSECTCLIPRECT_set(rect16(box))); break;
    case RGN_DIFF:
        if (exact) {
            append(U_WMREXCLUDECLIPRECT_set(rect16(box)));
        } else if (const auto rows = rowBoxes(step, box, true)) {
            // A curved or slanted shape goes row by row; taking away its box would take away too much.
            for (const Rect& r : *rows)
                append(U_WMREXCLUDECLIPRECT_set(rect16(r)));
        }
        break;
    default: break;
    }
}

void MetafileDC::writeClipStep(const ClipStep& step)
{
    if (step.figures.size() == 1 && step.figures[0].kind == FigureKind::Rectangle &&
        (step.mode == RGN_AND || step.mode == RGN_DIFF)) {
        const U_RECTL box = rectl(step.figures[0].box);
        append(step.mode == RGN_AND ? U_EMRINTERSECTCLIPRECT_set(box) : U_EMREXCLUDECLIPRECT_set(box));
        return;
    }
    if (step.figures.size() == 1 && step.figures[0].kind == FigureKind::Rectangle) {
        U_RECTL box = rectl(step.figures[0].box);
        PU_RGNDATA region = rgndata_set(rgndataheader_set(1, box), &box);
        if (!region) {
            m_failed = true;
            return;
        }
        append(U_EMREXTSELECTCLIPRGN_set(static_cast<uint32_t>(step.mode), region));
        std::free(region);
        return;
    }
    // Any other shape goes through a path, which the clip takes with the step's combination.
    append(U_EMRBEGINPATH_set());
    for (const Figure& figure : step.figures) {
        switch (figure.kind) {
        case FigureKind::Rectangle: append(U_EMRRECTANGLE_set(rectl(figure.box))); break;
        case FigureKind::Ellipse: append(U_EMRELLIPSE_set(rectl(figure.box))); break;
        case FigureKind::Polygon:
        case FigureKind::Polyline: {
            std::vector<U_POINTL> points;
            for (const Point& p : figure.points)
                points.push_back(U_POINTL{p.x, p.y});
            if (points.size() >= 2) {
                append(U_EMRPOLYGON_set(U_RECTL{0, 0, -1, -1}, static_cast<uint32_t>(points.size()), points.data()));
            }
            break;
        }
        case FigureKind::Pie:
        case FigureKind::Arc:
            if (figure.points.size() >= 2)
                append(figure.kind == FigureKind::Pie
                           ? U_EMRPIE_set(rectl(figure.box), pointl(figure.points[0]), pointl(figure.points[1]))
                           : U_EMRCHORD_set(rectl(figure.box), pointl(figure.points[0]), pointl(figure.points[1])));
            break;
        }
    }
    append(U_EMRENDPATH_set());
    append(U_EMRSELECTCLIPPATH_set(static_cast<uint32_t>(step.mode)));
}

// --- drawing

void MetafileDC::tellClip()
{
    // Taking a placeable metafile's clip back restores the rest of its state too.
    if (m_told.clip != clip() && writeClip())
        updateState(ChangedAll);
}

void MetafileDC::untellClip()
{
    if (!m_told.clip)
        return;
    if (m_kind == MetafileKind::Enhanced) {
        append(noClipRecord());
        m_told.clip = nullptr;
        return;
    }
    if (!m_clipBracket || !m_toldSaved.empty()) {
        // Inside a save the clip stays; what is drawn lies inside it anyway.
        tellClip();
        return;
    }
    append(U_WMRRESTOREDC_set(-1));
    m_told = std::move(*m_clipBracket);
    m_clipBracket.reset();
    updateState(ChangedAll);
}

bool MetafileDC::drawCut(const Outlines* area, std::optional<COLORREF> fill, std::span<const Point> stroke, bool closed)
{
    if (!clip())
        return false;
    const auto cut = clipArea(*clip());
    if (!cut)
        return false;
    std::vector<Rect> boxes;
    if (area && fill) {
        auto inside = cutFill(*area, *cut);
        if (!inside)
            return false;
        boxes = std::move(*inside);
    }
    std::vector<std::vector<Point>> pieces;
    if (!stroke.empty() && pen().style != PS_NULL) {
        std::vector<Point> line(stroke.begin(), stroke.end());
        if (closed)
            line.push_back(line.front());
        pieces = cutPolyline(line, *cut);
    }
    untellClip();
    if (!boxes.empty()) {
        // Boxes as shapes without an outline: some readers do not fill regions.
        selectTemporaryFill(*fill);
        selectObjectRecord(m_nullPen, m_told.pen);
        for (const Rect& box : boxes) {
            addBounds(Rect{box.left, box.top, box.right - 1, box.bottom - 1});
            if (m_kind == MetafileKind::Enhanced) {
                const std::array<U_POINT16, 4> corners{point16(box.left, box.top), point16(box.right, box.top),
                                                       point16(box.right, box.bottom), point16(box.left, box.bottom)};
                append(U_EMRPOLYGON16_set(rectl(Rect{box.left, box.top, box.right - 1, box.bottom - 1}), 4,
                                          corners.data()));
            } else {
                // Without an outline a rectangle leaves its right and bottom pixel rows out.
                append(U_WMRRECTANGLE_set(rect16(Rect{box.left, box.top, box.right + 1, box.bottom + 1})));
            }
        }
        updateState(ChangedPen | ChangedBrush); // the real pen and brush again
    }
    for (const auto& piece : pieces)
        writePolyline(piece);
    return true;
}

void MetafileDC::doLine(Point from, Point to)
{
    const std::array<Point, 2> line{from, to};
    if (drawCut(nullptr, std::nullopt, line, false))
        return;
    tellClip();
    const bool emf = m_kind == MetafileKind::Enhanced;
    if (m_told.position != from)
        append(emf ? U_EMRMOVETOEX_set(pointl(from)) : U_WMRMOVETO_set(point16(from.x, from.y)));
    append(emf ? U_EMRLINETO_set(pointl(to)) : U_WMRLINETO_set(point16(to.x, to.y)));
    m_told.position = to;
    const std::array<Point, 2> ends{from, to};
    addPointBounds(ends);
}

void MetafileDC::doPolyline(std::span<const Point> points)
{
    if (drawCut(nullptr, std::nullopt, points, false))
        return;
    tellClip();
    writePolyline(points);
}

void MetafileDC::writePolyline(std::span<const Point> points)
{
    addPointBounds(points);
    if (m_kind == MetafileKind::Enhanced) {
        const U_RECTL bounds = rectl(m_bounds.value_or(Rect{}));
        if (fits16(points)) {
            const std::vector<U_POINT16> p = points16(points);
            append(U_EMRPOLYLINE16_set(bounds, static_cast<uint32_t>(p.size()), p.data()));
        } else {
            std::vector<U_POINTL> p;
            for (const Point& q : points)
                p.push_back(pointl(q));
            append(U_EMRPOLYLINE_set(bounds, static_cast<uint32_t>(p.size()), p.data()));
        }
        return;
    }
    const std::vector<U_POINT16> p = points16(points);
    append(U_WMRPOLYLINE_set(static_cast<uint16_t>(std::min<std::size_t>(p.size(), 32767)), p.data()));
}

std::optional<COLORREF> MetafileDC::brushFill() const
{
    if (brush().style == BS_NULL)
        return std::nullopt;
    return brush().colour;
}

void MetafileDC::doPolygon(std::span<const Point> points)
{
    if (!points.empty()) {
        Outlines area(1);
        for (const Point& p : points)
            area[0].emplace_back(p.x, p.y);
        if (drawCut(&area, brushFill(), points, true))
            return;
    }
    tellClip();
    addPointBounds(points);
    if (m_kind == MetafileKind::Enhanced) {
        const U_RECTL bounds = rectl(m_bounds.value_or(Rect{}));
        if (fits16(points)) {
            const std::vector<U_POINT16> p = points16(points);
            append(U_EMRPOLYGON16_set(bounds, static_cast<uint32_t>(p.size()), p.data()));
        } else {
            std::vector<U_POINTL> p;
            for (const Point& q : points)
                p.push_back(pointl(q));
            append(U_EMRPOLYGON_set(bounds, static_cast<uint32_t>(p.size()), p.data()));
        }
        return;
    }
    const std::vector<U_POINT16> p = points16(points);
    append(U_WMRPOLYGON_set(static_cast<uint16_t>(std::min<std::size_t>(p.size(), 32767)), p.data()));
}

void MetafileDC::doRectangle(const Rect& box)
{
    // The outline on the box's last pixels, as the pen draws it; the fill inside.
    const std::array<Point, 4> corners{Point{box.left, box.top}, Point{box.right - 1, box.top},
                                       Point{box.right - 1, box.bottom - 1}, Point{box.left, box.bottom - 1}};
    const Outlines area = boxOutline(box, false);
    if (drawCut(&area, brushFill(), corners, true))
        return;
    tellClip();
    if (brush().style == BS_NULL && pen().style != PS_NULL) {
        // Only the outline: a reader has been seen to fill a hollow rectangle with the background,
        // covering all that was drawn inside the frame of the plot.
        const std::array<Point, 5> outline{corners[0], corners[1], corners[2], corners[3], corners[0]};
        writePolyline(outline);
        return;
    }
    addBounds(Rect{box.left, box.top, box.right - 1, box.bottom - 1});
    append(m_kind == MetafileKind::Enhanced ? U_EMRRECTANGLE_set(rectl(box)) : U_WMRRECTANGLE_set(rect16(box)));
}

void MetafileDC::doEllipse(const Rect& box)
{
    const Outlines area = boxOutline(box, true);
    std::vector<Point> outline;
    for (const auto& [x, y] : area.empty() ? std::vector<std::pair<double, double>>{} : area[0])
        outline.push_back(Point{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))});
    if (!outline.empty() && drawCut(&area, brushFill(), outline, true))
        return;
    tellClip();
    addBounds(Rect{box.left, box.top, box.right - 1, box.bottom - 1});
    append(m_kind == MetafileKind::Enhanced ? U_EMRELLIPSE_set(rectl(box)) : U_WMRELLIPSE_set(rect16(box)));
}

void MetafileDC::doPie(const Rect& box, Point start, Point end)
{
    tellClip();
    addBounds(Rect{box.left, box.top, box.right - 1, box.bottom - 1});
    append(m_kind == MetafileKind::Enhanced
               ? U_EMRPIE_set(rectl(box), pointl(start), pointl(end))
               : U_WMRPIE_set(point16(start.x, start.y), point16(end.x, end.y), rect16(box)));
}

void MetafileDC::doArc(const Rect& box, Point start, Point end)
{
    tellClip();
    addBounds(Rect{box.left, box.top, box.right - 1, box.bottom - 1});
    append(m_kind == MetafileKind::Enhanced
               ? U_EMRARC_set(rectl(box), pointl(start), pointl(end))
               : U_WMRARC_set(point16(start.x, start.y), point16(end.x, end.y), rect16(box)));
}

void MetafileDC::doPixel(Point at, COLORREF colour)
{
    if (clip()) {
        if (const auto cut = clipArea(*clip())) {
            if (!cut->contains(at.x + 0.5, at.y + 0.5))
                return;
            untellClip();
        } else {
            tellClip();
        }
    }
    addBounds(Rect{at.x, at.y, at.x, at.y});
    append(m_kind == MetafileKind::Enhanced ? U_EMRSETPIXELV_set(pointl(at), colourOf(colour))
                                            : U_WMRSETPIXEL_set(colourOf(colour), point16(at.x, at.y)));
}

void MetafileDC::selectTemporaryFill(COLORREF colour)
{
    HGDIOBJ& brush = m_fillBrushes[colour];
    if (!brush)
        brush = createSolidBrush(colour);
    selectObjectRecord(brush, m_told.brush);
}

void MetafileDC::doFillRect(const Rect& box, COLORREF colour)
{
    const Outlines area = boxOutline(box, false);
    if (drawCut(&area, colour, {}, false))
        return;
    tellClip();
    addBounds(Rect{box.left, box.top, box.right - 1, box.bottom - 1});
    fillBox(box, colour);
    // The next drawing call selects the real pen (and, in a placeable metafile, brush) again.
    retell(m_kind == MetafileKind::Placeable ? ChangedPen | ChangedBrush : ChangedPen);
}

void MetafileDC::fillBox(const Rect& box, COLORREF colour)
{
    if (m_kind == MetafileKind::Enhanced) {
        HGDIOBJ& brush = m_fillBrushes[colour];
        if (!brush)
            brush = createSolidBrush(colour);
        const uint32_t index = handleFor(brush);
        U_RECTL r = rectl(box);
        PU_RGNDATA region = rgndata_set(rgndataheader_set(1, r), &r);
        if (!region) {
            m_failed = true;
            return;
        }
        const U_RECTL inclusive{box.left, box.top, box.right - 1, box.bottom - 1};
        // Some readers outline a region fill with the pen selected.
        selectObjectRecord(m_nullPen, m_told.pen);
        append(U_EMRFILLRGN_set(inclusive, index, region));
        std::free(region);
        return;
    }
    selectTemporaryFill(colour);
    selectObjectRecord(m_nullPen, m_told.pen);
    // Without an outline a rectangle leaves its right and bottom pixel rows out.
    append(U_WMRRECTANGLE_set(rect16(Rect{box.left, box.top, box.right + 1, box.bottom + 1})));
}

std::vector<std::int32_t> MetafileDC::advances(std::string_view text, std::size_t units)
{
    // Character cell advances on the reference device: differences of the widths of growing prefixes.
    std::vector<std::int32_t> result;
    result.reserve(units);
    HGDIOBJ old = m_reference.selectObject(currentObject(GdiObjectKind::Font));
    int previous = 0;
    for (const CodePoint& p : decode(text)) {
        const int width = m_reference.textExtent(text.substr(0, p.end)).cx;
        result.push_back(width - previous);
        if (p.value >= 0x10000)
            result.push_back(0);
        previous = width;
    }
    if (old)
        m_reference.selectObject(old);
    result.resize(units, 0);
    return result;
}

void MetafileDC::doText(Point at, std::string_view text)
{
    tellClip();
    const std::vector<char32_t> points = codePoints(text);
    const Size extent = doTextExtent(text);
    const TextMetrics metrics = doTextMetrics();
    int left = at.x;
    switch (textAlign() & TA_HORIZONTAL_MASK) {
    case TA_CENTER: left -= extent.cx / 2; break;
    case TA_RIGHT: left -= extent.cx; break;
    default: break;
    }
    int top = at.y;
    switch (textAlign() & TA_VERTICAL_MASK) {
    case TA_BASELINE: top -= metrics.ascent; break;
    case TA_BOTTOM: top -= metrics.height; break;
    default: break;
    }
    Rect cell{left, top, left + extent.cx, top + metrics.height};
    if (font().lfEscapement != 0) {
        // A turned text: the cell turned about the reference point.
        const double a = -font().lfEscapement / 10.0 * std::numbers::pi / 180.0;
        const double c = std::cos(a), s = std::sin(a);
        std::array<Point, 4> corners;
        const std::array<Point, 4> plain{Point{cell.left, cell.top}, Point{cell.right, cell.top},
                                         Point{cell.right, cell.bottom}, Point{cell.left, cell.bottom}};
        for (std::size_t i = 0; i < 4; ++i) {
            const double dx = plain[i].x - at.x, dy = plain[i].y - at.y;
            corners[i] = Point{static_cast<int>(std::lround(at.x + dx * c - dy * s)),
                               static_cast<int>(std::lround(at.y + dx * s + dy * c))};
        }
        cell = Rect{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
        for (const Point& p : corners) {
            cell.left = std::min(cell.left, p.x);
            cell.top = std::min(cell.top, p.y);
            cell.right = std::max(cell.right, p.x);
            cell.bottom = std::max(cell.bottom, p.y);
        }
    }
    addBounds(cell);
    if (m_kind == MetafileKind::Enhanced) {
        const std::u16string units = utf16Of(points);
        std::vector<std::int32_t> dx = advances(text, units.size());
        std::vector<uint16_t> string(units.begin(), units.end());
        std::vector<uint32_t> spacing(dx.begin(), dx.end());
        char* body = emrtext_set(pointl(at), static_cast<U_NUM_STR>(string.size()), 2, string.data(), 0,
                                 U_RECTL{0, 0, -1, -1}, spacing.data());
        if (!body) {
            m_failed = true;
            return;
        }
        const int horzRes = std::max(1, m_reference.deviceCaps(HORZRES));
        const int vertRes = std::max(1, m_reference.deviceCaps(VERTRES));
        const auto xScale = static_cast<U_FLOAT>(100.0 * m_reference.deviceCaps(HORZSIZE) / horzRes);
        const auto yScale = static_cast<U_FLOAT>(100.0 * m_reference.deviceCaps(VERTSIZE) / vertRes);
        append(U_EMREXTTEXTOUTW_set(rectl(cell), U_GM_COMPATIBLE, xScale, yScale, reinterpret_cast<PU_EMRTEXT>(body)));
        std::free(body);
        return;
    }
    std::string bytes = latin1Of(points);
    if (bytes.size() > 32767)
        bytes.resize(32767);
    std::vector<std::int32_t> dx32 = advances(text, points.size());
    std::vector<int16_t> dx;
    for (std::int32_t d : dx32)
        dx.push_back(clamp16(d));
    dx.resize(bytes.size(), 0);
    append(U_WMREXTTEXTOUT_set(point16(at.x, at.y), static_cast<int16_t>(bytes.size()), 0, bytes.c_str(), dx.data(),
                               U_RECT16{0, 0, 0, 0}));
}

Size MetafileDC::doTextExtent(std::string_view text)
{
    HGDIOBJ old = m_reference.selectObject(currentObject(GdiObjectKind::Font));
    const Size size = m_reference.textExtent(text);
    if (old)
        m_reference.selectObject(old);
    return size;
}

TextMetrics MetafileDC::doTextMetrics()
{
    HGDIOBJ old = m_reference.selectObject(currentObject(GdiObjectKind::Font));
    const TextMetrics metrics = m_reference.textMetrics();
    if (old)
        m_reference.selectObject(old);
    return metrics;
}

bool MetafileDC::writeImageCutToClip(const Rect& dest, std::span<const std::uint8_t> bytes, int width, int height,
                                     std::span<const COLORREF> colours)
{
    const ClipPtr& region = clip();
    const int w = dest.width(), h = dest.height();
    if (!region || w <= 0 || h <= 0 || w > 32767 || h > 32767 || static_cast<long long>(w) * h > (64LL << 20))
        return false;
    std::vector<Outlines> steps;
    for (const ClipStep& step : region->steps) {
        auto outlines = stepOutlines(step);
        if (!outlines)
            return false;
        steps.push_back(std::move(*outlines));
    }
    // The pixels of the destination inside the clip, as boxes: runs of a row, rows of equal runs joined.
    // Each box carries its own colour table: a clip of very many pieces stays a clip in the file.
    constexpr std::size_t kMaxBoxes = 8000;
    RowJoiner rows(kMaxBoxes);
    std::vector<std::pair<int, int>> runs;
    std::vector<char> mask(static_cast<std::size_t>(w) * static_cast<std::size_t>(h)), shape(static_cast<std::size_t>(w));
    std::vector<double> crossings;
    for (int y = dest.top; y < dest.bottom; ++y) {
        const std::span<char> inside(mask.data() + static_cast<std::size_t>(y - dest.top) * static_cast<std::size_t>(w),
                                     static_cast<std::size_t>(w));
        std::fill(inside.begin(), inside.end(), char(1));
        for (std::size_t k = 0; k < steps.size(); ++k) {
            markInside(steps[k], y + 0.5, dest.left, shape, crossings);
            for (std::size_t x = 0; x < inside.size(); ++x) {
                switch (region->steps[k].mode) {
                case RGN_COPY: inside[x] = shape[x]; break;
                case RGN_AND: inside[x] = char(inside[x] && shape[x]); break;
                case RGN_OR: inside[x] = char(inside[x] || shape[x]); break;
                case RGN_DIFF: inside[x] = char(inside[x] && !shape[x]); break;
                default: break;
                }
            }
        }
        runs.clear();
        for (int x = 0; x < w;) {
            if (!inside[static_cast<std::size_t>(x)]) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < w && inside[static_cast<std::size_t>(x)])
                ++x;
            runs.emplace_back(dest.left + from, dest.left + x);
        }
        if (!rows.add(y, runs))
            return false;
    }
    std::vector<Rect> boxes = rows.finish();
    if (boxes.size() == 1 && boxes[0] == dest)
        return false; // all of it shows: the clip in the file does no harm
    // Boxes a row or two high along a curved edge are drawn by some readers with seams or not at all;
    // each grows over the rows beside it that are inside along its whole width (boxes may overlap).
    constexpr int kLeastRows = 4;
    auto rowInside = [&](int y, const Rect& r) {
        if (y < dest.top || y >= dest.bottom)
            return false;
        const char* row = mask.data() + static_cast<std::size_t>(y - dest.top) * static_cast<std::size_t>(w);
        return std::all_of(row + (r.left - dest.left), row + (r.right - dest.left), [](char c) { return c != 0; });
    };
    for (Rect& r : boxes) {
        while (r.height() < kLeastRows && rowInside(r.bottom, r))
            ++r.bottom;
        while (r.height() < kLeastRows && rowInside(r.top - 1, r))
            --r.top;
        // One row more where it can, so that a reader that smooths the edges of images shows no seam.
        if (rowInside(r.bottom, r))
            ++r.bottom;
    }
    // The boxes need no clip in the file: readers that misread clip regions still show what we show.
    if (m_told.clip) {
        if (m_kind == MetafileKind::Enhanced) {
            append(noClipRecord());
        } else {
            if (!m_clipBracket || !m_toldSaved.empty())
                return false;
            append(U_WMRRESTOREDC_set(-1));
            m_told = std::move(*m_clipBracket);
            m_clipBracket.reset();
            m_retellAll = true;
        }
        m_told.clip = nullptr;
    }
    addBounds(Rect{dest.left, dest.top, dest.right - 1, dest.bottom - 1});
    std::vector<std::uint8_t> piece;
    for (const Rect& box : boxes) {
        // Each box at one source pixel per destination pixel, the source taken at the nearest pixel.
        const int bw = box.width(), bh = box.height();
        piece.resize(static_cast<std::size_t>(bw) * static_cast<std::size_t>(bh));
        for (int y = 0; y < bh; ++y) {
            const long long sy = static_cast<long long>(box.top - dest.top + y) * height / h;
            for (int x = 0; x < bw; ++x) {
                const long long sx = static_cast<long long>(box.left - dest.left + x) * width / w;
                piece[static_cast<std::size_t>(y) * static_cast<std::size_t>(bw) + static_cast<std::size_t>(x)] =
                    bytes[static_cast<std::size_t>(sy * width + sx)];
            }
        }
        writeImage(box, piece, bw, bh, colours);
    }
    return true;
}

void MetafileDC::doImage8(const Rect& dest, std::span<const std::uint8_t> bytes, int width, int height,
                          std::span<const COLORREF> colours)
{
    if (width > 32767 || height > 32767)
        return;
    if (writeImageCutToClip(dest, bytes, width, height, colours))
        return;
    tellClip();
    addBounds(Rect{dest.left, dest.top, dest.right - 1, dest.bottom - 1});
    writeImage(dest, bytes, width, height, colours);
}

void MetafileDC::writeImage(const Rect& dest, std::span<const std::uint8_t> bytes, int width, int height,
                            std::span<const COLORREF> colours)
{
    Dib dib;
    if (!makeDib(dib, bytes, width, height, colours)) {
        m_failed = true;
        return;
    }
    if (m_kind == MetafileKind::Enhanced) {
        append(U_EMRSTRETCHDIBITS_set(U_RECTL{dest.left, dest.top, dest.right - 1, dest.bottom - 1},
                                      U_POINTL{dest.left, dest.top}, U_POINTL{dest.width(), dest.height()},
                                      U_POINTL{0, 0}, U_POINTL{width, height}, U_DIB_RGB_COLORS, U_SRCCOPY, dib.info,
                                      static_cast<uint32_t>(dib.pixels.size()), dib.pixels.data()));
        return;
    }
    append(U_WMRSTRETCHDIB_set(point16(dest.left, dest.top), point16(dest.width(), dest.height()), point16(0, 0),
                               point16(width, height), U_DIB_RGB_COLORS, U_SRCCOPY, dib.info,
                               static_cast<uint32_t>(dib.pixels.size()), dib.pixels.data()));
}

int MetafileDC::doDeviceCaps(int cap) const
{
    return m_reference.deviceCaps(cap);
}

// --- the end

const std::vector<char>& MetafileDC::finish()
{
    if (m_finished)
        return m_bytes;
    Writer& w = *m_writer;
    const Rect drawn = m_bounds.value_or(Rect{});
    if (m_failed) {
        m_finished = true;
        m_bytes.clear();
        return m_bytes;
    }
    if (m_kind == MetafileKind::Enhanced) {
        append(U_EMREOF_set(0, nullptr, w.emf));
        const int horzSize = m_reference.deviceCaps(HORZSIZE), vertSize = m_reference.deviceCaps(VERTSIZE);
        const int horzRes = m_reference.deviceCaps(HORZRES), vertRes = m_reference.deviceCaps(VERTRES);
        const Rect frame = m_framePixels ? pixelsToHimetric(*m_framePixels, horzSize, vertSize, horzRes, vertRes)
                                         : pixelsToHimetric(drawn, horzSize, vertSize, horzRes, vertRes);
        auto* header = reinterpret_cast<U_EMRHEADER*>(w.emf->buf);
        header->rclBounds = rectl(drawn);
        header->rclFrame = rectl(frame);
        header->szlMicrometers = U_SIZEL{horzSize * 1000, vertSize * 1000};
        if (emf_finish(w.emf, w.emfHandles)) {
            m_failed = true;
        } else {
            m_bytes.assign(w.emf->buf, w.emf->buf + w.emf->used);
        }
    } else {
        append(U_WMREOF_set());
        const Rect frame = m_framePixels.value_or(Rect{drawn.left, drawn.top, drawn.right + 1, drawn.bottom + 1});
        // The window origin and extent say which logical box the picture is; the placeable header says it too.
        char* org = U_WMRSETWINDOWORG_set(point16(frame.left, frame.top));
        char* ext = U_WMRSETWINDOWEXT_set(point16(std::max(1, frame.width()), std::max(1, frame.height())));
        if (org && ext) {
            std::memcpy(w.wmf->buf + w.windowOrgOffset, org, 10);
            std::memcpy(w.wmf->buf + w.windowExtOffset, ext, 10);
        }
        std::free(org);
        std::free(ext);
        // The placeable header: key, handle, box (left, top, right, bottom), units per inch, reserved, checksum.
        auto* words = reinterpret_cast<uint16_t*>(w.wmf->buf);
        const std::array<int16_t, 4> box{clamp16(frame.left), clamp16(frame.top), clamp16(frame.right),
                                         clamp16(frame.bottom)};
        std::memcpy(w.wmf->buf + 6, box.data(), 8);
        uint16_t sum = 0;
        for (int i = 0; i < 10; ++i)
            sum ^= words[i];
        std::memcpy(w.wmf->buf + 20, &sum, 2);
        if (wmf_finish(w.wmf)) {
            m_failed = true;
        } else {
            // The header's size in words counts the metafile without the placeable header before it.
            const auto words = static_cast<uint32_t>((w.wmf->used - 22) / 2);
            std::memcpy(w.wmf->buf + 22 + 6, &words, 4);
            m_bytes.assign(w.wmf->buf, w.wmf->buf + w.wmf->used);
        }
    }
    m_finished = true;
    if (m_failed)
        m_bytes.clear();
    return m_bytes;
}

bool MetafileDC::saveAs(const std::string& path)
{
    std::error_code ignored;
    return saveAs(path, ignored);
}

bool MetafileDC::saveAs(const std::string& path, std::error_code& error)
{
    const std::vector<char>& bytes = finish();
    if (bytes.empty()) {
        error = std::make_error_code(std::errc::io_error);
        return false;
    }
    // Through a temporary: a full disk must not leave an earlier figure cut short.
    return platform::replaceFile(path, std::string_view(bytes.data(), bytes.size()), error);
}

} // namespace k2d::device
