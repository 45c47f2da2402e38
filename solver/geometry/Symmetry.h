// SPDX-License-Identifier: GPL-3.0-or-later
// The symmetry of a model: the user draws one part, and the rest of the model is its mirror images about
// the vertical line x = x0, the horizontal line y = y0, or the point (x0, y0), m.
//
// An image element is the mirror of its element. A reflection in one line reverses orientation, so that
// image runs from the image of the element's end to the image of its start; its left normal is then the
// mirror of the element's left normal, its direction the opposite of the mirrored direction, and so its
// discontinuities, tractions and face displacements are the element's with the shear ones negated. The
// point reflection (or both lines) keeps start and end, and every value is the element's own.
#pragma once

#include "Namespace.h"

#include "base/SolverTypes.h"

#include <cmath>
#include <vector>

namespace k2d::solver::geometry {

struct Symmetry {
    enum Code : int { None = 0, VerticalLine = 1, HorizontalLine = 2, Point = 3, BothLines = 4 };
    int code = None;
    double x0 = 0, y0 = 0;

    // Images per element: 0, 1 or 3.
    int images() const { return code == BothLines ? 3 : (code >= VerticalLine && code <= Point ? 1 : 0); }
    bool active() const { return images() > 0; }

    // Image 1..images(): whether it reflects x and y.
    bool flipsX(int image) const
    {
        return code == VerticalLine || code == Point || (code == BothLines && image != 2);
    }
    bool flipsY(int image) const
    {
        return code == HorizontalLine || code == Point || (code == BothLines && image != 1);
    }
    // -1 for an image in one line (its shear values are negated), +1 for the point reflection.
    double shearSign(int image) const { return flipsX(image) != flipsY(image) ? -1.0 : 1.0; }

    Point2 point(int image, double x, double y) const
    {
        return {flipsX(image) ? 2 * x0 - x : x, flipsY(image) ? 2 * y0 - y : y};
    }
    Element element(int image, const Element& e) const
    {
        Element m = e;
        const Point2 a = point(image, e.x1, e.y1), b = point(image, e.x2, e.y2);
        const bool reverse = shearSign(image) < 0;
        m.x1 = reverse ? b.x : a.x;
        m.y1 = reverse ? b.y : a.y;
        m.x2 = reverse ? a.x : b.x;
        m.y2 = reverse ? a.y : b.y;
        m.bvs = reverse ? -e.bvs : e.bvs;
        return m;
    }
    // A direction angle, radians from +x, as the image sees it.
    double angle(int image, double a) const
    {
        const double c = std::cos(a), s = std::sin(a);
        return std::atan2(flipsY(image) ? -s : s, flipsX(image) ? -c : c);
    }
    ElementResult result(int image, const ElementResult& r) const
    {
        ElementResult m = r;
        const double s = shearSign(image);
        m.ds *= s;
        m.shearTraction *= s;
        m.us *= s;
        return m;
    }
    // Whether (x, y) lies within tol of a line the images are mirrored in (or of the point, for code 3):
    // there an element meets its own image.
    bool onMirror(double x, double y, double tol) const
    {
        switch (code) {
        case VerticalLine:
            return std::abs(x - x0) <= tol;
        case HorizontalLine:
            return std::abs(y - y0) <= tol;
        case Point:
            return std::hypot(x - x0, y - y0) <= tol;
        case BothLines:
            return std::abs(x - x0) <= tol || std::abs(y - y0) <= tol;
        default:
            return false;
        }
    }
};

// The elements followed by their images, image by image (element i's image k at k n + i).
inline std::vector<Element> withImages(const std::vector<Element>& elements, const Symmetry& symmetry)
{
    std::vector<Element> all = elements;
    for (int k = 1; k <= symmetry.images(); ++k)
        for (const Element& e : elements)
            all.push_back(symmetry.element(k, e));
    return all;
}

} // namespace k2d::solver::geometry
