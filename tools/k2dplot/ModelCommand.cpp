// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModelCommand.h"

#include "model/DxfExport.h"
#include "model/DxfImport.h"
#include "model/ModelFile.h"
#include "model/ModelJson.h"
#include "model/ModelNumbers.h"
#include "platform/FileReplace.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Turns a model input file or a DXF drawing into one PropertyParams and writes that model out as a
// model file, a DXF drawing, JSON text or several of these. runModelCommand reads the command
// line, refuses option combinations that make no sense, and checks the output names before it
// reads the input. Then modelFromDxf or readModelFile fills the model and prints its own message
// when it fails, so the command has only to return 1. Messages and the import summary go to
// stderr, which leaves stdout to the JSON text.
const k2dplot::CommandHelp kModelHelp{
    "model",
    "usage: k2dplot model IN [--write OUT] [--json] [--dxf OUT.dxf]\n"
    "       k2dplot model --from-dxf FILE [--layer NAME=edge|hole|fracture|ignore ...] [--units M] [--scale S]\n"
    "                     [--offset X,Y] [--element-length L] [--write OUT] [--json] [--dxf OUT.dxf]\n"
    "\n"
    "Reads a model input file, or makes a model of a DXF drawing, and writes it back or prints it.\n"
    "  --write OUT         write the model to OUT in the model file format\n"
    "  --json              print the model as JSON on stdout\n"
    "  --dxf OUT.dxf       write the model's objects as a DXF drawing (layers EDGE, HOLE, DISC, FRACTURE)\n"
    "  --from-dxf FILE     make the model of the drawing FILE (ASCII DXF) in place of reading IN\n"
    "  --layer NAME=KIND   what the lines and curves of layer NAME become (repeatable); other layers go by their\n"
    "                      names: frac/fault/joint/crack fractures, hole/tunnel/excav/... holes, text/dim/... ignored,\n"
    "                      the rest edges\n"
    "  --units M           metres per drawing unit (default: the drawing's $INSUNITS, metres when it has none)\n"
    "  --scale S           a further factor on the coordinates (default 1)\n"
    "  --offset X,Y        metres added after scaling; a drawing far from the origin is refused without one\n"
    "  --element-length L  target element length in metres (default: about a fortieth of the drawing's size)\n"
    "Exit status: 0 done, 1 IN or FILE cannot be read or is not a model or drawing, or an output cannot be\n"
    "written, 2 a wrong command line.\n"};

namespace {

bool parseReal(const std::string& text, double& value)
{
    return k2d::model::readRealWord(text, value) == k2d::model::NumberProblem::None;
}

// Splits at the first comma, so "500,-20" gives 500 and -20. X is stored before Y is tried, so on
// false the offset may be half changed and the caller must not go on with it.
bool parseOffset(const std::string& text, std::array<double, 2>& offset)
{
    const std::size_t comma = text.find(',');
    return comma != std::string::npos && parseReal(text.substr(0, comma), offset[0]) &&
           parseReal(text.substr(comma + 1), offset[1]);
}

bool checkOutput(const std::string& path)
{
    std::error_code error;
    if (k2d::platform::canReplace(path, error))
        return true;
    std::fprintf(stderr, "k2dplot model: cannot write '%s': %s\n", path.c_str(),
                 k2d::platform::reasonText(error).c_str());
    return false;
}

// Writes X,Y without spaces, the form parseOffset reads, so the text can be given back as
// --offset. Two numbers of 12 digits with sign and exponent take about 40 characters, well inside
// the buffer.
std::string offsetText(const std::array<double, 2>& offset)
{
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, "%.12g,%.12g", offset[0], offset[1]);
    return buffer;
}

