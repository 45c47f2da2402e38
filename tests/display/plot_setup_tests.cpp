// SPDX-License-Identifier: GPL-3.0-or-later
// The plot setup dialog and the display window's settings: defaults without a settings file, the
// sections "Save As Defaults" writes by page, OK without changes, the material colour stepper, and the
// values a confirmed dialog gives the window.
#include "display/WorkWndSetupDialog.h"
#include "display/WorkingWnd.h"
#include "ScriptedResponder.h"
#include "platform/qt/Prompts.h"

#include "../support/TempHome.h"
#include "run_fakes.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <memory>

using namespace k2d;
using display::SetupValues;
using display::TWorkWndSetupDialog;

namespace {

// Follows the setup values between the settings file, the display window and the setup dialog. The
// fixture gives each test its own temporary home, a scripted prompt responder and a fake main
// frame, so saved settings do not carry over and no prompt waits for a person. Some tests read the
// values out of a window, others feed the dialog directly, and the last one puts a callback in the
// dialog's place. The home is declared first and so destroyed last, after the objects that might
// still use it.
class PlotSetup : public ::testing::Test {
protected:
    std::string ini() const { return k2d::testing::readFile(home.settingsFile()); }
    // Collects the window's present state into the struct the dialog works on, so that both can be
    // checked through one type.
    SetupValues windowValues(display::TDrawForm& form) const
    {
        return display::setupValuesOf(form.arrays().header, form.plotTitle(), form.plot().frame().paras(),
                                      form.plot().attributes(), form.plot().legend(), form.plot().materialColours());
    }

    k2d::testing::TempHome home;
    platform::ScriptedResponder responder;
    platform::Prompts::ScopedResponder scoped{responder};
    k2d::testing::FakeFrame frame;
};

} // namespace

TEST_F(PlotSetup, NoSettingsFileGivesEveryDefaultAndClosingWritesTheViewSections)
{
    auto form = std::make_unique<display::TDrawForm>(frame);
    const SetupValues v = windowValues(*form);
    EXPECT_EQ(v.paras.FrameWidth, 1);
    EXPECT_EQ(v.paras.GridColor, 12572888u);
    EXPECT_EQ(v.paras.XGridType, 5);
    EXPECT_EQ(v.attributes.ElasticLineColor, 16711680u);
    EXPECT_EQ(v.attributes.WaterShadeColor, 8421504u);
    EXPECT_EQ(v.magnifier.Width, 200);
    EXPECT_EQ(v.magnifier.Height, 160);
    EXPECT_EQ(v.magnifier.BorderColor, 255u);
    EXPECT_EQ(v.movieSpeed, 500);
    EXPECT_EQ(v.legend.Company, "Ostrel Ltd");
    EXPECT_EQ(v.other.maxNX, 512);
    EXPECT_EQ(v.other.maxElements, 16000);
    EXPECT_EQ(v.colours.size(), 13u);
    // Built from the window's values, so the spin boxes confirm the step from window to dialog as
    // well.
    TWorkWndSetupDialog dialog(v);
    EXPECT_EQ(dialog.spin("MagnifierWidthUpDown")->value(), 200) << "\"Width: \" is the key Width";
    EXPECT_EQ(dialog.spin("MagnifierHeightUpDown")->value(), 160);

    form->close();
    const std::string text = ini();
    // Section names are matched letter for letter, so the spelling here has to follow the one in
    // the file.
    for (const char* section : {"[WrokingWndView]", "[WorkingWnd]", "[FillColorDefaults]"})
        EXPECT_NE(text.find(section), std::string::npos) << section;
    EXPECT_NE(text.find("ViewSmartCursor"), std::string::npos);
}

