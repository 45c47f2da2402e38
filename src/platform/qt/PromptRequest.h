// SPDX-License-Identifier: GPL-3.0-or-later
// What a window asks of the user and what it gets back: the vocabulary between the prompts service and
// its responders. Plain data, so a scripted responder can record and compare requests.
#pragma once

#include "device/LogFont.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace k2d::platform {

// Message box buttons (low nibble), icons and style bits.
inline constexpr uint32_t MB_OK = 0x00000000;
inline constexpr uint32_t MB_OKCANCEL = 0x00000001;
inline constexpr uint32_t MB_YESNOCANCEL = 0x00000003;
inline constexpr uint32_t MB_YESNO = 0x00000004;
inline constexpr uint32_t MB_TYPEMASK = 0x0000000F;
inline constexpr uint32_t MB_ICONERROR = 0x00000010;
inline constexpr uint32_t MB_ICONQUESTION = 0x00000020;
inline constexpr uint32_t MB_ICONWARNING = 0x00000030;
inline constexpr uint32_t MB_ICONINFORMATION = 0x00000040;
inline constexpr uint32_t MB_ICONMASK = 0x000000F0;
inline constexpr uint32_t MB_TOPMOST = 0x00040000;

// Message box results; the file, colour and font dialogs answer IDOK when the user confirmed.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// File dialog options (bit set in PromptRequest::flags of a file request).
inline constexpr uint32_t FileMustExist = 0x1;
inline constexpr uint32_t OverwritePrompt = 0x2;
inline constexpr uint32_t PathMustExist = 0x4;

// Caption of the simple message box.
inline constexpr const char* ApplicationTitle = "Kelvor2D";

enum class PromptKind { MessageBox, ShowMessage, OpenFile, SaveFile, Colour, Font };

struct PromptRequest {
    PromptKind kind = PromptKind::MessageBox;
    std::string text;         // message text (message boxes)
    std::string caption;      // window caption; empty = the dialog's usual title
    uint32_t flags = 0;       // MB_* for message boxes, FileMustExist | ... for file dialogs
    std::string filter;       // "Description|*.dat;*.txt|All|*.*|" (file dialogs)
    std::string fileName;     // initial file name, with or without folder (file dialogs)
    std::string initialDir;   // folder to start in when the file name has none; empty = current
    std::string defaultExt;   // appended to a typed name without extension, without the dot (save)
    int filterIndex = 1;      // 1-based (file dialogs)
    uint32_t colour = 0;      // initial colour 0x00BBGGRR (colour dialog; the font's colour)
    device::LogFont font;             // initial font (font dialog)
    QWidget* owner = nullptr; // parent window; null = none
    // Shown beside the program's windows instead of blocking them: the dialog runs its own event
    // loop but leaves every other window usable (the engine's dialogs, whose caller is a worker).
    bool modeless = false;
    // Save dialog: called when the user picks another file type (1-based index) with the current
    // name; a returned name replaces the one in the dialog's name box.
    std::function<std::optional<std::string>(int filterIndex, const std::string& name)> typeChanged;
};

struct PromptAnswer {
    int result = IDCANCEL;    // the button pressed; IDOK = confirmed for the dialogs
    std::string fileName;     // chosen full path (file dialogs)
    int filterIndex = 0;      // chosen 1-based filter index; 0 = keep the request's
    uint32_t colour = 0;      // chosen colour (colour dialog; the font's colour)
    device::LogFont font;             // chosen font (font dialog)

    static PromptAnswer button(int id);
    static PromptAnswer file(std::string path, int filterIndex = 0);
    static PromptAnswer chosenColour(uint32_t colour);
    static PromptAnswer chosenFont(device::LogFont font, uint32_t colour);
};

// The answer of a user who closes the prompt without choosing: IDCANCEL where there is a Cancel
// button, IDNO for a Yes/No box, IDOK for a box with only OK; dialogs are cancelled.
PromptAnswer cancelAnswer(const PromptRequest& request);

} // namespace k2d::platform
