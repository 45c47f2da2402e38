// SPDX-License-Identifier: GPL-3.0-or-later
#include "fields/Contour.h"

#include <algorithm>
#include <cmath>

namespace k2d::fields {

std::vector<float> contourLevels(const CONTOUR_PARAS& paras)
{
    std::vector<float> levels;
    if (paras.Increment != 0) {
        if (!std::isfinite(paras.Increment) || !std::isfinite(paras.MinLevel) || !std::isfinite(paras.MaxLevel))
            return levels;
        for (float level = paras.MinLevel; level <= paras.MaxLevel && levels.size() < kMaxContourLevels;
             level += paras.Increment)
            levels.push_back(level);
        return levels;
    }
    const int n = std::clamp<std::int64_t>(paras.NumberOfContours, 0, static_cast<std::int64_t>(kMaxContourLevels));
    const float step = n < 2 ? paras.MaxLevel - paras.MinLevel
                             : (paras.MaxLevel - paras.MinLevel) / static_cast<float>(n - 1);
    for (int k = 0; k < n; ++k)
        levels.push_back(paras.MinLevel + static_cast<float>(k) * step);
    return levels;
}

bool isMajorLevel(const CONTOUR_PARAS& paras, std::size_t k)
{
    return paras.LabelInterval > 0 && (k + 1) % static_cast<std::size_t>(paras.LabelInterval) == 0;
}

bool layOutContourMatrix(std::span<const float> grid, int nx, int ny, int i1, int i2, int j1, int j2,
                         int orientation, double left, double top, double right, double bottom,
                         ContourMatrix& out)
{
    if (nx <= 0 || ny <= 0 || i1 < 1 || j1 < 1 || i2 < i1 || j2 < j1 || i2 > nx || j2 > ny ||
        grid.size() < static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny))
        return false;
    const int di = i2 - i1 + 1, dj = j2 - j1 + 1;
    out.cols = orientation == 1 ? di : dj;
    out.rows = orientation == 1 ? dj : di;
    out.z.resize(static_cast<std::size_t>(out.cols) * static_cast<std::size_t>(out.rows));
    for (int i = i1 - 1; i < i2; ++i) {
        const float* column = grid.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(ny);
        for (int j = j1 - 1; j < j2; ++j) {
            int c, r;
            if (orientation == 1) {
                c = i - (i1 - 1);
                r = j - (j1 - 1);
            } else {
                c = j - (j1 - 1);
                r = (i2 - i1) - (i - (i1 - 1));
            }
            out.z[static_cast<std::size_t>(r) * static_cast<std::size_t>(out.cols) + static_cast<std::size_t>(c)] = column[j];
        }
    }
    out.xs.resize(static_cast<std::size_t>(out.cols));
    out.ys.resize(static_cast<std::size_t>(out.rows));
    const double stepX = out.cols > 1 ? (right - left) / (out.cols - 1) : right - left;
    const double stepY = out.rows > 1 ? (bottom - top) / (out.rows - 1) : bottom - top;
    for (int k = 0; k < out.cols; ++k)
        out.xs[static_cast<std::size_t>(k)] = left + k * stepX;
    for (int k = 0; k < out.rows; ++k)
        out.ys[static_cast<std::size_t>(k)] = top + k * stepY;
    return true;
}

ContourTracer::ContourTracer(const ContourMatrix& matrix) : m_matrix(matrix)
{
    const std::size_t nodes = static_cast<std::size_t>(matrix.cols) * static_cast<std::size_t>(matrix.rows);
    m_horizontal.assign(nodes, 0);
    m_vertical.assign(nodes, 0);
    if (matrix.cols > 1 && matrix.rows > 1)
        m_occupancy.assign(static_cast<std::size_t>(matrix.cols - 1) * static_cast<std::size_t>(matrix.rows - 1), 0);
}

ContourPoint ContourTracer::crossing(bool horizontal, int c, int r) const
{
    const float u = m_matrix.at(c, r);
    const float w = horizontal ? m_matrix.at(c + 1, r) : m_matrix.at(c, r + 1);
    const double t = u == w ? 1.0 : (static_cast<double>(m_level) - u) / (static_cast<double>(w) - u);
    const double x0 = m_matrix.xs[static_cast<std::size_t>(c)], y0 = m_matrix.ys[static_cast<std::size_t>(r)];
    if (horizontal)
        return {x0 + t * (m_matrix.xs[static_cast<std::size_t>(c) + 1] - x0), y0};
    return {x0, y0 + t * (m_matrix.ys[static_cast<std::size_t>(r) + 1] - y0)};
}

