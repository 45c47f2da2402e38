// SPDX-License-Identifier: GPL-3.0-or-later
#include "fields/Grd.h"

#include "fields/LuDecomposition.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <new>
#include <string>

namespace k2d::fields {

namespace {

using Clock = std::chrono::steady_clock;

// Interpolates scattered samples onto a regular NX by NY grid. Samples gathered by AddPoint are
// read by MakeGrid, which first derives the grid steps and sorts the samples into buckets, then
// hands over to the method chosen in the header. A method prepares its own state, such as
// regression coefficients, kernel weights or a triangulation, and passes a node function to the
// shared loop in NearneighborInterp. The loop calls that function for each node with the CGrd as
// context, so the prepared members must stay unchanged until it ends. The caller's grid is
// replaced only when a run completes.
std::string format(const char* pattern, ...)
{
    // vsnprintf writes at most 255 characters and the terminator here, so longer text is cut off,
    // not overrun.
    char buffer[256];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    return buffer;
}

// Truncation toward zero of a finite value, saturated so that far-away samples cannot overflow.
std::int64_t truncated(double v)
{
    // The negated comparison also catches NaN, which fails every ordering test, so NaN takes the
    // low limit. The callers clamp the result to a bucket range, where it becomes the first bucket
    // or the minimum count.
    if (!(v > -1e15))
        return std::numeric_limits<std::int32_t>::min();
    if (v > 1e15)
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int64_t>(v);
}

// Radial basis kernels by BasisType; any unknown code is the cubic one.
const char* basisName(int type)
{
    switch (type) {
    case 0: return "Multiquadric";
    case 1: return "MultiLog";
    case 2: return "Gaussian";
    case 3: return "Multiquadratic";
    case 5: return "Thin Plate Spline";
    default: return "Natural Cubic Spline";
    }
}

// Here t is a squared distance divided by the squared grid diagonal, plus the squared smoothing
// factor. With a diagonal of 10, a distance of 5 and smoothing 0.1, t is 25/100 + 0.01 = 0.26, and
// type 3 returns about 0.51. The matrix in radialBasis and the sum in radialBasisNode both go
// through this function, because the weights fit only the kernel they were solved for.
double basis(int type, double t)
{
    switch (type) {
    case 0: {
        const double r = std::sqrt(t);
        return r == 0 ? 0 : 1 / r;
    }
    case 1: return std::log(t);
    case 2: return std::exp(-50 * t);
    case 3: return std::sqrt(t);
    // log(0) is minus infinity and 0 times that is NaN, so t = 0 returns the limit of t * log(t),
    // which is 0.
    case 5: return t == 0 ? 0 : t * std::log(t);
    default: {
        const double r = std::sqrt(t);
        return r * r * r;
    }
    }
}

constexpr std::size_t kMaxBasisPoints = 16384; // a 1 GiB float matrix

} // namespace

// The report's callbacks are moved into the object and used for the progress, log, error and
// cancel calls of its runs.
CGrd::CGrd(FieldReport report) : m_report(std::move(report)) {}

// Stores a copy with a zero key. A point's position in m_points is its identity: buckets,
// triangles and kernel weights refer to it by index. A sample added after setUp enters the buckets
// only at the next MakeGrid.
void CGrd::AddPoint(const GRD_POINT& point)
{
    GRD_POINT added = point;
    added.key = 0;
    m_points.push_back(added);
}

// Fills in the header values derived from the extents and node counts, then rebuilds the buckets.
// The steps must come before fillBuckets, which sizes its buckets from DX and DY.
void CGrd::setUp()
{
    GRD_HEADER& h = m_header;
    m_diagonal = std::hypot(h.MaxX - h.MinX, h.MaxY - h.MinY);
    // At least two nodes per axis keep the divisor NX - 1 above zero. An extent of 0 to 100 with
    // 11 nodes gives a step of 10.
    h.NX = std::max(2, h.NX);
    h.DX = (h.MaxX - h.MinX) / static_cast<float>(h.NX - 1);
    h.NY = std::max(2, h.NY);
    h.DY = (h.MaxY - h.MinY) / static_cast<float>(h.NY - 1);
    fillBuckets();
    // Both values are set afresh on each MakeGrid. The radius is in the units of the sample
    // coordinates, and the smoothing factor enters the kernels squared, as 0.01.
    h.SearchRadius = 3.0f;
    h.SmoothingFactor = 0.1f;
}

// Builds a bucket index over the samples as two flat arrays, by counting sort: count per bucket,
// turn the counts into start offsets, then place the sample indices. The samples of bucket b are
// the entries of m_bucketIndex from m_bucketStart[b] up to, but not including, m_bucketStart[b +
// 1].
void CGrd::fillBuckets()
{
    const GRD_HEADER& h = m_header;
    // A bucket is square, with a side of two of the larger grid step.
    float s = 2 * std::max(std::fabs(h.DX), std::fabs(h.DY));
    if (!(s > 0) || !std::isfinite(s))
        s = 1; // a grid of one point: one bucket
    // The size takes the sign of the step, so an axis that runs from a high Min to a low Max still
    // yields bucket numbers that grow from 0. Code that needs a length must take the absolute
    // value.
    m_bucketWidth = h.DX > 0 ? s : -s;
    m_bucketHeight = h.DY > 0 ? s : -s;
    auto count = [](double span, double size) {
        // Rounds to the nearest count, between 1 and 1048576. A span of 100 with buckets of 20
        // gives 5, and a zero span still gets one bucket.
        const std::int64_t n = truncated(span / size + 0.5);
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(n, 1, 1 << 20));
    };
    m_bucketsX = count(h.MaxX - h.MinX, m_bucketWidth);
    m_bucketsY = count(h.MaxY - h.MinY, m_bucketHeight);
    const std::size_t buckets = static_cast<std::size_t>(m_bucketsX) * static_cast<std::size_t>(m_bucketsY);

