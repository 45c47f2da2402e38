// SPDX-License-Identifier: GPL-3.0-or-later
// The point results as symbols: stress crosses, displacement arrows, fracture displacement arrows and the
// emission events. Free functions on a device context; client pixels, y down; record angles radians.
#pragma once

#include "plot/EmissionHistory.h"
#include "plot/PlotAttributes.h"
#include "plot/ViewSwitches.h"
#include "records/KelvorRecords.h"
#include "device/DeviceContext.h"

#include <span>

namespace k2d::plot {

class PlotMapping;

// What every stress and displacement layer needs besides its records.
struct SymbolFrame {
    const PlotMapping& mapping;
    const PlotAttributes& attributes;
    // PlotRect, or the saved plot rectangle while the magnifier draws.
    device::Rect plotRect;
    // Stress-point grid counts of the run header.
    int gridNumX = 0;
    int gridNumY = 0;
    // 1 except while the magnifier draws.
    double magnifierScale = 1;
};

// Largest values of the model window ranges; a symbol of that size spans one grid cell on the screen.
struct SymbolMaxima {
    float principalStress = 0; // max |sigma1|, |sigma2|, Pa
    float maxShearStress = 0;  // max |tau|, Pa
    float displacement = 0;    // max |total displacement|, m
    float shearDisplacement = 0;
    float normalDisplacement = 0;
    float aperture = 0;
};

// Pixels per unit of the value: max(width div (nx - 1), height div (ny - 1)) x zoom / maximum (1 when
// |maximum| < 1e-15), times StressDispScale and the magnifier scale. Fewer than two points along an
// axis count as one cell across the whole plot.
double symbolScale(const SymbolFrame& frame, double maximum);

// Crosses of sigma1 (along its angle) and sigma2; negative arms in the compressive colour.
void paintPrincipalStressCrosses(device::DeviceContext& dc, const SymbolFrame& frame,
                                 std::span<const KELVOR2DSTRESSDATA> points, double maximum);
// Crosses of tau on both arms, in the tensile colour.
void paintMaxShearStressCrosses(device::DeviceContext& dc, const SymbolFrame& frame,
                                std::span<const KELVOR2DSTRESSDATA> points, double maximum);
// Arrows of the total displacement.
void paintDisplacementArrows(device::DeviceContext& dc, const SymbolFrame& frame,
                             std::span<const KELVOR2DSTRESSDATA> points, double maximum);

enum class FractureQuantity { ShearDisplacement, NormalDisplacement, Aperture };
// Arrows of one fracture quantity at its own angle.
void paintFractureArrows(device::DeviceContext& dc, const SymbolFrame& frame,
                         std::span<const KELVOR2D_JOINT> joints, FractureQuantity quantity, double maximum);

// One of the six stress and displacement layers (its switch: "&Principal Stress" ... "Aperture"), drawn
// only while that switch is on and its records exist; a plot-layer slot calls this.
void paintSymbolLayer(device::DeviceContext& dc, const SymbolFrame& frame, const ViewSwitches& view,
                      ViewSwitch layer, std::span<const KELVOR2DSTRESSDATA> points,
                      std::span<const KELVOR2D_JOINT> joints, const SymbolMaxima& maxima);
// The six stress and displacement layers in their order, each only while its switch is on and its
// records exist; nothing unless "Displacement/Stress Symbols" is on.
void paintSymbolLayers(device::DeviceContext& dc, const SymbolFrame& frame, const ViewSwitches& view,
                       std::span<const KELVOR2DSTRESSDATA> points, std::span<const KELVOR2D_JOINT> joints,
                       const SymbolMaxima& maxima);

// Radius in pixels of an event of magnitude m: trunc(trunc((m + 6) / 3 + 0.5) x scaler).
int emissionRadius(float magnitude, float scaler);
// Emission events (while "&Acoustic Emission" is on): filled circles with a 1-pixel outline, earlier
// steps in AEPreviourColor, the latest in AECurrentColor; magnitudes below -6 are no events. Not
// enlarged by zoom or magnifier.
void paintEmissionEvents(device::DeviceContext& dc, const PlotMapping& mapping, const PlotAttributes& attributes,
                         const EmissionHistory& history, const ViewSwitches& view);

} // namespace k2d::plot
