// SPDX-License-Identifier: GPL-3.0-or-later
// Tool bar 6: the field buttons follow the display window's field views and route to its commands;
// the displacement and stress buttons are kept in the settings.
#include "app/FieldToolBar.h"
#include "app/FrameWin.h"
#include "display/WorkingWnd.h"
#include "platform/qt/Prompts.h"
#include "ScriptedResponder.h"

#include "../support/TempHome.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <QToolBar>

using k2d::app::TFrameForm;
using namespace k2d::plot;

// Presets two settings, drives the bar and the display window in turn inside an inner scope, then
// reads the settings back once the frame is gone.
TEST(FieldToolBar, FollowsAndDrivesTheDisplayWindow)
{
    k2d::testing::TempHome home;
    // Written before the frame exists, since the buttons are restored from these values; Dx starts
    // up so that the later click is a real change.
    k2d::app::kViewDispDX.write(false);
    k2d::app::kViewStressImage.write(16);
    k2d::platform::ScriptedResponder prompts;
    k2d::platform::Prompts::ScopedResponder guard(prompts);
    {
        TFrameForm frame;
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        k2d::display::TDrawForm* form = frame.displayWindow();
        ASSERT_NE(form, nullptr);
        k2d::app::FieldToolBar& bar = frame.fieldToolBar();
        EXPECT_TRUE(bar.toolBar()->isVisible());
        // Restored from the settings: Dy and FS down.
        EXPECT_TRUE(form->plot().fieldDriver().buttons().dy);
        EXPECT_TRUE(form->plot().fieldDriver().buttons().totalFos);
        EXPECT_FALSE(bar.fieldButton(kDisplacementY)->isEnabled()) << "no image or contours yet";

        // Turning the image on enables the displacement buttons only; the stress buttons stay
        // disabled.
        bar.imageButton()->trigger();
        EXPECT_TRUE(form->plot().fieldDriver().view().image);
        EXPECT_TRUE(bar.fieldButton(kDisplacementY)->isEnabled()) << "the displacement view is on";
        EXPECT_TRUE(bar.fieldButton(kDisplacementY)->isChecked());
        EXPECT_FALSE(bar.fieldButton(kMajorStress)->isEnabled());
        bar.fieldButton(kDisplacementX)->trigger();
        EXPECT_TRUE(form->plot().fieldDriver().buttons().dx);

        // Goes through the window's command rather than the bar, so the image button can only come
        // up by following the window.
        form->fieldCommands().ClearImageContours1Click();
        EXPECT_FALSE(bar.imageButton()->isChecked()) << "the button follows the menu";
        // Closes the sub-window holding the form, so `form` is not used after this; the wait lets
        // pending events run before the bar is checked.
        form->parentWidget()->close();
        QTest::qWait(1);
        EXPECT_FALSE(bar.toolBar()->isVisible());
        frame.close();
    }
    // False was stored at the start, so true comes from the Dx click; no stress button was
    // triggered, so 16 must return unchanged.
    EXPECT_TRUE(k2d::app::kViewDispDX.read());
    EXPECT_EQ(k2d::app::kViewStressImage.read(), 16);
}
