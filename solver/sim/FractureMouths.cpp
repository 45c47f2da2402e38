// SPDX-License-Identifier: GPL-3.0-or-later
#include "FractureMouths.h"

#include "geometry/Discretisation.h"
#include "model/ModelKinds.h"

#include <cmath>
#include <limits>

namespace k2d::solver::sim {

namespace {

// How far from a node, as a part of the wall element's length, a mouth is moved onto it rather than
// splitting the element: a split closer than that would leave a sliver element.
constexpr double kOntoNode = 0.1;

bool isArc(int kind) { return kind == int(model::ModelKind::ArcHole) || kind == int(model::ModelKind::ArcDisc); }

// The wall element (index into elements) an end point lies on, or -1. The chords of an arc lie inside its
// circle by up to their sagitta: an end on the drawn circle, or on a chord, or between the two, is on it.
int wallElementAt(const model::PropertyParams& model, const std::vector<Element>& elements, double x, double y,
                  double tolerance)
{
    int best = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int i = 0; i < int(elements.size()); ++i) {
        const Element& e = elements[std::size_t(i)];
        if (!e.isBoundary() || e.object < 0 || e.object >= int(model.Objects.size()))
            continue;
        const model::ModelInfo& object = model.Objects[std::size_t(e.object)];
        double allowance = tolerance;
        if (isArc(object.Kind)) {
            const double r = object.radius(), half = lengthOf(e) / 2;
            allowance += r - std::sqrt(std::max(r * r - half * half, 0.0));
            if (std::abs(std::hypot(x - object.centreX(), y - object.centreY()) - r) > allowance)
                continue;
        }
        const double d = distanceToSegment(e, x, y);
        if (d <= allowance && d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

struct Range {
    std::size_t first = 0, count = 0;
};

// The elements of fracture object `object`, which buildModelElements keeps together in drawn order.
Range fractureRange(const std::vector<Element>& elements, int object)
{
    Range r;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (elements[i].isBoundary() || elements[i].object != object)
            continue;
        if (r.count == 0)
            r.first = i;
        ++r.count;
    }
    return r;
}

} // namespace

int placeFractureMouths(const model::PropertyParams& model, std::vector<Element>& elements, double tolerance)
{
    int splits = 0;
    for (std::size_t f = 0; f < model.Objects.size(); ++f) {
        const model::ModelInfo& object = model.Objects[f];
        if (object.Kind != int(model::ModelKind::Fracture))
            continue;
        double ends[2][2] = {{object.X1, object.Y1}, {object.X2, object.Y2}};
        bool moved = false;
        for (auto& end : ends) {
            const int w = wallElementAt(model, elements, end[0], end[1], tolerance);
            if (w < 0)
                continue;
            const Element wall = elements[std::size_t(w)];
            const double dx = wall.x2 - wall.x1, dy = wall.y2 - wall.y1, l2 = dx * dx + dy * dy;
            const double t = ((end[0] - wall.x1) * dx + (end[1] - wall.y1) * dy) / l2;
            if (t <= kOntoNode || t >= 1 - kOntoNode) {
                const double nx = t < 0.5 ? wall.x1 : wall.x2, ny = t < 0.5 ? wall.y1 : wall.y2;
                // An end drawn on the node keeps its drawn value, and the model its results.
                if (std::hypot(end[0] - nx, end[1] - ny) > tolerance) {
                    end[0] = nx;
                    end[1] = ny;
                    moved = true;
                }
                continue;
            }
            // The new node is the end as drawn, on the wall's line or circle.
            Element second = wall;
            elements[std::size_t(w)].x2 = second.x1 = end[0];
            elements[std::size_t(w)].y2 = second.y1 = end[1];
            elements.insert(elements.begin() + w + 1, second);
            ++splits;
        }
        if (!moved)
            continue;
        const Range r = fractureRange(elements, int(f));
        if (r.count == 0)
            continue;
        std::vector<Element> divided;
        divideLine(divided, ends[0][0], ends[0][1], ends[1][0], ends[1][1], int(r.count), elements[r.first]);
        if (divided.size() == r.count)
            std::copy(divided.begin(), divided.end(), elements.begin() + std::ptrdiff_t(r.first));
    }
    return splits;
}

} // namespace k2d::solver::sim
