// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/GeometryLayer.h"

#include "plot/PlotMapping.h"
#include "plot/drawTools.h"
#include "device/MyGDIObject.h"

#include <cmath>

namespace k2d::plot {

using device::DeviceContext;
using device::Point;

namespace {

// Draws the model's elements and fills its material areas. An element must pass eligible and then
// screenEnds, which also supplies the pixel ends for drawing; fills go through a clip built anew
// for each material. In eligible, types below KELVOR2D_FRACTURE_TYPE depend on the boundary
// switch, that type itself on the fracture switch, and higher types pass with either setting.
bool eligible(const KELVOR2DMODELGEOMETRY& e, const ViewSwitches& view)
{
    return (e.type >= KELVOR2D_FRACTURE_TYPE || view.modelBoundary) && (e.type != KELVOR2D_FRACTURE_TYPE || view.fractures);
}

// Screen ends of an element, or false when neither rotated end is in view.
bool screenEnds(const KELVOR2DMODELGEOMETRY& e, const PlotMapping& mapping, Point& a, Point& b)
{
    // The ends are copied because rotate changes its arguments in place. The view test and
    // toScreen both work on rotated coordinates, so the rotation must come first. On false, a and
    // b keep their old values.
    float x1 = e.x1, y1 = e.y1, x2 = e.x2, y2 = e.y2;
    mapping.rotate(x1, y1);
    mapping.rotate(x2, y2);
    if (!mapping.inView(x1, y1) && !mapping.inView(x2, y2))
        return false;
    a = mapping.toScreen(x1, y1);
    b = mapping.toScreen(x2, y2);
    return true;
}

void fillFrame(DeviceContext& dc, const std::array<Point, 5>& frame, COLORREF colour)
{
    device::MyGDIObject brush(dc, device::createSolidBrush(colour));
    // A polygon closes itself, so the first four points of the frame are enough.
    dc.polygon(std::span<const Point>(frame.data(), 4));
}

} // namespace

void paintGeometryLayer(DeviceContext& dc, const PlotMapping& mapping, std::span<const KELVOR2DMODELGEOMETRY> elements,
                        const PlotAttributes& attributes, const ViewSwitches& view)
{
    if (!(view.modelBoundary || view.fractures) || elements.empty())
        return;
    Point a, b;
    // The shades get a pass of their own so that no shade covers the line of an element drawn
    // earlier.
    for (const KELVOR2DMODELGEOMETRY& e : elements) {
        if (e.water == 0 || !eligible(e, view) || !screenEnds(e, mapping, a, b))
            continue;
        // A state width of 1 and a scale of 0.5 give 2.5, truncated to 2.
        const auto width = static_cast<int>(5.0 * attributes.lineWidth(e.state) * attributes.WaterShadeScale);
        drawLine(dc, a.x, a.y, b.x, b.y, attributes.WaterShadeColor, width);
    }
    for (const KELVOR2DMODELGEOMETRY& e : elements) {
        if (!eligible(e, view) || !screenEnds(e, mapping, a, b))
            continue;
        const COLORREF colour = attributes.lineColor(e.state);
        const int width = attributes.lineWidth(e.state);
        drawLine(dc, a.x, a.y, b.x, b.y, colour, width);
        const int radius = width == 0 ? 1 : width;
        drawCircle(dc, a.x, a.y, radius, colour, width, device::PS_SOLID, Fill::Solid);
        drawCircle(dc, b.x, b.y, radius, colour, width, device::PS_SOLID, Fill::Solid);
    }
}

void paintMaterialBackgrounds(DeviceContext& dc, const ClipRegions& regions, const PlotMapping& mapping,
                              const PlotAreaClip& plotArea, const MaterialColours& colours, const ViewSwitches& view)
{
    if (!view.fillMaterialBackgrounds)
        return;
    const int materials = regions.materialCount();
    if (materials < 1) {
        if (!colours.empty()) {
            plotArea.select(dc);
            regions.composeClipPath(dc, regions.modelRegions(), mapping);
            fillFrame(dc, regions.framePolygon(), colours[0]);
        }
    } else {
        // Materials count from 1 and colours from 0: with three materials and two colours,
        // materials 1 and 2 take entries 0 and 1, and the third is skipped.
        for (int m = 1; m <= materials; ++m) {
            const std::span<const FCLIPREGN> own = regions.materialRegions(m);
            // Without its regions the fill would cover the whole plot area.
            if (own.empty() || static_cast<std::size_t>(m) > colours.size())
                continue;
            // The plot-area clip is selected again for each material, because composing narrows
            // the clip in force; otherwise material 2 would be confined to what material 1 left.
            plotArea.select(dc);
            regions.composeClipPath(dc, own, mapping);
            fillFrame(dc, regions.framePolygon(), colours[static_cast<std::size_t>(m - 1)]);
        }
    }
    dc.removeClip();
}

} // namespace k2d::plot
