// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/KelvorApplication.h"

#include "platform/qt/Prompts.h"

#include <cstdio>
#include <new>
#include <stdexcept>

namespace k2d::app {

// Stops exceptions at two levels: notify() wraps the delivery of an event and lets the program
// continue, while runGuarded() wraps a whole body and turns a failure into an exit code. Both hand
// the exception to reportException(), which gets its wording from exceptionText(). m_reporting
// marks that a box is being shown, because the box's own event loop comes back through notify().
TKelvorApplication::TKelvorApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName("Kelvor2D");
}

bool TKelvorApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        const std::exception_ptr exception = std::current_exception();
        ++m_reported;
        // An exception from an event handled while the message box is up is only written out, so a
        // handler that fails on every event cannot stack boxes without end.
        if (m_reporting) {
            std::fprintf(stderr, "Kelvor2D: %s\n", exceptionText(exception).c_str());
            return false;
        }
        m_reporting = true;
        // The box itself can throw; catching that here makes sure m_reporting is cleared below, or
        // later exceptions would go to stderr only.
        try {
            reportException(exception);
        } catch (...) {
            std::fprintf(stderr, "Kelvor2D: %s\n", exceptionText(exception).c_str());
        }
        m_reporting = false;
        return false;
    }
}

std::string TKelvorApplication::exceptionText(std::exception_ptr exception)
{
    try {
        if (exception)
            std::rethrow_exception(exception);
    } catch (const std::bad_alloc&) {
        return "Out of memory.";
    } catch (const std::exception& e) {
        const std::string text = e.what();
        return text.empty() ? std::string("Unknown error.") : text;
    } catch (...) {
    }
    return "Unknown error.";
}

void TKelvorApplication::reportException(std::exception_ptr exception)
{
    const std::string text = exceptionText(exception);
    // A message box needs the application object, and runGuarded() can get here before `body` has
    // made one.
    if (!QApplication::instance()) {
        std::fprintf(stderr, "Kelvor2D: %s\n", text.c_str());
        return;
    }
    platform::Prompts::messageBox(text, "Kelvor2D", platform::MB_OK | platform::MB_ICONERROR);
}

int TKelvorApplication::runGuarded(const std::function<int()>& body)
{
    try {
        return body();
    } catch (...) {
        reportException(std::current_exception());
        return 1;
    }
}

} // namespace k2d::app
