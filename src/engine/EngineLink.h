// The run controller's side of the bridge mailbox: commands out, events and status words in.
#pragma once

#include <cstdint>
#include <string>

namespace k2d::engine {

class EngineLink {
public:
    virtual ~EngineLink() = default;

    // Posts a command code to the engine (one pending code; a second post overwrites it).
    virtual void sendCommand(int32_t code) = 0;
    // Takes the pending engine event, 0 when there is none.
    virtual int32_t fetchEvent() = 0;
    // Takes the pending status word and drops it.
    virtual void discardStatus() = 0;
    // Puts the two paths into the text slots; call before the command that reads them.
    virtual void setTexts(const std::string& text1, const std::string& text2) = 0;
};

} // namespace k2d::engine
