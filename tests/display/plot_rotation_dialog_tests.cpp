// SPDX-License-Identifier: GPL-3.0-or-later
// The rotation dialog's widgets: filled from the frame's choice, OK refuses a bad number with the
// conversion message, Help calls its hook, and the position is kept in the settings file.
#include "display/RotationAngleDialog.h"
#include "platform/qt/Prompts.h"
#include "ScriptedResponder.h"

#include "../support/TempHome.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

using namespace k2d::display;

// Drives the rotation dialog without a person: a scripted responder answers the prompts and a
// temporary home holds the settings file. One dialog is filled from a choice, refuses a bad
// origin, accepts the corrected one and is destroyed, and then its saved position is looked up in
// the file.
TEST(RotationAngleDialogWidgets, FillsAcceptsAndRefusesBadNumbers)
{
    k2d::testing::TempHome home;
    k2d::platform::ScriptedResponder responder;
    k2d::platform::Prompts::ScopedResponder scoped(responder);

    int helpCalls = 0;
    {
        TRotationAngleDialog dialog({12.5f, 1, -3, true});
        dialog.setHelpHandler([&] { ++helpCalls; });
        EXPECT_EQ(dialog.windowTitle(), "Rotation Angle Dialog");
        EXPECT_EQ(dialog.angleEdit()->text(), "12.5");
        EXPECT_EQ(dialog.originYEdit()->text(), "-3");
        EXPECT_TRUE(dialog.projectBox()->isChecked());
        EXPECT_EQ(dialog.projectBox()->text(), "Project Displacement components with new Angle");

        dialog.helpButton()->click();
        EXPECT_EQ(helpCalls, 1);

        dialog.originXEdit()->setText("x1");
        dialog.accept();
        // Rejected is also the result a dialog starts with, so this shows that accept did not go
        // through, not that the dialog was closed.
        EXPECT_EQ(dialog.result(), QDialog::Rejected); // still open
        ASSERT_EQ(responder.count(), 1u);
        EXPECT_EQ(responder.last().request.text, "'x1' is not a valid floating point value");

        // An emptied edit is valid and reads back as 0, unlike the letters before it.
        dialog.originXEdit()->clear();
        dialog.projectBox()->setChecked(false);
        dialog.move(120, 140);
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        const RotationReadBack back = dialog.readBack();
        EXPECT_EQ(back.choice.originX, 0.0f);
        EXPECT_FALSE(back.choice.projectDisplacements);
    }
    // Read after the dialog's scope has ended, so anything written on destruction is included.
    const std::string settings = k2d::testing::readFile(home.settingsFile());
    EXPECT_NE(settings.find("[RotationAngleDialog]"), std::string::npos);
    EXPECT_NE(settings.find("Left=120"), std::string::npos);
}
