// SPDX-License-Identifier: GPL-3.0-or-later
// Sabrel: the mailbox, text slots, log channel and error text shared by the program and the engine.
// Both load libSabrel.so, so both see the one set of slots in it. Every export has C linkage and an
// undecorated name; the engine may be built by any C compiler.
#pragma once

#include <stdint.h>

#if defined(__i386__)
#define SABREL_STDCALL __attribute__((stdcall))
#define SABREL_CDECL __attribute__((cdecl))
#else
// x86-64 and other ABIs have one calling convention; the two names only document intent.
#define SABREL_STDCALL
#define SABREL_CDECL
#endif

#if defined(SABREL_BUILDING)
#define SABREL_API __attribute__((visibility("default")))
#else
#define SABREL_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Kind code of a log line in a copy-data record.
#define SABREL_LOG_LINE_KIND 1
// Text slots hold at most this many bytes including the terminating zero.
#define SABREL_TEXT_SLOT_SIZE 1024
// _OutMessage1 formats into a buffer of this size (at most 2047 characters are sent).
#define SABREL_FORMAT_BUFFER_SIZE 2048

// Program: remembers the owner (parent of the engine's open-file dialog: a QObject, the application
// or a top-level widget) and looks up the registered top-level window whose caption equals `caption`;
// log lines go to it from now on (none found, or a null caption: they are dropped).
SABREL_API void SABREL_STDCALL InitDllApp(void* owner, const char* caption);

// Program: posts a command code to the engine; returns the code.
SABREL_API int32_t SABREL_STDCALL WindowMessageOut(const int32_t* code);
// Engine: pumps the calling thread's events, then takes the pending command (0 = none).
SABREL_API int32_t SABREL_CDECL WindowMessageIn(void);
// Engine: pumps the calling thread's events, then posts an event code; returns the code.
SABREL_API int32_t SABREL_STDCALL SetKelvorMessage(const int32_t* code);
// Program: takes the pending event code (0 = none).
SABREL_API int32_t SABREL_CDECL GetKelvorMessage(void);
// Engine: posts a status word; returns 1.
SABREL_API int32_t SABREL_STDCALL SetKelvorStatus(const int32_t* value);
// Program: moves the pending status word (0 = none) into *value; returns 1.
SABREL_API int32_t SABREL_STDCALL GetKelvorStatus(int32_t* value);
// Program: stores two paths (each cut to 1023 characters); call before posting the command that reads them.
SABREL_API void SABREL_STDCALL SetKelvorText(const char* text1, const char* text2);
// Engine: copies both text slots into buffers of at least 1024 bytes; the slots keep their text.
SABREL_API void SABREL_STDCALL WindowTextIn(char* buffer1, char* buffer2);

// Sends one log line to the target window and waits until it is handled; returns 1 in every case.
SABREL_API int32_t SABREL_STDCALL OutMessage(const char* text);
// printf-style log line (cut to 2047 characters); 0 when the format is missing or empty, else 1.
SABREL_API int32_t SABREL_CDECL _OutMessage1(const char* format, ...);

// The engine's status form and timed message box (each a QWidget*) while they exist, else null.
// Both live on the host's UI thread; read them there.
SABREL_API extern void* _StatusMessageForm;
SABREL_API extern void* _KelvorMessageBox;

// The file dialogs' buffers hold at least this many bytes; a longer path (with its zero) is refused.
#define SABREL_FILE_NAME_SIZE 260

// The engine's dialogs. Called from any thread: each is shown on the host's UI thread while the caller
// waits, beside the program's windows (none blocks them). Without a widget application they answer
// at once as a user who closes them would. Texts are zero-terminated UTF-8.

// Yes/No question without owner, on top of every window: 1 for Yes, else 0.
SABREL_API int32_t SABREL_STDCALL ShowMessage(const char* text, const char* caption);
// Shows `text` in the box captioned "Kelvor Message" until "&Close" is pressed (1) or 3000 ms after
// the box was made (2); 2 at once without a display.
SABREL_API int32_t SABREL_STDCALL WindowTextOut(const char* text);
// Shows `text` under `caption` in the one status window and returns without waiting for the user
// (without a display the text becomes a log line).
SABREL_API void SABREL_STDCALL ShowStatusMessage(const char* text, const char* caption);
// Open and save dialogs. `fileName` (SABREL_FILE_NAME_SIZE bytes) gives the initial name; `filter` is
// "Description|*.a;*.b|..." and `filterIndex` the 1-based type. When the user confirms, the chosen
// full path goes into `fileName` and its type into `*filterIndex` and the result is 1; otherwise
// (cancelled, or a path that does not fit) both stay as they were and the result is 0. The open
// dialog needs an existing file; the save dialog asks before replacing one.
SABREL_API int32_t SABREL_STDCALL InvokeOpenFileDialogBox(char* fileName, const char* filter, int32_t* filterIndex);
SABREL_API int32_t SABREL_STDCALL InvokeSaveFileDialogBox(char* fileName, const char* filter, int32_t* filterIndex);

// Extension for hosts without a window (command-line runs, tests): `handler` receives every log line
// (zero-terminated text) on the sending thread, before and in addition to the target window. It must
// not block on the UI thread. Pass null to remove it.
typedef void (*SabrelLogHandler)(const char* line, void* context);
SABREL_API void SabrelSetLogHandler(SabrelLogHandler handler, void* context);

// Extension: runs `work(context)` on the host's UI thread while the caller waits (at once when called
// there; directly on the calling thread when the process has no Qt application). The engine writes
// each result step into the shared arrays through it, so the program never reads them mid-write.
typedef void (*SabrelWork)(void* context);
SABREL_API void SabrelRunOnHostThread(SabrelWork work, void* context);

// Extension: how many errors SetErrorMsg has stored since the library was loaded, so that a host can
// tell whether a run ended on an error (GetLastErrorMsg then holds its text).
SABREL_API uint64_t SabrelErrorCount(void);

#ifdef __cplusplus
} // extern "C"

#include <string>

// Forms for callers built with the library, on the program's own string type.
SABREL_API void SABREL_STDCALL OutMessage(const std::string& text);
// Stores the text as the last error, logs "Error: " + text, and shows it when `show` is set.
SABREL_API void SABREL_STDCALL SetErrorMsg(const std::string& text, bool show);
SABREL_API std::string SABREL_STDCALL GetLastErrorMsg();
// Shows the last error text in a top-most error box captioned "Error"; returns the box's result.
// `ownerWindow` is a window registry handle (0 = no owner).
SABREL_API int32_t SABREL_STDCALL ShowLastError(uintptr_t ownerWindow = 0);
#endif
