// k2dplot: headless runs and report figures. Commands are added as their parts of the program exist.
#include "FieldCommands.h"
#include "ModelCommand.h"
#include "RenderCommand.h"
#include "RunCommand.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int usage(FILE* out)
{
    std::fputs("usage: k2dplot <command> [arguments]\n"
               "commands:\n"
               "  help        show this text\n"
               "  run         run MODEL [--cycles N] [--movie OUT]: run a model through the engine\n"
               "  model       model IN [--write OUT] [--json]: read a model file, write it back or print it\n"
               "  render      render IN --out FILE.png|.svg|.pdf|.emf|.wmf [--frame N|last] [--size WxH] [--view LIST]:\n"
               "              draw a movie frame as the display window shows it\n"
               "  grid        grid POINTS --bounds x0,x1,y0,y1 --nx N --ny M [--method 0-4] --out GRID.f32\n"
               "  contour     contour GRID.f32 --bounds x0,x1,y0,y1 --nx N --ny M --levels first,step,count\n"
               "              --out LINES.csv\n",
               out);
    return out == stdout ? 0 : 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage(stderr);
    const std::string command = argv[1];
    if (command == "help" || command == "--help" || command == "-h")
        return usage(stdout);
    if (command == "run")
        return runRunCommand(argc - 1, argv + 1);
    if (command == "render")
        return runRenderCommand(argc - 1, argv + 1);
    if (command == "grid")
        return runGridCommand(argc - 1, argv + 1);
    if (command == "contour")
        return runContourCommand(argc - 1, argv + 1);
    if (command == "model")
        return runModelCommand(argc - 1, argv + 1);
    std::fprintf(stderr, "k2dplot: unknown command '%s'\n", argv[1]);
    return usage(stderr);
}
