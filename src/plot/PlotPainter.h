// SPDX-License-Identifier: GPL-3.0-or-later
// The paint pipeline of the result plot: every layer in its order, into any device context (window
// buffer, printer, metafile). The layers themselves are slots that the window fills.
#pragma once

#include "plot/PlotFrame.h"
#include "device/DeviceContext.h"

#include <functional>

namespace k2d::plot {

using LayerPaint = std::function<void(device::DeviceContext&)>;

// Layer slots in drawing order; an empty slot draws nothing. Each layer checks its own view switch.
struct PlotLayers {
    // Field layer (skipped while a field is gridded): the material clip regions, the material background
    // fills, then the field image and contours. Runs with the PlotRect clip selected.
    LayerPaint clipRegions;
    LayerPaint materialBackgrounds;
    LayerPaint fieldImageAndContours;
    // Inside the PlotRect clip.
    LayerPaint boundariesAndFractures;
    LayerPaint acousticEmission;
    // The six symbol layers, only while "Displacement/Stress Symbols" is checked.
    LayerPaint principalStress;
    LayerPaint maxShearStress;
    LayerPaint displacement;
    LayerPaint shearDisplacement;
    LayerPaint normalDisplacement;
    LayerPaint aperture;
    // Outside the clip, after the frame.
    LayerPaint colourBar;
    LayerPaint legend;
};

// The "View" switches the pipeline itself looks at.
struct PlotViewSwitches {
    bool modelBoundary = true;   // "&Model Boundary"
    bool fractures = true;       // "&Fractures"
    bool principalStress = false; // "&Principal Stress"
    bool maxShearStress = false;  // "Max. &Shear Stress"
    bool displacement = false;    // "&Displacement"
    bool symbols = false;         // "Displacement/Stress Symbols"

    // The frame, axes and title are drawn when one of the five layer switches is on.
    bool showsFrame() const { return modelBoundary || fractures || principalStress || maxShearStress || displacement; }
};

// Draws every layer into dc with the frame's current PlotRect, as laid out (the axis copy of the view and
// the zoom factor are the layout's, see PlotFrame::prepareView): clips to PlotRect, runs the layers, then frame and axes, colour bar and legend. `magnifierScale`, when
// given, is held at 1 during the paint and restored afterwards. The clip is removed on return.
void PaintPlot(device::DeviceContext& dc, const PlotFrame& frame, const PlotLayers& layers,
               const PlotViewSwitches& switches, float* magnifierScale = nullptr);

// The whole client of width x height pixels as every device shows it: the background colour, the plot
// rectangle white when it has an area, then PaintPlot.
void paintClient(device::DeviceContext& dc, int width, int height, const PlotFrame& frame, const PlotLayers& layers,
                 const PlotViewSwitches& switches);

// The plot-area clip: the rectangle (left, top, right + 1, bottom + 1) of the plot, or the ellipse
// inscribed in it (magnifier with an elliptical lens).
void selectPlotAreaClip(device::DeviceContext& dc, const device::Rect& plot, bool elliptical = false);

} // namespace k2d::plot
