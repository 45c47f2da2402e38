// SPDX-License-Identifier: GPL-3.0-or-later
// The factor-of-safety command through the display window: fields are rebuilt with the new parameters
// only when one of them was shown, and no command reaches the engine.
#include "display/WorkingWnd.h"
#include "bridge/Sabrel.h"
#include "ScriptedResponder.h"
#include "platform/qt/Prompts.h"

#include "../support/TempHome.h"
#include "run_fakes.h"
#include "stress_grid.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include <cmath>
#include <memory>

using namespace k2d;

namespace {

// Runs the factor-of-safety command through a real display window and checks when it rebuilds
// fields. A scripted prompt supplies the friction angle, the command passes the parameters to the
// field driver, and the test compares the field's values before and after. The message queue is
// emptied first, so that a code sent to the engine would show up at the end.
QAction* actionOf(const display::TDrawForm& form, const char* name)
{
    for (QMenu* menu : form.menus())
        for (QAction* a : menu->actions())
            if (a->objectName() == name)
                return a;
    return nullptr;
}

} // namespace

TEST(LoadingWindow, FosChangesRebuildTheFieldsOnlyWhenOneWasShown)
{
    k2d::testing::TempHome home;
    platform::ScriptedResponder responder;
    platform::Prompts::ScopedResponder scoped{responder};
    k2d::testing::FakeFrame frame;
    auto form = std::make_unique<display::TDrawForm>(frame);
    form->resize(800, 600);
    records::ResultArrays& a = form->arrays();
    k2d::testing::fillStressGrid(a);
    form->plot().updateFromResults(true);

    // Captured by reference, so changing it later alters the prompt's next answer without
    // installing a new prompt.
    float friction = 20;
    display::LoadingPrompts prompts;
    prompts.fos = [&friction](const plot::FosParameters& p) {
        plot::FosParameters next = p;
        next.frictionAngle = friction;
        return std::optional(next);
    };
    form->loadingCommands().setPrompts(prompts);
    // Takes out messages left in the queue until 0 reports it empty.
    while (WindowMessageIn() != 0) {
    }

    actionOf(*form, "PrincipalStress1Click")->trigger();
    actionOf(*form, "Image1")->trigger();
    form->fieldCommands().DispDXSpeedButtonClick(plot::kTotalFos);
    ASSERT_TRUE(form->fieldCommands().waitForFields());
    // A reference, so it follows the field through rebuild and clearing.
    const plot::DISPDATA& fos = form->plot().fieldDriver().field(plot::kTotalFos);
    ASSERT_TRUE(fos.computed);
    // The copy keeps the values built with the old parameters for comparison.
    const std::vector<float> before = fos.values;
    form->loadingCommands().SetParametersforFactorofSafety1Click();
    ASSERT_TRUE(form->fieldCommands().waitForFields());
    EXPECT_EQ(form->plot().fieldDriver().fos().frictionAngle, 20.0f);
    EXPECT_NE(fos.values, before) << "rebuilt with the new friction angle";

    actionOf(*form, "ClearImageContours1")->trigger();
    // Clearing has dropped the computed field, which sets up the second case: new parameters with
    // nothing on show.
    ASSERT_FALSE(fos.computed);
    friction = 35;
    form->loadingCommands().SetParametersforFactorofSafety1Click();
    EXPECT_FALSE(form->fieldCommands().building());
    // The parameters are taken over even though nothing is built.
    EXPECT_EQ(form->plot().fieldDriver().fos().frictionAngle, 35.0f);
    EXPECT_FALSE(fos.computed) << "nothing shown, nothing built";
    EXPECT_EQ(WindowMessageIn(), 0) << "no command reaches the engine";
}
