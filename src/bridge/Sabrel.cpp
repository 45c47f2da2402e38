// SPDX-License-Identifier: GPL-3.0-or-later
#include "bridge/Sabrel.h"

#include "bridge/BridgeState.h"
#include "bridge/LogChannel.h"
#include "bridge/TextSlot.h"
#include "platform/qt/Prompts.h"
#include "platform/qt/UiThreadCall.h"
#include "platform/qt/WindowRegistry.h"

#include <QCoreApplication>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

using k2d::bridge::LogChannel;

namespace {

// One pending value each; a read is one exchange with 0, so a value written at the same moment is
// either returned or left pending, never lost. Release on store and acquire on the exchange make the
// text slots, written before the code, visible to whoever takes the code.
std::atomic<int32_t> windowMessage{0};
std::atomic<int32_t> engineMessage{0};
std::atomic<int32_t> engineStatus{0};

k2d::bridge::TextSlot textSlot1;
k2d::bridge::TextSlot textSlot2;

std::atomic<void*> owner{nullptr};

std::mutex errorMutex;
std::string lastError;
std::atomic<uint64_t> errorCount{0};

// Keeps the calling thread's own windows alive; a worker never touches the UI thread's events here.
void processOwnEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

} // namespace

namespace k2d::bridge {

void* ownerComponent()
{
    return owner.load(std::memory_order_acquire);
}

} // namespace k2d::bridge

extern "C" {

void* _StatusMessageForm = nullptr;
void* _KelvorMessageBox = nullptr;

void SABREL_STDCALL InitDllApp(void* ownerComponent, const char* caption)
{
    owner.store(ownerComponent, std::memory_order_release);
    LogChannel::instance().setTarget(caption ? k2d::platform::WindowRegistry::findWindow(caption) : 0);
}

int32_t SABREL_STDCALL WindowMessageOut(const int32_t* code)
{
    if (!code)
        return 0;
    const int32_t value = *code;
    windowMessage.store(value, std::memory_order_release);
    return value;
}

int32_t SABREL_CDECL WindowMessageIn(void)
{
    processOwnEvents();
    return windowMessage.exchange(0, std::memory_order_acq_rel);
}

int32_t SABREL_STDCALL SetKelvorMessage(const int32_t* code)
{
    processOwnEvents();
    if (!code)
        return 0;
    const int32_t value = *code;
    engineMessage.store(value, std::memory_order_release);
    return value;
}

int32_t SABREL_CDECL GetKelvorMessage(void)
{
    return engineMessage.exchange(0, std::memory_order_acq_rel);
}

int32_t SABREL_STDCALL SetKelvorStatus(const int32_t* value)
{
    if (value)
        engineStatus.store(*value, std::memory_order_release);
    return 1;
}

int32_t SABREL_STDCALL GetKelvorStatus(int32_t* value)
{
    // Without a place to put it the pending status stays pending rather than being lost.
    if (value)
        *value = engineStatus.exchange(0, std::memory_order_acq_rel);
    return 1;
}

void SABREL_STDCALL SetKelvorText(const char* text1, const char* text2)
{
    textSlot1.store(text1);
    textSlot2.store(text2);
}

void SABREL_STDCALL WindowTextIn(char* buffer1, char* buffer2)
{
    textSlot1.copyTo(buffer1);
    textSlot2.copyTo(buffer2);
}

int32_t SABREL_STDCALL OutMessage(const char* text)
{
    LogChannel::instance().send(text);
    return 1;
}

int32_t SABREL_CDECL _OutMessage1(const char* format, ...)
{
    if (!format || format[0] == '\0')
        return 0;
    char buffer[SABREL_FORMAT_BUFFER_SIZE] = {};
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    LogChannel::instance().send(buffer);
    return 1;
}

void SabrelSetLogHandler(SabrelLogHandler handler, void* context)
{
    LogChannel::instance().setHandler(handler, context);
}

uint64_t SabrelErrorCount(void) { return errorCount.load(std::memory_order_acquire); }

void SabrelRunOnHostThread(SabrelWork work, void* context)
{
    if (!work)
        return;
    if (!k2d::platform::callOnUiThread([work, context] { work(context); }))
        work(context); // no application: the caller's thread is the only one that reads
}

} // extern "C"

void SABREL_STDCALL OutMessage(const std::string& text)
{
    LogChannel::instance().send(text.c_str());
}

void SABREL_STDCALL SetErrorMsg(const std::string& text, bool show)
{
    {
        std::lock_guard lock(errorMutex);
        lastError = text;
        errorCount.fetch_add(1, std::memory_order_acq_rel);
    }
    LogChannel::instance().send(("Error: " + text).c_str());
    if (show)
        ShowLastError(0);
}

std::string SABREL_STDCALL GetLastErrorMsg()
{
    std::lock_guard lock(errorMutex);
    return lastError;
}

int32_t SABREL_STDCALL ShowLastError(uintptr_t ownerWindow)
{
    const std::string text = GetLastErrorMsg();
    using namespace k2d::platform;
    return Prompts::messageBox(text, "Error", MB_OK | MB_ICONERROR | MB_TOPMOST,
                               WindowRegistry::window(ownerWindow));
}
