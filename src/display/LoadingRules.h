// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of the run-time loading dialogs, as plain functions: the far-field increment and percentage
// pairs, the strict and lenient readings, and what each command writes into the run header.
#pragma once

#include "platform/TextToNumber.h"
#include "records/KelvorRecords.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace k2d::display {

// "Current Sxx: " and the value, fixed with four decimals.
std::string currentStressText(const char* prefix, double value);

// What typing in one edit of an increment/percentage pair does to the other edit.
struct PartnerUpdate {
    std::optional<std::string> text; // the partner's new text; none: leave it
    std::string error;               // the conversion message of text that is not a number
};

// `edited` is the text just typed; `fromPercentage` says which edit it is. Nothing changes while the
// current value is 0 or the text is one character other than a digit (a sign or point being typed).
PartnerUpdate partnerText(std::string_view edited, double current, bool fromPercentage);

// Reads the edits strictly (empty = 0). A lone non-digit character such as "-" is no number either,
// so it is refused with the conversion message and nothing is sent. Index order: the arguments'.
template <std::size_t N>
struct StrictValues {
    std::array<double, N> values{};
    std::string error; // empty when every edit read
};
StrictValues<3> readStrict3(std::string_view a, std::string_view b, std::string_view c);
StrictValues<2> readStrict2(std::string_view a, std::string_view b);

// The creep edits in the header's order: V1, N1, V2, N2, total time, min step, max step.
inline constexpr int kCreepEdits = 7;
std::array<std::string, kCreepEdits> creepTexts(const KELVOR2DRUNHEADER& header);
// Reads the edits back leniently: an emptied edit, or one not starting with a number, keeps the value;
// an edit still showing the text it was filled with keeps the exact value (a velocity of 1e-9 shows as
// "0" and would otherwise come back as 0).
void applyCreepTexts(KELVOR2DRUNHEADER& header, const std::array<std::string, kCreepEdits>& shown,
                     const std::array<std::string, kCreepEdits>& edited);

} // namespace k2d::display
