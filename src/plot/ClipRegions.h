// SPDX-License-Identifier: GPL-3.0-or-later
// The rock as closed polygons (clip regions) chained from the boundary elements, one set for the whole
// model and one per material, and their use as the device context's clip path and for the in-rock test.
// Region points are model metres after the plot rotation, y up; screen copies are client pixels, y down.
#pragma once

#include "plot/LayerLog.h"
#include "plot/WorldBox.h"
#include "records/KelvorRecords.h"
#include "device/DeviceContext.h"

#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace k2d::plot {

class PlotMapping;

// One point in model coordinates, after the plot rotation.
struct FPOINT {
    float x = 0;
    float y = 0;
    bool operator==(const FPOINT&) const = default;
};

// A segment list (points in pairs, start and end of one element) or a closed region (last point repeats
// the first; flag 1 = counter-clockwise = a hole, rock outside it; 0 = clockwise, rock inside it).
struct FCLIPREGN {
    std::vector<FPOINT> points;
    std::uint8_t flag = 1;
};

// The screen copy of a region, client pixels.
struct TCLIPREGN {
    std::vector<device::Point> points;
    std::uint8_t flag = 1;
};


// The plot-area clip: a box of client pixels (right and bottom exclusive), or the ellipse inscribed in it.
struct PlotAreaClip {
    device::Rect box;
    bool elliptical = false;
    // Makes this shape the device context's only clip.
    void select(device::DeviceContext& dc) const;
};

// Signed area of a closed region (last point repeating the first); >= 0 for counter-clockwise in y-up
// coordinates. Fewer than two points give 0.
double signedArea(std::span<const FPOINT> region);
double signedArea(std::span<const device::Point> region);

// Chains the segment list into closed regions (output emptied first) and sets each region's flag.
// Ends closer than factor x (length of the first segment) in city-block distance join (factor 0 reads as
// 0.001); a chain that cannot be continued is closed through the two nearest corners of `window` and
// logged as "Processing special boundary geometry!". Returns whether any region exists.
bool buildRegions(const FCLIPREGN& segments, std::vector<FCLIPREGN>& regions, float factor, const WorldBox& window,
                  const LayerLog& log = {});

class ClipRegions {
public:
    explicit ClipRegions(LayerLog log = {}) : m_log(std::move(log)) {}

    void setLog(LayerLog log) { m_log = std::move(log); }
    // The closed-path tolerance factor ("AccuracyFactor").
    void setAccuracyFactor(float factor) { m_accuracyFactor = factor; }
    float accuracyFactor() const { return m_accuracyFactor; }

    // Before painting a view: collects the segments of elements not yet collected (rotated with the
    // mapping), recomputes the model frame polygon from the four model corners (world metres, before
    // rotation), builds the model regions while they are not built, with `materialRegions` the material
    // regions too (while there are materials), and refreshes the screen regions. Painting only reads them.
    void prepare(std::span<const KELVOR2DMODELGEOMETRY> elements, const PlotMapping& mapping,
                 const std::array<FPOINT, 4>& modelCorners, const WorldBox& window, bool materialRegions);

    // The steps of prepare one by one.
    void collectSegments(std::span<const KELVOR2DMODELGEOMETRY> elements, const PlotMapping& mapping);
    void setModelFrame(const std::array<FPOINT, 4>& modelCorners, const PlotMapping& mapping);
    // Builds the model regions unless built; true when they exist.
    bool buildModelRegions(const WorldBox& window);
    // Builds the regions of every material unless built; a material without regions is logged as
    // "There is no clip region for material %d !" and the build is tried again next time.
    void buildMaterialRegions(const WorldBox& window);
    // Screen copies of the model regions at the mapping's current transform.
    void refreshScreenRegions(const PlotMapping& mapping);

    // Intersects the dc's clip with the model frame polygon, then with each clockwise region and
    // subtracts each counter-clockwise one. Nothing happens without regions. The caller selects the
    // plot-area clip first and removes the clip after drawing.
    void composeClipPath(device::DeviceContext& dc, std::span<const FCLIPREGN> regions,
                         const PlotMapping& mapping) const;
    // composeClipPath with the model regions' screen copies as prepared.
    void composeModelClipPath(device::DeviceContext& dc) const;

    // True when the client pixel lies in rock per the screen regions (in rock when there are none); a
    // point on a hole's boundary is not in rock.
    bool pointInRock(device::Point p) const;

    // Forgets both sets of regions so that they are built again (new file, new plot rotation).
    void reset();
    // How often reset() ran: what was prepared before a reset is stale.
    std::uint64_t resets() const { return m_resets; }

    bool modelRegionsBuilt() const { return m_modelBuilt; }
    bool materialRegionsBuilt() const { return m_materialBuilt; }
    // Number of materials (the largest material number of the non-fracture elements).
    int materialCount() const { return static_cast<int>(m_materialSegments.size()); }
    const FCLIPREGN& modelSegments() const { return m_modelSegments; }
    const std::vector<FCLIPREGN>& materialSegments() const { return m_materialSegments; }
    const std::vector<FCLIPREGN>& modelRegions() const { return m_modelRegions; }
    // Regions of material m (1-based); empty when it has none or m is out of range.
    std::span<const FCLIPREGN> materialRegions(int material) const;
    const std::vector<TCLIPREGN>& screenRegions() const { return m_screenRegions; }
    // Model frame in client pixels: four corners and the first again.
    const std::array<device::Point, 5>& framePolygon() const { return m_framePolygon; }

private:
    LayerLog m_log;
    float m_accuracyFactor = 0.001f;
    FCLIPREGN m_modelSegments;
    std::vector<FCLIPREGN> m_materialSegments;
    std::vector<FCLIPREGN> m_modelRegions;
    std::vector<std::vector<FCLIPREGN>> m_materialRegions; // index material - 1
    std::vector<TCLIPREGN> m_screenRegions;
    std::array<device::Point, 5> m_framePolygon{};
    bool m_modelBuilt = false;
    bool m_materialBuilt = false;
    std::uint64_t m_resets = 0;
    // Geometry records already copied into the segment lists (kept per window).
    std::int32_t m_elementsCollected = 0;
};

} // namespace k2d::plot
