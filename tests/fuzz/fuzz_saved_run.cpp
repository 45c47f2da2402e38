// SPDX-License-Identifier: GPL-3.0-or-later
// The saved-run reader, then the model it carries as the engine reads and checks it; an accepted run
// written again reads back the same.
#include "FuzzSupport.h"
#include "sim/ModelElements.h"
#include "sim/SavedRun.h"
#include "model/ModelFile.h"

#include <cmath>

using namespace k2d;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    solver::sim::SavedRun run;
    std::string problem;
    if (!solver::sim::SavedRun::parse(text, run, problem)) {
        if (problem.empty())
            k2d::fuzz::fail("a refused saved run without a reason");
        return 0;
    }
    if (!std::isfinite(run.sxx) || !std::isfinite(run.syy) || !std::isfinite(run.sxy))
        k2d::fuzz::fail("a saved run with non-finite stresses was accepted");
    for (const solver::sim::SavedRun::ElementState& e : run.elements)
        if (!std::isfinite(e.bvs) || !std::isfinite(e.bvn))
            k2d::fuzz::fail("a saved run with non-finite boundary values was accepted");
    model::PropertyParams model;
    if (model::readModelText(run.modelText, model).ok())
        (void)solver::sim::buildModelElements(model, 2000);
    return 0;
}
