// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/RotationAngleRules.h"

#include "plot/PlotFrame.h"
#include "platform/NumberFormat.h"
#include "platform/TextToNumber.h"

#include <cmath>
#include <limits>

namespace k2d::display {

namespace {

constexpr const char* kRealFormat = "###0.####";

// Writes `value` only on success and `error` only on failure, so a failed edit leaves its field at
// the default.
bool readValue(const std::string& text, float& value, std::string& error)
{
    const auto result = platform::readEditFloat(text);
    if (!result) {
        error = result.error;
        return false;
    }
    // The negated comparison also rejects NaN, for which every ordering is false. A text such as
    // 1e39 fits a double but not a float, and is refused before the cast.
    if (!(std::fabs(result.value) <= std::numeric_limits<float>::max())) {
        error = "'" + text + "' is not a valid floating point value";
        return false;
    }
    value = static_cast<float>(result.value);
    return true;
}

} // namespace

RotationTexts rotationDialogTexts(const RotationChoice& choice)
{
    // Up to four decimals are shown, so a value with more is rounded once the dialog is confirmed:
    // 0.12345678 comes back as 0.1235.
    return {platform::formatFloat(kRealFormat, choice.degrees), platform::formatFloat(kRealFormat, choice.originX),
            platform::formatFloat(kRealFormat, choice.originY), choice.projectDisplacements};
}

RotationReadBack readRotationDialog(const RotationTexts& texts)
{
    RotationReadBack back;
    back.choice.projectDisplacements = texts.projectDisplacements;
    // Reading stops at the first bad edit, so the error belongs to that one and later fields keep
    // 0; use the choice only when ok is true.
    back.ok = readValue(texts.angle, back.choice.degrees, back.error) &&
              readValue(texts.originX, back.choice.originX, back.error) &&
              readValue(texts.originY, back.choice.originY, back.error);
    return back;
}

RotationChoice rotationChoiceOf(const PlotFrame& frame)
{
    const plot::PlotRotation& rotation = frame.rotation();
    return {rotation.degrees, rotation.originX, rotation.originY, frame.projectDisplacements()};
}

void applyRotationChoice(PlotFrame& frame, const RotationChoice& choice)
{
    frame.setRotation(choice.degrees, choice.originX, choice.originY);
    frame.setProjectDisplacements(choice.projectDisplacements);
}

} // namespace k2d::display
