// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/SabrelEngineLink.h"

#include "bridge/Sabrel.h"

namespace k2d::engine {

// Forwards each engine-link call to one bridge function and keeps no state itself, so instances
// share the same process-wide slots.
void SabrelEngineLink::sendCommand(int32_t code) { WindowMessageOut(&code); }

int32_t SabrelEngineLink::fetchEvent() { return GetKelvorMessage(); }

void SabrelEngineLink::discardStatus()
{
    // The bridge call needs somewhere to write the word.
    int32_t status = 0;
    GetKelvorStatus(&status);
}

void SabrelEngineLink::setTexts(const std::string& text1, const std::string& text2)
{
    SetKelvorText(text1.c_str(), text2.c_str());
}

} // namespace k2d::engine