// The model of a drawing: the default model with the drawing's objects, its window around them.
bool modelFromDxf(const std::string& path, const k2d::model::DxfImportOptions& options, bool offsetGiven,
                  k2d::model::PropertyParams& model)
{
    // The model is not touched until the last refusal below has passed, so on false the caller's
    // model is as it was.
    const k2d::model::DxfReadResult read = k2d::model::readDxfFile(path);
    if (!read.ok) {
        std::fprintf(stderr, "k2dplot model: %s\n", read.error.c_str());
        return false;
    }
    // A --layer name that the drawing does not have is refused here, with the names it does have,
    // so a misspelt name cannot go by unnoticed.
    for (const auto& [layer, kind] : options.layerKinds) {
        if (read.drawing.layerIndex(layer) < 0) {
            std::string known;
            for (const std::string& name : read.drawing.layers)
                known += (known.empty() ? "" : ", ") + name;
            std::fprintf(stderr, "k2dplot model: %s has no layer '%s' (--layer); its layers: %s\n", path.c_str(),
                         layer.c_str(), known.c_str());
            return false;
        }
    }
    const k2d::model::DxfImportResult result = k2d::model::importDxf(read.drawing, options);
    if (!result.ok) {
        std::fprintf(stderr, "k2dplot model: %s: %s\n", path.c_str(), result.error.c_str());
        return false;
    }
    // Giving --offset 0,0 passes this test too, because it asks whether an offset was given and
    // not what it is. The message prints the first warning as the reason, so importDxf has to
    // leave one there whenever it sets farFromOrigin.
    if (result.farFromOrigin && !offsetGiven) {
        std::fprintf(stderr,
                     "k2dplot model: %s: %s; give --offset %s (or --offset 0,0 to keep the drawing where it is)\n",
                     path.c_str(), result.warnings.front().c_str(),
                     offsetText(k2d::model::proposedDxfOffset(read.drawing, options)).c_str());
        return false;
    }
    std::fputs(result.summary.c_str(), stderr);
    model = k2d::model::PropertyParams{};
    // The folder is dropped from the title: plans/site.dxf gives "Imported from site.dxf".
    model.Title = "Imported from " + std::filesystem::path(path).filename().string();
    // Each object is taken by value so that its selection can be cleared while the import result,
    // still needed for the window below, stays unchanged.
    for (k2d::model::ModelInfo object : result.objects) {
        object.Selected = 0;
        model.addObject(object);
    }
    const std::array<float, 4> window = k2d::model::dxfModelWindow(result);
    model.xll = window[0];
    model.yll = window[1];
    model.xur = window[2];
    model.yur = window[3];
    return true;
}

// Sorts a failed read into four cases, and their order matters: a file refused with a reason, one
// that could not be opened, one that lacks a keyword and so is no model file, and one with some
// other problem. The later tests mean something only once the file has been opened.
bool readModelFile(const std::string& input, k2d::model::PropertyParams& model)
{
    const k2d::model::ReadResult result = k2d::model::readModel(input, model);
    if (!result.opened && !result.refused.empty()) {
        std::fprintf(stderr, "k2dplot model: %s\n", k2d::model::readProblemText(result, input).c_str());
        return false;
    }
    if (!result.opened) {
        std::fprintf(stderr, "k2dplot model: cannot open '%s'\n", input.c_str());
        return false;
    }
    if (!result.keywordsPresent) {
        std::fprintf(stderr, "k2dplot model: '%s' is not a model input file: keyword \"%s\" is missing\n",
                     input.c_str(), result.missingKeyword.c_str());
        return false;
    }
    if (!result.ok()) {
        std::fprintf(stderr, "k2dplot model: %s\n", k2d::model::readProblemText(result, input).c_str());
        return false;
    }
    return true;
}

} // namespace