    // Every finite sample goes into its bucket, clamped to the bucket grid: a sample on MaxX (or just
    // beyond the grid) must still be found by the nearest-point search.
    std::vector<std::int32_t> bucketOf(m_points.size(), -1);
    m_bucketStart.assign(buckets + 1, 0);
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        const GRD_POINT& p = m_points[i];
        // A sample with a NaN or infinite coordinate keeps the bucket number -1 and is skipped in
        // the placing pass too, so a bucket search never meets it.
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            continue;
        const auto bx = std::clamp<std::int64_t>(truncated((p.x - h.MinX) / m_bucketWidth), 0, m_bucketsX - 1);
        const auto by = std::clamp<std::int64_t>(truncated((p.y - h.MinY) / m_bucketHeight), 0, m_bucketsY - 1);
        // Buckets are numbered column by column. nearestPoint and inverseDistanceNode compute the
        // same number, so the three must change together.
        bucketOf[i] = static_cast<std::int32_t>(bx * m_bucketsY + by);
        // Counting one slot ahead lets the running sum below turn counts into start offsets in
        // place: counts of 2, 0 and 3 become 0, 2, 2, 5.
        ++m_bucketStart[static_cast<std::size_t>(bucketOf[i]) + 1];
    }
    for (std::size_t b = 0; b < buckets; ++b)
        m_bucketStart[b + 1] += m_bucketStart[b];
    m_bucketIndex.assign(static_cast<std::size_t>(m_bucketStart[buckets]), 0);
    // A copy of the offsets serves as the write cursors, leaving m_bucketStart intact. Walking the
    // samples in order keeps the indices ascending within each bucket.
    std::vector<std::int32_t> fill(m_bucketStart.begin(), m_bucketStart.end() - 1);
    for (std::size_t i = 0; i < m_points.size(); ++i)
        if (bucketOf[i] >= 0)
            m_bucketIndex[static_cast<std::size_t>(fill[static_cast<std::size_t>(bucketOf[i])]++)] =
                static_cast<std::int32_t>(i);
}

