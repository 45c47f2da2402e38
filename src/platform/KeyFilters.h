// Which typed characters the numeric edits keep. Each rule takes one character as the edit would
// receive it (control keys as control characters) and returns true when the edit keeps it.
#pragma once

namespace k2d::platform {

inline constexpr char32_t kKeyCtrlC = 3;
inline constexpr char32_t kKeyBackspace = 8;
inline constexpr char32_t kKeyCtrlV = 22;
inline constexpr char32_t kKeyEscape = 27;

// Real numbers: digits, '-', the decimal separator '.', 'E', 'e', Backspace, Escape, Ctrl+C, Ctrl+V.
bool FloatNumberKeyPress(char32_t key);
// Real numbers of no sign: as FloatNumberKeyPress without '-'.
bool PositiveFloatNumberKeyPress(char32_t key);
// Counts: digits, Backspace, Escape, Ctrl+C, Ctrl+V.
bool PositiveIntegerKeyPress(char32_t key);

} // namespace k2d::platform
