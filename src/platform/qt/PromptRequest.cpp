// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/PromptRequest.h"

#include <utility>

namespace k2d::platform {

// Builds the answers that responders return. The factories start from a default answer, whose
// result is IDCANCEL, and fill in what their kind of prompt yields; cancelAnswer derives the
// answer of a dismissed prompt from the request.
PromptAnswer PromptAnswer::button(int id)
{
    PromptAnswer answer;
    answer.result = id;
    return answer;
}

PromptAnswer PromptAnswer::file(std::string path, int filterIndex)
{
    PromptAnswer answer;
    answer.result = IDOK;
    answer.fileName = std::move(path);
    answer.filterIndex = filterIndex;
    return answer;
}

PromptAnswer PromptAnswer::chosenColour(uint32_t colour)
{
    PromptAnswer answer;
    answer.result = IDOK;
    answer.colour = colour;
    return answer;
}

PromptAnswer PromptAnswer::chosenFont(device::LogFont font, uint32_t colour)
{
    PromptAnswer answer;
    answer.result = IDOK;
    answer.font = font;
    answer.colour = colour;
    return answer;
}

PromptAnswer cancelAnswer(const PromptRequest& request)
{
    // The request's own values are copied back, so a caller that reads them after a cancel finds
    // what it passed in.
    PromptAnswer answer;
    answer.filterIndex = request.filterIndex;
    answer.colour = request.colour;
    answer.font = request.font;
    if (request.kind == PromptKind::ShowMessage) {
        answer.result = IDOK;
    } else if (request.kind == PromptKind::MessageBox) {
        // The mask strips icon and style bits: MB_YESNO | MB_ICONQUESTION is 0x24 and is matched
        // here as 0x04.
        switch (request.flags & MB_TYPEMASK) {
        case MB_OKCANCEL:
        case MB_YESNOCANCEL:
            answer.result = IDCANCEL;
            break;
        case MB_YESNO:
            // A Yes/No box cannot be dismissed; "No" is the answer that commits to nothing.
            answer.result = IDNO;
            break;
        default:
            answer.result = IDOK;
            break;
        }
    } else {
        answer.result = IDCANCEL;
    }
    return answer;
}

} // namespace k2d::platform
