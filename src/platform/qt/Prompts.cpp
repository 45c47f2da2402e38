// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/Prompts.h"

#include "platform/qt/PromptResponder.h"
#include "platform/qt/QtPromptResponder.h"
#include "platform/qt/UiThreadCall.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include <atomic>

namespace k2d::platform {

namespace {

// Turns the program's questions into PromptRequest records and passes them all through ask, which
// picks the responder and the thread. The installed responder is one process-wide atomic pointer;
// null stands for the real Qt dialogs. The wrappers fill a request, wait for the answer and write
// to their in-out parameters only after IDOK, so a cancel leaves the caller's values alone.
std::atomic<PromptResponder*> installedResponder{nullptr};

QtPromptResponder& realDialogs()
{
    // Built on first use, so a process whose prompts are all scripted or without display need not
    // create it.
    static QtPromptResponder responder;
    return responder;
}

std::optional<std::string> fileDialog(PromptKind kind, const std::string& filter, const std::string& fileName,
                                      int& filterIndex, uint32_t options, QWidget* owner,
                                      const std::string& caption)
{
    PromptRequest request;
    request.kind = kind;
    request.filter = filter;
    request.fileName = fileName;
    request.filterIndex = filterIndex;
    request.flags = options;
    request.owner = owner;
    request.caption = caption;
    PromptAnswer answer = Prompts::ask(request);
    // A confirmation without a path counts as a cancel, and filterIndex is left as it was.
    if (answer.result != IDOK || answer.fileName.empty())
        return std::nullopt;
    // An answer of 0 means the responder named no type, so the caller's index stays.
    if (answer.filterIndex > 0)
        filterIndex = answer.filterIndex;
    return answer.fileName;
}

} // namespace

PromptAnswer Prompts::ask(const PromptRequest& request)
{
    // Acquire pairs with the release in setResponder, so this thread sees the responder fully
    // constructed. The pointer is read once, and a later exchange does not affect this request.
    PromptResponder* responder = installedResponder.load(std::memory_order_acquire);
    QCoreApplication* app = QCoreApplication::instance();
    if (!responder) {
        // Checked before any hand-over: a host without widgets may not be running its event loop.
        if (!qobject_cast<QApplication*>(app))
            return QtPromptResponder::answerWithoutDisplay(request);
        responder = &realDialogs();
    }
    // An installed responder also works without any application object; there is no UI thread
    // then, so it runs on the caller's thread.
    if (!app)
        return responder->respond(request);
    // Preset so that the caller gets a cancel-like answer if the call below does not assign one.
    // The lambda captures locals by reference, which relies on callOnUiThread returning only when
    // it is done with them.
    PromptAnswer answer = cancelAnswer(request);
    callOnUiThread([&] { answer = responder->respond(request); });
    return answer;
}

int Prompts::messageBox(const std::string& text, const std::string& caption, uint32_t flags, QWidget* owner)
{
    PromptRequest request;
    request.kind = PromptKind::MessageBox;
    request.text = text;
    request.caption = caption;
    request.flags = flags;
    request.owner = owner;
    return ask(request).result;
}

void Prompts::showMessage(const std::string& text, QWidget* owner)
{
    PromptRequest request;
    request.kind = PromptKind::ShowMessage;
    request.text = text;
    request.caption = ApplicationTitle;
    request.flags = MB_OK;
    request.owner = owner;
    ask(request);
}

void Prompts::withdrawMessage(const std::string& text, QWidget* owner)
{
    if (!owner)
        return;
    const QString wanted = QString::fromStdString(text);
    // Direct children only: runMessageBox makes the owner the parent of its box, while boxes that
    // belong to the owner's own dialogs are deeper and stay open.
    for (QMessageBox* box : owner->findChildren<QMessageBox*>(Qt::FindDirectChildrenOnly))
        if (box->isVisible() && box->text() == wanted) {
            // A click records OK as the pressed button, so the waiting runMessageBox answers IDOK.
            // A Yes/No box has no OK button and is rejected instead.
            if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->reject();
        }
}

std::optional<std::string> Prompts::openFile(const std::string& filter, const std::string& fileName,
                                             int& filterIndex, uint32_t options, QWidget* owner,
                                             const std::string& caption)
{
    return fileDialog(PromptKind::OpenFile, filter, fileName, filterIndex, options, owner, caption);
}

std::optional<std::string> Prompts::saveFile(const std::string& filter, const std::string& fileName,
                                             int& filterIndex, uint32_t options, QWidget* owner,
                                             const std::string& caption)
{
    return fileDialog(PromptKind::SaveFile, filter, fileName, filterIndex, options, owner, caption);
}

bool Prompts::chooseColour(uint32_t& colour, QWidget* owner)
{
    PromptRequest request;
    request.kind = PromptKind::Colour;
    request.colour = colour;
    request.owner = owner;
    PromptAnswer answer = ask(request);
    if (answer.result != IDOK)
        return false;
    colour = answer.colour;
    return true;
}

bool Prompts::chooseFont(device::LogFont& font, uint32_t& colour, QWidget* owner)
{
    PromptRequest request;
    request.kind = PromptKind::Font;
    request.font = font;
    request.colour = colour;
    request.owner = owner;
    PromptAnswer answer = ask(request);
    // Font and colour change together or not at all.
    if (answer.result != IDOK)
        return false;
    font = answer.font;
    colour = answer.colour;
    return true;
}

PromptResponder* Prompts::setResponder(PromptResponder* responder)
{
    // A single exchange swaps and reads the old pointer in one step, so the value returned is
    // exactly the one replaced.
    return installedResponder.exchange(responder, std::memory_order_acq_rel);
}

PromptResponder& Prompts::responder()
{
    PromptResponder* responder = installedResponder.load(std::memory_order_acquire);
    return responder ? *responder : realDialogs();
}

// Installing and remembering the previous responder happen in the initializer. Nested guards must
// end in reverse order, as scopes do, or an older pointer would be put back over a newer one.
Prompts::ScopedResponder::ScopedResponder(PromptResponder& responder)
    : m_previous(setResponder(&responder))
{
}

Prompts::ScopedResponder::~ScopedResponder()
{
    // A null m_previous brings the real dialogs back.
    setResponder(m_previous);
}

} // namespace k2d::platform
