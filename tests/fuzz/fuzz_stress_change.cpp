// SPDX-License-Identifier: GPL-3.0-or-later
// The stress-change reader: any text is read or refused with a line and reason; what it accepts is finite.
#include "FuzzSupport.h"
#include "sim/StressChangeFile.h"

#include <cmath>

using namespace k2d::solver::sim;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const StressChangeResult read = readStressChangeText(text, 50);
    if (!read.ok) {
        if (read.error.empty())
            k2d::fuzz::fail("a refused stress-change file without a reason");
        return 0;
    }
    const StressChange& c = read.change;
    bool finite = std::isfinite(c.dsxx) && std::isfinite(c.dsyy) && std::isfinite(c.dsxy) && std::isfinite(c.dss)
                  && std::isfinite(c.dsn);
    for (const StressChange::ObjectChange& o : c.objects)
        finite = finite && std::isfinite(o.dss) && std::isfinite(o.dsn) && o.object >= 1 && o.object <= 50;
    if (!finite)
        k2d::fuzz::fail("an accepted stress change holds a non-finite value or a foreign object");
    return 0;
}