// Works in three stages: parse the words, check them against each other, then read and write. The
// outputs are made in the order model file, DXF, JSON, and the first failure returns 1, so an
// output written before it stays on disk.
int runModelCommand(int argc, char** argv)
{
    std::string input;
    std::string output;
    std::string dxfOutput;
    std::string fromDxf;
    bool json = false;
    bool offsetGiven = false;
    k2d::model::DxfImportOptions options;
    k2dplot::ArgumentReader arguments(argc, argv);
    while (arguments.next()) {
        const std::string argument = arguments.current();
        if (argument == "--json") {
            if (arguments.hasInlineValue())
                return k2dplot::usageError(kModelHelp, "--json takes no value");
            json = true;
        } else if (argument == "--write" || argument == "--dxf" || argument == "--from-dxf") {
            // One branch serves three options by picking the string to fill. An empty string means
            // "not given" further down, which is why an empty value is refused, and a second
            // --write is refused because its target is already filled.
            std::string& target = argument == "--write" ? output : argument == "--dxf" ? dxfOutput : fromDxf;
            const std::optional<std::string> value = arguments.value();
            if (!value || value->empty() || !target.empty())
                return k2dplot::usageError(kModelHelp, argument + (argument == "--from-dxf" ? " needs one drawing"
                                                                                           : " needs one output file"));
            target = *value;
        } else if (argument == "--layer") {
            const std::optional<std::string> value = arguments.value();
            // The last '=' divides name from kind, so a layer name may hold one itself: "A=B=hole"
            // gives layer "A=B" and kind hole.
            const std::size_t equals = value ? value->rfind('=') : std::string::npos;
            const std::optional<k2d::model::DxfLayerKind> kind =
                equals == std::string::npos ? std::nullopt
                                            : k2d::model::dxfLayerKindFromName(value->substr(equals + 1));
            // An empty kind covers a missing value, a missing '=' and an unknown word alike. Past
            // this test the value is known to be there, so it can be cut without another check.
            if (!kind || equals == 0)
                return k2dplot::usageError(kModelHelp, "--layer needs NAME=edge|hole|fracture|ignore, not '" +
                                                           value.value_or("") + "'");
            options.layerKinds[value->substr(0, equals)] = *kind;
        } else if (argument == "--scale" || argument == "--units" || argument == "--element-length") {
            const std::optional<std::string> value = arguments.value();
            double number = 0;
            // Written as !(number > 0) and not number <= 0 so that a NaN is refused as well.
            if (!value || !parseReal(*value, number) || !(number > 0))
                return k2dplot::usageError(kModelHelp, argument + " needs a number above zero, not '" +
                                                           value.value_or("") + "'");
            if (argument == "--scale")
                options.scale = number;
            else if (argument == "--units")
                options.unitMetres = number;
            else
                options.elementLength = number;
        } else if (argument == "--offset") {
            const std::optional<std::string> value = arguments.value();
            if (!value || !parseOffset(*value, options.offset))
                return k2dplot::usageError(kModelHelp, "--offset needs X,Y in metres, not '" + value.value_or("") + "'");
            // Kept as a flag of its own because 0,0 is a valid answer: it tells modelFromDxf to
            // accept a distant drawing where it is.
            offsetGiven = true;
        } else if (arguments.isOption()) {
            return k2dplot::usageError(kModelHelp, "unknown option '" + argument + "'");
        } else if (input.empty()) {
            input = argument;
        } else {
            return k2dplot::usageError(kModelHelp, "unexpected argument '" + argument + "'");
        }
    }
    if (!fromDxf.empty() && !input.empty())
        return k2dplot::usageError(kModelHelp, "unexpected argument '" + input + "' beside --from-dxf");
    // These options reach only modelFromDxf. A new drawing option has to be added to this test
    // too, or it would be accepted beside IN and have no effect.
    if (fromDxf.empty() && (!options.layerKinds.empty() || offsetGiven || options.scale != 1 || options.unitMetres ||
                            options.elementLength > 0))
        return k2dplot::usageError(kModelHelp, "--layer, --units, --scale, --offset and --element-length go with --from-dxf");
    if (input.empty() && fromDxf.empty())
        return k2dplot::usageError(kModelHelp, "no model file IN given");
    if (output.empty() && !json && dxfOutput.empty())
        return k2dplot::usageError(kModelHelp, "say what to do with the model: --write OUT, --json, --dxf OUT.dxf");

    // Outputs are checked before anything is read or made.
    if ((!output.empty() && !checkOutput(output)) || (!dxfOutput.empty() && !checkOutput(dxfOutput)))
        return 1;

    k2d::model::PropertyParams model;
    // Both readers fill the same model, so the writing below does not depend on where it came
    // from.
    if (!fromDxf.empty() ? !modelFromDxf(fromDxf, options, offsetGiven, model) : !readModelFile(input, model))
        return 1;
    // The earlier check does not promise that the write succeeds, so its result is tested again
    // here.
    if (!output.empty() && !k2d::model::writeModel(output, model)) {
        std::fprintf(stderr, "k2dplot model: cannot write '%s'\n", output.c_str());
        return 1;
    }
    if (!dxfOutput.empty()) {
        std::string error;
        if (!k2d::model::writeDxfFile(dxfOutput, k2d::model::modelDxfText(model), error)) {
            std::fprintf(stderr, "k2dplot model: %s\n", error.c_str());
            return 1;
        }
    }
    if (json) {
        const std::string text = k2d::model::modelToJson(model) + "\n";
        // The flush is part of the test because stdout is buffered: a full disk may show only when
        // the buffer is written out, and without the flush the command could already have returned
        // 0.
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
            std::fputs("k2dplot model: cannot write the JSON text\n", stderr);
            return 1;
        }
    }
    return 0;
}
