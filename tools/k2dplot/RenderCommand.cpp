// SPDX-License-Identifier: GPL-3.0-or-later
#include "RenderCommand.h"
#include "CommandLine.h"
#include "RunCommand.h"

#include "export/FigureWriter.h"
#include "export/PlotFigure.h"
#include "platform/FileReplace.h"
#include "model/DxfExport.h"
#include "movie/MovieKind.h"
#include "movie/MovieGrid.h"
#include "movie/MovieReader.h"
#include "platform/SameFile.h"
#include "platform/TemporaryFolder.h"
#include "plot/EmissionHistory.h"
#include "plot/FieldDriver.h"
#include "plot/PlotSettings.h"
#include "plot/ResultPlot.h"
#include "plot/ViewSwitches.h"
#include "records/ResultArrays.h"

#include <QFile>
#include <QGuiApplication>

#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using k2d::plot::ViewSwitch;

// Draws one frame of a movie into a figure file, or writes that frame's elements as DXF lines.
// runRenderCommand checks the command line and the files first, and runs a model or saved run
// through runRunCommand into a temporary movie when the input is not a movie already.
// showMovieFrame then replays the movie up to the wanted frame, filling the ResultArrays and
// EmissionHistory that the ResultPlot was built on. The view switches and the field are applied
// after the replay, and the plot is written last. The environment variables Qt reads must be set
// before the QGuiApplication is made, and that before the plot.
struct ViewName {
    const char* name;
    ViewSwitch which;
};

// The words --view accepts; kRenderHelp lists them again and has to be kept in step by hand. The
// array size must match the number of entries: a larger one would leave entries with a null name,
// which applyViewList would compare as text.
constexpr std::array<ViewName, 11> kViewNames{{
    {"boundary", ViewSwitch::ModelBoundary},
    {"fractures", ViewSwitch::Fractures},
    {"emission", ViewSwitch::AcousticEmission},
    {"principal", ViewSwitch::PrincipalStress},
    {"maxshear", ViewSwitch::MaxShearStress},
    {"displacement", ViewSwitch::Displacement},
    {"sheardisp", ViewSwitch::ShearDisplacement},
    {"normaldisp", ViewSwitch::NormalDisplacement},
    {"aperture", ViewSwitch::Aperture},
    {"symbols", ViewSwitch::DisplacementStressSymbols},
    {"materials", ViewSwitch::FillMaterialBackgrounds},
}};

// Applies "a,-b,c" to the switches; false (with a message) on an unknown name.
bool applyViewList(std::string_view list, k2d::plot::ViewSwitches& view)
{
    // Items are applied from left to right, so a later one wins: "aperture,-aperture" ends with
    // aperture off. On an unknown name the items before it have already been applied.
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        std::string_view item = list.substr(0, comma);
        // Without a comma the item above took the whole rest, and the list becomes empty to end
        // the loop.
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
        // Empty items are skipped, so "boundary,,symbols" and a trailing comma are accepted.
        if (item.empty())
            continue;
        bool on = true;
        // No sign means on, the same as '+'. A sign alone leaves an empty name, which matches no
        // entry and is refused below.
        if (item.front() == '-' || item.front() == '+') {
            on = item.front() == '+';
            item.remove_prefix(1);
        }
        const ViewName* found = nullptr;
        for (const ViewName& v : kViewNames)
            if (item == v.name)
                found = &v;
        if (!found) {
            std::fprintf(stderr, "k2dplot render: unknown view switch '%.*s'\n", int(item.size()), item.data());
            return false;
        }
        // Turning on goes through checkExclusively, which is given the whole set of switches;
        // turning off clears just the one named.
        if (on)
            k2d::plot::checkExclusively(view, found->which);
        else
            view[found->which] = false;
    }
    return true;
}

// For "1600x1000" the first number stops at the 'x' and the second must end exactly at the end of
// the text, so "1600x" and "1600x1000px" are refused. The outputs may already be changed when this
// returns false.
bool parseSize(const char* text, int& width, int& height)
{
    const char* end = text + std::strlen(text);
    const auto [x, e1] = std::from_chars(text, end, width);
    if (e1 != std::errc() || x == end || (*x != 'x' && *x != 'X'))
        return false;
    const auto [rest, e2] = std::from_chars(x + 1, end, height);
    // Large enough for the margins and axes, small enough for one image in memory.
    return e2 == std::errc() && rest == end && width >= 100 && height >= 100 && width <= 20000 && height <= 20000;
}

