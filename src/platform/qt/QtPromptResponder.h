// SPDX-License-Identifier: GPL-3.0-or-later
// The real dialogs behind the prompts service.
#pragma once

#include "platform/qt/PromptResponder.h"

#include <QStringList>

#include <string>

namespace k2d::platform {

class QtPromptResponder : public PromptResponder {
public:
    // Runs the modal Qt dialog that matches the request; needs a QApplication and the UI thread.
    PromptAnswer respond(const PromptRequest& request) override;

    // For hosts without a display: writes the request's text to stderr and answers as a user who
    // closes the prompt would (see cancelAnswer).
    static PromptAnswer answerWithoutDisplay(const PromptRequest& request);
};

// Qt name filters ("Description (*.a *.b)") from "Description|*.a;*.b|All|*.*|". "*.*" becomes
// "*" so that it also matches names without an extension, and so does a description without patterns.
QStringList nameFiltersFromPlatformFilter(const std::string& filter);

// 1-based position in `nameFilters` of the type the dialog reports as selected, given either as the
// whole name filter or as its description alone; 0 when it is none of them.
int filterIndexOf(const QStringList& nameFilters, const QString& selected);

} // namespace k2d::platform
