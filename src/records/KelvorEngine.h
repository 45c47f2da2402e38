// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's one entry. The program binds it at load time from libkelvor.so and calls it on the
// engine thread; it returns when the calculation ends or is stopped. Commands, paths and events travel
// through Sabrel (see bridge/Sabrel.h and EngineCodes.h).
#pragma once

#include "records/KelvorRecords.h"

#if defined(__i386__)
#define KELVOR_CDECL __attribute__((cdecl))
#else
#define KELVOR_CDECL
#endif

#if defined(KELVOR_BUILDING)
#define KELVOR_API __attribute__((visibility("default")))
#else
#define KELVOR_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Arguments in this order: run header, geometry array, stress array, geometry capacity cell, stress
// capacity cell (records), AE array, joint array, conductivity array. The result is ignored.
KELVOR_API void KELVOR_CDECL KELVOR(KELVOR2DRUNHEADER* header, KELVOR2DMODELGEOMETRY* geometry,
                                    KELVOR2DSTRESSDATA* stress, int32_t* geometryCapacity,
                                    int32_t* stressCapacity, KELVOR2D_AE* emissions,
                                    KELVOR2D_JOINT* joints, KELVOR2D_PERMEABILITY* conductivity);

#ifdef __cplusplus
} // extern "C"
#endif
