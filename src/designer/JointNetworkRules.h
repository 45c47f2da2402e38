// SPDX-License-Identifier: GPL-3.0-or-later
// Rules of the "Joint Network" dialog apart from its widgets: the edits of its set rows, region, seed and
// element length; what OK reads from them (all or nothing, the first bad field named); the element and
// memory budgets a generated network must keep; and the statistics shown beside what was asked.
#pragma once

#include "model/JointNetwork.h"
#include "model/PropertyParams.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace k2d::designer {

// One row of the sets table: edits as typed, combo positions.
struct JointSetTexts {
    std::string angle, kappa;
    int intensityKind = 0; // 0 P21 (1/m), 1 spacing (m)
    std::string intensity;
    int law = 0; // TraceLengthLaw: 0 fixed, 1 exponential, 2 lognormal, 3 power law
    std::string length, lengthSd, minLength, maxLength, exponent;
    std::string mat;
    bool operator==(const JointSetTexts&) const = default;
};

struct JointNetworkTexts {
    std::vector<JointSetTexts> sets;
    int region = 0; // JointRegionKind: 0 model window, 1 rectangle, 2 ring round the holes
    std::string xmin, xmax, ymin, ymax, ringWidth;
    std::string seed;
    std::string elementLength, minimumLength;
    bool operator==(const JointNetworkTexts&) const = default;
};

// Columns of the sets table, in order; the messages name a field by its column title.
enum JointColumn {
    kJointAngle, kJointKappa, kJointIntensityKind, kJointIntensity, kJointLaw, kJointLength, kJointLengthSd,
    kJointMinLength, kJointMaxLength, kJointExponent, kJointMat, kJointColumnCount
};
const char* jointColumnTitle(int column);
// The intensity and law combo items.
const std::vector<std::string>& jointIntensityItems();
const std::vector<std::string>& jointLawItems();
const std::vector<std::string>& jointRegionItems();

// The most trace centres a network may draw (on average over its grown region): beyond it the intensity
// is a typing slip, and the drawing would take long.
inline constexpr double kMaxJointCentres = 1e6;

// The dialog's first fill: one set over the model window, seed 1.
model::JointNetworkParams defaultJointNetworkParams(const model::PropertyParams& model);
// The edits for parameters (numbers with "###0.####", lengths and intensities with the general format).
JointNetworkTexts jointNetworkTexts(const model::JointNetworkParams& params);

struct JointNetworkReadBack {
    bool ok = false;
    model::JointNetworkParams params;
    std::string error; // "Set 2, Spacing (m): -1 must be more than 0"
    // Where the bad field is: a cell of the sets table (row, column), or an edit's control name.
    int row = -1;
    int column = -1;
    std::string control;
};

// Reads every edit; refuses negative or zero intensities and lengths, a negative concentration, a power
// law whose Min is not below its Max, a material the model does not have, an empty region, a ring with no
// hole, a seed that is not a whole number, and a network whose traces would be more than kMaxJointCentres.
JointNetworkReadBack readJointNetworkDialog(const JointNetworkTexts& texts, const model::PropertyParams& model);

// What a network may cost: the display window's "MaxElements" ("Other Options") and the engine's memory
// budget in bytes (0: not checked).
struct JointBudget {
    int maxElements = 16000;
    std::int64_t memoryBudgetBytes = 0;
};

// The reason a generated network may not join the model (its elements and the model's beyond either
// budget), naming the field that makes fewer elements; none when it fits.
std::optional<std::string> jointNetworkBudgetProblem(const model::JointNetwork& network,
                                                     const model::PropertyParams& model, const JointBudget& budget);

// The statistics table: per set and for the network, what was generated beside what was asked, and the
// rose of orientations (pieces per 10-degree bin, asked = the von Mises share of the pieces).
std::string jointStatisticsText(const model::JointNetwork& network);

} // namespace k2d::designer
