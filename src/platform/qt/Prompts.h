// SPDX-License-Identifier: GPL-3.0-or-later
// The one way the program asks the user something: message boxes and the file, colour and font
// dialogs. Windows call these instead of Qt's dialogs so that tests can script every answer.
#pragma once

#include "platform/qt/PromptRequest.h"

#include <cstdint>
#include <optional>
#include <string>

namespace k2d::platform {

class PromptResponder;

class Prompts {
public:
    // Carries out a request through the installed responder. Off the UI thread the request runs on
    // the UI thread while the caller waits (so the UI thread must not be waiting for the caller).
    // Without a QApplication the real dialogs cannot exist: the text goes to stderr and the
    // cancel-like answer comes back.
    static PromptAnswer ask(const PromptRequest& request);

    // Message box with MB_* buttons, icon and style; returns IDOK, IDCANCEL, IDYES or IDNO.
    static int messageBox(const std::string& text, const std::string& caption, uint32_t flags,
                          QWidget* owner = nullptr);
    // The simple OK box captioned with the application title.
    static void showMessage(const std::string& text, QWidget* owner = nullptr);

    // Closes the boxes of showMessage or messageBox with this text that are on show for `owner`, as OK
    // would (their news is out of date). UI thread only; boxes of a scripted responder are never on show.
    static void withdrawMessage(const std::string& text, QWidget* owner);

    // Open and save dialogs. `filter` is "Description|*.a;*.b|All|*.*|", `filterIndex` is 1-based
    // and receives the chosen one, `options` is FileMustExist | OverwritePrompt | PathMustExist.
    // Returns the chosen full path, or nothing when cancelled (filterIndex then stays).
    static std::optional<std::string> openFile(const std::string& filter, const std::string& fileName,
                                               int& filterIndex, uint32_t options,
                                               QWidget* owner = nullptr, const std::string& caption = {});
    static std::optional<std::string> saveFile(const std::string& filter, const std::string& fileName,
                                               int& filterIndex, uint32_t options,
                                               QWidget* owner = nullptr, const std::string& caption = {});

    // Colour dialog on a 0x00BBGGRR colour; true and the new colour when confirmed.
    static bool chooseColour(uint32_t& colour, QWidget* owner = nullptr);
    // Font dialog on a logical font and its colour (0x00BBGGRR); true and both chosen when confirmed.
    // Fields the dialog does not edit (escapement, width, ...) stay as they were.
    static bool chooseFont(device::LogFont& font, uint32_t& colour, QWidget* owner = nullptr);

    // Installs the responder for the whole process and returns the one before; null restores the
    // real dialogs. The responder must outlive its installation.
    static PromptResponder* setResponder(PromptResponder* responder);
    // The responder in use (never null).
    static PromptResponder& responder();

    // Installs a responder for the guard's lifetime (tests).
    class ScopedResponder {
    public:
        explicit ScopedResponder(PromptResponder& responder);
        ~ScopedResponder();
        ScopedResponder(const ScopedResponder&) = delete;
        ScopedResponder& operator=(const ScopedResponder&) = delete;

    private:
        PromptResponder* m_previous;
    };
};

} // namespace k2d::platform
