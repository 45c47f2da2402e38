// SPDX-License-Identifier: GPL-3.0-or-later
// A Shift+click on a real run of the example tunnel: the values at a point in rock come from rock samples
// only, never from the grid point on the wall or in the hole beside it (which hold no values).
#include "display/WorkingWnd.h"
#include "platform/qt/Prompts.h"
#include "records/KelvorEngine.h"
#include "bridge/Sabrel.h"
#include "ScriptedResponder.h"

#include "../display/run_fakes.h"
#include "../support/TempHome.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace k2d;
using display::RunButton;
using display::TDrawForm;

namespace {

// The context is the caller's vector, which must live until the handler is taken away again.
void collect(const char* line, void* context) { static_cast<std::vector<std::string>*>(context)->push_back(line); }

} // namespace

TEST(PointQueryRun, APointInRockBesideTheWallReportsRockValues)
{
    k2d::testing::TempHome home;
    platform::ScriptedResponder responder;
    platform::Prompts::ScopedResponder scoped{responder};
    k2d::testing::FakeFrame frame;
    const std::filesystem::path model = home.path() / "tunnel.dat";
    std::filesystem::copy_file(std::filesystem::path(K2D_TEST_DATA_DIR) / ".." / ".." / "examples" / "tunnel.dat", model);

    auto form = std::make_unique<TDrawForm>(frame, &KELVOR);
    form->resize(900, 800);
    form->plot().showLegend() = false;
    form->openFileOnStart(model.string());
    ASSERT_TRUE(k2d::testing::waitUntil([&] { return form->arrays().stressCount() > 0 && form->arrays().header.Cycle >= 1; },
                                        std::chrono::seconds(60)));
    // The button is put down in the fake frame before the command is called, as a real click would
    // leave it.
    frame.setDown(RunButton::Pause, true);
    form->Pause1Click();
    // Run becomes available again once the engine has paused; the query then reads results that
    // are no longer moving.
    ASSERT_TRUE(k2d::testing::waitUntil([&] { return form->actions().Run3->isEnabled(); }, std::chrono::seconds(30)));
    form->show();
    form->plot().view().principalStress = true;
    form->ViewFullPlotClick();
    QApplication::processEvents();

    std::vector<std::string> lines;
    // Installed only around the query, so the lines of the run itself are not collected.
    SabrelSetLogHandler(&collect, &lines);
    // With the hole's radius of 2 m, x = -2.1 lies 0.1 m inside the rock at its left side, close
    // enough to have grid points without values next to it.
    const device::Point p = form->plot().frame().toScreen(-2.1f, 0);
    form->pointTools().pointQuery(QPoint(p.x, p.y));
    SabrelSetLogHandler(nullptr, nullptr);
    std::string stresses;
    for (const std::string& l : lines)
        if (l.rfind("Principal Stress Sigma1 = ", 0) == 0)
            stresses = l;
    ASSERT_FALSE(stresses.empty()) << (lines.empty() ? std::string("no lines") : lines.back());
    // The blank after the 0 matters: it matches a plain zero but not a value such as 0.5.
    EXPECT_EQ(stresses.rfind("Principal Stress Sigma1 = 0 ", 0), std::string::npos) << stresses;
    EXPECT_EQ(stresses.find("Sigma2 = 0 "), std::string::npos) << stresses;

    frame.setDown(RunButton::Stop, true);
    form->Stop1Click();
    // The run is given time to end before the form is destroyed.
    k2d::testing::waitUntil([&] { return !form->isRunActive(); }, std::chrono::seconds(30));
    form.reset();
}
