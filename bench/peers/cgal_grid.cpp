// SPDX-License-Identifier: GPL-3.0-or-later
// The plain peer of "k2dplot grid --method 4": CGAL's Delaunay triangulation and hinted locate called
// directly, linear interpolation in the located face, the nearest vertex outside the hull.
// usage: cgal_grid POINTS.f32 x0 x1 y0 y1 NX NY OUT.f32
#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Vb = CGAL::Triangulation_vertex_base_with_info_2<float, Kernel>;
using Tds = CGAL::Triangulation_data_structure_2<Vb>;
using Delaunay = CGAL::Delaunay_triangulation_2<Kernel, Tds>;
using Point = Kernel::Point_2;

// Runs in one pass: read the samples, triangulate them, fill the grid, then write it as raw
// floats. The clock covers only the triangulation and the gridding, so file reading and writing
// stay out of the printed time.
int main(int argc, char** argv)
{
    if (argc != 9) {
        std::fputs("usage: cgal_grid POINTS.f32 x0 x1 y0 y1 NX NY OUT.f32\n", stderr);
        return 1;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<float> values;
    {
        in.seekg(0, std::ios::end);
        const auto size = static_cast<std::size_t>(in.tellg());
        in.seekg(0);
        // Dividing by 4 first drops trailing bytes that do not make a whole float, and the read
        // below asks for just the bytes that fit.
        values.resize(size / 4);
        in.read(reinterpret_cast<char*>(values.data()), static_cast<std::streamsize>(size / 4 * 4));
    }
    const double x0 = std::atof(argv[2]), x1 = std::atof(argv[3]), y0 = std::atof(argv[4]), y1 = std::atof(argv[5]);
    const int nx = std::atoi(argv[6]), ny = std::atoi(argv[7]);
    std::vector<std::pair<Point, float>> points;
    // Samples are x, y, value triples. The k + 2 bound drops an incomplete last one: 8 floats give
    // two points.
    for (std::size_t k = 0; k + 2 < values.size(); k += 3)
        points.emplace_back(Point(values[k], values[k + 1]), values[k + 2]);

    const auto start = std::chrono::steady_clock::now();
    Delaunay dt;
    // Inserting a range of pairs stores each second member as the info() of its vertex, which is
    // where the interpolation reads the values.
    dt.insert(points.begin(), points.end());
    std::vector<float> grid(static_cast<std::size_t>(nx) * ny);
    Delaunay::Face_handle hint;
    // The grid has nx - 1 steps between nx nodes, so both ends are sampled: 0 to 10 with 11 nodes
    // gives a step of 1.
    const double dx = (x1 - x0) / (nx - 1), dy = (y1 - y0) / (ny - 1);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
            const Point p(x0 + i * dx, y0 + j * dy);
            Delaunay::Locate_type lt;
            int li;
            const Delaunay::Face_handle f = dt.locate(p, lt, li, hint);
            float value;
            // An infinite face has a vertex without real coordinates, so this test must come
            // before any vertex is read for interpolation.
            if (lt == Delaunay::OUTSIDE_CONVEX_HULL || lt == Delaunay::OUTSIDE_AFFINE_HULL || dt.is_infinite(f)) {
                value = dt.nearest_vertex(p)->info();
            } else {
                // The next node is usually close by, so starting the walk at the last finite face
                // keeps it short.
                hint = f;
                const Point &a = f->vertex(0)->point(), &b = f->vertex(1)->point(), &c = f->vertex(2)->point();
                // d is twice the signed area of the face, and l1 and l2 are the weights of
                // vertices 0 and 1. With a (0,0), b (1,0), c (0,1) and p (0.25,0.25), d is 1 and
                // the weights are 0.5, 0.25 and 0.25.
                const double d = (b.y() - c.y()) * (a.x() - c.x()) + (c.x() - b.x()) * (a.y() - c.y());
                const double l1 = ((b.y() - c.y()) * (p.x() - c.x()) + (c.x() - b.x()) * (p.y() - c.y())) / d;
                const double l2 = ((c.y() - a.y()) * (p.x() - c.x()) + (a.x() - c.x()) * (p.y() - c.y())) / d;
                value = static_cast<float>(l1 * f->vertex(0)->info() + l2 * f->vertex(1)->info() +
                                           (1 - l1 - l2) * f->vertex(2)->info());
            }
            // y varies fastest: with ny = 5, node (2, 3) is stored at 13.
            grid[static_cast<std::size_t>(i) * ny + j] = value;
        }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "gridding: %.1f ms\n", ms);
    std::ofstream out(argv[8], std::ios::binary);
    out.write(reinterpret_cast<const char*>(grid.data()), static_cast<std::streamsize>(grid.size() * 4));
    return 0;
}
