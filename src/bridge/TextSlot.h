// SPDX-License-Identifier: GPL-3.0-or-later
// One of the two text cells through which the program hands paths to the engine.
#pragma once

#include "bridge/Sabrel.h"

#include <mutex>

namespace k2d::bridge {

class TextSlot {
public:
    // Stores at most 1023 bytes of `text` and a terminating zero; null stores the empty text.
    void store(const char* text);
    // Copies the text and its terminating zero into `buffer` (at least 1024 bytes); null is ignored.
    void copyTo(char* buffer) const;

private:
    // The protocol already orders writer and reader; the lock only keeps a stray early read whole.
    mutable std::mutex m_mutex;
    char m_text[SABREL_TEXT_SLOT_SIZE] = {};
};

} // namespace k2d::bridge
