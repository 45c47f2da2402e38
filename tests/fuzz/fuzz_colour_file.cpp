// SPDX-License-Identifier: GPL-3.0-or-later
// The material colour file reader: any text is recognised or not without fault, and reading never
// changes the list's length.
#include "FuzzSupport.h"
#include "plot/ColourFile.h"

using namespace k2d::plot;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    MaterialColours colours = defaultMaterialColours();
    if (!isMaterialColourFile(text))
        return 0;
    const int replaced = applyMaterialColourFile(colours, text);
    if (colours.size() != defaultMaterialColours().size() || replaced < 0 || replaced > int(colours.size()))
        k2d::fuzz::fail("reading a colour file changed the list's length");
    return 0;
}
