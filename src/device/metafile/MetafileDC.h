// SPDX-License-Identifier: GPL-3.0-or-later
// Device context that records every drawing call as one metafile record: an enhanced metafile (".emf")
// or a placeable Windows metafile (".wmf"). The state records (objects, colours, modes, raster operation,
// save/restore, clip) are written when the base tells the device they changed, just before the next
// drawing record. Logical units are the pixels of the reference device, which also measures text and
// answers the device caps, as a metafile device context does on the platform this layer stands in for.
#pragma once

#include "device/DeviceContext.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <string_view>
#include <vector>

namespace k2d::device {

enum class MetafileKind { Enhanced, Placeable };

// (HORZSIZE x x x 100 + HORZRES / 2) / HORZRES for x, likewise with the vertical caps for y, in integer
// arithmetic: device pixels to 0.01 mm. Zero resolutions give an empty rectangle.
Rect pixelsToHimetric(const Rect& pixels, int horzSize, int vertSize, int horzRes, int vertRes);

// An enhanced metafile's description: the two texts, each ended by a zero, and a final zero (UTF-16 in
// the file): "This File is created by <program>" and "Original File Name: <file>".
std::u16string metafileDescription(std::string_view programName, std::string_view fileName);

class MetafileDC : public DeviceContext {
public:
    // `reference` must outlive this object. `framePixels`: the picture's frame in reference pixels (an
    // enhanced metafile stores it in 0.01 mm); none: the bounds of what is drawn. `description` (enhanced
    // only) as made by metafileDescription. A placeable metafile holds only what is drawn (no background
    // of its own) and says the reference's pixels per inch as its units; it clips with rectangles only:
    // another shape intersects with its bounding box less the box's pixel rows outside the shape, and one
    // taken away (DIFF) is taken away row by row (pies and chords: their box, or left out). Under a clip,
    // in both kinds, an image is written as boxes of its pixels inside the clip, one source pixel per
    // pixel, fills (rectangles, polygons, ellipses, box fills) as boxes of their pixels inside it, and
    // lines, polylines and outlines as their parts inside it, with no clip in the file, so that readers
    // which misread clip regions still show them only there. Text, pies and arcs go under the clip.
    MetafileDC(DeviceContext& reference, MetafileKind kind, std::u16string description = {},
               std::optional<Rect> framePixels = {});
    ~MetafileDC() override;

    MetafileKind kind() const { return m_kind; }
    // Completes the file (header sizes, bounds and frame, end record) and returns its bytes; drawing after
    // this records nothing. Empty when a record could not be made (out of memory).
    const std::vector<char>& finish();
    // finish() and writes the bytes to `path`; false when the file cannot be written.
    bool saveAs(const std::string& path);
    // The same; on failure `error` holds the system's reason.
    bool saveAs(const std::string& path, std::error_code& error);
    // Bounds of what was drawn so far, in reference pixels, inclusive; none before any drawing.
    std::optional<Rect> drawnBounds() const { return m_bounds; }
    // Records written so far (drawing and state), the header included.
    int recordCount() const { return m_records; }

    bool isVectorDevice() const override { return true; }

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
    // What the metafile's own device context holds at this point of the record stream. Objects are held
    // so that one selected there is not deleted.
    struct Told {
        HGDIOBJ pen;
        HGDIOBJ brush;
        HGDIOBJ font;
        std::optional<COLORREF> textColour;
        std::optional<COLORREF> bkColour;
        std::optional<int> bkMode;
        std::optional<TextAlign> textAlign;
        std::optional<int> rop2;
        ClipPtr clip;
        std::optional<Point> position;
    };
    struct Handle {
        std::weak_ptr<const GdiObject> object;
        const GdiObject* address = nullptr;
        std::uint32_t index = 0;
    };
    struct Writer;

    void append(char* record);
    void selectObjectRecord(const HGDIOBJ& object, HGDIOBJ& told);
    std::uint32_t handleFor(const HGDIOBJ& object);
    void deleteDeadHandles();
    // True when the device went back to its unclipped state (a placeable metafile), so that everything
    // else must be told again.
    bool writeClip();
    void writeClipStep(const ClipStep& step);
    void writeRectangleClipStep(const ClipStep& step);
    // The clip in the file for a drawing that cannot be cut to it; no clip in the file for one that is.
    void tellClip();
    void untellClip();
    // Draws a shape as its parts inside the clip, with no clip in the file: `area` (pixel outlines,
    // even-odd) filled with `fill` as boxes of its pixels, then `stroke` (closed: back to its start) as
    // polylines of its parts inside. False when there is no clip or it cannot be cut to (pies, chords,
    // a shape too big to go row by row): the caller draws it under the clip.
    bool drawCut(const std::vector<std::vector<std::pair<double, double>>>* area, std::optional<COLORREF> fill,
                 std::span<const Point> stroke, bool closed);
    std::optional<COLORREF> brushFill() const;
    void writePolyline(std::span<const Point> points);
    void fillBox(const Rect& box, COLORREF colour);
    void addBounds(const Rect& inclusive);
    void addPointBounds(std::span<const Point> points);
    void selectTemporaryFill(COLORREF colour);
    // An image under a clip is written as the boxes of its pixels inside the clip, with no clip in the
    // file; false when it is written whole (no clip, all of it inside, or a shape it cannot cut).
    bool writeImageCutToClip(const Rect& dest, std::span<const std::uint8_t> bytes, int width, int height,
                             std::span<const COLORREF> colours);
    void writeImage(const Rect& dest, std::span<const std::uint8_t> bytes, int width, int height,
                    std::span<const COLORREF> colours);
    std::vector<std::int32_t> advances(std::string_view text, std::size_t units);

    DeviceContext& m_reference;
    MetafileKind m_kind;
    std::u16string m_description;
    std::optional<Rect> m_framePixels;
    std::unique_ptr<Writer> m_writer;
    Told m_told;
    std::vector<Told> m_toldSaved;
    // Placeable metafiles: the state saved before the first clip, to which a new clip goes back.
    std::optional<Told> m_clipBracket;
    std::vector<Handle> m_handles;
    // Solid brushes of fillRect, one per colour for the whole file.
    std::map<COLORREF, HGDIOBJ> m_fillBrushes;
    HGDIOBJ m_nullPen;
    std::optional<Rect> m_bounds;
    std::vector<char> m_bytes;
    bool m_finished = false;
    bool m_failed = false;
    // The file went back to its unclipped state for an image: everything is told again before the next call.
    bool m_retellAll = false;
    int m_records = 0;
};

} // namespace k2d::device
