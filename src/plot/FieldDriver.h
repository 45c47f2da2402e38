// SPDX-License-Identifier: GPL-3.0-or-later
// The thirteen fields of a result plot: which field the view shows, building them from the engine's
// scattered records through the gridding, the derived fields (total displacement, factors of safety),
// conductivity as log10, and the byte image of each field.
#pragma once

#include "fields/ByteScaling.h"
#include "fields/Contour.h"
#include "fields/FieldReport.h"
#include "fields/Grd.h"
#include "plot/DATAPARAS.h"
#include "plot/PlotFrame.h"
#include "plot/ViewSwitches.h"
#include "platform/SettingKey.h"
#include "records/ResultArrays.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

namespace k2d::plot {

// One field: grid (Part layout NX x NY, node (i, j) at i*NY + j), byte image and display settings.
struct DISPDATA {
    std::vector<float> values;
    std::vector<std::uint8_t> bytes; // NX x (NY + 1): the image, then the zero row
    float dataMin = 0;
    float dataMax = 0;
    float rangeMin = 0; // display range: values of bytes 0 and 255
    float rangeMax = 0;
    float clipPercentile = 0;
    std::uint8_t userRange = 0;
    std::uint8_t computed = 0;
    std::uint8_t logarithmic = 0; // values are log10
    fields::CONTOUR_PARAS contour;
    // Some nodes have no value (NaN: intact rock in a conductivity field); their byte is
    // fields::kNoValueByte and the image draws them as the background under it.
    std::uint8_t holes = 0;
};

enum FieldIndex : int {
    kMajorStress = 0,
    kMinorStress,
    kTotalDisplacement,
    kDisplacementX,
    kDisplacementY,
    kMaxShearStress,
    kShearFos,
    kTensileFos,
    kTotalFos,
    kConductivityX,
    kConductivityY,
    kConductivityR,
    kConductivityS,
    kFieldCount
};

// The title a field gives the legend and colour bar (empty for the conductivities).
const char* fieldTitle(int field);
// Short names of k2dplot and scripts, by field: smax (major principal stress, the most compressive),
// smin (minor), disp (total displacement), dx, dy, shear (maximum shear stress), fss, fst, fos (shear,
// tensile and total factor of safety), cx, cy, cr, cs (conductivities); "major" and "minor" are read too.
const char* fieldShortName(int field);
int fieldOfShortName(const std::string& name); // -1 when unknown

// The frame's field buttons (tool bar 6): one of each group is down.
struct FieldButtons {
    bool major = true; // principal stress group: Major, Minor, FSs, FSt, FS
    bool minor = false;
    bool shearFos = false;
    bool tensileFos = false;
    bool totalFos = false;
    bool total = false; // displacement group: Dto, Dx, Dy
    bool dx = true;
    bool dy = false;
    bool cx = true; // conductivity group: Cx, Cy, Cr, Cs
    bool cy = false;
    bool cr = false;
    bool cs = false;

    // Presses the button of the field and releases the others of its group.
    void press(int field);
};

// The "&Image" and "Contours" checks.
struct FieldView {
    bool image = false;
    bool contours = false;
    bool any() const { return image || contours; }
};

struct FosParameters {
    float tensileStrength = 1.0e7f; // T, Pa
    float cohesion = 1.0e7f;        // c, Pa
    float frictionAngle = 40.0f;    // phi, degrees
};

inline const platform::SettingKey<float> kRockTensileStrengthKey{"WorkingWnd", "RockTensileStrength", 1.0e7f};
inline const platform::SettingKey<float> kCohesionKey{"WorkingWnd", "Cohesion", 1.0e7f};
inline const platform::SettingKey<float> kFrictionAngleKey{"WorkingWnd", "FrictionAngle", 40.0f};
inline const platform::SettingKey<std::string> kLabelFormatKey{"ContourDefaults", "LabelFormat", fields::kDefaultLabelFormat};

// Grid refinement: nodes per stress sampling point along each axis.
inline constexpr int kGridRefinement = 3;

// The field the view shows, or -1 when none or when it is not computed.
int selectedField(const ViewSwitches& view, const FieldButtons& buttons, const std::array<DISPDATA, kFieldCount>& fields);

// Factor-of-safety values of one node (compression negative; major = algebraically smaller), each 0 ... 5.
struct FosValues {
    float shear, tensile, total;
};
FosValues factorsOfSafety(float major, float minor, const FosParameters& parameters);

// What a field build needs, copied from the window so that the build can run on any thread while the
// window goes on with its own arrays, frame and fields.
struct FieldBuildInput {
    enum class Kind { View, FactorsOfSafety };
    Kind kind = Kind::View;
    ViewSwitches view;
    FieldButtons buttons;
    FosParameters fos;
    PlotFrame frame;                // full extent, rotation and projection of the plot at the start
    std::int32_t gridNumX = 0;      // the run header's sampling grid
    std::int32_t gridNumY = 0;
    std::vector<KELVOR2DSTRESSDATA> stress;          // the published records the build grids
    std::vector<KELVOR2D_PERMEABILITY> conductivity;
    // Every field's settings and computed flag; the grids only of the fields the build starts from.
    std::array<DISPDATA, kFieldCount> fields;
    int nx = 0; // node counts of those grids
    int ny = 0;
};

// A finished build: the fields it built (the others as they came in) and the node grid it laid out.
struct FieldBuildResult {
    std::array<DISPDATA, kFieldCount> fields;
    std::array<bool, kFieldCount> built{};
    // The display range each field was scaled with (the input's).
    struct RangeAsked {
        std::uint8_t userRange = 0;
        float rangeMin = 0;
        float rangeMax = 0;
        float clipPercentile = 0;
        bool operator==(const RangeAsked&) const = default;
    };
    std::array<RangeAsked, kFieldCount> rangeAsked{};
    bool gridLaidOut = false; // the frame takes the node counts and spacings below
    int nx = 0;
    int ny = 0;
    float spacingY = 0; // model y between grid nodes along the grid's first axis
    float spacingX = 0;
    bool cancelled = false; // report.cancelled() stopped it: nothing of it may be installed
};

// Runs a build: gridding, derived fields and byte images. Touches nothing but its arguments, so that any
// thread can run it; `report` is called on that thread.
FieldBuildResult buildFields(FieldBuildInput input, const fields::FieldReport& report = {});

// Byte image, data range and display range of field `index` (FieldIndex) from its grid of nx x ny nodes;
// also its contour range.
void scaleField(DISPDATA& field, int index, int nx, int ny);

class FieldDriver {
public:
    std::array<DISPDATA, kFieldCount>& fields() { return m_fields; }
    const std::array<DISPDATA, kFieldCount>& fields() const { return m_fields; }
    const DISPDATA& field(int index) const { return m_fields[static_cast<std::size_t>(index)]; }
    DISPDATA& field(int index) { return m_fields[static_cast<std::size_t>(index)]; }

