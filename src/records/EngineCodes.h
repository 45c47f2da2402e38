// SPDX-License-Identifier: GPL-3.0-or-later
// Command codes the program posts to the engine and event codes the engine posts back.
#pragma once

#include <cstdint>

namespace k2d::records {

enum EngineCommand : int32_t {
    CommandPause = 1,
    CommandStop = 2,
    CommandWindowChanged = 3, // WindowXMin ... GridNumY or RunTitle changed
    CommandStart = 5,         // files in the text slots: input path, movie path
    CommandStressChangeFile = 10,
    CommandFarFieldIncrement = 12, // DeltaSxx, DeltaSyy, DeltaSxy
    CommandBoundaryIncrement = 13, // DeltaSs, DeltaSn
    CommandRestart = 14,           // for CycleLimit cycles
    CommandSaveRun = 15,           // to the path in text slot 1
    CommandCreep = 35,             // CreepV1 ... CreepN2
};

enum EngineEvent : int32_t {
    EventPaused = 1,
    EventStopped = 2,
    EventResult31 = 31,
    EventResult32 = 32,
    EventResult33 = 33,
    EventResult34 = 34,
    EventResult40 = 40,
    EventProgress = 50,
};

// True for the event codes that say a new result set is complete in the header and arrays.
constexpr bool isResultEvent(int32_t code)
{
    return (code >= EventResult31 && code <= EventResult34) || code == EventResult40;
}

} // namespace k2d::records
