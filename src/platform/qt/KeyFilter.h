// SPDX-License-Identifier: GPL-3.0-or-later
// Event filter that gives a line edit one of the numeric key rules of platform/KeyFilters.h.
#pragma once

#include <QObject>

class QLineEdit;

namespace k2d::platform {

// Drops the key presses of its edit that the rule rejects. Typed characters and the control
// characters a key delivers as typed text (Backspace 8, Escape 27, Ctrl+letter 1..26,
// Ctrl+Backspace 127) are tested; keys that deliver no character (arrows, Home, End, Delete,
// Insert, Tab, Return and Enter for the default button, function keys) pass.
// Text committed by an input method is tested character by character.
class KeyFilter : public QObject {
    Q_OBJECT
public:
    using Rule = bool (*)(char32_t);

    // The filter is a child of parent (normally the edit it watches).
    KeyFilter(Rule rule, QObject* parent);

    Rule rule() const { return m_rule; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Rule m_rule;
};

// Install a filter on the edit, owned by the edit; returns it (null for a null edit).
KeyFilter* installFloatNumberKeyFilter(QLineEdit* edit);
KeyFilter* installPositiveFloatNumberKeyFilter(QLineEdit* edit);
KeyFilter* installPositiveIntegerKeyFilter(QLineEdit* edit);

} // namespace k2d::platform
