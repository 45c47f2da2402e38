// SPDX-License-Identifier: GPL-3.0-or-later
// The rotation dialog's rules: fill, read back, validate and apply to the plot frame.
#include "display/RotationAngleRules.h"
#include "plot/PlotFrame.h"

#include <gtest/gtest.h>

#include <string>

using namespace k2d::display;
using k2d::plot::PlotFrame;

// The tests take the rotation settings through the whole round trip of the dialog. A choice is
// turned into edit texts, edit texts are parsed into a choice or an error, and a choice is written
// to a plot frame and recovered from it. Each stage is checked on its own values, so a failure
// points at the conversion that broke.
TEST(RotationDialogRules, FillReadBackAndValidate)
{
    // The angle comes back with six significant digits, so 30.123456 is shown as 30.1235, while
    // -2.5 and 0 get no padding zeros.
    const RotationTexts shown = rotationDialogTexts({30.123456f, -2.5f, 0, false});
    EXPECT_EQ(shown.angle, "30.1235");
    EXPECT_EQ(shown.originX, "-2.5");
    EXPECT_EQ(shown.originY, "0");
    EXPECT_FALSE(shown.projectDisplacements);

    struct Case {
        RotationTexts texts;
        bool ok;
        RotationChoice choice;
        std::string error;
    } const cases[] = {
        {{"90", "1.5", "-2", true}, true, {90, 1.5f, -2, true}, ""},
        {{"", " ", "", false}, true, {0, 0, 0, false}, ""}, // empty edits read as 0
        {{"45", "abc", "0", true}, false, {}, "'abc' is not a valid floating point value"},
        {{"1e60", "0", "0", true}, false, {}, "'1e60' is not a valid floating point value"},
    };
    for (const Case& c : cases) {
        const RotationReadBack back = readRotationDialog(c.texts);
        EXPECT_EQ(back.ok, c.ok) << c.texts.angle << " " << c.texts.originX;
        EXPECT_EQ(back.error, c.error);
        // A rejected case carries an empty choice as filler, so the values are compared just for
        // accepted texts.
        if (c.ok) {
            EXPECT_EQ(back.choice.degrees, c.choice.degrees);
            EXPECT_EQ(back.choice.originX, c.choice.originX);
            EXPECT_EQ(back.choice.originY, c.choice.originY);
            EXPECT_EQ(back.choice.projectDisplacements, c.choice.projectDisplacements);
        }
    }

    PlotFrame frame;
    applyRotationChoice(frame, {90, 1, 2, false});
    // 90 degrees become pi/2 radians; the tolerance is needed because a floating point cosine of
    // that angle need not be exactly 0.
    EXPECT_NEAR(frame.rotation().radians, 1.5707963, 1e-6);
    EXPECT_NEAR(frame.rotation().sine, 1, 1e-6);
    EXPECT_NEAR(frame.rotation().cosine, 0, 1e-6);
    EXPECT_FALSE(frame.projectDisplacements());
    const RotationChoice back = rotationChoiceOf(frame);
    EXPECT_EQ(back.degrees, 90);
    EXPECT_EQ(back.originY, 2);
}
