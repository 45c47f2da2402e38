// SPDX-License-Identifier: GPL-3.0-or-later
#include "bridge/TextSlot.h"

#include <cstring>

namespace k2d::bridge {

// Holds one text in a fixed cell, cut to fit and zero-terminated on every store, so that copyTo
// can rely on strlen under the same lock.
void TextSlot::store(const char* text)
{
    const std::size_t length = text ? strnlen(text, SABREL_TEXT_SLOT_SIZE - 1) : 0;
    std::lock_guard lock(m_mutex);
    if (length > 0)
        std::memcpy(m_text, text, length);
    m_text[length] = '\0';
}

void TextSlot::copyTo(char* buffer) const
{
    if (!buffer)
        return;
    std::lock_guard lock(m_mutex);
    std::memcpy(buffer, m_text, std::strlen(m_text) + 1);
}

} // namespace k2d::bridge
