// SPDX-License-Identifier: GPL-3.0-or-later
// The engine link through Sabrel's process-wide slots.
#pragma once

#include "engine/EngineLink.h"

namespace k2d::engine {

class SabrelEngineLink : public EngineLink {
public:
    void sendCommand(int32_t code) override;
    int32_t fetchEvent() override;
    void discardStatus() override;
    void setTexts(const std::string& text1, const std::string& text2) override;
};

} // namespace k2d::engine