// Frames 1..n of the movie (n = 0: every frame) as playback leaves the plot after showing frame n: the
// window from the file header, each frame's records, the emission history restarting with frames 1 and
// 2, the model window (symbol scale) taken at frame 2, the ranges of the frame on show.
struct ShownFrame {
    // The last frame read, which is also filled in when the movie turns out shorter than asked
    // for. An empty error means success.
    int frame = 0;
    std::string error;
};

// Frames are replayed from the first one even when a late one is wanted, because the emission
// history builds up from frame to frame. The plot must have been made on the same arrays and
// history that are passed here.
ShownFrame showMovieFrame(const std::string& path, int version, int wanted, k2d::records::ResultArrays& arrays,
                          k2d::plot::EmissionHistory& history, k2d::plot::ResultPlot& plot)
{
    k2d::movie::MovieReader reader;
    // Frames are read into this second set of arrays and copied over only after a complete read,
    // so a frame that breaks off leaves the last good one in place. Both sets have the same
    // capacities.
    auto staged = std::make_unique<k2d::records::ResultArrays>(arrays.capacities());
    if (!reader.open(path, version))
        return {0, "cannot open " + path};
    if (!reader.readHeader(staged->header))
        return {0, path + " has no readable movie header"};
    k2d::movie::copyMovieWindow(staged->header, arrays.header);
    // The boundary is switched on here, so the --view list has to be applied after this function
    // for "-boundary" to work.
    plot.view().modelBoundary = true;

    int frame = 0;
    // With no frame number the loop runs until a frame cannot be read, and the last good one is
    // then the frame on show.
    while (wanted == 0 || frame < wanted) {
        if (!reader.readFrame(*staged))
            break;
        ++frame;
        k2d::movie::copyMovieFrame(*staged, arrays, version);
        k2d::movie::takeSamplingGrid(arrays);
        // Clearing at frame 2 drops what frame 1 brought: after frame 4 the history holds the
        // emissions of frames 2, 3 and 4.
        if (frame <= 2)
            history.clear();
        history.append(arrays.emissions.data(), arrays.emissionCount());
        plot.frame().paras().Title = k2d::records::runTitle(arrays.header);
        // The argument is true for frame 2 alone, so a replay that stops at frame 1 never passes
        // it.
        plot.updateFromResults(frame == 2);
    }
    if (frame == 0)
        return {0, path + " has no readable frame"};
    // Asking for frame 5 of a movie with 3 readable frames ends here as an error; frame 3 is not
    // drawn in its place.
    if (wanted != 0 && frame < wanted)
        return {frame, path + " has only " + std::to_string(frame) + " readable frames"};
    return {frame, ""};
}

// Compares without regard to case, so "A.DXF" counts. The cast is needed because tolower is
// undefined for negative char values, which bytes outside ASCII can be.
bool isDxf(const std::string& out)
{
    std::string extension = fs::path(out).extension().string();
    for (char& c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".dxf";
}

// The frame's elements as drawn lines: boundary elements and fracture elements (as grown) on layers of
// their own; other records (types above 5) are not elements of the model's outline.
std::string frameDxfText(const k2d::records::ResultArrays& arrays)
{
    k2d::model::DxfSegmentLayer boundary{"BOUNDARY", {}};
    k2d::model::DxfSegmentLayer fractures{"FRACTURE", {}};
    for (int32_t i = 0; i < arrays.geometryCount(); ++i) {
        const KELVOR2DMODELGEOMETRY& g = arrays.geometry[std::size_t(i)];
        // Type 5 goes to the fracture layer and types 0 to 4 to the boundary layer. Both layers
        // are handed on even when one has no segments.
        if (g.type < 0 || g.type > 5)
            continue;
        (g.type == 5 ? fractures : boundary).segments.push_back({g.x1, g.y1, g.x2, g.y2});
    }
    return k2d::model::segmentsDxfText({boundary, fractures});
}

} // namespace

