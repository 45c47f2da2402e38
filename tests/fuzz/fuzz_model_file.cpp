// SPDX-License-Identifier: GPL-3.0-or-later
// The model reader with the write-back property: every text the reader accepts is written back as a
// file the reader accepts again, with the same records (the written text is a fixed point).
#include "FuzzSupport.h"
#include "model/ModelFile.h"

#include <string_view>

using namespace k2d::model;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    PropertyParams first;
    if (!readModelText(text, first).ok())
        return 0;
    const std::string written = modelFileText(first);
    PropertyParams second;
    const ReadResult again = readModelText(written, second);
    if (!again.ok())
        k2d::fuzz::fail("an accepted model is written back unreadable", readProblemText(again, "the written text") + "\n" + written);
    if (second.Objects.size() != first.Objects.size() || second.Fractures.size() != first.Fractures.size())
        k2d::fuzz::fail("the written model reads back with other records", written);
    const std::string rewritten = modelFileText(second);
    if (rewritten != written)
        k2d::fuzz::fail("the written model is not a fixed point", written + "\n----\n" + rewritten);
    return 0;
}
