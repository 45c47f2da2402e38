// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/ClipRegions.h"

#include "plot/PlotMapping.h"
#include "fields/PointInPolygon.h"
#include "device/MyGDIObject.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

namespace k2d::plot {

using fields::PointInPolygon;
using fields::PolygonSide;

using device::DeviceContext;
using device::Point;

namespace {

// City-block distance, |dx| + |dy|. It is the one measure used here for nearness, both for joining
// ends and for picking corners, and is never less than the straight-line distance: a gap of 3
// across and 4 up counts as 7, not 5. The casts make the subtraction run in double.
double cityBlock(const FPOINT& a, const FPOINT& b)
{
    return std::abs(static_cast<double>(a.x) - b.x) + std::abs(static_cast<double>(a.y) - b.y);
}

// The corner of the window nearest to p; a later corner wins only when strictly nearer.
FPOINT nearestCorner(const WorldBox& window, const FPOINT& p)
{
    const std::array<FPOINT, 4> corners{FPOINT{window.minX, window.minY}, FPOINT{window.maxX, window.minY},
                                        FPOINT{window.maxX, window.maxY}, FPOINT{window.minX, window.maxY}};
    FPOINT best = corners[0];
    double bestDistance = cityBlock(corners[0], p);
    for (std::size_t i = 1; i < corners.size(); ++i) {
        const double distance = cityBlock(corners[i], p);
        if (distance < bestDistance) {
            best = corners[i];
            bestDistance = distance;
        }
    }
    return best;
}

FPOINT midpoint(const FPOINT& a, const FPOINT& b)
{
    return FPOINT{(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// An open chain runs off the window: close it along the window's edge through two corners.
void closeThroughCorners(FCLIPREGN& region, const WorldBox& window)
{
    std::vector<FPOINT>& p = region.points;
    const std::size_t k = p.size();
    if (k < 3)
        return;
    // The point halfway along the chain stands for its body. Averaging it with each end gives two
    // probe points, whose nearest corners are inserted. With five points h is 2, so the probes are
    // the midpoints of p[4], p[2] and of p[0], p[2]. Both may pick the same corner; the doubled
    // point then adds no area.
    const std::size_t h = k / 2;
    const FPOINT first = p[0];
    const FPOINT cornerAfterLast = nearestCorner(window, midpoint(p[k - 1], p[h]));
    const FPOINT cornerBeforeFirst = nearestCorner(window, midpoint(p[0], p[h]));
    // Order matters: the corner reached from the last point goes in before the one leading back to
    // the first, and the first point is repeated at the end because signedAreaOf relies on a
    // closed list.
    p.push_back(cornerAfterLast);
    p.push_back(cornerBeforeFirst);
    p.push_back(first);
}

// Shoelace sum in the form x[i] * (y[i+1] - y[i-1]), halved. For (0,0), (1,0), (1,1), (0,1), (0,0)
// the terms are 1, 1, 0 and 0, so the area is +1; the reverse order gives -1. The accessors let
// model and pixel points share the code.
template <typename P, typename X, typename Y>
double signedAreaOf(std::span<const P> r, X x, Y y)
{
    const std::size_t k = r.size();
    // The closing term below reads r[1] and r[k - 2], so at least two points must exist.
    if (k < 2)
        return 0;
    double sum = 0;
    for (std::size_t i = 1; i + 1 < k; ++i)
        sum += x(r[i]) * (y(r[i + 1]) - y(r[i - 1]));
    // The last point repeats the first, so its term stands in for the first vertex's.
    sum += x(r[k - 1]) * (y(r[1]) - y(r[k - 2]));
    return sum / 2;
}

// A region of fewer than three points encloses nothing; as a clip it would only empty the plot.
bool enclosesArea(std::size_t pointCount)
{
    return pointCount >= 3;
}

// The points were rotated when collected, so only toScreen is applied here; rotating again would
// turn the regions twice. The flag is copied rather than recomputed, because flipping y reverses
// the sign of the area.
std::vector<TCLIPREGN> screenCopies(std::span<const FCLIPREGN> regions, const PlotMapping& mapping)
{
    std::vector<TCLIPREGN> copies;
    copies.reserve(regions.size());
    for (const FCLIPREGN& region : regions) {
        TCLIPREGN copy;
        copy.points.reserve(region.points.size());
        for (const FPOINT& p : region.points)
            copy.points.push_back(mapping.toScreen(p.x, p.y));
        copy.flag = region.flag;
        copies.push_back(std::move(copy));
    }
    return copies;
}

void composeScreenRegions(DeviceContext& dc, std::span<const TCLIPREGN> regions,
                          const std::array<Point, 5>& framePolygon)
{
    // Leaves before the frame is applied too, so without regions the caller's clip stays exactly
    // as it was.
    if (regions.empty())
        return;
    // Between beginPath and endPath the polygon is recorded as a path instead of being painted;
    // selectClipPath then combines its interior with the current clip by the given mode.
    auto combinePolygon = [&dc](std::span<const Point> points, int mode) {
        device::MyGDIObject pen(dc, device::stockObject(device::NULL_PEN));
        device::MyGDIObject brush(dc, device::stockObject(device::WHITE_BRUSH));
        dc.beginPath();
        dc.polygon(points);
        dc.endPath();
        dc.selectClipPath(mode);
    };
    // The frame comes in as an intersection, so a model that has only holes still gets an outer
    // limit: the frame minus the holes.
    combinePolygon(framePolygon, device::RGN_AND);
    for (const TCLIPREGN& region : regions) {
        if (!enclosesArea(region.points.size()))
            continue;
        combinePolygon(region.points, region.flag == 1 ? device::RGN_DIFF : device::RGN_AND);
    }
}

} // namespace

// RGN_COPY replaces whatever clip was set, so this has to run before the region clips are
// composed; called afterwards it would discard them.
void PlotAreaClip::select(DeviceContext& dc) const
{
    if (elliptical)
        dc.selectClipEllipse(box, device::RGN_COPY);
    else
        dc.selectClipRect(box, device::RGN_COPY);
}

double signedArea(std::span<const FPOINT> region)
{
    return signedAreaOf(region, [](const FPOINT& p) { return static_cast<double>(p.x); },
                        [](const FPOINT& p) { return static_cast<double>(p.y); });
}

// Pixel y runs down, so the sign is opposite to the model overload for the same outline. The casts
// to double keep the products from overflowing int.
double signedArea(std::span<const Point> region)
{
    return signedAreaOf(region, [](const Point& p) { return static_cast<double>(p.x); },
                        [](const Point& p) { return static_cast<double>(p.y); });
}

bool buildRegions(const FCLIPREGN& segments, std::vector<FCLIPREGN>& regions, float factor, const WorldBox& window,
                  const LayerLog& log)
{
    regions.clear();
    const std::vector<FPOINT>& p = segments.points;
    const std::size_t n = p.size();
    if (n <= 1)
        return false;
    // An odd trailing point belongs to no segment and is ignored.
    const std::size_t segmentCount = n / 2;
    std::vector<bool> taken(n, false);
    const double usedFactor = factor == 0 ? 0.001 : factor;
    // Scales with the model: a first segment from (0,0) to (3,4) has length 5, so a factor of
    // 0.001 gives a tolerance of 0.005. The one value serves the whole list, whatever the length
    // of the other segments.
    const double tolerance = usedFactor * std::hypot(static_cast<double>(p[1].x) - p[0].x,
                                                     static_cast<double>(p[1].y) - p[0].y);

    auto take = [&](std::size_t segment) {
        taken[2 * segment] = true;
        taken[2 * segment + 1] = true;
    };

    std::size_t takenCount = 0;
    // Each round starts a region at the lowest untaken segment and extends it until it closes, so
    // every segment ends up in exactly one region.
    while (takenCount < n) {
        std::size_t first = segmentCount;
        for (std::size_t s = 0; s < segmentCount; ++s) {
            if (!taken[2 * s]) {
                first = s;
                break;
            }
        }
        // With an odd n, takenCount can never reach n; this exit ends the loop once all whole
        // segments are used.
        if (first == segmentCount)
            break;
        FCLIPREGN region;
        region.points = {p[2 * first], p[2 * first + 1]};
        take(first);
        takenCount += 2;

        bool scanAdded = true;
        // Each turn either takes one more segment or leaves the loop, so it ends after at most
        // segmentCount turns.
        for (;;) {
            // Tested before any search, so a single segment no longer than the tolerance becomes a
            // two-point region of its own. Such regions are skipped later when clipping and hit
            // testing. A gap equal to the tolerance closes the chain, while joining below needs a
            // strictly smaller one.
            if (cityBlock(region.points.back(), region.points.front()) <= tolerance)
                break;
            if (!scanAdded) {
                logLine(log, "Processing special boundary geometry!");
                closeThroughCorners(region, window);
                break;
            }
            scanAdded = false;
            const FPOINT last = region.points.back();
            // Segments continuing the chain forwards first, then those met end first.
            for (int pass = 0; pass < 2 && !scanAdded; ++pass) {
                for (std::size_t s = 0; s < segmentCount; ++s) {
                    if (taken[2 * s])
                        continue;
                    // Pass 0 matches a segment's start and appends its end; pass 1 does the
                    // reverse. For s = 3 that is near 6, far 7 and then near 7, far 6. Trying
                    // starts first keeps the elements' own direction where possible, and that
                    // direction decides between hole and rock.
                    const std::size_t near = 2 * s + static_cast<std::size_t>(pass);
                    const std::size_t far = 2 * s + 1 - static_cast<std::size_t>(pass);
                    if (cityBlock(p[near], last) < tolerance) {
                        // Only the far end is added, since the near one coincides with the chain's
                        // last point within the tolerance.
                        region.points.push_back(p[far]);
                        take(s);
                        takenCount += 2;
                        scanAdded = true;
                        break;
                    }
                }
            }
        }
        regions.push_back(std::move(region));
    }

    // Needs the finished chains, as orientation is only known for the whole outline. A zero area
    // counts as a hole.
    for (FCLIPREGN& region : regions)
        region.flag = signedArea(region.points) >= 0 ? 1 : 0;
    return !regions.empty();
}

// The order is fixed: collecting fills the lists and sets materialCount(), building reads the
// lists, and the screen copies are taken from the built regions. Frame and screen copies are
// redone on each call because they depend on the current mapping, while the regions persist until
// reset().
void ClipRegions::prepare(std::span<const KELVOR2DMODELGEOMETRY> elements, const PlotMapping& mapping,
                          const std::array<FPOINT, 4>& modelCorners, const WorldBox& window, bool materialRegions)
{
    collectSegments(elements, mapping);
    setModelFrame(modelCorners, mapping);
    buildModelRegions(window);
    if (materialRegions && materialCount() >= 1)
        buildMaterialRegions(window);
    refreshScreenRegions(mapping);
}

void ClipRegions::collectSegments(std::span<const KELVOR2DMODELGEOMETRY> elements, const PlotMapping& mapping)
{
    const auto count = static_cast<std::int32_t>(elements.size());
    // Every list that is still to be built needs every element, not only those added since the last paint.
    if (!m_modelBuilt || !m_materialBuilt || count < m_elementsCollected)
        m_elementsCollected = 0;
    // Collection restarts at element 0 in this case, so old points must go or every segment would
    // appear twice.
    if (!m_modelBuilt)
        m_modelSegments.points.clear();

    // Material numbers come from the engine or a movie file. A list cannot hold more materials than it has
    // boundary elements, so that count bounds the lists made for them: an absurd number read from a damaged
    // file must not size an allocation.
    std::int32_t materialLimit = 0;
    if (!m_materialBuilt) {
        std::int32_t materials = 0;
        for (const KELVOR2DMODELGEOMETRY& e : elements) {
            if (e.type != KELVOR2D_FRACTURE_TYPE) {
                ++materialLimit;
                materials = std::max(materials, e.material);
            }
        }
        if (materials > materialLimit) {
            // With 10 boundary elements and a largest material number of 300, only 10 lists are
            // made, and elements numbered 11 or more join no material list.
            logLine(m_log, "Material " + std::to_string(materials) + " is beyond the " + std::to_string(materialLimit)
                               + " materials of the model's boundary elements; such elements get no background !");
            materials = materialLimit;
        }
        m_materialSegments.assign(static_cast<std::size_t>(materials), FCLIPREGN{});
    }
    const auto materialCount = static_cast<std::int32_t>(m_materialSegments.size());

    for (std::int32_t i = m_elementsCollected; i < count; ++i) {
        const KELVOR2DMODELGEOMETRY& e = elements[static_cast<std::size_t>(i)];
        FPOINT start{e.x1, e.y1};
        FPOINT end{e.x2, e.y2};
        mapping.rotate(start.x, start.y);
        mapping.rotate(end.x, end.y);
        // The two tests differ: a type above KELVOR2D_FRACTURE_TYPE feeds its material's list but
        // not the model's. Material numbers are 1-based, so 0 joins no material list. A list whose
        // regions are built takes no further points until reset().
        if (e.type != KELVOR2D_FRACTURE_TYPE && e.material > 0 && e.material <= materialCount && !m_materialBuilt) {
            auto& list = m_materialSegments[static_cast<std::size_t>(e.material - 1)].points;
            list.push_back(start);
            list.push_back(end);
        }
        if (e.type < KELVOR2D_FRACTURE_TYPE && !m_modelBuilt) {
            m_modelSegments.points.push_back(start);
            m_modelSegments.points.push_back(end);
        }
    }
    m_elementsCollected = count;
}

void ClipRegions::setModelFrame(const std::array<FPOINT, 4>& modelCorners, const PlotMapping& mapping)
{
    for (std::size_t i = 0; i < modelCorners.size(); ++i) {
        FPOINT c = modelCorners[i];
        mapping.rotate(c.x, c.y);
        m_framePolygon[i] = mapping.toScreen(c.x, c.y);
    }
    m_framePolygon[4] = m_framePolygon[0];
}

// A failed build leaves the flag unset, so the next prepare collects all elements and tries again.
bool ClipRegions::buildModelRegions(const WorldBox& window)
{
    if (!m_modelBuilt && buildRegions(m_modelSegments, m_modelRegions, m_accuracyFactor, window, m_log))
        m_modelBuilt = true;
    return m_modelBuilt;
}

void ClipRegions::buildMaterialRegions(const WorldBox& window)
{
    if (m_materialBuilt)
        return;
    // Set first and withdrawn by any material that fails. If only materials 1 and 3 are in use,
    // the empty list of 2 clears the flag, yet the regions of 1 and 3 are stored and can be used.
    m_materialBuilt = true;
    m_materialRegions.assign(m_materialSegments.size(), {});
    for (std::size_t i = 0; i < m_materialSegments.size(); ++i) {
        if (!buildRegions(m_materialSegments[i], m_materialRegions[i], m_accuracyFactor, window, m_log)) {
            logLine(m_log, "There is no clip region for material " + std::to_string(i + 1) + " !");
            m_materialBuilt = false;
        }
    }
}

void ClipRegions::refreshScreenRegions(const PlotMapping& mapping)
{
    m_screenRegions = screenCopies(m_modelRegions, mapping);
}

// Converts the given regions on the spot but takes the frame from the last setModelFrame, so both
// must use the same mapping.
void ClipRegions::composeClipPath(DeviceContext& dc, std::span<const FCLIPREGN> regions,
                                  const PlotMapping& mapping) const
{
    composeScreenRegions(dc, screenCopies(regions, mapping), m_framePolygon);
}

void ClipRegions::composeModelClipPath(DeviceContext& dc) const
{
    composeScreenRegions(dc, m_screenRegions, m_framePolygon);
}

// The span points into this object's own storage, so it must not be kept across a rebuild of the
// material regions.
std::span<const FCLIPREGN> ClipRegions::materialRegions(int material) const
{
    if (material < 1 || static_cast<std::size_t>(material) > m_materialRegions.size())
        return {};
    return m_materialRegions[static_cast<std::size_t>(material - 1)];
}

// The point must pass every region, mirroring the clip path: outside each hole, not outside any
// rock outline, and finally within the model frame. The first failure decides.
bool ClipRegions::pointInRock(Point p) const
{
    if (m_screenRegions.empty())
        return true;
    for (const TCLIPREGN& region : m_screenRegions) {
        if (!enclosesArea(region.points.size()))
            continue;
        // Screen y runs down, so a hole (counter-clockwise in the model) has a non-positive area here.
        const bool hole = signedArea(region.points) <= 0;
        const PolygonSide where = PointInPolygon(p, region.points);
        if (hole && where != PolygonSide::Outside)
            return false;
        if (!hole && where == PolygonSide::Outside)
            return false;
    }
    return PointInPolygon(p, m_framePolygon) != PolygonSide::Outside;
}

// Only the flags are dropped; the old regions stay readable until the next prepare. The cleared
// flags also make collectSegments start again from the first element.
void ClipRegions::reset()
{
    m_modelBuilt = false;
    m_materialBuilt = false;
    ++m_resets;
}

} // namespace k2d::plot