// Returns the index of the nearest sample, or -1 when no sample has finite coordinates. It needs
// the buckets built by fillBuckets from the current samples.
int CGrd::nearestPoint(double x, double y) const
{
    const GRD_HEADER& h = m_header;
    const auto bx0 = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(truncated((x - h.MinX) / m_bucketWidth), 0, m_bucketsX - 1));
    const auto by0 = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(truncated((y - h.MinY) / m_bucketHeight), 0, m_bucketsY - 1));
    // The ring test needs a positive length, and the bucket sizes may be negative.
    const double size = std::min(std::fabs(m_bucketWidth), std::fabs(m_bucketHeight));
    int best = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    auto visit = [&](std::int32_t bx, std::int32_t by) {
        if (bx < 0 || by < 0 || bx >= m_bucketsX || by >= m_bucketsY)
            return;
        const std::size_t b = static_cast<std::size_t>(bx) * static_cast<std::size_t>(m_bucketsY) +
                              static_cast<std::size_t>(by);
        for (std::int32_t k = m_bucketStart[b]; k < m_bucketStart[b + 1]; ++k) {
            const int index = m_bucketIndex[static_cast<std::size_t>(k)];
            const GRD_POINT& p = m_points[static_cast<std::size_t>(index)];
            // Distance is the sum of the x and y offsets, not the straight line: offsets of 3 and
            // 4 count as 7, not 5.
            const double d = std::fabs(x - p.x) + std::fabs(y - p.y);
            // Of equal distances the sample met first is kept.
            if (d < bestDistance || (d == bestDistance && index < best)) {
                bestDistance = d;
                best = index;
            }
        }
    };
    // Square rings of buckets around the node's bucket. The search stops once the best distance found
    // cannot be beaten by any bucket of a farther ring, so the answer is the true nearest sample.
    const std::int32_t maxRing = std::max(m_bucketsX, m_bucketsY);
    for (std::int32_t k = 0; k <= maxRing; ++k) {
        if (k == 0) {
            visit(bx0, by0);
        } else {
            for (std::int32_t bx = bx0 - k; bx <= bx0 + k; ++bx) {
                visit(bx, by0 - k);
                visit(bx, by0 + k);
            }
            // The loop above has already visited the corners of the ring, so the two side columns
            // leave out their first and last row.
            for (std::int32_t by = by0 - k + 1; by <= by0 + k - 1; ++by) {
                visit(bx0 - k, by);
                visit(bx0 + k, by);
            }
        }
        // A bucket in ring k + 1 is at least k whole buckets away along one axis. With a size of
        // 20, a best distance of 18 ends the search after ring 1, while 25 needs ring 2 as well.
        // At ring 0 only an exact hit stops it.
        if (best >= 0 && bestDistance <= k * size)
            break;
        if (bx0 - k <= 0 && by0 - k <= 0 && bx0 + k >= m_bucketsX - 1 && by0 + k >= m_bucketsY - 1)
            break; // the whole bucket grid has been searched
    }
    return best;
}

// Gives 0 when there is no sample to take a value from. The triangulation also falls back on this
// function.
float CGrd::nearestValue(double x, double y) const
{
    const int index = nearestPoint(x, y);
    return index >= 0 ? m_points[static_cast<std::size_t>(index)].value : 0.0f;
}

// Runs one gridding and returns whether it succeeded. On a failed or cancelled run the caller's
// grid keeps its previous contents.
bool CGrd::MakeGrid(std::vector<float>& grid)
{
    // Must come first: the methods rely on the steps, the diagonal and the buckets, which have to
    // match the present header and samples.
    setUp();
    m_report.logLine("");
    static const char* const names[] = {
        "GRIDDING METHOD: Nearest Neighbor.",       "GRIDDING METHOD: Inverse Distance.",
        "GRIDDING METHOD: Polynomial Regression",   "GRIDDING METHOD: Radial Basis Function.",
        "GRIDDING METHOD: Triangulation With Linear Interpolation."};
    if (m_header.Method > 4) {
        m_report.logLine("Not recognized Gridding Type!");
        return false;
    }
    m_report.logLine(names[m_header.Method]);
    const auto start = Clock::now();
    bool ok = false;
    try {
        switch (m_header.Method) {
        case 0: ok = nearestNeighbour(grid); break;
        case 1: ok = inverseDistance(grid); break;
        case 2: ok = polynomialRegression(grid); break;
        case 3: ok = radialBasis(grid); break;
        default: ok = triangulation(grid); break;
        }
    } catch (const std::bad_alloc&) {
        // Catches failures in a method's working arrays and in the node functions. These can come
        // in the middle of the loop, so the progress text is cleared as well.
        m_report.errorLine("Can not allocate memory to grd_data in CGrd::NearneighborInterp.");
        m_report.statusText("");
        ok = false;
    }
    m_lastMilliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    m_report.logLine(format("Griding Last: %d msec!", static_cast<int>(m_lastMilliseconds)));
    return ok;
}

