// SPDX-License-Identifier: GPL-3.0-or-later
// Which typed characters the numeric edits keep. Each rule takes one character as the edit would
// receive it (control keys as control characters) and returns true when the edit keeps it.
#pragma once

namespace k2d::platform {

inline constexpr char32_t kKeyCtrlA = 1;
inline constexpr char32_t kKeyCtrlC = 3;
inline constexpr char32_t kKeyBackspace = 8;
inline constexpr char32_t kKeyCtrlV = 22;
inline constexpr char32_t kKeyCtrlX = 24;
inline constexpr char32_t kKeyCtrlY = 25;
inline constexpr char32_t kKeyCtrlZ = 26;
inline constexpr char32_t kKeyEscape = 27;

// Every rule keeps the editing keys: Backspace, Escape and the edit's own commands select all, copy,
// cut, paste, undo and redo (Ctrl+A, C, X, V, Z, Y), so a number can be typed over the one offered.
// Real numbers: digits, '-', the decimal separator '.', 'E', 'e' and the editing keys.
bool FloatNumberKeyPress(char32_t key);
// Real numbers of no sign: as FloatNumberKeyPress without '-'.
bool PositiveFloatNumberKeyPress(char32_t key);
// Counts: digits and the editing keys.
bool PositiveIntegerKeyPress(char32_t key);

} // namespace k2d::platform
