// SPDX-License-Identifier: GPL-3.0-or-later
// Whoever answers the program's prompts: the real dialogs, or a script in tests.
#pragma once

#include "platform/qt/PromptRequest.h"

namespace k2d::platform {

class PromptResponder {
public:
    virtual ~PromptResponder() = default;
    // Answers one request; called on the UI thread whenever a QApplication exists.
    virtual PromptAnswer respond(const PromptRequest& request) = 0;
};

} // namespace k2d::platform
