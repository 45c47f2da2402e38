// Engine entry. The numerical method arrives with the model reader; until then a run reports that no
// model can be computed and returns at once, keeping the command protocol.
#include "bridge/Sabrel.h"
#include "engine/EngineCodes.h"
#include "engine/KelvorEngine.h"

#include <chrono>
#include <thread>

extern "C" KELVOR_API void KELVOR(KELVOR2DRUNHEADER* header, KELVOR2DMODELGEOMETRY*, KELVOR2DSTRESSDATA*,
                                  int32_t*, int32_t*, KELVOR2D_AE*, KELVOR2D_JOINT*, KELVOR2D_PERMEABILITY*)
{
    if (!header)
        return;
    // Command 5 is posted before the call; wait briefly for it in case the caller is slow.
    int32_t command = 0;
    for (int i = 0; i < 1000 && command == 0; ++i) {
        command = WindowMessageIn();
        if (command == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (command != k2d::engine::CommandStart) {
        OutMessage("Error: the engine was called without a start command");
        return;
    }
    char input[SABREL_TEXT_SLOT_SIZE] = {};
    char movie[SABREL_TEXT_SLOT_SIZE] = {};
    WindowTextIn(input, movie);
    _OutMessage1("Error: this engine build cannot compute models yet (%s)", input);
    int32_t stopped = k2d::engine::EventStopped;
    SetKelvorMessage(&stopped);
}