bool ContourTracer::step(int& c, int& r, std::vector<ContourPoint>& line)
{
    // Exit order: edge of row r + 1, of column c + 1, of row r, of column c (decides saddles).
    std::uint8_t* flag = nullptr;
    bool horizontal = false;
    int ec = 0, er = 0, nc = c, nr = r;
    if (m_horizontal[nodeIndex(c, r + 1)]) {
        flag = &m_horizontal[nodeIndex(c, r + 1)]; horizontal = true; ec = c; er = r + 1; nr = r + 1;
    } else if (m_vertical[nodeIndex(c + 1, r)]) {
        flag = &m_vertical[nodeIndex(c + 1, r)]; ec = c + 1; er = r; nc = c + 1;
    } else if (m_horizontal[nodeIndex(c, r)]) {
        flag = &m_horizontal[nodeIndex(c, r)]; horizontal = true; ec = c; er = r; nr = r - 1;
    } else if (m_vertical[nodeIndex(c, r)]) {
        flag = &m_vertical[nodeIndex(c, r)]; ec = c; er = r; nc = c - 1;
    } else {
        return false;
    }
    const ContourPoint point = crossing(horizontal, ec, er);
    const ContourPoint previous = line.back();
    line.push_back(point);
    *flag = 0;
    --m_remaining;
    m_boxMin[0] = std::min(m_boxMin[0], point.x);
    m_boxMin[1] = std::min(m_boxMin[1], point.y);
    m_boxMax[0] = std::max(m_boxMax[0], point.x);
    m_boxMax[1] = std::max(m_boxMax[1], point.y);
    if (nc < 0 || nr < 0 || nc >= m_matrix.cols - 1 || nr >= m_matrix.rows - 1)
        return false;
    c = nc;
    r = nr;
    if (m_labels && !m_labelFound && m_occupancy[cellIndex(c, r)] == 0 && !m_borderColumn[static_cast<std::size_t>(c)] &&
        !m_borderRow[static_cast<std::size_t>(r)]) {
        m_labelFound = true;
        m_labelCell[0] = c;
        m_labelCell[1] = r;
        m_labelPoint = point;
        m_labelDirection = {point.x - previous.x, point.y - previous.y};
    }
    return true;
}

void ContourTracer::startAt(bool horizontal, int ec, int er, int c, int r, bool closed, double labelWidth,
                            double labelHeight, ContourLevelLines& out)
{
    std::uint8_t& flag = horizontal ? m_horizontal[nodeIndex(ec, er)] : m_vertical[nodeIndex(ec, er)];
    if (!flag)
        return;
    std::vector<ContourPoint> line;
    const ContourPoint start = crossing(horizontal, ec, er);
    line.push_back(start);
    flag = 0;
    --m_remaining;
    m_labelFound = false;
    m_boxMin[0] = m_boxMax[0] = start.x;
    m_boxMin[1] = m_boxMax[1] = start.y;
    if (closed) {
        if (step(c, r, line)) {
            // The curve may now close on its start edge.
            flag = 1;
            ++m_remaining;
            while (step(c, r, line)) {
            }
        }
    } else {
        while (step(c, r, line)) {
        }
    }
    if (m_labels && m_labelFound &&
        labelWidth + labelHeight < (m_boxMax[0] - m_boxMin[0]) + (m_boxMax[1] - m_boxMin[1]))
        placeLabel(labelWidth, labelHeight, out);
    out.lines.push_back(std::move(line));
}

void ContourTracer::placeLabel(double labelWidth, double labelHeight, ContourLevelLines& out)
{
    const int cellCols = m_matrix.cols - 1, cellRows = m_matrix.rows - 1;
    const double lx = m_labelPoint.x, ly = m_labelPoint.y;
    auto xOf = [&](int c) { return m_matrix.xs[static_cast<std::size_t>(c)]; };
    auto yOf = [&](int r) { return m_matrix.ys[static_cast<std::size_t>(r)]; };
    // The block of cells around the label; the first column or row found outside is included.
    int c0 = m_labelCell[0], c1 = m_labelCell[0], r0 = m_labelCell[1], r1 = m_labelCell[1];
    while (c0 > 0 && std::fabs(xOf(c0) - lx) <= 2 * labelWidth)
        --c0;
    while (c1 < cellCols - 1 && std::fabs(xOf(c1) - lx) <= 2 * labelWidth)
        ++c1;
    while (r0 > 0 && std::fabs(yOf(r0) - ly) <= 1.5 * labelHeight)
        --r0;
    while (r1 < cellRows - 1 && std::fabs(yOf(r1) - ly) <= 1.5 * labelHeight)
        ++r1;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            std::uint16_t& cell = m_occupancy[cellIndex(c, r)];
            cell = static_cast<std::uint16_t>(std::min(cell + 1, 0xFFFF));
        }
    const double dx = m_labelDirection.x, dy = m_labelDirection.y;
    double angle = 0;
    if (dx == 0 && dy != 0)
        angle = dy > 0 ? 90 : -90;
    else if (dx != 0 || dy != 0)
        angle = std::atan2(dy, dx) * 180.0 / 3.14159265358979323846;
    out.labels.push_back({lx, ly, angle});
}

