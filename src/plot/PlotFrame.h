// SPDX-License-Identifier: GPL-3.0-or-later
// The display window's view state: plot parameters, plot rectangle, zoom factor, plot rotation, data
// ranges and model window, with the world/pixel transform every layer draws through.
// World coordinates are metres with y up; pixels are client pixels with y down.
#pragma once

#include "plot/DATAPARAS.h"
#include "plot/WorldBox.h"
#include "plot/PlotLayout.h"
#include "plot/PlotMapping.h"
#include "records/ResultArrays.h"

#include <array>

namespace k2d::plot {

// Smallest and largest value of one quantity.
struct ValueRange {
    float min = 0;
    float max = 0;
    bool operator==(const ValueRange&) const = default;
};

// Ranges of the latest results; shear stress and total displacement are absolute values.
struct DataRanges {
    ValueRange x; // stress points
    ValueRange y;
    ValueRange sigma1;
    ValueRange sigma2;
    ValueRange tauMax;
    ValueRange disp;
    ValueRange shearDisp; // fracture records
    ValueRange normalDisp;
    ValueRange aperture;
    ValueRange cx; // conductivity records
    ValueRange cy;
    ValueRange cr;
    ValueRange cs;
    bool operator==(const DataRanges&) const = default;
};

// Ranges of every quantity over the valid records of the arrays (zero ranges for no records).
DataRanges dataRangesOf(const records::ResultArrays& arrays);

// Rotation applied to every result coordinate before display.
struct PlotRotation {
    float degrees = 0; // counter-clockwise; 0 = none
    float radians = 0;
    float sine = 0;
    float cosine = 1;
    float originX = 0; // metres
    float originY = 0;
};

// Rotation of `degrees` about (originX, originY), with its radians, sine and cosine.
PlotRotation makePlotRotation(float degrees, float originX, float originY);

// A world point turned by the rotation (unchanged while the angle is 0).
WorldPoint rotatePoint(const PlotRotation& rotation, WorldPoint point);

// The plot transform: world point (metres, y up) to client pixel inside `plot`, rounded; a zero view
// range along an axis maps that axis to the plot's left or top edge.
device::Point plotToScreen(const DATAPARAS& paras, const device::Rect& plot, double x, double y);
// The inverse plot transform; a zero pixel width or height gives the view's low x or high y.
WorldPoint screenToPlot(const DATAPARAS& paras, const device::Rect& plot, int px, int py);

class PlotFrame : public PlotMapping {
public:
    // The display window's start: displayWindowPlotParas(), zoom 1, no rotation, projection on.
    PlotFrame();

    DATAPARAS& paras() { return m_paras; }
    const DATAPARAS& paras() const { return m_paras; }

    // PlotMapping
    void rotate(float& x, float& y) const override;
    double rotationRadians() const override { return m_rotation.radians; }
    bool inView(float x, float y) const override;
    device::Point toScreen(float x, float y) const override;
    void toWorld(int px, int py, float& x, float& y) const override;
    device::Rect plotRect() const override { return m_plotRect; }
    float zoomFactor() const override { return m_zoomFactor; }

    // PlotRect as (left, top, right, bottom) client pixels; exporters scale it around a paint.
    void setPlotRect(const device::Rect& rect) { m_plotRect = rect; }
    // The plot rectangle kept aside while the magnifier draws.
    const device::Rect& savedPlotRect() const { return m_savedPlotRect; }
    void savePlotRect() { m_savedPlotRect = m_plotRect; }
    void restorePlotRect() { m_plotRect = m_savedPlotRect; }

    // Recomputes ZoomFactor from the full and view extents.
    void updateZoomFactor() { m_zoomFactor = zoomFactorOf(m_paras); }

    bool griddingInProgress() const { return m_griddingInProgress; }
    void setGriddingInProgress(bool on) { m_griddingInProgress = on; }

    const PlotRotation& rotation() const { return m_rotation; }
    // Angle in degrees (counter-clockwise) about the origin in metres.
    void setRotation(float degrees, float originX, float originY);
    // The rotation dialog's "Project Displacement components with new Angle".
    bool projectDisplacements() const { return m_projectDisplacements; }
    void setProjectDisplacements(bool on) { m_projectDisplacements = on; }

    const DataRanges& dataRanges() const { return m_dataRanges; }
    const DataRanges& modelWindow() const { return m_modelWindow; }
    // The model window with every range it does not know yet (min = max = 0: a replayed movie takes it
    // with its second frame) taken from the latest results.
    DataRanges modelWindowOrResults() const;
    const std::array<WorldPoint, 4>& modelCorners() const { return m_modelCorners; }
    const WorldBox& rotatedBoundingBox() const { return m_rotatedBox; }

    // Data ranges from the arrays; with copyToModelWindow they also become the model window.
    void recomputeDataRanges(const records::ResultArrays& arrays, bool copyToModelWindow);
    // Full extent from the run header's display rectangle widened by the rotated model corners; the view
    // extent becomes the full extent.
    void fullExtentFromResults(const KELVOR2DRUNHEADER& header);
    // Both steps after a result update, movie frame or view switch.
    void updateFromResults(const records::ResultArrays& arrays, bool copyToModelWindow);

    // Margins, scroll bars and aspect ratio for a client of clientWidth x clientHeight pixels; stores the
    // client size and prepares the view (prepareView). Without a device context (null) only the client size is stored and
    // false is returned.
    bool layout(device::DeviceContext* dc, int clientWidth, int clientHeight, ScrollBarSpace scrollBars = {});

    // Snaps the view extent to the field grid (only while the image or contours are shown).
    void snapViewToGrid() { plot::snapViewToGrid(m_paras); }

    // Copies the view extent into the top and right axis copy.
    void copyViewToAxes();
    // What painting reads of the view extent: the axis copy and the zoom factor. Done whenever the view
    // moves (layout, a pan); painting itself changes nothing.
    void prepareView()
    {
        copyViewToAxes();
        updateZoomFactor();
    }

private:
    DATAPARAS m_paras;
    device::Rect m_plotRect;
    device::Rect m_savedPlotRect;
    float m_zoomFactor = 1;
    bool m_griddingInProgress = false;
    PlotRotation m_rotation;
    bool m_projectDisplacements = true;
    std::array<WorldPoint, 4> m_modelCorners{};
    WorldBox m_rotatedBox;
    DataRanges m_dataRanges;
    DataRanges m_modelWindow;
};

} // namespace k2d::plot
