// SPDX-License-Identifier: GPL-3.0-or-later
#include "fields/Triangulation.h"

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <cmath>
#include <utility>

namespace k2d::fields {

namespace {
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<int, Kernel>;
using FaceBase = CGAL::Triangulation_face_base_with_info_2<int, Kernel>;
using DataStructure = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
using Delaunay = CGAL::Delaunay_triangulation_2<Kernel, DataStructure>;
using Point = Kernel::Point_2;
} // namespace

struct Triangulation::Impl {
    Delaunay delaunay;
    std::vector<Delaunay::Face_handle> faces; // by triangle index
};

Triangulation::Triangulation() : m_impl(std::make_unique<Impl>()) {}
Triangulation::~Triangulation() = default;

bool Triangulation::build(std::span<const GRD_POINT> points)
{
    m_impl = std::make_unique<Impl>();
    m_triangles.clear();
    std::vector<std::pair<Point, int>> input;
    input.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const GRD_POINT& p = points[i];
        if (std::isfinite(p.x) && std::isfinite(p.y))
            input.emplace_back(Point(p.x, p.y), static_cast<int>(i));
    }
    // The range insertion sorts spatially first, which is what makes large sets fast.
    m_impl->delaunay.insert(input.begin(), input.end());
    if (m_impl->delaunay.dimension() < 2)
        return false;
    m_triangles.reserve(m_impl->delaunay.number_of_faces());
    m_impl->faces.reserve(m_impl->delaunay.number_of_faces());
    int index = 0;
    for (auto face = m_impl->delaunay.finite_faces_begin(); face != m_impl->delaunay.finite_faces_end(); ++face) {
        face->info() = index++;
        m_triangles.push_back({face->vertex(0)->info(), face->vertex(1)->info(), face->vertex(2)->info()});
        m_impl->faces.push_back(face);
    }
    // Only finite faces' numbers are ever read: locate answers infinite faces by their finite neighbours.
    m_xy.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        m_xy[i] = {points[i].x, points[i].y};
    return !m_triangles.empty();
}

namespace {

// +1 or -1 when the orientation of (a, b, p) is certain in double arithmetic, else 0 (ask the exact
// predicate). The bound is well above the rounding error of the two products and their difference.
int certainOrientation(const std::array<double, 2>& a, const std::array<double, 2>& b, double px, double py)
{
    const double left = (a[0] - px) * (b[1] - py);
    const double right = (a[1] - py) * (b[0] - px);
    const double det = left - right;
    const double bound = 1e-14 * (std::fabs(left) + std::fabs(right));
    return det > bound ? 1 : (det < -bound ? -1 : 0);
}

} // namespace

int Triangulation::locate(double x, double y, int hint) const
{
    if (m_triangles.empty())
        return -1;
    // Consecutive nodes mostly fall in the triangle of the previous one: a point certainly inside it
    // needs no walk.
    if (hint >= 0 && hint < static_cast<int>(m_triangles.size())) {
        const auto& t = m_triangles[static_cast<std::size_t>(hint)];
        const auto& a = m_xy[static_cast<std::size_t>(t[0])];
        const auto& b = m_xy[static_cast<std::size_t>(t[1])];
        const auto& c = m_xy[static_cast<std::size_t>(t[2])];
        if (certainOrientation(a, b, x, y) > 0 && certainOrientation(b, c, x, y) > 0 && certainOrientation(c, a, x, y) > 0)
            return hint;
    }
    const Delaunay& delaunay = m_impl->delaunay;
    Delaunay::Face_handle start;
    if (hint >= 0 && hint < static_cast<int>(m_impl->faces.size()))
        start = m_impl->faces[static_cast<std::size_t>(hint)];
    Delaunay::Locate_type type;
    int li = 0;
    const Delaunay::Face_handle face = delaunay.locate(Point(x, y), type, li, start);
    switch (type) {
    case Delaunay::FACE:
        return face->info();
    case Delaunay::EDGE:
        // On a hull edge the answer may be the outside face; the triangle across the edge holds the point.
        return delaunay.is_infinite(face) ? face->neighbor(li)->info() : face->info();
    case Delaunay::VERTEX: {
        if (!delaunay.is_infinite(face))
            return face->info();
        auto around = delaunay.incident_faces(face->vertex(li));
        const auto first = around;
        do {
            if (!delaunay.is_infinite(around))
                return around->info();
        } while (++around != first);
        return -1;
    }
    default:
        return -1;
    }
}

} // namespace k2d::fields
