// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModelCommand.h"

#include "model/ModelFile.h"
#include "model/ModelJson.h"

#include <cstdio>
#include <optional>
#include <string>

const k2dplot::CommandHelp kModelHelp{
    "model",
    "usage: k2dplot model IN [--write OUT] [--json]\n"
    "\n"
    "Reads a model input file and writes it back or prints it.\n"
    "  --write OUT  write the model read from IN to OUT in the model file format\n"
    "  --json       print the model read from IN as JSON on stdout\n"
    "Exit status: 0 done, 1 IN cannot be read or is not a model or OUT cannot be written, 2 a wrong command line.\n"};

int runModelCommand(int argc, char** argv)
{
    std::string input;
    std::string output;
    bool json = false;
    k2dplot::ArgumentReader arguments(argc, argv);
    while (arguments.next()) {
        const std::string argument = arguments.current();
        if (argument == "--json") {
            if (arguments.hasInlineValue())
                return k2dplot::usageError(kModelHelp, "--json takes no value");
            json = true;
        } else if (argument == "--write") {
            const std::optional<std::string> value = arguments.value();
            if (!value || !output.empty())
                return k2dplot::usageError(kModelHelp, "--write needs one output file");
            output = *value;
        } else if (arguments.isOption()) {
            return k2dplot::usageError(kModelHelp, "unknown option '" + argument + "'");
        } else if (input.empty()) {
            input = argument;
        } else {
            return k2dplot::usageError(kModelHelp, "unexpected argument '" + argument + "'");
        }
    }
    if (input.empty())
        return k2dplot::usageError(kModelHelp, "no model file IN given");
    if (output.empty() && !json)
        return k2dplot::usageError(kModelHelp, "say what to do with the model: --write OUT, --json or both");

    k2d::model::PropertyParams model;
    const k2d::model::ReadResult result = k2d::model::readModel(input, model);
    if (!result.opened && !result.refused.empty()) {
        std::fprintf(stderr, "k2dplot model: %s\n", k2d::model::readProblemText(result, input).c_str());
        return 1;
    }
    if (!result.opened) {
        std::fprintf(stderr, "k2dplot model: cannot open '%s'\n", input.c_str());
        return 1;
    }
    if (!result.keywordsPresent) {
        std::fprintf(stderr, "k2dplot model: '%s' is not a model input file: keyword \"%s\" is missing\n",
                     input.c_str(), result.missingKeyword.c_str());
        return 1;
    }
    if (!result.ok()) {
        std::fprintf(stderr, "k2dplot model: %s\n", k2d::model::readProblemText(result, input).c_str());
        return 1;
    }
    if (!output.empty() && !k2d::model::writeModel(output, model)) {
        std::fprintf(stderr, "k2dplot model: cannot write '%s'\n", output.c_str());
        return 1;
    }
    if (json) {
        const std::string text = k2d::model::modelToJson(model) + "\n";
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
            std::fputs("k2dplot model: cannot write the JSON text\n", stderr);
            return 1;
        }
    }
    return 0;
}
