// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's path from a model file to elements: read, check and divide, and for small models orient,
// assemble, solve and sample, as the engine does before its first cycle.
#include "FuzzSupport.h"
#include "sim/ModelElements.h"
#include "physics/DdmSolver.h"
#include "geometry/SamplePoints.h"
#include "model/ModelFile.h"

#include <string_view>

using namespace k2d;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    model::PropertyParams model;
    if (!model::readModelText(text, model).ok())
        return 0;
    // The limit keeps one input fast; the count check itself is what is under test for larger models.
    solver::sim::ModelElements built = solver::sim::buildModelElements(model, 2000);
    if (!built.errors.empty())
        return 0;
    if (built.elements.size() > 2000)
        k2d::fuzz::fail("more elements were built than the limit allows");
    if (built.elements.size() > 48)
        return 0;
    solver::sim::DdmSolver ddm(built.rock, std::move(built.elements), std::move(built.joints));
    ddm.setThreads(1);
    ddm.setFarField({model.sxx, model.syy, model.sxy});
    if (ddm.solve({}, 20) == solver::sim::SolveStatus::Singular)
        return 0;
    std::vector<solver::sim::PointResult> values;
    ddm.sample(solver::sim::gridPoints(model.xll, model.yll, model.xur, model.yur, 2, 2), values);
    (void)ddm.besideBoundaryPoints();
    (void)ddm.jointResults();
    return 0;
}
