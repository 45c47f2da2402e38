// SPDX-License-Identifier: GPL-3.0-or-later
// The plot setup as the display window reads it from the settings file: any bytes as the file, then every
// record a window reads (axes, attributes, material colours, view switches, accuracy, field and legend
// settings, magnifier, array limits); each value read must lie in its valid range, and a recorded run
// is then laid out and painted with those settings.
#include "FuzzSupport.h"
#include "movie/MovieReader.h"
#include "platform/DateFormat.h"
#include "platform/NumberFormat.h"
#include "device/RecordingDC.h"
#include "plot/Magnifier.h"
#include "plot/PlotSettings.h"
#include "plot/ResultPlot.h"
#include "records/ResultCapacities.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

using namespace k2d;

namespace {

// A frame of a recorded run (the movie reader's seed), read once: the plot painted with each input's settings.
std::shared_ptr<const records::ResultArrays> recordedFrame()
{
    // A static local filled by a lambda is initialised on the first call only.
    // LLVMFuzzerInitialize makes that call, so the file work is done before the first input, and
    // later calls just hand out the same pointer.
    static const std::shared_ptr<const records::ResultArrays> frame = [] {
        // The seed starts with the movie reader target's version byte.
        std::ifstream seed(K2D_FUZZ_SEEDS "/fuzz_movie_reader/small_hole_v3.bin", std::ios::binary);
        // The extra parentheses round the first iterator keep this from being parsed as a function
        // declaration.
        std::string bytes((std::istreambuf_iterator<char>(seed)), std::istreambuf_iterator<char>());
        // One version byte and at least one byte of movie are needed. A seed file that cannot be
        // opened gives an empty string and ends here too.
        if (bytes.size() < 2)
            k2d::fuzz::fail("the recorded run of the seeds is missing");
        const std::string& path = k2d::fuzz::writeInput("settings-movie", reinterpret_cast<const std::uint8_t*>(bytes.data()) + 1,
                                                        bytes.size() - 1);
        // Set by hand, not through fromSettings(), so the settings under test have no say in how
        // large the recorded frame may be.
        records::ResultCapacities capacities;
        capacities.MaxElements = 256;
        capacities.MaxNX = 64;
        capacities.MaxNY = 64;
        auto arrays = std::make_shared<records::ResultArrays>(capacities);
        movie::MovieReader reader;
        // The order matters: open, then header, then frame, and || stops at the first step that
        // fails. The first byte is passed on as it stands, while the movie target takes it modulo
        // 4, so the seed must hold the plain version number.
        if (!reader.open(path, bytes[0]) || !reader.readHeader(arrays->header) || !reader.readFrame(*arrays))
            k2d::fuzz::fail("the recorded run of the seeds does not read", reader.error());
        return arrays;
    }();
    // Callers get the arrays as const, which keeps one input's painting from changing the frame
    // the next one starts from.
    return frame;
}

// The finiteness test is there for infinity, which is greater than 0; NaN would already fail the
// comparison.
bool finitePositive(float value) { return std::isfinite(value) && value > 0; }

void checkRange(bool inRange, const char* what)
{
    if (!inRange)
        k2d::fuzz::fail(what);
}

// Both ends are allowed, but a width of 0 is not.
void checkWidth(int width, const char* what) { checkRange(width >= 1 && width <= plot::kMaxLineWidth, what); }

} // namespace

