// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's dialogs. The engine calls them on its worker thread, but widgets live on the UI thread:
// each dialog is made and run there, beside the program's windows, while the caller waits.
#include "bridge/Sabrel.h"

#include "bridge/BridgeState.h"
#include "bridge/KelvorMessageBox.h"
#include "bridge/LogChannel.h"
#include "bridge/StatusMessageForm.h"
#include "platform/qt/Prompts.h"
#include "platform/qt/UiThreadCall.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThread>

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

using namespace k2d::platform;
using namespace k2d::device;
using k2d::bridge::TKelvorMessageBox;
using k2d::bridge::TStatusMessageForm;

namespace {

std::string textOf(const char* text)
{
    return text ? std::string(text) : std::string();
}

QString qtText(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

bool hasWidgets()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// The program's main window, to centre the timed box on: the owner given to InitDllApp when it is a
// window, else the active window.
QWidget* mainWindow()
{
    auto* owner = static_cast<QObject*>(k2d::bridge::ownerComponent());
    if (auto* widget = qobject_cast<QWidget*>(owner))
        return widget->window();
    return QApplication::activeWindow();
}

// Windows that must not outlive the application (post routine) or the library (unload).
void destroyDialogs()
{
    delete static_cast<QWidget*>(_StatusMessageForm);
    delete static_cast<QWidget*>(_KelvorMessageBox);
}

bool postRoutineAdded = false;

void destroyDialogsAtExit()
{
    postRoutineAdded = false;
    destroyDialogs();
}

void destroyWithApplication()
{
    if (!postRoutineAdded) {
        qAddPostRoutine(destroyDialogsAtExit);
        postRoutineAdded = true;
    }
}

// UI thread: the box with `text` on show. A message that arrives while a box is up goes into that
// box, and its caller gets that box's result.
TKelvorMessageBox* openTimedBox(const std::string& text)
{
    auto* box = static_cast<TKelvorMessageBox*>(static_cast<QWidget*>(_KelvorMessageBox));
    if (!box) {
        box = new TKelvorMessageBox;
        destroyWithApplication();
    }
    box->setMessage(text);
    box->centreOn(mainWindow());
    QApplication::beep();
    box->show();
    box->raise();
    return box;
}

// Called on the UI thread itself: a local event loop keeps every window going until the box closes.
int runTimedBoxHere(const std::string& text)
{
    QPointer<TKelvorMessageBox> box = openTimedBox(text);
    int result = TKelvorMessageBox::TimeoutResult;
    QEventLoop loop;
    QObject::connect(box, &QDialog::finished, &loop, [&](int code) {
        result = code;
        loop.quit();
    });
    loop.exec(QEventLoop::DialogExec);
    // Left for another reason (the application quits): the box goes as if timed out.
    if (box && box->isVisible())
        box->done(TKelvorMessageBox::TimeoutResult);
    return result;
}

// Called on a worker: the box is opened on the UI thread, which goes back to its own loop at once, and
// the worker waits for the box's result. No nested loop runs on the UI thread.
int runTimedBoxFromWorker(const std::string& text)
{
    struct Outcome {
        std::mutex mutex;
        std::condition_variable closed;
        bool done = false;
        int result = TKelvorMessageBox::TimeoutResult;

        void finish(int code)
        {
            std::lock_guard lock(mutex);
            if (!done) {
                done = true;
                result = code;
            }
            closed.notify_all();
        }
    };
    auto outcome = std::make_shared<Outcome>();
    const bool opened = callOnUiThread([&] {
        TKelvorMessageBox* box = openTimedBox(text);
        QObject::connect(box, &QDialog::finished, box, [outcome](int code) { outcome->finish(code); });
        // Destroyed without closing (the application goes away): answered as timed out.
        QObject::connect(box, &QObject::destroyed,
                         [outcome] { outcome->finish(TKelvorMessageBox::TimeoutResult); });
    });
    if (!opened)
        return TKelvorMessageBox::TimeoutResult;
    std::unique_lock lock(outcome->mutex);
    outcome->closed.wait(lock, [&] { return outcome->done; });
    return outcome->result;
}

// UI thread.
void showStatus(const QString& text, const QString& caption)
{
    auto* form = static_cast<TStatusMessageForm*>(static_cast<QWidget*>(_StatusMessageForm));
    if (!form) {
        form = new TStatusMessageForm;
        destroyWithApplication();
    }
    form->setStatus(text, caption);
    if (!form->isVisible())
        form->show();
}

PromptAnswer askModeless(PromptRequest request)
{
    request.modeless = true;
    return Prompts::ask(request);
}

int32_t runFileDialog(PromptKind kind, char* fileName, const char* filter, int32_t* filterIndex)
{
    if (!fileName)
        return 0;
    PromptRequest request;
    request.kind = kind;
    request.filter = textOf(filter);
    // The buffer need not hold a zero within its size; read no further than that.
    request.fileName.assign(fileName, strnlen(fileName, SABREL_FILE_NAME_SIZE - 1));
    request.filterIndex = filterIndex ? *filterIndex : 1;
    if (kind == PromptKind::OpenFile) {
        request.flags = FileMustExist;
        auto* owner = static_cast<QObject*>(k2d::bridge::ownerComponent());
        request.owner = qobject_cast<QWidget*>(owner);
    } else {
        request.flags = OverwritePrompt | PathMustExist;
    }

    const PromptAnswer answer = askModeless(request);
    if (answer.result != IDOK || answer.fileName.empty())
        return 0;
    if (answer.fileName.size() + 1 > SABREL_FILE_NAME_SIZE) {
        // Cutting it would hand the engine another file's name.
        PromptRequest refusal;
        refusal.kind = PromptKind::MessageBox;
        refusal.caption = ApplicationTitle;
        refusal.text = "The chosen path is too long for the engine: it has " + std::to_string(answer.fileName.size()) +
                       " bytes, at most " + std::to_string(SABREL_FILE_NAME_SIZE - 1) +
                       " fit.\nPlease choose a file with a shorter path:\n" + answer.fileName;
        refusal.flags = MB_OK | MB_ICONERROR | MB_TOPMOST;
        askModeless(refusal);
        return 0;
    }
    std::memcpy(fileName, answer.fileName.c_str(), answer.fileName.size() + 1);
    if (filterIndex)
        *filterIndex = answer.filterIndex > 0 ? answer.filterIndex : request.filterIndex;
    return 1;
}

// Unloading the library takes its windows with it, while the application that shows them may live on.
__attribute__((destructor)) void unloadDialogs()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    if (postRoutineAdded) {
        qRemovePostRoutine(destroyDialogsAtExit);
        postRoutineAdded = false;
    }
    if (QThread::currentThread() == app->thread())
        destroyDialogs();
}

} // namespace

