// SPDX-License-Identifier: GPL-3.0-or-later
// k2dplot: headless runs and report figures. Commands are added as their parts of the program exist.
#include "CommandLine.h"
#include "FieldCommands.h"
#include "ModelCommand.h"
#include "RenderCommand.h"
#include "RunCommand.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#ifndef K2D_VERSION
#error "the build defines K2D_VERSION"
#endif

namespace {

// Ties a command's help record to its entry point. The name typed on the command line is matched
// against help->name, so it isn't stored again here.
struct Command {
    const k2dplot::CommandHelp* help;
    int (*run)(int, char**);
};

// The type of Command::run selects the two-argument overload of runRunCommand. printOverview lists
// the commands by hand, so a new entry here needs a line there too.
const std::array<Command, 5> kCommands{{
    {&kRunHelp, &runRunCommand},
    {&kRenderHelp, &runRenderCommand},
    {&kModelHelp, &runModelCommand},
    {&kGridHelp, &runGridCommand},
    {&kContourHelp, &runContourCommand},
}};

// The match is exact and case-sensitive. The result points into kCommands, or is nullptr for an
// unknown name, which callers must check before using it.
const Command* findCommand(const std::string& name)
{
    for (const Command& command : kCommands)
        if (name == command.help->name)
            return &command;
    return nullptr;
}

// main passes stdout when the user asked for this text and stderr when it follows a mistake, which
// keeps piped output free of usage text.
void printOverview(FILE* out)
{
    std::fputs("usage: k2dplot COMMAND [arguments]\n"
               "       k2dplot help COMMAND      the options of one command (also: k2dplot COMMAND --help)\n"
               "       k2dplot --version\n"
               "commands:\n"
               "  run      run a model or saved run through the engine into a movie\n"
               "  render   draw a movie frame, or a model's last frame, as the display window shows it\n"
               "  model    read a model file, write it back or print it as JSON\n"
               "  grid     grid scattered samples onto a regular grid\n"
               "  contour  trace the contour lines of a grid\n"
               "  help     show this text, or a command's options\n"
               "Options take their value as '--opt value' or '--opt=value'.\n"
               "Exit status: 0 done, 1 an input that cannot be read or an output that cannot be written,\n"
               "2 a mistake on the command line.\n",
               out);
}

bool isHelpWord(const char* argument) { return std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0; }

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        printOverview(stderr);
        return k2dplot::kBadUsage;
    }
    const std::string name = argv[1];
    if (name == "--version" || name == "-V") {
        std::printf("k2dplot %s\n%s\n", K2D_VERSION, K2D_LICENCE);
        return k2dplot::kDone;
    }
    if (name == "help" || isHelpWord(argv[1])) {
        if (argc == 2) {
            printOverview(stdout);
            return k2dplot::kDone;
        }
        // argc is at least 3 here, so argv[2] exists.
        const Command* command = findCommand(argv[2]);
        if (!command || argc > 3) {
            // An unknown name is reported ahead of surplus arguments. The temporary string lives
            // until fprintf returns, so its c_str() stays valid for the call.
            std::fprintf(stderr, "k2dplot help: %s\n", command ? "takes one command" : ("unknown command '" + std::string(argv[2]) + "'").c_str());
            printOverview(stderr);
            return k2dplot::kBadUsage;
        }
        std::fputs(command->help->text, stdout);
        return k2dplot::kDone;
    }
    const Command* command = findCommand(name);
    if (!command) {
        std::fprintf(stderr, "k2dplot: unknown command '%s'\n", argv[1]);
        printOverview(stderr);
        return k2dplot::kBadUsage;
    }
    // A help word in any position wins, even where an option's value would stand: 'run --movie
    // --help' prints the help and runs nothing.
    for (int i = 2; i < argc; ++i)
        if (isHelpWord(argv[i])) {
            std::fputs(command->help->text, stdout);
            return k2dplot::kDone;
        }
    // Drops the program name so that argv[0] is the command: 'k2dplot run m --cycles 5' has argc 5
    // and passes on 4.
    return command->run(argc - 1, argv + 1);
}
