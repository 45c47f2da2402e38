// SPDX-License-Identifier: GPL-3.0-or-later
// F1 anywhere in the program opens the help topic of the window, dialog or open menu it was pressed
// in: a dialog with a "&Help" button answers as that button does (its own topic, or the anchor of its
// current page), the display and design windows and their menus open their topics, and every other
// window opens the help's contents (the welcome topic).
#pragma once

#include <QObject>

#include <string>

class QAbstractButton;
class QWidget;

namespace k2d::app {

struct ContextHelpTarget {
    QAbstractButton* helpButton = nullptr; // when set, F1 clicks it
    std::string topic;                     // else this topic and anchor
    std::string anchor;
};

class ContextHelp : public QObject {
    Q_OBJECT
public:
    // Watches the keys of the whole application for as long as it lives.
    explicit ContextHelp(QObject* parent = nullptr);
    ~ContextHelp() override;

    // What F1 opens for `widget` (the open menu, the focus widget or the active window).
    static ContextHelpTarget targetFor(const QWidget* widget);
    // Opens the help for `widget` as F1 does.
    static void showFor(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace k2d::app
