// SPDX-License-Identifier: GPL-3.0-or-later
// A real engine run of the example tunnel, paused, the far-field stress raised through the "&Options"
// command and the run continued: the next result carries the changed stresses.
#include "display/WorkingWnd.h"
#include "model/ModelFile.h"
#include "model/PropertyParams.h"
#include "platform/qt/Prompts.h"
#include "bridge/Sabrel.h"
#include "records/KelvorEngine.h"
#include "ScriptedResponder.h"

#include "../display/run_fakes.h"
#include "../support/TempHome.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>

#include <cmath>
#include <filesystem>
#include <atomic>
#include <memory>
#include <string>

namespace {

std::atomic<bool> farFieldApplied{false};

void watchLog(const char* line, void*)
{
    if (std::string(line).find("far-field stresses are now") != std::string::npos)
        farFieldApplied = true;
}

} // namespace

using namespace k2d;
using display::RunButton;
using display::TDrawForm;

TEST(LoadingRun, FarFieldRaisedWhilePausedReachesTheNextResult)
{
    k2d::testing::TempHome home;
    platform::ScriptedResponder responder;
    platform::Prompts::ScopedResponder scoped{responder};
    k2d::testing::FakeFrame frame;
    const std::filesystem::path model = home.path() / "tunnel.dat";
    {
        // Many cycles, so the run is still going when the test pauses it.
        std::string text = k2d::testing::readFile(std::filesystem::path(K2D_TEST_DATA_DIR) / ".." / ".." / "examples" / "tunnel.dat");
        const std::size_t at = text.find("CYCL 10");
        ASSERT_NE(at, std::string::npos);
        text.replace(at, 7, "CYCL 100000");
        k2d::testing::writeFile(model, text);
    }

    SabrelSetLogHandler(&watchLog, nullptr);
    auto form = std::make_unique<TDrawForm>(frame, &KELVOR);
    form->setCyclePrompt([](int) { return display::CycleAnswer{true, 1}; });
    model::PropertyParams params;
    ASSERT_TRUE(model::readModel(model.string(), params).ok());
    form->openFileOnStart(model.string());
    frame.setDown(RunButton::Pause, true);
    form->Pause1Click();
    ASSERT_TRUE(k2d::testing::waitUntil([&] { return form->actions().Run3->isEnabled(); }, std::chrono::seconds(30)));

    KELVOR2DRUNHEADER& h = form->arrays().header;
    const int cycleBefore = h.Cycle;
    display::LoadingPrompts prompts;
    // Sxx raised by 1 MPa in compression, typed in the dialog's increment edit.
    prompts.farField = [](double cxx, double cyy, double cxy) {
        display::TFarStressDialog dialog(cxx, cyy, cxy);
        dialog.incrementEdit(0)->setText("-1000000");
        dialog.accept();
        return std::optional(dialog.deltas());
    };
    form->loadingCommands().setPrompts(prompts);
    QAction* farStress = form->loadingCommands().menu()->actions().at(0);
    emit form->loadingCommands().menu()->aboutToShow();
    ASSERT_TRUE(farStress->isEnabled()) << "enabled while the run is paused";
    farStress->trigger();
    EXPECT_FLOAT_EQ(h.DeltaSxx, -1.0e6f);
    // The mailbox holds one code: the engine takes the increment before Run posts the next one.
    ASSERT_TRUE(k2d::testing::waitUntil([] { return farFieldApplied.load(); }, std::chrono::seconds(30)));

    frame.setDown(RunButton::Run, true);
    form->Run3Click();
    const float expected = params.sxx - 1.0e6f;
    ASSERT_TRUE(k2d::testing::waitUntil([&] { return h.Cycle > cycleBefore && std::fabs(h.Sxx - expected) < 1.0f; },
                                        std::chrono::seconds(60)))
        << "Sxx " << h.Sxx << " expected " << expected;
    EXPECT_FLOAT_EQ(h.Syy, params.syy);
    ASSERT_GT(form->arrays().stressCount(), 0) << "the next result carries stresses";

    frame.setDown(RunButton::Stop, true);
    form->Stop1Click();
    k2d::testing::waitUntil([&] { return !form->isRunActive(); }, std::chrono::seconds(30));
    form.reset();
    SabrelSetLogHandler(nullptr, nullptr);
}
