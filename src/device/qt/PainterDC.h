// SPDX-License-Identifier: GPL-3.0-or-later
// Device context on a QPainter: images, widgets, printers, PDF and SVG writers.
#pragma once

#include "device/DeviceContext.h"

#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPen>

#include <memory>
#include <optional>

class QPainter;

namespace k2d::device {

// An RGB32 image of width x height pixels at the screen's 96 dpi: what the plot buffers paint on and what
// text is measured on, so that every device shows one layout.
QImage screenImage(int width, int height);

class PainterDC : public DeviceContext {
public:
    // Paints on the image (owns its painter for the life of this object).
    explicit PainterDC(QImage& image);
    // Paints with an active painter of any device; the painter's state is restored on destruction.
    explicit PainterDC(QPainter& painter);
    ~PainterDC() override;

    QPainter& painter() { return *m_painter; }
    // Off by default, so that pixels land where the GDI rules put them.
    void setAntialiasing(bool on);
    // Printers, PDF and SVG writers (every engine but the raster one).
    bool isVectorDevice() const override;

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
    void clipChanged() override;
    void fontChanged() override;

private:
    // Draws a small plain ellipse as pixels; false when the case is not one it handles.
    bool paintSmallEllipse(const Rect& box);
    // Pixel-exact one-pixel lines are rasterised here on raster devices; vector devices get real strokes.
    bool rastersThinLines() const;
    void strokeThinPixels(std::span<const Point> points);
    void strokeNative(const QPainterPath& path);
    void strokePath(const QPainterPath& path, const QPen& pen);
    QPainterPath onPixelGrid(const QPainterPath& path) const;
    // Devices whose paint engine drops clip paths (the SVG writer) are clipped here, shape by shape.
    bool clipsByGeometry() const;
    // Fills `area` with `colour`, cut to the geometric clip when there is one.
    void fillClipped(const QPainterPath& area, const QColor& colour);
    // Fills and outlines a closed area with the brush and pen.
    void paintArea(const QPainterPath& area, const QPainterPath& outline);
    void usePenRaster();
    void useCopy();
    const QFont& qfont();
    QPainterPath clipArea() const;

    std::unique_ptr<QPainter> m_ownedPainter;
    QPainter* m_painter = nullptr;
    std::optional<QFont> m_font;
    bool m_antialias = false;
    // Dash phase carried along a chain of lineTo calls, as a styled pen does.
    int m_stylePhase = 0;
    // Pixel lists of 1-pixel lines, kept between calls so that a paint of many short lines does not
    // allocate for each.
    QList<QPoint> m_onPixels;
    QList<QPoint> m_offPixels;
    std::optional<Point> m_chainEnd;
    // The clip of a device that cannot clip itself; empty while nothing is clipped.
    std::optional<QPainterPath> m_geometricClip;
};

} // namespace k2d::device
