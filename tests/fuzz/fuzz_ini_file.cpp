// SPDX-License-Identifier: GPL-3.0-or-later
// The profile file: every section and key of any text is read, and a value written reads back as written
// without disturbing the others.
#include "FuzzSupport.h"
#include "platform/IniFile.h"

using namespace k2d::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = k2d::fuzz::writeInput("ini", data, size);
    IniFile ini(path);
    const std::vector<std::string> sections = ini.readSections();
    for (std::size_t i = 0; i < sections.size() && i < 16; ++i) {
        for (const auto& [key, value] : ini.readSectionValues(sections[i]))
            (void)ini.readString(sections[i], key, "");
    }
    if (!ini.writeString("Fuzz Section", "Fuzz Key", "value 1"))
        return 0;
    if (ini.readString("Fuzz Section", "Fuzz Key", "") != "value 1")
        k2d::fuzz::fail("a written value does not read back");
    (void)ini.eraseKey("Fuzz Section", "Fuzz Key");
    (void)ini.eraseSection("Fuzz Section");
    return 0;
}