// The node loop shared by the methods. It calls nodeFunction once per node, column after column,
// and writes node (i, j) to i * NY + j. The context is handed through untouched; the node
// functions cast it back to the CGrd.
bool CGrd::NearneighborInterp(std::vector<float>& grid, NodeFunction nodeFunction, void* context)
{
    const GRD_HEADER& h = m_header;
    m_report.logLine(" ");
    m_report.logLine(">>>>>>>>>>>Gridding Started ...");
    m_report.logLine(format("MinX = %.4g  MaxX = %.4g", h.MinX, h.MaxX));
    m_report.logLine(format("MinY = %.4g  MaxY = %.4g", h.MinY, h.MaxY));
    m_report.logLine(format("NX = %d  NY = %d", h.NX, h.NY));
    m_report.logLine(format("Smoothing factor = %.4g", h.SmoothingFactor));

    const std::size_t total = static_cast<std::size_t>(h.NX) * static_cast<std::size_t>(h.NY);
    std::vector<float> values;
    try {
        values.resize(total);
    } catch (const std::bad_alloc&) {
        m_report.errorLine("Can not allocate memory to grd_data in CGrd::NearneighborInterp.");
        return false;
    }
    // Each node from its index, so that the last column and row lie exactly on MaxX and MaxY.
    std::vector<double> ys(static_cast<std::size_t>(h.NY));
    for (int j = 0; j < h.NY; ++j)
        ys[static_cast<std::size_t>(j)] = j == h.NY - 1 ? h.MaxY : h.MinY + static_cast<double>(j) * h.DY;

    const bool reports = static_cast<bool>(m_report.status);
    const bool cancellable = static_cast<bool>(m_report.cancelled);
    constexpr auto interval = std::chrono::milliseconds(30);
    auto lastReport = Clock::now();
    std::size_t done = 0;
    // The clock is read once per chunk of nodes (and the host told at most every 30 ms), and a host that
    // gave up is noticed at the same pace, without a per-node cost.
    constexpr int kChunk = 64;
    for (int i = 0; i < h.NX; ++i) {
        const double x = i == h.NX - 1 ? h.MaxX : h.MinX + static_cast<double>(i) * h.DX;
        float* column = values.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(h.NY);
        for (int j0 = 0; j0 < h.NY; j0 += kChunk) {
            // The last chunk of a column may be shorter: 150 rows are done as 64, 64 and 22.
            const int j1 = std::min(h.NY, j0 + kChunk);
            for (int j = j0; j < j1; ++j)
                column[j] = nodeFunction(context, x, ys[static_cast<std::size_t>(j)]);
            done += static_cast<std::size_t>(j1 - j0);
            if (cancellable && m_report.stopRequested()) {
                m_report.statusText("");
                return false; // the grid stays as it was
            }
            if (reports) {
                const auto now = Clock::now();
                // The second condition lets the final 100% through even if the last report was
                // under 30 ms ago.
                if (now - lastReport >= interval || done == total) {
                    lastReport = now;
                    m_report.statusText("Gridding: ... " + std::to_string(done * 100 / total) + "% done!");
                }
            }
        }
    }
    m_report.statusText("");
    // The swap waits until each node is computed, so the caller never sees a partly filled grid.
    grid.swap(values);
    m_report.logLine("<<<<<<<<Gridding Done!<<<<<<<<");
    m_report.logLine(" ");
    return true;
}

// --- method 0 ---------------------------------------------------------------------------------------

float CGrd::nearestNode(void* context, double x, double y)
{
    return static_cast<CGrd*>(context)->nearestValue(x, y);
}

bool CGrd::nearestNeighbour(std::vector<float>& grid) { return NearneighborInterp(grid, &nearestNode, this); }

// --- method 1 ---------------------------------------------------------------------------------------