    FieldView& view() { return m_view; }
    const FieldView& view() const { return m_view; }
    FieldButtons& buttons() { return m_buttons; }
    const FieldButtons& buttons() const { return m_buttons; }
    FosParameters& fos() { return m_fos; }
    const FosParameters& fos() const { return m_fos; }
    // A build of these fields runs elsewhere (its host says so); the fields shown are the ones before it.
    bool building() const { return m_building; }
    void setBuilding(bool on) { m_building = on; }
    // Node counts of the grids built last (the grid's first axis is the model y axis).
    int gridNx() const { return m_nx; }
    int gridNy() const { return m_ny; }

    // Builds the fields of the current view that are not computed (nothing unless the image or contours
    // are on), here and now. The records are the arrays' published ones; the frame gives the full extent
    // and rotation and receives the node grid. Returns whether the shown field is computed afterwards.
    bool prepare(const ViewSwitches& view, const records::ResultArrays& arrays, PlotFrame& frame,
                 const fields::FieldReport& report = {});
    // Rebuilds the three factor-of-safety fields (after new parameters) when one of them was computed.
    void rebuildFactorsOfSafety(PlotFrame& frame, const records::ResultArrays& arrays, const fields::FieldReport& report = {});

    // The build prepare() would run, to be run with buildFields() anywhere and installed here; none when
    // nothing is missing or neither the image nor the contours are on.
    std::optional<FieldBuildInput> buildInput(const ViewSwitches& view, const records::ResultArrays& arrays,
                                              const PlotFrame& frame) const;
    // The build rebuildFactorsOfSafety() would run; none when no factor of safety is computed.
    std::optional<FieldBuildInput> factorsOfSafetyInput(const records::ResultArrays& arrays, const PlotFrame& frame) const;
    // Takes the built fields of a finished build and lays the frame's view onto its grid. A field whose
    // display range the user changed meanwhile is scaled again with the new one. A cancelled build
    // changes nothing.
    void install(FieldBuildResult result, PlotFrame& frame);

    // Frees every grid and image, clears data ranges, clip percentiles and flags, keeps display ranges,
    // user-range flags and contour settings; switches the image and contours off.
    void clear();
    // clear() and the display ranges and user-range flags too.
    void reset();

    // Byte image, data range and display range of a field from its grid; also its contour range.
    void scale(int index) { scaleField(field(index), index, m_nx, m_ny); }

    // Copies the label format into the nine stress, displacement and factor-of-safety fields.
    void setLabelFormat(const std::string& format);

private:
    FieldBuildInput inputOf(FieldBuildInput::Kind kind, const ViewSwitches& view, const records::ResultArrays& arrays,
                            const PlotFrame& frame, std::initializer_list<int> gridsNeeded) const;

    std::array<DISPDATA, kFieldCount> m_fields;
    FieldView m_view;
    FieldButtons m_buttons;
    FosParameters m_fos;
    bool m_building = false;
    int m_nx = 0;
    int m_ny = 0;
};

} // namespace k2d::plot
