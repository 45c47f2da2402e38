// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/PlotPainter.h"

#include "plot/Axes.h"

#include <algorithm>

namespace k2d::plot {

namespace {

// Paints the result plot by running layer callbacks in a fixed order, so that order decides what
// covers what. paintClient fills the background and the white plot area, then hands over to
// PaintPlot, which clips, runs the layers and adds frame, axes, colour bar and legend. The frame
// is only read, so its layout must be complete before a paint.
void run(const LayerPaint& layer, device::DeviceContext& dc)
{
    // Calling an empty std::function throws std::bad_function_call, so an unfilled slot is
    // skipped.
    if (layer)
        layer(dc);
}

// Holds the shared magnifier scale at 1 for the window paint, so symbols are enlarged only in the lens.
class MagnifierScaleGuard {
public:
    explicit MagnifierScaleGuard(float* scale) : m_scale(scale)
    {
        if (m_scale) {
            m_kept = *m_scale;
            *m_scale = 1;
        }
    }
    // Restoring in the destructor also covers a layer that throws.
    ~MagnifierScaleGuard()
    {
        if (m_scale)
            *m_scale = m_kept;
    }
    MagnifierScaleGuard(const MagnifierScaleGuard&) = delete;
    MagnifierScaleGuard& operator=(const MagnifierScaleGuard&) = delete;

private:
    // Not owned; it must outlive the guard, and null makes the guard do nothing.
    float* m_scale;
    float m_kept = 1;
};

} // namespace

void selectPlotAreaClip(device::DeviceContext& dc, const device::Rect& plot, bool elliptical)
{
    // One pixel more on each far side keeps the plot's right and bottom edge pixels inside the
    // clip.
    const device::Rect area{plot.left, plot.top, plot.right + 1, plot.bottom + 1};
    if (elliptical)
        dc.selectClipEllipse(area);
    else
        dc.selectClipRect(area);
}

void PaintPlot(device::DeviceContext& dc, const PlotFrame& frame, const PlotLayers& layers,
               const PlotViewSwitches& switches, float* magnifierScale)
{
    const device::Rect plot = frame.plotRect();
    dc.selectClipRect(plot);
    MagnifierScaleGuard scale(magnifierScale);

    if (!frame.griddingInProgress()) {
        run(layers.clipRegions, dc);
        run(layers.materialBackgrounds, dc);
        run(layers.fieldImageAndContours, dc);
    }

    // The field layers may leave another clip or none, so the plot clip is selected again before
    // the geometry is drawn.
    dc.selectClipRect(plot);
    run(layers.boundariesAndFractures, dc);
    run(layers.acousticEmission, dc);

    if (switches.symbols) {
        run(layers.principalStress, dc);
        run(layers.maxShearStress, dc);
        run(layers.displacement, dc);
        run(layers.shearDisplacement, dc);
        run(layers.normalDisplacement, dc);
        run(layers.aperture, dc);
    }
    // Axis numbers, colour bar and legend lie outside the plot rectangle and would be cut off by
    // the clip.
    dc.removeClip();

    if (switches.showsFrame()) {
        const DATAPARAS paras = frame.paras();
        drawFrameAndAxes(dc, plot, paras);
    }
    run(layers.colourBar, dc);
    run(layers.legend, dc);
}

void paintClient(device::DeviceContext& dc, int width, int height, const PlotFrame& frame, const PlotLayers& layers,
                 const PlotViewSwitches& switches)
{
    // Negative sizes are treated as an empty client.
    dc.fillRect(device::Rect{0, 0, std::max(width, 0), std::max(height, 0)}, frame.paras().BkgColor);
    const device::Rect plot = frame.plotRect();
    if (plot.width() != 0 && plot.height() != 0)
        dc.fillRect(plot, device::rgb(255, 255, 255));
    PaintPlot(dc, frame, layers, switches);
}

} // namespace k2d::plot