// libFuzzer calls this once before the first input. KELVOR2D_HOME must be set by then, because
// each input builds its file path from getenv, which would otherwise give a null pointer.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The settings file lives in the folder KELVOR2D_HOME names.
    const std::filesystem::path home = std::filesystem::path(k2d::fuzz::inputFile("settings")).concat(".home");
    // A folder left by an earlier run is no error here. Without the folder the stream that writes
    // the settings could not create its file.
    std::filesystem::create_directories(home);
    ::setenv("KELVOR2D_HOME", home.c_str(), 1);
    (void)recordedFrame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path file = std::filesystem::path(std::getenv("KELVOR2D_HOME")) / "Kelvor2D.INI";
    {
        // Truncating keeps the tail of a longer previous input out of this one, and the enclosing
        // block closes the stream, so the bytes are on file before the readers open it.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }

    // Gives the reader's messages somewhere to go; their number is not checked, since a bad file
    // may well cause some.
    int logged = 0;
    plot::PlotSettings settings = plot::readPlotSettings([&logged](const std::string&) { ++logged; });
    // Must run before the lens values are used, both in the range check and in paintLens, as
    // magnifierParas() hands out what was read here.
    plot::readMagnifierParas();
    const plot::MagnifierParas& lens = plot::magnifierParas();
    const records::ResultCapacities capacities = records::ResultCapacities::fromSettings();

    const plot::DATAPARAS& p = settings.paras;
    checkWidth(p.FrameWidth, "frame width out of range");
    checkWidth(p.GridWidth, "grid line width out of range");
    checkRange(p.XGridType >= device::PS_SOLID && p.XGridType <= device::PS_NULL, "x grid style out of range");
    checkRange(p.YGridType >= device::PS_SOLID && p.YGridType <= device::PS_NULL, "y grid style out of range");
    checkRange(p.XDigits >= 0 && p.XDigits <= plot::kMaxAxisDigits && p.YDigits >= 0 && p.YDigits <= plot::kMaxAxisDigits,
               "axis digits out of range");
    // The top and right axes must carry the same tick counts as the bottom and left ones, so a
    // bound on XTics and YTics covers all four. The labels below follow the same rule.
    checkRange(p.XTics >= 0 && p.XTics <= plot::kMaxAxisMinorTicks && p.YTics >= 0 && p.YTics <= plot::kMaxAxisMinorTicks
                   && p.TopXTics == p.XTics && p.RightYTics == p.YTics,
               "minor ticks out of range");
    for (const std::int32_t show : {p.ShowLeftAxis, p.ShowRightAxis, p.ShowTopAxis, p.ShowBottomAxis})
        checkRange(show == 0 || show == 1, "axis switch other than 0 or 1");
    checkRange(p.XLabel.size() <= platform::settings::kDefaultMaxLength && p.TopXLabel == p.XLabel
                   && p.YLabel.size() <= platform::settings::kDefaultMaxLength && p.RightYLabel == p.YLabel,
               "axis labels out of range");

    const plot::PlotAttributes& a = settings.attributes;
    for (const std::int32_t width : {a.ElasticLineWidth, a.OpenLineWidth, a.SlippingLineWidth, a.TensileStressLineWidth,
                                     a.CompressiveStressLineWidth, a.DisplacementLineWidth})
        checkWidth(width, "line width out of range");
    for (const float scale : {a.AEScaler, a.WaterShadeScale, a.StressDispScale})
        checkRange(finitePositive(scale) && scale <= plot::kMaxPlotScale, "plot scale out of range");
    checkRange(!settings.materialColours.empty() && settings.materialColours.size() <= platform::settings::kDefaultMaxLength,
               "material colour count out of range");
    // Both ends are excluded: a factor of exactly 0 or exactly 1 fails.
    checkRange(finitePositive(settings.accuracyFactor) && settings.accuracyFactor < 1, "accuracy factor out of range");

    int fieldSwitches = 0;
    // The right side is a bool, so each field switch that is on adds 1. None on gives 0 and
    // passes, one gives 1 and passes, two give 2 and fail.
    for (const plot::ViewSwitchInfo& info : plot::viewSwitchTable())
        fieldSwitches += info.group == plot::ViewGroup::Field && settings.view[info.which];
    checkRange(fieldSwitches <= 1, "more than one field switch on");

    const plot::FieldSettings& f = settings.fields;
    // Any finite parameters give factors of safety (kept to their cap), checked below.
    checkRange(std::isfinite(f.fos.tensileStrength) && std::isfinite(f.fos.cohesion) && std::isfinite(f.fos.frictionAngle),
               "factor-of-safety parameters not finite");
    checkRange(f.labelFormat.size() <= platform::settings::kDefaultMaxLength && f.dateFormat.size() <= platform::settings::kDefaultMaxLength
                   && f.company.size() <= platform::settings::kDefaultMaxLength,
               "legend or label text too long");

    checkRange(lens.Width >= 1 && lens.Width <= 4000 && lens.Height >= 1 && lens.Height <= 4000 && lens.BorderWidth >= 0
                   && lens.BorderWidth <= 100 && lens.MagnifyScale >= 1 && lens.MagnifyScale <= 10,
               "magnifier out of range");
    // Limits from the settings must already be what sanitized() would make of them. The separate
    // tests for at least 1 do not lean on sanitized(), so they still hold if its own bounds
    // change.
    const records::ResultCapacities sane = capacities.sanitized();
    checkRange(capacities.MaxElements == sane.MaxElements && capacities.MaxNX == sane.MaxNX && capacities.MaxNY == sane.MaxNY
                   && capacities.MaxElements >= 1 && capacities.MaxNX >= 1 && capacities.MaxNY >= 1,
               "array limits out of range");

    // The texts the plot formats with.
    for (const double value : {0.0, -1.5e7, 3.25e-9, 1e30})
        (void)platform::formatFloat(f.labelFormat, value);
    (void)platform::formatDateTime(f.dateFormat, platform::DateTime{});
    // What the factor-of-safety parameters go into; building the field grids would cost most of the run
    // and take nothing else from the file.
    for (const float major : {-3e7f, 0.0f, 2e6f})
        for (const float minor : {-1e7f, 0.0f, 5e5f}) {
            // The two loops give nine pairs, among them 0 with 0, where a plain ratio of strength
            // to stress would divide by zero, and pairs whose minor value exceeds the major one,
            // such as -3e7 with 5e5.
            const plot::FosValues fos = plot::factorsOfSafety(major, minor, f.fos);
            checkRange(std::isfinite(fos.shear) && std::isfinite(fos.tensile) && std::isfinite(fos.total),
                       "a factor of safety that is not finite");
        }

    // Made afresh for each input; a history kept between inputs would gather the same frame's
    // emissions again and again.
    plot::EmissionHistory history;
    const std::shared_ptr<const records::ResultArrays> arrays = recordedFrame();
    history.append(arrays->emissions.data(), arrays->emissionCount());
    plot::ResultPlot resultPlot(arrays, history, settings);
    // The plot takes in the results first, is then laid out, and is painted last, with the same
    // 240 by 180 size for layout, paint and device. The lens then goes at 120, 90, the middle of
    // that area.
    resultPlot.updateFromResults(true);
    device::RecordingDC dc(240, 180);
    resultPlot.layout(dc, 240, 180);
    resultPlot.paint(dc, 240, 180);
    (void)resultPlot.paintLens(dc, {120, 90}, lens);
    (void)logged;
    return 0;
}