void ContourTracer::traceLevel(float level, bool labels, double labelWidth, double labelHeight, ContourLevelLines& out)
{
    out.lines.clear();
    out.labels.clear();
    const int cols = m_matrix.cols, rows = m_matrix.rows;
    if (cols < 2 || rows < 2)
        return;
    m_level = level;
    const int cellCols = cols - 1, cellRows = rows - 1;

    // Border exclusion: labels keep clear of the plot's edges. Every level adds one to the cells of its
    // border strips; only whether a cell's count is 0 matters, so the strips of all levels so far are
    // kept as the widest one seen instead of being added cell by cell.
    m_borderWidth = std::max(m_borderWidth, 2 * labelWidth);
    m_borderHeight = std::max(m_borderHeight, labelHeight);
    {
        const double xmin = std::min(m_matrix.xs.front(), m_matrix.xs.back());
        const double xmax = std::max(m_matrix.xs.front(), m_matrix.xs.back());
        const double ymin = std::min(m_matrix.ys.front(), m_matrix.ys.back());
        const double ymax = std::max(m_matrix.ys.front(), m_matrix.ys.back());
        m_borderColumn.resize(static_cast<std::size_t>(cellCols));
        m_borderRow.resize(static_cast<std::size_t>(cellRows));
        for (int c = 0; c < cellCols; ++c) {
            const double x = m_matrix.xs[static_cast<std::size_t>(c)];
            m_borderColumn[static_cast<std::size_t>(c)] = x < xmin + m_borderWidth || x > xmax - m_borderWidth;
        }
        for (int r = 0; r < cellRows; ++r) {
            const double y = m_matrix.ys[static_cast<std::size_t>(r)];
            m_borderRow[static_cast<std::size_t>(r)] = y < ymin + m_borderHeight || y > ymax - m_borderHeight;
        }
    }

    // Crossing flags: min(u, w) <= level < max(u, w), that is exactly one end at or below the level, so
    // a flat region at the level is not crossed. A node without a value (NaN) is never crossed.
    m_side.resize(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows));
    {
        const float* z = m_matrix.z.data();
        std::uint8_t* side = m_side.data();
        const std::size_t n = m_side.size();
        for (std::size_t k = 0; k < n; ++k)
            side[k] = z[k] <= level ? 1 : (z[k] > level ? 0 : 2);
    }
    std::size_t remaining = 0;
    for (int r = 0; r < rows; ++r) {
        const std::uint8_t* s = m_side.data() + nodeIndex(0, r);
        const std::uint8_t* below = r + 1 < rows ? m_side.data() + nodeIndex(0, r + 1) : nullptr;
        std::uint8_t* h = m_horizontal.data() + nodeIndex(0, r);
        std::uint8_t* v = m_vertical.data() + nodeIndex(0, r);
        for (int c = 0; c + 1 < cols; ++c) {
            h[c] = (s[c] ^ s[c + 1]) == 1;
            remaining += h[c];
        }
        h[cols - 1] = 0;
        if (below) {
            for (int c = 0; c < cols; ++c) {
                v[c] = (s[c] ^ below[c]) == 1;
                remaining += v[c];
            }
        } else {
            std::fill(v, v + cols, std::uint8_t{0});
        }
    }
    m_remaining = remaining;

    m_labels = labels;
    // Open lines from the four borders first, then closed curves from interior horizontal edges.
    for (int c = 0; c < cellCols && m_remaining > 0; ++c)
        startAt(true, c, rows - 1, c, cellRows - 1, false, labelWidth, labelHeight, out);
    for (int r = 0; r < cellRows && m_remaining > 0; ++r)
        startAt(false, cols - 1, r, cellCols - 1, r, false, labelWidth, labelHeight, out);
    for (int c = 0; c < cellCols && m_remaining > 0; ++c)
        startAt(true, c, 0, c, 0, false, labelWidth, labelHeight, out);
    for (int r = 0; r < cellRows && m_remaining > 0; ++r)
        startAt(false, 0, r, 0, r, false, labelWidth, labelHeight, out);
    for (int r = 1; r < rows - 1 && m_remaining > 0; ++r) {
        const std::uint8_t* row = m_horizontal.data() + nodeIndex(0, r);
        for (int c = 0; c < cellCols && m_remaining > 0; ++c) {
            c = static_cast<int>(std::find(row + c, row + cellCols, std::uint8_t{1}) - row);
            if (c < cellCols)
                startAt(true, c, r, c, r, true, labelWidth, labelHeight, out);
        }
    }
}

} // namespace k2d::fields
