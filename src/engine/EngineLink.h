// SPDX-License-Identifier: GPL-3.0-or-later
// The run controller's side of the bridge mailbox: commands out, events and status words in.
#pragma once

#include "bridge/Sabrel.h"

#include <cstdint>
#include <filesystem>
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

// The bridge's text slots hold 1023 bytes: a longer path would reach the engine cut short, naming another
// file (a movie written beside the model under a cut name, say). Such a path is refused before it is sent:
// the empty text when the path fits, else the message that names the file.
inline std::string enginePathProblem(const std::string& path)
{
    constexpr std::size_t limit = SABREL_TEXT_SLOT_SIZE - 1;
    if (path.size() <= limit)
        return {};
    return "The path of " + std::filesystem::path(path).filename().string() + " is too long for the engine ("
           + std::to_string(path.size()) + " bytes, at most " + std::to_string(limit)
           + "). Move the file to a folder with a shorter path.";
}

} // namespace k2d::engine