float CGrd::inverseDistanceNode(void* context, double x, double y)
{
    CGrd& self = *static_cast<CGrd*>(context);
    const GRD_HEADER& h = self.m_header;
    const double r = h.SearchRadius;
    auto& list = self.m_neighbours;
    list.clear();
    // Only the buckets that overlap the search square can hold samples within the radius; their
    // samples are taken in the order they were added.
    auto& candidates = self.m_candidates;
    candidates.clear();
    auto bucketRange = [](double lo, double hi, double origin, double size, std::int32_t count) {
        const auto a = std::clamp<std::int64_t>(truncated((lo - origin) / size), 0, count - 1);
        const auto b = std::clamp<std::int64_t>(truncated((hi - origin) / size), 0, count - 1);
        // With a negative bucket size the low end falls in the higher bucket. For origin 100, size
        // -20 and a range of 37 to 43, the ends give 3 and 2, so they are put in order for the
        // loops.
        return std::pair<std::int32_t, std::int32_t>(static_cast<std::int32_t>(std::min(a, b)), static_cast<std::int32_t>(std::max(a, b)));
    };
    const auto [bx0, bx1] = bucketRange(x - r, x + r, h.MinX, self.m_bucketWidth, self.m_bucketsX);
    const auto [by0, by1] = bucketRange(y - r, y + r, h.MinY, self.m_bucketHeight, self.m_bucketsY);
    for (std::int32_t bx = bx0; bx <= bx1; ++bx)
        for (std::int32_t by = by0; by <= by1; ++by) {
            const std::size_t b = static_cast<std::size_t>(bx) * static_cast<std::size_t>(self.m_bucketsY) + static_cast<std::size_t>(by);
            for (std::int32_t k = self.m_bucketStart[b]; k < self.m_bucketStart[b + 1]; ++k)
                candidates.push_back(self.m_bucketIndex[static_cast<std::size_t>(k)]);
        }
    // Ascending indices restore the order of adding, so the rounding of the sums does not depend
    // on the bucket layout.
    std::sort(candidates.begin(), candidates.end());
    for (const std::int32_t index : candidates) {
        const GRD_POINT& p = self.m_points[static_cast<std::size_t>(index)];
        const double dx = p.x - x, dy = p.y - y;
        // Buckets reach beyond the search square, so each candidate is tested again: first the
        // cheap square, then the circle.
        if (std::fabs(dx) <= r && std::fabs(dy) <= r) {
            const double d2 = dx * dx + dy * dy;
            if (d2 <= r * r) {
                GRD_POINT q = p;
                // The key is the squared distance as a fraction of the squared radius, from 0 to
                // 1. At distance 1.5 with radius 3 it is 0.25.
                q.key = static_cast<float>(d2 / (r * r));
                list.push_back(q);
            }
        }
    }
    if (list.empty() && h.MaxNeighbours > 0) {
        // The nearest MaxNeighbours by squared distance, ties in the order the samples were added.
        auto& ranked = self.m_ranked;
        ranked.clear();
        for (std::size_t i = 0; i < self.m_points.size(); ++i) {
            const GRD_POINT& p = self.m_points[i];
            const double dx = p.x - x, dy = p.y - y;
            // Pairs compare by distance first and index second, which gives the tie order. This
            // pass covers all samples, so nodes far from any sample cost more.
            ranked.emplace_back(static_cast<float>(dx * dx + dy * dy), static_cast<std::int32_t>(i));
        }
        const std::size_t keep = std::min<std::size_t>(ranked.size(), static_cast<std::size_t>(h.MaxNeighbours));
        std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(keep), ranked.end());
        for (std::size_t k = 0; k < keep; ++k) {
            GRD_POINT q = self.m_points[static_cast<std::size_t>(ranked[k].second)];
            q.key = ranked[k].first;
            list.push_back(q);
        }
        // A node on the samples themselves has a largest key of 0: the keys then stay 0 (equal weights).
        const float largest = list.empty() ? 0.0f : list.back().key;
        if (largest > 0)
            for (GRD_POINT& q : list)
                q.key /= largest;
    }
    double sum = 0, weights = 0;
    for (const GRD_POINT& q : list) {
        // With a key of 0.25, an offset of 0 and a power of 2 the weight is 16. The offset is
        // added to the scaled key, not to a distance in sample units.
        const double w = 1 / std::pow(q.key + static_cast<double>(h.IdwOffset), static_cast<double>(h.Power));
        sum += w * q.value;
        weights += w;
    }
    // An empty list leaves the weights at 0, and the node then gets the value 0.
    return weights > 0 ? static_cast<float>(sum / weights) : 0.0f;
}

bool CGrd::inverseDistance(std::vector<float>& grid) { return NearneighborInterp(grid, &inverseDistanceNode, this); }

// --- method 2 ---------------------------------------------------------------------------------------

