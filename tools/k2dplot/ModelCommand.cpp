#include "ModelCommand.h"

#include "model/ModelFile.h"
#include "model/ModelJson.h"

#include <cstdio>
#include <string>

namespace {

int modelUsage()
{
    std::fputs("usage: k2dplot model IN [--write OUT] [--json]\n"
               "  --write OUT  write the model read from IN to OUT in the model file format\n"
               "  --json       print the model read from IN as JSON\n",
               stderr);
    return 2;
}

} // namespace

int runModelCommand(int argc, char** argv)
{
    std::string input;
    std::string output;
    bool json = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--json") {
            json = true;
        } else if (argument == "--write") {
            if (i + 1 >= argc || !output.empty()) {
                std::fputs("k2dplot model: --write needs one output file\n", stderr);
                return modelUsage();
            }
            output = argv[++i];
        } else if (argument.size() > 1 && argument[0] == '-') {
            std::fprintf(stderr, "k2dplot model: unknown option '%s'\n", argument.c_str());
            return modelUsage();
        } else if (input.empty()) {
            input = argument;
        } else {
            std::fprintf(stderr, "k2dplot model: unexpected argument '%s'\n", argument.c_str());
            return modelUsage();
        }
    }
    if (input.empty() || (output.empty() && !json))
        return modelUsage();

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
