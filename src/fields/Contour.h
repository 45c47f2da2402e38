// SPDX-License-Identifier: GPL-3.0-or-later
// Contour settings, levels, the contour matrix of a grid window and the level tracer with its label
// placement. The tracer only computes polylines and label positions; drawing is the plot's business.
#pragma once

#include "device/Gdi.h"
#include "device/LogFont.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace k2d::fields {

// The contour settings of one field.
struct CONTOUR_PARAS {
    float MinLevel = 0;  // a log10 value for logarithmic fields
    float MaxLevel = 0;
    float Increment = 0; // 0: NumberOfContours decides
    std::int32_t NumberOfContours = 40;
    std::int32_t LabelInterval = 5; // every LabelInterval-th level is a major line; 0 none
    device::COLORREF LineColor = 128;
    device::COLORREF LabelColor = 0x800080;
    device::LogFont LabelFont = device::logFontFromPoints("Arial", 8, 96);
    std::uint8_t ShowLabel = 1;
    std::string LabelFormat = "###0.####E-0";
    // Pen widths times this: an output drawn at more pixels than the screen's keeps the lines' weight.
    float LineScale = 1;
};

inline constexpr const char* kDefaultLabelFormat = "###0.####E-0";
// More levels than this are never traced: a tiny increment would otherwise never end.
inline constexpr std::size_t kMaxContourLevels = 10000;

// The levels of the settings: by increment (repeated addition while not above the maximum) or by count.
std::vector<float> contourLevels(const CONTOUR_PARAS& paras);
// Level k (0-based) of count is a major line (two pixels wide, may carry a label).
bool isMajorLevel(const CONTOUR_PARAS& paras, std::size_t k);

// A grid window laid out as a matrix: column index along screen x, row index along screen y.
struct ContourMatrix {
    int cols = 0;
    int rows = 0;
    std::vector<float> z;  // z[r * cols + c]
    std::vector<double> xs; // screen (or model) x of every column
    std::vector<double> ys; // y of every row
    float at(int c, int r) const { return z[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(c)]; }
};

// The index window i1 ... i2, j1 ... j2 (1-based, inclusive) of a grid of nx x ny values (node (i, j) at
// i*ny + j) laid out over the rectangle: orientation 1 puts grid column i to the right and row j
// downward; otherwise grid row j runs to the right and grid columns from i2 at the top down to i1.
// False for an empty or out-of-range window.
bool layOutContourMatrix(std::span<const float> grid, int nx, int ny, int i1, int i2, int j1, int j2,
                         int orientation, double left, double top, double right, double bottom,
                         ContourMatrix& out);

struct ContourPoint {
    double x = 0;
    double y = 0;
};

struct ContourLabel {
    double x = 0;
    double y = 0;
    double angleDegrees = 0; // of the text, counter-clockwise on screen
};

struct ContourLevelLines {
    std::vector<std::vector<ContourPoint>> lines;
    std::vector<ContourLabel> labels;
};

// Traces levels on one matrix; the label occupancy persists from one level to the next.
class ContourTracer {
public:
    explicit ContourTracer(const ContourMatrix& matrix);

    // Traces one level. Labels are placed only when `labels` is set, with the label's unrotated size
    // labelWidth x labelHeight (pixels) and only on lines whose box is larger than the label.
    void traceLevel(float level, bool labels, double labelWidth, double labelHeight, ContourLevelLines& out);

private:
    std::size_t cellIndex(int c, int r) const { return static_cast<std::size_t>(r) * static_cast<std::size_t>(m_matrix.cols - 1) + static_cast<std::size_t>(c); }
    std::size_t nodeIndex(int c, int r) const { return static_cast<std::size_t>(r) * static_cast<std::size_t>(m_matrix.cols) + static_cast<std::size_t>(c); }
    ContourPoint crossing(bool horizontal, int c, int r) const;
    // One step of a walk from cell (c, r): draws to the first flagged edge and moves across it. False
    // when the cell has no flagged edge or the step left the matrix.
    bool step(int& c, int& r, std::vector<ContourPoint>& line);
    void startAt(bool horizontal, int ec, int er, int c, int r, bool closed, double labelWidth,
                 double labelHeight, ContourLevelLines& out);
    void placeLabel(double labelWidth, double labelHeight, ContourLevelLines& out);

    const ContourMatrix& m_matrix;
    float m_level = 0;
    std::vector<std::uint8_t> m_horizontal; // crossing flag of edge (c, r)-(c+1, r)
    std::vector<std::uint8_t> m_vertical;   // crossing flag of edge (c, r)-(c, r+1)
    std::size_t m_remaining = 0;
    std::vector<std::uint16_t> m_occupancy; // labels per cell
    std::vector<std::uint8_t> m_side;       // per node: 1 at or below the level, 0 above, 2 no value
    // The border strips kept clear of labels: the widest of all levels traced so far.
    double m_borderWidth = 0;
    double m_borderHeight = 0;
    std::vector<std::uint8_t> m_borderColumn;
    std::vector<std::uint8_t> m_borderRow;

    // Label search of the walk in progress.
    bool m_labels = false;
    bool m_labelFound = false;
    int m_labelCell[2] = {0, 0};
    ContourPoint m_labelPoint;
    ContourPoint m_labelDirection;
    double m_boxMin[2] = {0, 0};
    double m_boxMax[2] = {0, 0};
};

} // namespace k2d::fields
