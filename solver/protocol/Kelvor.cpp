// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's exported entry: one call runs one calculation from the start command to its end or stop.
#include "EngineRun.h"
#include "records/KelvorEngine.h"

extern "C" KELVOR_API void KELVOR(KELVOR2DRUNHEADER* header, KELVOR2DMODELGEOMETRY* geometry,
                                  KELVOR2DSTRESSDATA* stress, int32_t* geometryCapacity, int32_t* stressCapacity,
                                  KELVOR2D_AE* emissions, KELVOR2D_JOINT* joints,
                                  KELVOR2D_PERMEABILITY* conductivity)
{
    k2d::solver::protocol::EngineRun::entry(header, geometry, stress, geometryCapacity, stressCapacity, emissions, joints,
                                  conductivity);
}
