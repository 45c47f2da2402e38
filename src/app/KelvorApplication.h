// SPDX-License-Identifier: GPL-3.0-or-later
// The program's application object. An exception that escapes an event handler is reported in a
// message box and the program goes on with the next event.
#pragma once

#include <QApplication>

#include <exception>
#include <functional>
#include <string>

namespace k2d::app {

class TKelvorApplication : public QApplication {
    Q_OBJECT
public:
    TKelvorApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The text of an exception: its what() for a standard exception, else a fixed text.
    static std::string exceptionText(std::exception_ptr exception);
    // Shows the exception's text in an error message box captioned with the application title
    // ("Kelvor2D"). Without an application object the text goes to stderr.
    static void reportException(std::exception_ptr exception);
    // Runs the start-up and the message loop: what escapes them is reported and ends the program
    // with exit code 1; otherwise the result of `body`.
    static int runGuarded(const std::function<int()>& body);
    // Exceptions reported by notify() since start (tests).
    int reportedExceptions() const { return m_reported; }

private:
    int m_reported = 0;
    bool m_reporting = false;
};

} // namespace k2d::app
