// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ContextHelp.h"

#include "designer/ModelWnd.h"
#include "display/WorkingWnd.h"
#include "platform/HelpTopics.h"
#include "platform/HelpViewer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

namespace k2d::app {

namespace HelpTopics = platform::HelpTopics;

namespace {

QString plainTitle(const QMenu* menu)
{
    QString title = menu->title();
    title.remove('&');
    return title.trimmed();
}

// The "&Help" button of a window that has one (a dialog or a tool window such as the colour map).
QAbstractButton* helpButtonOf(const QWidget* window)
{
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->text() == "&Help" && button->isVisibleTo(const_cast<QWidget*>(window)) && button->isEnabled() &&
            button->window() == window)
            return button;
    }
    return nullptr;
}

} // namespace

ContextHelp::ContextHelp(QObject* parent) : QObject(parent)
{
    if (qApp)
        qApp->installEventFilter(this);
}

ContextHelp::~ContextHelp()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

ContextHelpTarget ContextHelp::targetFor(const QWidget* widget)
{
    ContextHelpTarget target;
    target.topic = HelpTopics::welcome;
    const QMenu* menu = nullptr;
    for (const QObject* object = widget; object; object = object->parent()) {
        if (!menu)
            menu = qobject_cast<const QMenu*>(object);
        if (qobject_cast<const display::TDrawForm*>(object)) {
            target.topic = HelpTopics::displayWindow;
            if (menu && plainTitle(menu) == "Run")
                target.topic = HelpTopics::runningModel;
            else if (menu && plainTitle(menu) == "Colors")
                target.anchor = "#Fields";
            return target;
        }
        if (qobject_cast<const designer::TModelForm*>(object)) {
            target.topic = HelpTopics::designWindow;
            // The design window's menus have sections of their own in its topic.
            static const char* const sections[] = {"File", "Edit", "View", "Setup", "Symmetry", "Shapes", "Tools"};
            if (menu) {
                const QString title = plainTitle(menu);
                for (const char* section : sections)
                    if (title == QLatin1String(section))
                        target.anchor = std::string("#") + section;
            }
            return target;
        }
        // Keys often reach the child's frame (its sub-window) or the workspace rather than the
        // child itself: the active child answers for them.
        if (const auto* sub = qobject_cast<const QMdiSubWindow*>(object)) {
            if (sub->widget() && sub->widget() != widget)
                return targetFor(sub->widget());
        }
        if (const auto* area = qobject_cast<const QMdiArea*>(object)) {
            if (area->activeSubWindow() && area->activeSubWindow()->widget())
                return targetFor(area->activeSubWindow()->widget());
        }
        if (const auto* main = qobject_cast<const QMainWindow*>(object)) {
            const auto* area = qobject_cast<const QMdiArea*>(main->centralWidget());
            if (!menu && area && area->activeSubWindow() && area->activeSubWindow()->widget())
                return targetFor(area->activeSubWindow()->widget());
        }
        const auto* w = qobject_cast<const QWidget*>(object);
        if (w && w->isWindow() && !qobject_cast<const QMenu*>(w)) {
            if (QAbstractButton* button = helpButtonOf(w)) {
                target.helpButton = button;
                return target;
            }
            // A window without a topic of its own inside another (a dialog of a window) takes its
            // owner's; a top-level one without a topic opens the contents.
            if (!qobject_cast<const QDialog*>(w))
                return target;
        }
    }
    return target;
}

void ContextHelp::showFor(const QWidget* widget)
{
    const ContextHelpTarget target = targetFor(widget);
    if (target.helpButton)
        target.helpButton->click();
    else
        platform::showHelpTopic(target.topic, target.anchor);
}

bool ContextHelp::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    // One key press can pass several filters on its way up; only the first delivery counts.
    if (key->isAutoRepeat())
        return true;
    const QWidget* widget = QApplication::activePopupWidget();
    if (!widget)
        widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        widget = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    if (!widget)
        return false;
    showFor(widget);
    return true;
}

} // namespace k2d::app