float CGrd::regressionNode(void* context, double x, double y)
{
    const CGrd& self = *static_cast<CGrd*>(context);
    double value = 0;
    for (std::size_t t = 0; t < self.m_terms.size(); ++t) {
        double term = self.m_coefficients[t];
        for (int k = 0; k < self.m_terms[t].first; ++k)
            term *= x;
        for (int k = 0; k < self.m_terms[t].second; ++k)
            term *= y;
        value += term;
    }
    return static_cast<float>(value);
}

// Least-squares fit by the normal equations: sums the products of the terms over the samples,
// solves for the coefficients, then evaluates them at the nodes.
bool CGrd::polynomialRegression(std::vector<float>& grid)
{
    const GRD_HEADER& h = m_header;
    m_terms.clear();
    // Each exponent is capped at 32, and OrderTotal limits their sum. With all three orders at 1
    // the terms are (0,0), (0,1) and (1,0): a constant, y and x.
    for (int p = 0; p <= std::min(h.OrderX, 32); ++p)
        for (int q = 0; q <= std::min(h.OrderY, 32); ++q)
            if (p + q <= h.OrderTotal)
                m_terms.emplace_back(p, q);
    const int n = static_cast<int>(m_terms.size());
    // A negative order leaves no terms and so nothing to solve.
    if (n == 0)
        return false;
    std::vector<double> matrix(static_cast<std::size_t>(n) * n, 0.0), rhs(static_cast<std::size_t>(n), 0.0);
    std::vector<double> term(static_cast<std::size_t>(n));
    for (const GRD_POINT& point : m_points) {
        for (int t = 0; t < n; ++t) {
            double v = 1;
            for (int k = 0; k < m_terms[static_cast<std::size_t>(t)].first; ++k)
                v *= point.x;
            for (int k = 0; k < m_terms[static_cast<std::size_t>(t)].second; ++k)
                v *= point.y;
            term[static_cast<std::size_t>(t)] = v;
        }
        for (int a = 0; a < n; ++a) {
            // Adds this sample's share: entry (a, b) sums term a times term b, and the right side
            // sums term a times the value.
            for (int b = 0; b < n; ++b)
                matrix[static_cast<std::size_t>(a) * n + b] += term[static_cast<std::size_t>(a)] * term[static_cast<std::size_t>(b)];
            rhs[static_cast<std::size_t>(a)] += term[static_cast<std::size_t>(a)] * point.value;
        }
    }
    std::vector<int> index(static_cast<std::size_t>(n));
    double parity = 1;
    if (!ludcmp(matrix.data(), n, index.data(), parity, m_report))
        return false;
    LuSolve(matrix.data(), n, index.data(), rhs.data());
    // LuSolve has replaced the right side with the solution, in the order of m_terms.
    m_coefficients = rhs;
    return NearneighborInterp(grid, &regressionNode, this);
}

// --- method 3 ---------------------------------------------------------------------------------------

float CGrd::radialBasisNode(void* context, double x, double y)
{
    const CGrd& self = *static_cast<CGrd*>(context);
    const double s = static_cast<double>(self.m_header.SmoothingFactor) * self.m_header.SmoothingFactor;
    const double q = self.m_diagonal == 0 ? 1.0 : static_cast<double>(self.m_diagonal) * self.m_diagonal;
    double value = 0;
    for (std::size_t i = 0; i < self.m_points.size(); ++i) {
        const double dx = x - self.m_points[i].x, dy = y - self.m_points[i].y;
        value += self.m_lambda[i] * basis(self.m_header.BasisType, (dx * dx + dy * dy) / q + s);
    }
    return static_cast<float>(value);
}