TEST_F(PlotSetup, SaveAsDefaultsWritesTheSectionsOfItsPage)
{
    // Every listed page writes the axis, attribute and magnifier sections; page 4 adds legend and
    // movie, page 6 adds the other options.
    struct Case {
        int page;
        bool legend, other;
    } cases[] = {{2, false, false}, {4, true, false}, {6, false, true}};
    for (const Case& c : cases) {
        // Clears what the previous case saved, so that each section found comes from this save.
        // Removing a file that does not exist is no error, which covers a first pass without one.
        std::filesystem::remove(home.settingsFile());
        TWorkWndSetupDialog dialog(display::setupValuesOf({}, "t", plot::displayWindowPlotParas(), {}, {},
                                                          plot::defaultMaterialColours()));
        dialog.pageControl()->setCurrentIndex(c.page);
        // The handler is called directly below, which would work on a disabled button too, so the
        // enabled state is checked separately.
        ASSERT_TRUE(dialog.defaultButton()->isEnabled());
        dialog.DefaultButtonClick();
        const std::string text = ini();
        EXPECT_NE(text.find("[Axis Settings]"), std::string::npos) << c.page;
        EXPECT_NE(text.find("[Plot Attributes]"), std::string::npos) << c.page;
        EXPECT_NE(text.find("[Magnifier Paras]"), std::string::npos) << c.page;
        EXPECT_EQ(text.find("[Legend Paras]") != std::string::npos, c.legend) << c.page;
        EXPECT_EQ(text.find("[Movie Paras]") != std::string::npos, c.legend) << c.page;
        EXPECT_EQ(text.find("[Other Options]") != std::string::npos, c.other) << c.page;
    }
    TWorkWndSetupDialog dialog(SetupValues{});
    dialog.pageControl()->setCurrentIndex(0);
    EXPECT_FALSE(dialog.defaultButton()->isEnabled()) << "not on the plot range page";
}

TEST_F(PlotSetup, OkWithoutChangesKeepsStylesAndTheStepperKeepsColours)
{
    SetupValues v = display::setupValuesOf({}, "t", plot::displayWindowPlotParas(), {}, {}, plot::defaultMaterialColours());
    // Two different styles, so that mixing up the axes would show.
    v.paras.XGridType = device::PS_DASH;
    v.paras.YGridType = device::PS_DOT;
    TWorkWndSetupDialog dialog(v);
    QSpinBox* material = dialog.spin("MaterialUpDown");
    // Materials are numbered from 1: the maximum equals the 13 default colours, not the last index
    // 12.
    EXPECT_EQ(material->maximum(), 13);
    // Steps away and back, because a step that stored a colour under the wrong material would
    // change the list compared below.
    material->setValue(2);
    material->setValue(1);
    dialog.accept();
    const SetupValues& out = dialog.accepted();
    EXPECT_EQ(out.paras.XGridType, device::PS_DASH);
    EXPECT_EQ(out.paras.YGridType, device::PS_DOT);
    EXPECT_EQ(out.colours, v.colours);
    // The comparison uses the edit texts, so rounding in the displayed numbers cannot pass for a
    // change of range.
    EXPECT_FALSE(display::plotRangeChanged(dialog.oldRangeTexts(), dialog.newRangeTexts()));
    dialog.edit("NewRange1")->setText("99");
    EXPECT_TRUE(display::plotRangeChanged(dialog.oldRangeTexts(), dialog.newRangeTexts()));
}

TEST_F(PlotSetup, ConfirmedValuesReachTheWindow)
{
    auto form = std::make_unique<display::TDrawForm>(frame);
    // Stands in for the dialog: it receives the window's current values, changes a copy and
    // returns it as the confirmed answer.
    form->setSetupPrompt([](const SetupValues& current) {
        display::TDrawForm::SetupAnswer answer{current, true};
        // The order is x min, y min, x max, y max: -4 arrives as WindowYMin and 5 as XMax.
        answer.values.range = {-5, -4, 5, 4};
        answer.values.title = "New title";
        answer.values.attributes.AEScaler = 0; // becomes 1
        answer.values.magnifier.MagnifyScale = 3;
        answer.values.movieSpeed = 1200;
        return std::optional(answer);
    });
    form->Properties1Click();
    const plot::DATAPARAS& p = form->plot().frame().paras();
    // One confirmed range has to reach the full extent, the visible extent and the header of the
    // results.
    EXPECT_EQ(p.FullXMin, -5);
    EXPECT_EQ(p.XMax, 5);
    EXPECT_EQ(p.FullYMax, 4);
    EXPECT_EQ(form->arrays().header.WindowYMin, -4);
    EXPECT_EQ(form->plotTitle(), "New title");
    EXPECT_EQ(form->plot().attributes().AEScaler, 1);
    EXPECT_EQ(plot::magnifierParas().MagnifyScale, 3);
    int shownSpeed = 0;
    // Returns an empty answer, so this second call confirms nothing and only observes the speed
    // the window passes in.
    form->setSetupPrompt([&shownSpeed](const SetupValues& current) {
        shownSpeed = current.movieSpeed;
        return std::optional<display::TDrawForm::SetupAnswer>();
    });
    form->Properties1Click();
    EXPECT_EQ(shownSpeed, 1200) << "the window keeps its movie frame interval";
    // The magnifier settings are shared beyond this window; without the reset the scale of 3 would
    // carry over to later tests in the same process.
    plot::magnifierParas() = {};
}