const k2dplot::CommandHelp kRenderHelp{
    "render",
    "usage: k2dplot render IN --out FILE.png|.svg|.pdf|.emf|.wmf|.dxf [--frame N|last] [--size WxH] [--view LIST]\n"
    "                      [--field NAME] [--image] [--contours] [--legend] [--colorbar] [--quiet]\n"
    "\n"
    "Draws a movie frame as the display window shows it. A model or saved run is run first (as 'k2dplot run'\n"
    "does, into a movie of its own that is removed after).\n"
    "  IN            a movie, or a model or saved run\n"
    "  --out FILE    the figure; its extension picks the format; .dxf writes the frame's elements as LINEs\n"
    "                on layers BOUNDARY and FRACTURE (fractures as grown) in place of a figure\n"
    "  --frame N     the frame to draw, from 1, or 'last' (the default)\n"
    "  --size WxH    the figure's size in pixels, 100 to 20000 each (default 1600x1000)\n"
    "  --view LIST   comma-separated switches, each turned on, or off with a leading '-':\n"
    "                boundary fractures emission principal maxshear displacement sheardisp normaldisp aperture\n"
    "                symbols materials\n"
    "  --field NAME  the field to draw: smax smin disp dx dy shear fss fst fos cx cy cr cs\n"
    "  --image       the field as an image (the default for a field)\n"
    "  --contours    the field's contour lines\n"
    "  --legend      the legend\n"
    "  --colorbar    the colour bar\n"
    "  --quiet       no engine log or progress bar while a model is run\n"
    "Exit status: 0 written, 1 IN cannot be read or run or FILE cannot be written, 2 a wrong command line.\n"};