extern "C" {

int32_t SABREL_STDCALL ShowMessage(const char* text, const char* caption)
{
    PromptRequest request;
    request.kind = PromptKind::MessageBox;
    request.text = textOf(text);
    request.caption = textOf(caption);
    request.flags = MB_YESNO | MB_TOPMOST;
    return askModeless(request).result == IDYES ? 1 : 0;
}

int32_t SABREL_STDCALL WindowTextOut(const char* text)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!qobject_cast<QApplication*>(app)) {
        k2d::bridge::LogChannel::instance().send(text ? text : "");
        return TKelvorMessageBox::TimeoutResult;
    }
    const std::string message = textOf(text);
    if (QThread::currentThread() == app->thread())
        return runTimedBoxHere(message);
    return runTimedBoxFromWorker(message);
}

void SABREL_STDCALL ShowStatusMessage(const char* text, const char* caption)
{
    if (!hasWidgets()) {
        const std::string line = caption && caption[0] ? textOf(caption) + ": " + textOf(text) : textOf(text);
        k2d::bridge::LogChannel::instance().send(line.c_str());
        return;
    }
    const QString statusText = qtText(text);
    const QString statusCaption = qtText(caption);
    callOnUiThread([&] { showStatus(statusText, statusCaption); });
}

int32_t SABREL_STDCALL InvokeOpenFileDialogBox(char* fileName, const char* filter, int32_t* filterIndex)
{
    return runFileDialog(PromptKind::OpenFile, fileName, filter, filterIndex);
}

int32_t SABREL_STDCALL InvokeSaveFileDialogBox(char* fileName, const char* filter, int32_t* filterIndex)
{
    return runFileDialog(PromptKind::SaveFile, fileName, filter, filterIndex);
}

} // extern "C"
