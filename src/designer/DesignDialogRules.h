// SPDX-License-Identifier: GPL-3.0-or-later
// Rules of the design window's dialogs (model setup, object properties, boundary conditions, fracture
// property sets), apart from their widgets: what each edit shows, and what OK stores. Every OK reads all
// edits first and stores nothing when one of them is not a number, so a typing slip never leaves a
// model half changed; the dialog then stays open with the error shown.
#pragma once

#include "model/PropertyParams.h"
#include "plot/DATAPARAS.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace k2d::designer {

// ---------------------------------------------------------------- model setup

// The "new" edits of the setup dialog (each "old" edit shows what the new one starts with) and the
// positions of the two grid up-downs.
struct SetupTexts {
    std::string cycles;
    std::string title, xLabel, yLabel;
    int symmetry = 0; // radio item 0..4
    std::string symX, symY;
    std::string xMin, xMax, yMin, yMax;
    int gridX = 1; // up-down positions, 1..100
    int gridY = 1;
    // The grid edits as typed; an empty text stands for the position (the dialog's old form).
    std::string gridXText, gridYText;
    std::string young, poisson, gic, giic;
    std::string sxx, sxy, syy;
    std::string rphi, rcoh, sigt;
    std::array<std::string, 4> window; // xmin, xmax, ymin, ymax
};

// The setup values read back from the edits.
struct SetupValues {
    int cycles = 0;
    std::string title, xLabel, yLabel; // trimmed
    int symmetry = 0;
    double symX = 0, symY = 0;
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    int gridX = 1, gridY = 1;
    double young = 0, poisson = 0, gic = 0, giic = 0;
    double sxx = 0, sxy = 0, syy = 0;
    double rphi = 0, rcoh = 0, sigt = 0;
    std::array<double, 4> window{};
};

struct SetupReadBack {
    bool ok = false;
    SetupValues values;
    // The first bad edit: its page and field, then what is wrong ("Properties page, Sxx: '-' is not a
    // valid floating point value").
    std::string error;
    std::string control; // that edit's control name ("SxxEdit")
};

// Limits the dialogs hold a model to: a run of more cycles than the cycle dialog offers, or an object
// of more elements than the display window holds by default, is a typing slip, not a model.
inline constexpr int kMaxCycles = 32500;
inline constexpr int kMaxGridNumber = 100;
inline constexpr int kMaxObjectElements = 16000;

// The edits as the dialog opens: the ranges are the view's full ranges, the grid positions its column and
// row counts (kept to 1..100); reals with "###0.####" (Young's modulus "0.0###E+00"), the symmetry
// coordinates in the general format.
SetupTexts setupDialogTexts(const model::PropertyParams& model, const plot::DATAPARAS& view);
// Cycles and the four ranges must be numbers; every other real edit reads as 0 when empty. Cycles run
// 1..kMaxCycles, a grid number typed 1..100, and each range needs Min < Max.
SetupReadBack readSetupDialog(const SetupTexts& texts);
// Stores the values: cycles; ranges and grid counts into the view; stresses; symmetry; captions (model and
// view); the model window from the view; initiation window; rock strength; rock moduli and energy release
// rates (kept, since the model file carries them).
void applySetup(const SetupValues& values, model::PropertyParams& model, plot::DATAPARAS& view);

// The up-down position after its buddy edit's text changed: a whole number 1..100, else the last
// valid position.
int gridPositionAfterEdit(const std::string& text, int lastPosition);

// Whether the two symmetry coordinate edits take input for a radio item; item 3 (point) and unknown
// items leave them as they are.
struct SymmetryEditStates {
    bool xEnabled = false;
    bool yEnabled = false;
    bool operator==(const SymmetryEditStates&) const = default;
};
SymmetryEditStates symmetryEditStates(int item, SymmetryEditStates current);

// ---------------------------------------------------------------- object properties

struct ObjectPropertyTexts {
    std::string shape;    // "Model Description:"
    std::string property; // "Model Type:"
    std::string cenxLabel, cenyLabel, strAngleLabel, endAngleLabel, radLabel;
    std::string cenx, ceny, strAngle, endAngle, rad, num;
    std::string angleUnit;    // beside both angle edits
    bool radEnabled = true;   // lines show their length, read-only
    std::string defineCaption;
};

ObjectPropertyTexts objectPropertyTexts(const model::ModelInfo& object);

// The edits the property dialog's OK reads.
struct ObjectPropertyEdits {
    std::string cenx, ceny, strAngle, endAngle, rad, num;
};

// OK of the property dialog on a copy of the object: the element count (1..maxElements), then lines their
// end points, arcs the box around the centre with |radius| and their angles (a disc in the file's order).
// On a bad number the object is untouched and the error, naming the field, comes back.
std::optional<std::string> readObjectProperty(const ObjectPropertyEdits& edits, model::ModelInfo& object,
                                              int maxElements = kMaxObjectElements);

// ---------------------------------------------------------------- boundary conditions

struct BoundaryLabels {
    std::string shear;
    std::string normal;
};
// The two value labels of a code 1..4; none for any other code.
std::optional<BoundaryLabels> boundaryLabels(int kode);

struct EdgeTexts {
    std::string groupCaption;
    std::string caption;
    bool comboEnabled = true;
    int comboIndex = 0; // kode kept to 1..4, minus 1
    std::optional<BoundaryLabels> labels; // none: the value edits are empty and disabled
    std::string bvs, bvn, code;
};
EdgeTexts edgeDialogTexts(const model::ModelInfo& object);

// OK of the boundary condition dialog: bvn, bvs and kode = combo index + 1 (all or nothing).
std::optional<std::string> readEdgeDialog(const std::string& bvs, const std::string& bvn, int comboIndex,
                                          model::ModelInfo& object);

// ---------------------------------------------------------------- fracture property sets

struct FractureTexts {
    std::string ns, ss, friction, cohesion;
};
// Set i shown: stiffnesses with "%g", friction and cohesion with "###0.####".
FractureTexts fractureTexts(const model::FractureProperty& set);
// The set shown for a material number: mat kept to 1..n.
int fractureShownIndex(int mat, std::size_t setCount);
// The material number edit changed: the 1-based set to show, or none (empty text, or a number above n:
// the edits keep what they show, the start of a new set).
std::optional<int> fractureSetToShow(const std::string& numberText, std::size_t setCount);
// OK: a set from the four edits replaces set k, or is appended as material n + 1 when k > n; mat = k.
std::optional<std::string> readFractureDialog(const FractureTexts& texts, int k,
                                              std::vector<model::FractureProperty>& sets, int& mat);

// ---------------------------------------------------------------- Save As

// The path a model is written to from the save dialog's choice: a name without an extension gets ".dat"
// (the one model type, whichever filter was chosen); any other extension is kept.
std::string modelSavePath(const std::string& chosen, int filterIndex);
// The save dialog's file type changed with `name` in its name box: under "Model Files" (1) the name
// (without folder) with ".dat" for its extension; "All Files" (2) leaves the name as typed, since a model
// file keeps whatever extension the user gives it. None for an empty name.
std::optional<std::string> saveTypeChangedName(int filterIndex, const std::string& name);

} // namespace k2d::designer