// Whatever can be refused cheaply is refused before a model is run, since the run may take long.
// Wrong words and unusable output names return 2, files that cannot be read, run or written return
// 1.
int runRenderCommand(int argc, char** argv)
{
    std::string input;
    std::string out;
    std::string viewList;
    std::string field;
    bool image = false;
    bool contours = false;
    bool legend = false;
    bool colourBar = false;
    bool quiet = false;
    int frame = 0; // last
    int width = 1600;
    int height = 1000;
    k2dplot::ArgumentReader arguments(argc, argv);
    while (arguments.next()) {
        const std::string arg = arguments.current();
        if (arg == "--out" || arg == "--frame" || arg == "--size" || arg == "--view" || arg == "--field") {
            const std::optional<std::string> value = arguments.value();
            if (!value)
                return k2dplot::usageError(kRenderHelp, arg + " needs a value");
            const char* text = value->c_str();
            if (arg == "--out") {
                out = *value;
            } else if (arg == "--frame") {
                // Reset first so that a later "--frame last" overrides an earlier number.
                frame = 0;
                if (*value != "last") {
                    const auto [end, error] = std::from_chars(text, text + value->size(), frame);
                    // Zero is refused because it stands for the last frame inside the program. The
                    // text ends in a null character, so looking at *end is valid even when every
                    // digit was used, and "3a" is refused by it.
                    if (error != std::errc() || *end != '\0' || frame < 1)
                        return k2dplot::usageError(kRenderHelp, "--frame takes a frame number of at least 1 or 'last', not '" +
                                                                    *value + "'");
                }
            } else if (arg == "--size") {
                if (!parseSize(text, width, height))
                    return k2dplot::usageError(kRenderHelp, "--size takes WIDTHxHEIGHT in pixels (100 to 20000), not '" +
                                                                *value + "'");
            } else if (arg == "--view") {
                // Repeated --view options add up: "--view symbols --view -boundary" becomes
                // "symbols,-boundary". The other options with a value keep the last one given.
                viewList += (viewList.empty() ? "" : ",") + *value;
            } else {
                field = *value;
                if (k2d::plot::fieldOfShortName(field) < 0)
                    return k2dplot::usageError(kRenderHelp, "unknown field '" + field + "'");
            }
        } else if (arg == "--image" || arg == "--contours" || arg == "--legend" || arg == "--colorbar" || arg == "--quiet" ||
                   arg == "-q") {
            if (arguments.hasInlineValue())
                return k2dplot::usageError(kRenderHelp, arg + " takes no value");
            (arg == "--image" ? image : arg == "--contours" ? contours : arg == "--legend" ? legend
                                         : arg == "--colorbar" ? colourBar : quiet) = true;
        } else if (arguments.isOption()) {
            return k2dplot::usageError(kRenderHelp, "unknown option '" + arg + "'");
        } else if (!input.empty()) {
            return k2dplot::usageError(kRenderHelp, "unexpected argument '" + arg + "' (one input file only)");
        } else {
            input = arg;
        }
    }
    if (input.empty())
        return k2dplot::usageError(kRenderHelp, "no input file IN given");
    if (out.empty())
        return k2dplot::usageError(kRenderHelp, "--out FILE is required");
    const std::optional<k2d::figures::FigureFormat> format = k2d::figures::formatOfName(out);
    // Past this test an output without a figure format is a DXF file. The DXF branch below returns
    // before the format is dereferenced, and it has to stay ahead of writeFigure.
    if (!format && !isDxf(out)) {
        std::fprintf(stderr, "k2dplot render: %s: the output must end in .png, .svg, .pdf, .emf, .wmf or .dxf\n", out.c_str());
        return 2;
    }
    // The figure's name is held as Unicode text, as the program holds every name; one that is not UTF-8
    // would not read back as the name given.
    if (QFile::encodeName(QString::fromStdString(out)).toStdString() != out) {
        std::fprintf(stderr, "k2dplot render: the name of %s is not UTF-8 text; choose another name\n", out.c_str());
        return 2;
    }
    std::error_code ec;
    if (!fs::is_regular_file(input, ec)) {
        std::fprintf(stderr, "k2dplot render: %s does not exist or is not a file\n", input.c_str());
        return 1;
    }
    if (k2d::platform::sameFile(input, out)) {
        std::fprintf(stderr, "k2dplot render: the figure %s would replace the input file itself; choose another --out\n",
                     out.c_str());
        return 2;
    }
    // Mistakes found before a model is run for the figure, not after.
    if (k2d::plot::ViewSwitches probe; !applyViewList(viewList, probe))
        return 2;
    if (!k2d::platform::canReplace(out, ec)) {
        std::fprintf(stderr, "k2dplot render: cannot write %s: %s\n", out.c_str(), k2d::platform::reasonText(ec).c_str());
        return 1;
    }
    // A model or saved run is run first into a movie of its own, which is drawn and removed.
    std::string movie = input;
    // The kind also carries the version that the movie reader needs, so it is taken again from the
    // new movie after a run.
    k2d::movie::MovieKind kind = k2d::movie::movieTest(input);
    // The run's movie goes in a folder of this process's own, removed on every way out. Qt is given the
    // same folder as its runtime folder when the session has none, rather than warning about it on every
    // figure.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // A variable that is set but empty counts as missing.
    const bool needRuntime = runtime == nullptr || *runtime == '\0';
    // Declared before the QGuiApplication on purpose: locals are destroyed in reverse order, so
    // the folder that may serve as Qt's runtime folder outlives the application.
    std::optional<k2d::platform::TemporaryFolder> folder;
    fs::path moviePath;
    // A movie drawn in a session with a runtime folder needs no temporary folder at all.
    if (!kind.isMovie || needRuntime) {
        std::string warning;
        const fs::path base = k2d::platform::temporaryBase(warning);
        if (!warning.empty())
            std::fprintf(stderr, "k2dplot render: warning: %s\n", warning.c_str());
        folder.emplace(base, "k2dplot-render-", ec);
        if (folder->valid()) {
            // The writer's own part file and lock beside it go with the folder too.
            moviePath = folder->file("run.mvi");
            // A folder that could not be made and a movie name that could not be formed both leave
            // moviePath empty, so the one test below reports either, with the reason in ec.
            if (moviePath.empty())
                ec = std::make_error_code(std::errc::filename_too_long);
        }
        if (moviePath.empty()) {
            std::fprintf(stderr, "k2dplot render: cannot make a temporary folder in %s: %s\n", base.c_str(),
                         k2d::platform::reasonText(ec).c_str());
            return 1;
        }
        // Has to happen before the QGuiApplication is made. The last argument lets it replace a
        // variable that is set but empty.
        if (needRuntime)
            ::setenv("XDG_RUNTIME_DIR", folder->path().c_str(), 1);
    }
    if (!kind.isMovie) {
        movie = moviePath.string();
        // The command takes char** as main does, so the words are held in writable strings that
        // live through the call.
        std::string runArg = "run", inArg = input, movieArg = "--movie", movieOut = movie, quietArg = "--quiet";
        char* runArgv[] = {runArg.data(), inArg.data(), movieArg.data(), movieOut.data(), quietArg.data(), nullptr};
        // --quiet is the last word, so a count of 4 leaves it out and a count of 5 includes it.
        if (runRunCommand(quiet ? 5 : 4, runArgv, false) != 0) {
            std::fprintf(stderr, "k2dplot render: %s could not be run (see the lines above)\n", input.c_str());
            return 1;
        }
        kind = k2d::movie::movieTest(movie);
        if (!kind.isMovie) {
            std::fprintf(stderr, "k2dplot render: the run of %s wrote no movie\n", input.c_str());
            return 1;
        }
    }

    // Fonts need a GUI application; without a display it draws off screen.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QGuiApplication keeps references to the count and the words, so they must live as long as it
    // does and cannot be temporaries.
    int appArgc = 1;
    char appName[] = "k2dplot";
    char* appArgv[] = {appName, nullptr};
    QGuiApplication application(appArgc, appArgv);

    // The program's default settings: a figure does not depend on whoever last used the program here.
    k2d::plot::PlotSettings settings = k2d::plot::defaultPlotSettings();
    // Shared with the plot, so the frames showMovieFrame copies in here are the ones the plot
    // draws.
    auto arrays = std::make_shared<k2d::records::ResultArrays>(k2d::records::ResultCapacities{});
    k2d::plot::EmissionHistory history;
    k2d::plot::ResultPlot plot(arrays, history, settings);

    // Report figures show a legend and colour bar only when asked for.
    plot.showLegend() = legend;
    plot.showColourBar() = colourBar;
    const ShownFrame shown = showMovieFrame(movie, kind.version, frame, *arrays, history, plot);
    if (!shown.error.empty()) {
        std::fprintf(stderr, "k2dplot render: %s\n", shown.error.c_str());
        return 1;
    }
    // The DXF file is made straight from the records of the frame, so --size, --view, --field,
    // --legend and the other drawing options do not change it.
    if (isDxf(out)) {
        std::string error;
        if (!k2d::model::writeDxfFile(out, frameDxfText(*arrays), error)) {
            std::fprintf(stderr, "k2dplot render: %s\n", error.c_str());
            return 1;
        }
        std::fprintf(stderr, "k2dplot render: the elements of frame %d of %s written to %s\n", shown.frame,
                     input.c_str(), out.c_str());
        return 0;
    }
    // The result needs no test, because the same list already passed on the probe above. It comes
    // after the replay so that the list has the last word on the switches.
    applyViewList(viewList, plot.view());
    // --image or --contours without --field draws the field the plot already has selected. With
    // neither flag the field is an image, with --contours alone just lines, and with both flags an
    // image with lines.
    if (!field.empty() || image || contours) {
        if (!field.empty())
            plot.selectField(k2d::plot::fieldOfShortName(field));
        // A field alone is drawn as an image.
        plot.fieldDriver().view().image = image || !contours;
        plot.fieldDriver().view().contours = contours;
        // Set before prepareFields so that messages raised while the field is built go to stderr.
        plot.setFieldHost({}, [](const std::string& text, const std::string& caption) {
            std::fprintf(stderr, "k2dplot render: %s: %s\n", caption.c_str(), text.c_str());
        });
        if (!plot.prepareFields()) {
            std::fprintf(stderr, "k2dplot render: the field cannot be built from this frame (no samples of it)\n");
            return 1;
        }
    }

    // The earlier check on the output name was made before the run, and the write can still fail
    // now, so it is tested again.
    if (!k2d::figures::writeFigure(k2d::figures::clientFigure(plot, width, height), *format, out, ec)) {
        std::fprintf(stderr, "k2dplot render: cannot write %s: %s\n", out.c_str(), k2d::platform::reasonText(ec).c_str());
        return 1;
    }
    // Names the input the user gave and not the temporary movie, and gives the real number of the
    // frame when 'last' was asked for.
    std::fprintf(stderr, "k2dplot render: frame %d of %s written to %s\n", shown.frame, input.c_str(), out.c_str());
    return 0;
}
