// SPDX-License-Identifier: GPL-3.0-or-later
// The model itself in the result plot: boundary and fracture elements in the colour and width of their
// state over a broad shade where they hold water, and beneath everything the material backgrounds
// filled through the clip regions. Free functions on a device context; client pixels, y down.
#pragma once

#include "plot/ClipRegions.h"
#include "plot/PlotAttributes.h"
#include "plot/ViewSwitches.h"
#include "records/KelvorRecords.h"
#include "device/DeviceContext.h"

#include <span>

namespace k2d::plot {

class PlotMapping;

// Boundaries and fractures: a water pass (width trunc(5 x state width x WaterShadeScale)), then every
// element as a line with a filled dot of radius = its width (1 for 0) at each end. An element is drawn
// when either rotated end is in view. Nothing unless "&Model Boundary" or "&Fractures" is on.
void paintGeometryLayer(device::DeviceContext& dc, const PlotMapping& mapping,
                        std::span<const KELVOR2DMODELGEOMETRY> elements, const PlotAttributes& attributes,
                        const ViewSwitches& view);

// Material backgrounds, while "Fill Material Backgrounds" is on: for each material in order, the
// plot-area clip cut down to its regions, then the model frame filled in its colour (entry m - 1) with
// the dc's current pen; without materials the model regions in entry 0. The material regions are those
// ClipRegions::prepare built; a material without regions or without a colour stays unfilled. Removes the
// clip at the end.
void paintMaterialBackgrounds(device::DeviceContext& dc, const ClipRegions& regions, const PlotMapping& mapping,
                              const PlotAreaClip& plotArea, const MaterialColours& colours,
                              const ViewSwitches& view);

} // namespace k2d::plot
