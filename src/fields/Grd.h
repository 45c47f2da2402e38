// SPDX-License-Identifier: GPL-3.0-or-later
// CGrd: grids scattered samples onto a regular NX x NY grid (GridTypes.h layout) by one of five
// methods: 0 nearest neighbour, 1 inverse distance, 2 polynomial regression, 3 radial basis functions,
// 4 triangulation with linear interpolation. Short-lived: set the header, add points, make the grid.
#pragma once

#include "fields/FieldReport.h"
#include "fields/GridTypes.h"
#include "fields/Triangulation.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace k2d::fields {

class CGrd {
public:
    // Value of one node at model (x, y).
    using NodeFunction = float (*)(void* context, double x, double y);

    explicit CGrd(FieldReport report = {});

    void SetHeader(const GRD_HEADER& header) { m_header = header; }
    const GRD_HEADER& header() const { return m_header; }
    void ClearPoints() { m_points.clear(); }
    void AddPoint(const GRD_POINT& point);
    const std::vector<GRD_POINT>& points() const { return m_points; }

    // Runs the header's method; on success `grid` is replaced by the NX x NY node values, on failure it
    // is left as it was.
    bool MakeGrid(std::vector<float>& grid);
    // The node loop of every method: nodeFunction for each node in storage order, with the log lines,
    // the status-bar percentage (at most every 30 ms, 100 on the last node, then cleared). False, with
    // `grid` untouched, when the host's cancelled() turns true (asked every 64 nodes).
    bool NearneighborInterp(std::vector<float>& grid, NodeFunction nodeFunction, void* context);

    // Milliseconds of the last MakeGrid's method run (set-up excluded).
    double lastMilliseconds() const { return m_lastMilliseconds; }

    // The nearest sample (city-block distance) through the bucket grid, or -1 when no sample lies in a
    // bucket. Valid after the set-up of MakeGrid.
    int nearestPoint(double x, double y) const;

private:
    void setUp();
    void fillBuckets();
    bool nearestNeighbour(std::vector<float>& grid);
    bool inverseDistance(std::vector<float>& grid);
    bool polynomialRegression(std::vector<float>& grid);
    bool radialBasis(std::vector<float>& grid);
    bool triangulation(std::vector<float>& grid);
    float nearestValue(double x, double y) const;

    static float nearestNode(void* context, double x, double y);
    static float inverseDistanceNode(void* context, double x, double y);
    static float regressionNode(void* context, double x, double y);
    static float radialBasisNode(void* context, double x, double y);
    static float triangulationNode(void* context, double x, double y);

    FieldReport m_report;
    GRD_HEADER m_header;
    std::vector<GRD_POINT> m_points;
    std::vector<GRD_POINT> m_neighbours;
    std::vector<std::int32_t> m_candidates;                  // inverse distance: samples of nearby buckets
    std::vector<std::pair<float, std::int32_t>> m_ranked;    // inverse distance fall-back: (key, sample)

    // Bucket grid, buckets column by column; the indices of bucket b are
    // m_bucketIndex[m_bucketStart[b] ... m_bucketStart[b + 1]).
    float m_bucketWidth = 1;
    float m_bucketHeight = 1;
    std::int32_t m_bucketsX = 1;
    std::int32_t m_bucketsY = 1;
    std::vector<std::int32_t> m_bucketStart;
    std::vector<std::int32_t> m_bucketIndex;

    float m_diagonal = 0;
    Triangulation m_triangulation;
    int m_lastTriangle = 0;
    std::vector<float> m_lambda;          // radial-basis coefficients
    std::vector<double> m_coefficients;   // polynomial coefficients
    std::vector<std::pair<int, int>> m_terms; // powers (p, q) of each polynomial term
    double m_lastMilliseconds = 0;
};

} // namespace k2d::fields
