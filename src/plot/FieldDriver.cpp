// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/FieldDriver.h"

#include "fields/Grd.h"
#include "plot/PlotFrame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <span>

namespace k2d::plot {

namespace {

constexpr const char* kTitles[kFieldCount] = {
    "Principal Major Stress  (Pa)", "Principal Minor Stress (Pa)", "Total Displacement (m)", "X - Displacement (m)",
    "Y - Displacement (m)",         "Max. Shear Stress (Pa)",      "Shear FOS",              "Tensile FOS",
    "Total FOS",                    "",                            "",                       "",
    ""};
constexpr const char* kShortNames[kFieldCount] = {"smax", "smin", "disp", "dx", "dy", "shear", "fss",
                                                  "fst",  "fos",  "cx",   "cy", "cr", "cs"};

// A sampling window from a file or an engine could ask for any number of nodes; more than this per
// axis, or in all, is refused before anything is allocated: a grid at the limit takes well under a
// second per field, far finer than the display shows.
constexpr int kMaxNodesPerAxis = 4096;
constexpr std::int64_t kMaxNodes = std::int64_t(1) << 20;
constexpr float kFosCap = 5.0f;

// The grid header of a build: the grid's first axis is the model y axis, its second the model x axis.
bool gridHeaderOf(std::int32_t gridNumX, std::int32_t gridNumY, PlotFrame& frame, fields::GRD_HEADER& h)
{
    const std::int64_t alongX = gridNumX, alongY = gridNumY;
    if (alongX <= 0 || alongY <= 0)
        return false;
    DATAPARAS& p = frame.paras();
    // The grid spans the plot's full extent; one that is not finite or has no width gives no grid.
    const auto spans = [](float a, float b) { return std::isfinite(a) && std::isfinite(b) && std::isfinite(double(b) - a) && a != b; };
    if (!spans(p.FullXMin, p.FullXMax) || !spans(p.FullYMin, p.FullYMax))
        return false;
    h = fields::GRD_HEADER{};
    std::int64_t nx = std::clamp<std::int64_t>(kGridRefinement * alongY, 2, kMaxNodesPerAxis);
    std::int64_t ny = std::clamp<std::int64_t>(kGridRefinement * alongX, 2, kMaxNodesPerAxis);
    if (nx * ny > kMaxNodes) {
        // Both axes thinned alike, so the nodes keep their shape.
        const double f = std::sqrt(static_cast<double>(kMaxNodes) / static_cast<double>(nx * ny));
        nx = std::max<std::int64_t>(2, static_cast<std::int64_t>(static_cast<double>(nx) * f));
        ny = std::max<std::int64_t>(2, static_cast<std::int64_t>(static_cast<double>(ny) * f));
    }
    h.NX = static_cast<int>(nx);
    h.NY = static_cast<int>(ny);
    h.MinX = p.FullYMin;
    h.MaxX = p.FullYMax;
    h.MinY = p.FullXMin;
    h.MaxY = p.FullXMax;
    h.DX = (h.MaxX - h.MinX) / static_cast<float>(h.NX - 1);
    h.DY = (h.MaxY - h.MinY) / static_cast<float>(h.NY - 1);
    h.Method = 4;
    p.NodesY = h.NX;
    p.NodesX = h.NY;
    p.SpacingY = h.DX;
    p.SpacingX = h.DY;
    frame.snapViewToGrid();
    return true;
}

// Adds the sample at model (x, y), turned by the plot rotation, as the grid point (y, x).
void addSample(fields::CGrd& grd, const PlotFrame& frame, float x, float y, float value)
{
    frame.rotate(x, y);
    grd.AddPoint({y, x, value, 0});
}

// The triangulation needs three samples; with fewer the field stays empty.
bool makeGrid(fields::CGrd& grd, DISPDATA& field)
{
    if (grd.points().size() < 3)
        return false;
    return grd.MakeGrid(field.values);
}

// The display range of a field whose nodes all hold `value`, for quantities with limits of their own:
// factors of safety lie in 0 ... 5, so the range is one either side of the value inside those.
std::optional<fields::ValueRange> constantFieldRange(int index, float value)
{
    if (index != kShearFos && index != kTensileFos && index != kTotalFos)
        return std::nullopt;
    const float v = std::clamp(value, 0.0f, kFosCap);
    fields::ValueRange r{std::max(v - 1, 0.0f), std::min(v + 1, kFosCap)};
    return r;
}

struct ConductivitySample {
    float x, y, value; // value: log10 of the conductivity
    bool conducts;
};

// Gives every intact sample the value of a conducting sample near it (searched in buckets of about one
// sample spacing; beyond two buckets the smallest conducting value does, as such a sample lies in intact
// rock whatever its value). False when no sample conducts.
bool fillIntactFromNearest(std::vector<ConductivitySample>& samples)
{
    float lo = 0, xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    bool any = false;
    for (const ConductivitySample& s : samples) {
        if (!std::isfinite(s.x) || !std::isfinite(s.y))
            continue;
        xmin = any ? std::min(xmin, s.x) : s.x;
        xmax = any ? std::max(xmax, s.x) : s.x;
        ymin = any ? std::min(ymin, s.y) : s.y;
        ymax = any ? std::max(ymax, s.y) : s.y;
        any = true;
    }
    bool conducting = false;
    for (const ConductivitySample& s : samples)
        if (s.conducts) {
            lo = conducting ? std::min(lo, s.value) : s.value;
            conducting = true;
        }
    if (!conducting || !any)
        return conducting;
    const int side = std::clamp(static_cast<int>(std::sqrt(static_cast<double>(samples.size()))), 1, 1024);
    const double w = std::max(static_cast<double>(xmax) - xmin, 1e-30), h = std::max(static_cast<double>(ymax) - ymin, 1e-30);
    auto cellOf = [&](double v, double origin, double extent) {
        return std::clamp(static_cast<int>((v - origin) / extent * side), 0, side - 1);
    };
    std::vector<std::vector<std::size_t>> buckets(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
    for (std::size_t k = 0; k < samples.size(); ++k)
        if (samples[k].conducts && std::isfinite(samples[k].x) && std::isfinite(samples[k].y))
            buckets[static_cast<std::size_t>(cellOf(samples[k].y, ymin, h)) * static_cast<std::size_t>(side) +
                    static_cast<std::size_t>(cellOf(samples[k].x, xmin, w))].push_back(k);
    for (ConductivitySample& s : samples) {
        if (s.conducts)
            continue;
        s.value = lo;
        if (!std::isfinite(s.x) || !std::isfinite(s.y))
            continue;
        const int cx = cellOf(s.x, xmin, w), cy = cellOf(s.y, ymin, h);
        double best = -1;
        for (int ring = 1; ring <= 2 && best < 0; ++ring)
            for (int j = std::max(cy - ring, 0); j <= std::min(cy + ring, side - 1); ++j)
                for (int i = std::max(cx - ring, 0); i <= std::min(cx + ring, side - 1); ++i)
                    for (std::size_t k : buckets[static_cast<std::size_t>(j) * static_cast<std::size_t>(side) + static_cast<std::size_t>(i)]) {
                        const double d = std::hypot(static_cast<double>(samples[k].x) - s.x, static_cast<double>(samples[k].y) - s.y);
                        if (best < 0 || d < best) {
                            best = d;
                            s.value = samples[k].value;
                        }
                    }
    }
    return true;
}

} // namespace

const char* fieldTitle(int field) { return field >= 0 && field < kFieldCount ? kTitles[field] : ""; }
const char* fieldShortName(int field) { return field >= 0 && field < kFieldCount ? kShortNames[field] : ""; }

int fieldOfShortName(const std::string& name)
{
    // The rock-mechanics words for the two principal stresses work as well.
    if (name == "major")
        return kMajorStress;
    if (name == "minor")
        return kMinorStress;
    for (int k = 0; k < kFieldCount; ++k)
        if (name == kShortNames[k])
            return k;
    return -1;
}

void FieldButtons::press(int field)
{
    switch (field) {
    case kMajorStress: case kMinorStress: case kShearFos: case kTensileFos: case kTotalFos:
        major = field == kMajorStress;
        minor = field == kMinorStress;
        shearFos = field == kShearFos;
        tensileFos = field == kTensileFos;
        totalFos = field == kTotalFos;
        break;
    case kTotalDisplacement: case kDisplacementX: case kDisplacementY:
        total = field == kTotalDisplacement;
        dx = field == kDisplacementX;
        dy = field == kDisplacementY;
        break;
    case kConductivityX: case kConductivityY: case kConductivityR: case kConductivityS:
        cx = field == kConductivityX;
        cy = field == kConductivityY;
        cr = field == kConductivityR;
        cs = field == kConductivityS;
        break;
    default: break;
    }
}

int selectedField(const ViewSwitches& view, const FieldButtons& b, const std::array<DISPDATA, kFieldCount>& f)
{
    auto computed = [&](int k) { return f[static_cast<std::size_t>(k)].computed != 0; };
    int field = -1;
    if (view.principalStress) {
        if (computed(kMajorStress))
            field = b.major ? kMajorStress : b.shearFos ? kShearFos : b.tensileFos ? kTensileFos : b.totalFos ? kTotalFos : kMinorStress;
    } else if (view.displacement) {
        if (b.total && computed(kTotalDisplacement))
            field = kTotalDisplacement;
        else if (b.dx && computed(kDisplacementX))
            field = kDisplacementX;
        else
            field = kDisplacementY;
    } else if (view.maxShearStress) {
        field = kMaxShearStress;
    } else if (view.hydraulicConductivity) {
        const bool pressed[4] = {b.cx, b.cy, b.cr, b.cs};
        for (int k = 0; k < 4; ++k)
            if (pressed[k] && computed(kConductivityX + k)) {
                field = kConductivityX + k;
                break;
            }
    }
    return field >= 0 && computed(field) ? field : -1;
}

FosValues factorsOfSafety(float major, float minor, const FosParameters& p)
{
    const double phi = p.frictionAngle * 3.14159265358979323846 / 180.0;
    const double divisor = std::fabs(static_cast<double>(major)) * (1 - std::sin(phi));
    double shear = divisor == 0 ? kFosCap : (2 * p.cohesion * std::cos(phi) - (1 + std::sin(phi)) * minor) / divisor;
    double tensile = minor > 0 ? p.tensileStrength / static_cast<double>(minor) : kFosCap;
    shear = std::isnan(shear) ? kFosCap : std::clamp(shear, 0.0, static_cast<double>(kFosCap));
    tensile = std::isnan(tensile) ? kFosCap : std::clamp(tensile, 0.0, static_cast<double>(kFosCap));
    return {static_cast<float>(shear), static_cast<float>(tensile), static_cast<float>(std::min(shear, tensile))};
}

void scaleField(DISPDATA& f, int index, int nx, int ny)
{
    fields::ByteScaling s;
    s.userRange = f.userRange != 0;
    s.range = {f.rangeMin, f.rangeMax};
    s.clipPercentile = f.clipPercentile;
    fields::scaleToBytes(f.values, nx, ny, s, f.bytes);
    if (!s.userRange && static_cast<double>(s.data.max) - s.data.min < 1e-10) {
        // A constant field: the widening by 127 either side would reach far outside what the quantity
        // can be (a factor of safety of 5 everywhere read -122 ... 132); the range goes round the value
        // inside the quantity's own limits instead.
        if (const std::optional<fields::ValueRange> own = constantFieldRange(index, s.data.min)) {
            s.userRange = true;
            s.range = *own;
            fields::scaleToBytes(f.values, nx, ny, s, f.bytes);
        }
    }
    f.dataMin = s.data.min;
    f.dataMax = s.data.max;
    f.rangeMin = s.range.min;
    f.rangeMax = s.range.max;
    f.contour.MinLevel = f.rangeMin;
    f.contour.MaxLevel = f.rangeMax;
    f.holes = s.holes ? 1 : 0;
    f.computed = 1;
}

void FieldDriver::clear()
{
    for (DISPDATA& f : m_fields) {
        std::vector<float>().swap(f.values);
        std::vector<std::uint8_t>().swap(f.bytes);
        f.dataMin = f.dataMax = 0;
        f.clipPercentile = 0;
        f.computed = 0;
        f.logarithmic = 0;
        f.holes = 0;
    }
    m_view = {};
}

void FieldDriver::reset()
{
    clear();
    for (DISPDATA& f : m_fields) {
        f.rangeMin = f.rangeMax = 0;
        f.userRange = 0;
    }
}

void FieldDriver::setLabelFormat(const std::string& format)
{
    for (int k = 0; k < kConductivityX; ++k)
        field(k).contour.LabelFormat = format;
}

namespace {

// One build on its own copy of the inputs: the fields it fills are the result's.
class Build {
public:
    Build(FieldBuildInput& in, FieldBuildResult& out, const fields::FieldReport& report)
        : m_in(in), m_out(out), m_report(report)
    {
    }
    void run();

private:
    DISPDATA& field(int index) { return m_out.fields[static_cast<std::size_t>(index)]; }
    bool computed(int index) const { return m_out.fields[static_cast<std::size_t>(index)].computed != 0; }
    bool stopped() const { return m_report.stopRequested(); }
    void scale(int index)
    {
        scaleField(field(index), index, m_out.nx, m_out.ny);
        m_out.built[static_cast<std::size_t>(index)] = true;
    }
    std::span<const KELVOR2DSTRESSDATA> stressRecords() const { return m_in.stress; }
    // The grid header of the build into `grd` (the node grid noted for the frame); false: nothing to grid.
    bool beginGrid(fields::CGrd& grd);
    bool buildStress();
    bool buildDisplacement();
    bool buildShear();
    bool buildConductivity(int index);
    void buildFactorsOfSafety();

