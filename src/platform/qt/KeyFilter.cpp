// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/KeyFilter.h"

#include "platform/KeyFilters.h"

#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <optional>

namespace k2d::platform {

namespace {

// Filters the input of a line edit through a character rule, before the edit sees it. The install
// functions tie a filter to its edit, and eventFilter then turns each key press or input method
// commit into characters and asks the rule about them. Returning true swallows the event; false
// lets it go on to the edit.
constexpr char32_t kDeleteCharacter = 127;

// The character the key press would deliver as typed text, if any.
std::optional<char32_t> typedControlCharacter(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const bool control = modifiers.testFlag(Qt::ControlModifier);
    const bool alt = modifiers.testFlag(Qt::AltModifier);
    const int key = event.key();
    if (key == Qt::Key_Backspace)
        return control ? kDeleteCharacter : kKeyBackspace;
    if (key == Qt::Key_Escape)
        return kKeyEscape;
    // Letters map to their place in the alphabet, so Ctrl+C gives 3 and Ctrl+V gives 22. With Alt
    // also held the press may be AltGr typing a character, so it is judged by its text instead.
    if (control && !alt && key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<char32_t>(key - Qt::Key_A + 1);
    return std::nullopt;
}

bool passesUntested(int key)
{
    // Several of these keys carry a control character as their text (Tab has one), so without this
    // list the rule would be asked about them and could block them.
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Delete:
    case Qt::Key_Insert:
        return true;
    default:
        return false;
    }
}

bool allKept(const QString& text, KeyFilter::Rule rule)
{
    // UCS-4 makes a character outside the basic plane one value for the rule, not two surrogates.
    for (const char32_t c : text.toUcs4()) {
        if (!rule(c))
            return false;
    }
    return true;
}

KeyFilter* install(QLineEdit* edit, KeyFilter::Rule rule)
{
    if (!edit)
        return nullptr;
    // The edit as parent deletes the filter along with itself.
    auto* filter = new KeyFilter(rule, edit);
    edit->installEventFilter(filter);
    return filter;
}

} // namespace

KeyFilter::KeyFilter(Rule rule, QObject* parent)
    : QObject(parent)
    , m_rule(rule)
{
}

bool KeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto& keyEvent = static_cast<const QKeyEvent&>(*event);
        if (const auto character = typedControlCharacter(keyEvent))
            return !m_rule(*character);
        if (passesUntested(keyEvent.key()))
            return false;
        // Navigation and function keys deliver no text and reach the edit untouched.
        const QString text = keyEvent.text();
        return !text.isEmpty() && !allKept(text, m_rule);
    }
    if (event->type() == QEvent::InputMethod) {
        const auto& inputEvent = static_cast<const QInputMethodEvent&>(*event);
        // One rejected character drops the whole commit; an event that only updates the
        // composition has an empty commit string and passes.
        return !inputEvent.commitString().isEmpty() && !allKept(inputEvent.commitString(), m_rule);
    }
    return QObject::eventFilter(watched, event);
}

KeyFilter* installFloatNumberKeyFilter(QLineEdit* edit)
{
    return install(edit, &FloatNumberKeyPress);
}

KeyFilter* installPositiveFloatNumberKeyFilter(QLineEdit* edit)
{
    return install(edit, &PositiveFloatNumberKeyPress);
}

KeyFilter* installPositiveIntegerKeyFilter(QLineEdit* edit)
{
    return install(edit, &PositiveIntegerKeyPress);
}

} // namespace k2d::platform
