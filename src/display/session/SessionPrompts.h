// SPDX-License-Identifier: GPL-3.0-or-later
// What a display window's session asks of the user. The window implements it; tests script it.
#pragma once

#include "display/session/RunView.h"

#include <string>

namespace k2d::display {

// What a session asks of the user: answers it waits for. Everything else it has to say goes out as a
// signal.
class SessionPrompts {
public:
    virtual ~SessionPrompts() = default;
    // An OK box captioned with the program's title.
    virtual void showMessage(const std::string& text) = 0;
    // Closes a box of showMessage with this text that is still on show, its news being out of date.
    virtual void withdrawMessage(const std::string& text) { (void)text; }
    // A Yes/No box; true for Yes.
    virtual bool askYesNo(const std::string& text, const std::string& caption) = 0;
    // The cycle dialog, offering `number`.
    virtual CycleAnswer askCycles(int number) = 0;
};

} // namespace k2d::display