    FieldBuildInput& m_in;
    FieldBuildResult& m_out;
    const fields::FieldReport& m_report;
};

bool Build::beginGrid(fields::CGrd& grd)
{
    fields::GRD_HEADER h;
    if (!gridHeaderOf(m_in.gridNumX, m_in.gridNumY, m_in.frame, h))
        return false;
    m_out.nx = h.NX;
    m_out.ny = h.NY;
    m_out.spacingY = h.DX;
    m_out.spacingX = h.DY;
    m_out.gridLaidOut = true;
    grd.SetHeader(h);
    return true;
}

bool Build::buildStress()
{
    fields::CGrd grd(m_report);
    if (!beginGrid(grd))
        return false;
    bool ok = true;
    for (int index : {kMajorStress, kMinorStress}) {
        grd.ClearPoints();
        for (const KELVOR2DSTRESSDATA& r : stressRecords()) {
            if (r.sigma1 == 0 && r.sigma2 == 0)
                continue;
            addSample(grd, m_in.frame, r.x, r.y, index == kMajorStress ? std::min(r.sigma1, r.sigma2) : std::max(r.sigma1, r.sigma2));
        }
        if (makeGrid(grd, field(index)))
            scale(index);
        else
            ok = false;
        if (stopped())
            return false;
    }
    return ok;
}

bool Build::buildShear()
{
    fields::CGrd grd(m_report);
    if (!beginGrid(grd))
        return false;
    for (const KELVOR2DSTRESSDATA& r : stressRecords())
        if (r.tauMax != 0)
            addSample(grd, m_in.frame, r.x, r.y, r.tauMax);
    if (!makeGrid(grd, field(kMaxShearStress)))
        return false;
    scale(kMaxShearStress);
    return true;
}

bool Build::buildDisplacement()
{
    fields::CGrd grd(m_report);
    if (!beginGrid(grd))
        return false;
    const PlotFrame& frame = m_in.frame;
    const double rho = frame.projectDisplacements() ? frame.rotation().radians : 0.0;
    const auto records = stressRecords();
    bool ok = true;
    for (int index : {kDisplacementX, kDisplacementY}) {
        grd.ClearPoints();
        auto component = [&](const KELVOR2DSTRESSDATA& r) {
            const double a = r.angleDisp + rho;
            return static_cast<float>(std::fabs(r.disp) * (index == kDisplacementX ? std::cos(a) : std::sin(a)));
        };
        for (std::size_t k = 0; k < records.size(); ++k) {
            const KELVOR2DSTRESSDATA& r = records[k];
            if (r.disp == 0)
                continue;
            float value = component(r);
            // A record at exactly the place of the next one (two sides of an element) is averaged with it.
            if (k + 1 < records.size() && records[k + 1].x == r.x && records[k + 1].y == r.y) {
                value = (value + component(records[k + 1])) / 2;
                ++k;
            }
            addSample(grd, frame, r.x, r.y, value);
        }
        if (makeGrid(grd, field(index)))
            scale(index);
        else
            ok = false;
        if (stopped())
            return false;
    }
    if (!ok)
        return false;
    DISPDATA& total = field(kTotalDisplacement);
    const auto& x = field(kDisplacementX).values;
    const auto& y = field(kDisplacementY).values;
    total.values.resize(x.size());
    for (std::size_t k = 0; k < x.size(); ++k)
        total.values[k] = std::hypot(x[k], y[k]);
    scale(kTotalDisplacement);
    return true;
}

void Build::buildFactorsOfSafety()
{
    const auto& major = field(kMajorStress).values;
    const auto& minor = field(kMinorStress).values;
    if (major.empty() || major.size() != minor.size())
        return;
    for (int index : {kShearFos, kTensileFos, kTotalFos})
        field(index).values.resize(major.size());
    float* shear = field(kShearFos).values.data();
    float* tensile = field(kTensileFos).values.data();
    float* total = field(kTotalFos).values.data();
    for (std::size_t k = 0; k < major.size(); ++k) {
        const FosValues v = factorsOfSafety(major[k], minor[k], m_in.fos);
        shear[k] = v.shear;
        tensile[k] = v.tensile;
        total[k] = v.total;
    }
    for (int index : {kShearFos, kTensileFos, kTotalFos})
        scale(index);
}

bool Build::buildConductivity(int index)
{
    fields::CGrd grd(m_report);
    if (!beginGrid(grd))
        return false;
    const PlotFrame& frame = m_in.frame;
    const std::span<const KELVOR2D_PERMEABILITY> records(m_in.conductivity);
    auto component = [index](const KELVOR2D_PERMEABILITY& r) {
        return index == kConductivityX ? r.cx : index == kConductivityY ? r.cy : index == kConductivityR ? r.cr : r.cs;
    };
    // Intact rock has no conductivity: it has no logarithm, so it is neither a value of the field nor
    // part of its range. Whether a node conducts comes from a grid of 1 (conducting) and 0 (intact) over
    // every sample; the values from one where an intact sample carries its nearest conducting neighbour's
    // value, so that the conducting nodes beside intact rock are not pulled toward a made-up number (and
    // a crack whose samples lie on one line still grids).
    std::vector<ConductivitySample> samples;
    samples.reserve(records.size());
    for (const KELVOR2D_PERMEABILITY& r : records) {
        const float c = component(r);
        const bool conducts = c != 0 && std::isfinite(c);
        samples.push_back({r.x, r.y, conducts ? static_cast<float>(std::log10(std::fabs(c))) : 0.0f, conducts});
    }
    DISPDATA& f = field(index);
    const bool anyConducting = fillIntactFromNearest(samples);
    for (const ConductivitySample& c : samples)
        addSample(grd, frame, c.x, c.y, c.conducts ? 1.0f : 0.0f);
    std::vector<float> conducting;
    if (grd.points().size() < 3 || !grd.MakeGrid(conducting) || stopped())
        return false;
    if (anyConducting) {
        grd.ClearPoints();
        for (const ConductivitySample& c : samples)
            addSample(grd, frame, c.x, c.y, c.value);
        if (!makeGrid(grd, f))
            return false;
    } else {
        f.values.assign(conducting.size(), 0.0f);
    }
    for (std::size_t k = 0; k < f.values.size() && k < conducting.size(); ++k)
        if (!anyConducting || !(conducting[k] >= 0.5f))
            f.values[k] = std::numeric_limits<float>::quiet_NaN();
    scale(index);
    f.logarithmic = 1;
    f.contour.ShowLabel = 0;
    static const char* const names[] = {"DataPermX", "DataPermY", "DataPermR", "DataPermS"};
    char line[160];
    // With nothing conducting, there is no logarithm to raise: the conductivity is 0 throughout.
    std::snprintf(line, sizeof line, "%s: (%g, %g)", names[index - kConductivityX], anyConducting ? std::pow(10.0, f.dataMin) : 0.0,
                  anyConducting ? std::pow(10.0, f.dataMax) : 0.0);
    m_report.logLine(line);
    return true;
}

void Build::run()
{
    const ViewSwitches& view = m_in.view;
    if (m_in.kind == FieldBuildInput::Kind::FactorsOfSafety) {
        if (!computed(kMajorStress) || !computed(kMinorStress))
            buildStress();
        if (!stopped() && computed(kMajorStress) && computed(kMinorStress))
            buildFactorsOfSafety();
    } else if (view.displacement) {
        if (!computed(kTotalDisplacement))
            buildDisplacement();
    } else if (view.principalStress) {
        if (!computed(kMajorStress) || !computed(kMinorStress))
            buildStress();
        if (!stopped() && !(computed(kShearFos) && computed(kTensileFos) && computed(kTotalFos)) &&
            computed(kMajorStress) && computed(kMinorStress))
            buildFactorsOfSafety();
    } else if (view.maxShearStress) {
        if (!computed(kMaxShearStress))
            buildShear();
    } else if (view.hydraulicConductivity) {
        const FieldButtons& b = m_in.buttons;
        const bool pressed[4] = {b.cx, b.cy, b.cr, b.cs};
        for (int k = 0; k < 4; ++k)
            if (pressed[k] && !computed(kConductivityX + k)) {
                buildConductivity(kConductivityX + k);
                break;
            }
    }
    m_out.cancelled = stopped();
}

// The fields a view build makes; none when the view's fields are all computed.
bool viewNeedsBuild(const ViewSwitches& view, const FieldButtons& b, const std::array<DISPDATA, kFieldCount>& f)
{
    auto computed = [&](int k) { return f[static_cast<std::size_t>(k)].computed != 0; };
    if (view.displacement)
        return !computed(kTotalDisplacement);
    if (view.principalStress)
        return !computed(kMajorStress) || !computed(kMinorStress) ||
               !(computed(kShearFos) && computed(kTensileFos) && computed(kTotalFos));
    if (view.maxShearStress)
        return !computed(kMaxShearStress);
    if (view.hydraulicConductivity) {
        const bool pressed[4] = {b.cx, b.cy, b.cr, b.cs};
        for (int k = 0; k < 4; ++k)
            if (pressed[k] && !computed(kConductivityX + k))
                return true;
    }
    return false;
}

// A copy of a field without its grid and image.
DISPDATA settingsOf(const DISPDATA& f)
{
    DISPDATA s;
    s.dataMin = f.dataMin;
    s.dataMax = f.dataMax;
    s.rangeMin = f.rangeMin;
    s.rangeMax = f.rangeMax;
    s.clipPercentile = f.clipPercentile;
    s.userRange = f.userRange;
    s.computed = f.computed;
    s.logarithmic = f.logarithmic;
    s.contour = f.contour;
    s.holes = f.holes;
    return s;
}

FieldBuildResult::RangeAsked rangeAskedOf(const DISPDATA& f)
{
    // Without a user range the display range follows the data, whatever it was before.
    return {f.userRange, f.userRange ? f.rangeMin : 0.0f, f.userRange ? f.rangeMax : 0.0f, f.clipPercentile};
}

} // namespace

FieldBuildResult buildFields(FieldBuildInput input, const fields::FieldReport& report)
{
    FieldBuildResult out;
    for (std::size_t k = 0; k < input.fields.size(); ++k)
        out.rangeAsked[k] = rangeAskedOf(input.fields[k]);
    out.fields = std::move(input.fields);
    out.nx = input.nx;
    out.ny = input.ny;
    Build(input, out, report).run();
    return out;
}

FieldBuildInput FieldDriver::inputOf(FieldBuildInput::Kind kind, const ViewSwitches& view, const records::ResultArrays& arrays,
                                     const PlotFrame& frame, std::initializer_list<int> gridsNeeded) const
{
    FieldBuildInput in;
    in.kind = kind;
    in.view = view;
    in.buttons = m_buttons;
    in.fos = m_fos;
    in.frame = frame;
    in.gridNumX = arrays.header.GridNumX;
    in.gridNumY = arrays.header.GridNumY;
    const bool conductivity = kind == FieldBuildInput::Kind::View && view.hydraulicConductivity &&
                              !view.displacement && !view.principalStress && !view.maxShearStress;
    if (conductivity)
        in.conductivity.assign(arrays.conductivity.begin(), arrays.conductivity.begin() + std::max(arrays.conductivityCount(), 0));
    else
        in.stress.assign(arrays.stress.begin(), arrays.stress.begin() + std::max(arrays.stressCount(), 0));
    for (std::size_t k = 0; k < m_fields.size(); ++k)
        in.fields[k] = settingsOf(m_fields[k]);
    for (int k : gridsNeeded) {
        const DISPDATA& f = field(k);
        if (f.computed) {
            in.fields[static_cast<std::size_t>(k)].values = f.values;
            in.fields[static_cast<std::size_t>(k)].bytes = f.bytes;
        }
    }
    in.nx = m_nx;
    in.ny = m_ny;
    return in;
}

std::optional<FieldBuildInput> FieldDriver::buildInput(const ViewSwitches& view, const records::ResultArrays& arrays,
                                                       const PlotFrame& frame) const
{
    if (!m_view.any() || !viewNeedsBuild(view, m_buttons, m_fields))
        return std::nullopt;
    // The factors of safety come from the principal stresses when those are there already.
    const bool fosFromStress = view.principalStress && !view.displacement && field(kMajorStress).computed &&
                               field(kMinorStress).computed;
    if (fosFromStress)
        return inputOf(FieldBuildInput::Kind::View, view, arrays, frame, {kMajorStress, kMinorStress});
    return inputOf(FieldBuildInput::Kind::View, view, arrays, frame, {});
}

std::optional<FieldBuildInput> FieldDriver::factorsOfSafetyInput(const records::ResultArrays& arrays, const PlotFrame& frame) const
{
    if (!(field(kShearFos).computed || field(kTensileFos).computed || field(kTotalFos).computed))
        return std::nullopt;
    return inputOf(FieldBuildInput::Kind::FactorsOfSafety, ViewSwitches{}, arrays, frame, {kMajorStress, kMinorStress});
}

void FieldDriver::install(FieldBuildResult result, PlotFrame& frame)
{
    if (result.cancelled)
        return;
    if (result.gridLaidOut) {
        DATAPARAS& p = frame.paras();
        p.NodesY = result.nx;
        p.NodesX = result.ny;
        p.SpacingY = result.spacingY;
        p.SpacingX = result.spacingX;
        frame.snapViewToGrid();
        m_nx = result.nx;
        m_ny = result.ny;
    }
    for (std::size_t k = 0; k < m_fields.size(); ++k) {
        if (!result.built[k])
            continue;
        DISPDATA& f = m_fields[k];
        DISPDATA& b = result.fields[k];
        // Settings the user may have changed while the build ran are theirs; the built range holds only
        // when the range the build scaled with is still the one asked for.
        const bool sameRange = rangeAskedOf(f) == result.rangeAsked[k];
        fields::CONTOUR_PARAS contour = f.contour;
        const std::uint8_t userRange = f.userRange;
        const float clip = f.clipPercentile, rangeMin = f.rangeMin, rangeMax = f.rangeMax;
        if (b.logarithmic)
            contour.ShowLabel = b.contour.ShowLabel;
        if (sameRange) {
            contour.MinLevel = b.contour.MinLevel;
            contour.MaxLevel = b.contour.MaxLevel;
            f = std::move(b);
            f.contour = contour;
        } else {
            f.values = std::move(b.values);
            f.logarithmic = b.logarithmic;
            f.contour = contour;
            f.userRange = userRange;
            f.clipPercentile = clip;
            f.rangeMin = rangeMin;
            f.rangeMax = rangeMax;
            scale(static_cast<int>(k));
        }
    }
}

bool FieldDriver::prepare(const ViewSwitches& view, const records::ResultArrays& arrays, PlotFrame& frame,
                          const fields::FieldReport& report)
{
    if (std::optional<FieldBuildInput> input = buildInput(view, arrays, frame)) {
        frame.setGriddingInProgress(true);
        install(buildFields(std::move(*input), report), frame);
        frame.setGriddingInProgress(false);
    }
    return m_view.any() && selectedField(view, m_buttons, m_fields) >= 0;
}

void FieldDriver::rebuildFactorsOfSafety(PlotFrame& frame, const records::ResultArrays& arrays,
                                         const fields::FieldReport& report)
{
    if (std::optional<FieldBuildInput> input = factorsOfSafetyInput(arrays, frame)) {
        frame.setGriddingInProgress(true);
        install(buildFields(std::move(*input), report), frame);
        frame.setGriddingInProgress(false);
    }
}

} // namespace k2d::plot