// Finds one weight per sample by solving a dense system of kernel values between each pair of
// samples, then evaluates the weighted sum at the nodes.
bool CGrd::radialBasis(std::vector<float>& grid)
{
    const GRD_HEADER& h = m_header;
    m_report.logLine(format("RADIAL BASIS FUNCTION TYPE: %s !", basisName(h.BasisType)));
    m_report.logLine("Compute Radial Basis Function Interpolation Coefficients!");
    const std::size_t n = m_points.size();
    if (n == 0)
        return false;
    std::vector<float> a;
    // Tested before n * n floats are requested, since the matrix grows with the square of the
    // sample count.
    if (n > kMaxBasisPoints) {
        m_report.errorLine("Fail to allocate memory to matrix A in InitialBasisFunctionInterp");
        return false;
    }
    try {
        a.resize(n * n);
    } catch (const std::bad_alloc&) {
        m_report.errorLine("Fail to allocate memory to matrix A in InitialBasisFunctionInterp");
        return false;
    }
    const double s = static_cast<double>(h.SmoothingFactor) * h.SmoothingFactor;
    // Dividing by the squared diagonal makes the kernels independent of the coordinate units. A
    // zero diagonal is replaced by 1 to avoid dividing by zero.
    const double q = m_diagonal == 0 ? 1.0 : static_cast<double>(m_diagonal) * m_diagonal;
    for (std::size_t i = 0; i < n; ++i) {
        // A sample is at distance 0 from itself, which leaves only the smoothing term.
        a[i * n + i] = static_cast<float>(basis(h.BasisType, s));
        for (std::size_t k = i + 1; k < n; ++k) {
            const double dx = m_points[i].x - m_points[k].x, dy = m_points[i].y - m_points[k].y;
            const auto v = static_cast<float>(basis(h.BasisType, s + (dx * dx + dy * dy) / q));
            // The kernel depends only on distance, so the matrix is symmetric and each pair is
            // computed once, but both halves are filled for the factorization.
            a[i * n + k] = v;
            a[k * n + i] = v;
        }
    }
    // Holds the sample values as the right side at first; LuSolve turns them into the weights in
    // place.
    m_lambda.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        m_lambda[i] = m_points[i].value;
    std::vector<int> index(n);
    float parity = 1;
    if (!ludcmp(a.data(), static_cast<int>(n), index.data(), parity, m_report)) {
        m_report.errorLine("Fail to Get the RBF interp coeffcients in InitialBasisFunctionInterp!");
        return false;
    }
    LuSolve(a.data(), static_cast<int>(n), index.data(), m_lambda.data());
    return NearneighborInterp(grid, &radialBasisNode, this);
}

// --- method 4 ---------------------------------------------------------------------------------------

float CGrd::triangulationNode(void* context, double x, double y)
{
    CGrd& self = *static_cast<CGrd*>(context);
    const int triangle = self.m_triangulation.locate(x, y, self.m_lastTriangle);
    if (triangle < 0)
        return self.nearestValue(x, y); // outside the hull of the samples
    // Neighbouring nodes tend to lie in the same or a nearby triangle, so the last hit is passed
    // to the next locate. A miss leaves it unchanged.
    self.m_lastTriangle = triangle;
    const auto& corners = self.m_triangulation.triangles()[static_cast<std::size_t>(triangle)];
    const GRD_POINT& p1 = self.m_points[static_cast<std::size_t>(corners[0])];
    const GRD_POINT& p2 = self.m_points[static_cast<std::size_t>(corners[1])];
    const GRD_POINT& p3 = self.m_points[static_cast<std::size_t>(corners[2])];
    const double x1 = p1.x, y1 = p1.y, z1 = p1.value;
    const double x2 = p2.x, y2 = p2.y, z2 = p2.value;
    const double x3 = p3.x, y3 = p3.y, z3 = p3.value;
    // Twice the signed area of the triangle. At 0 the corners lie on one line and define no plane,
    // so the nearest sample is used.
    const double e = (y3 - y1) * (x2 - x1) - (y2 - y1) * (x3 - x1);
    if (e == 0)
        return self.nearestValue(x, y);
    // The slopes a along x and b along y solve the plane equations. Corners (0,0), (2,0) and (0,4)
    // with values 1, 5 and 9 give e = 8, a = 2 and b = 2, so the node (1,1) gets 5 - 2 + 2 = 5.
    const double a = ((y3 - y1) * (z2 - z1) - (y2 - y1) * (z3 - z1)) / e;
    const double b = ((z3 - z1) * (x2 - x1) - (z2 - z1) * (x3 - x1)) / e;
    return static_cast<float>(z2 + a * (x - x2) + b * (y - y2));
}

bool CGrd::triangulation(std::vector<float>& grid)
{
    // Fewer than three samples (or all on a line) give no triangle: every node then takes the nearest
    // sample's value.
    m_triangulation.build(m_points);
    // A triangle number left from an earlier run refers to the old triangulation, so the search
    // starts over.
    m_lastTriangle = 0;
    return NearneighborInterp(grid, &triangulationNode, this);
}

} // namespace k2d::fields
