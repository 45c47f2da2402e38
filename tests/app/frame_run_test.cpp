// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program's path of a run: the frame, its display window, the real engine, the log file.
#include "app/FrameWin.h"
#include "bridge/Sabrel.h"
#include "records/KelvorEngine.h"
#include "movie/MovieThread.h"
#include "device/RecordingDC.h"
#include "platform/qt/Prompts.h"
#include "ScriptedResponder.h"

#include "../support/TempHome.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>

#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

TEST(FrameRun, AModelGivenOnStartRunsToTheEndWithTheRealEngine)
{
    k2d::testing::TempHome home;
    const fs::path model = home.path() / "tunnel.dat";
    fs::copy_file(fs::path(K2D_TEST_DATA_DIR) / "../../examples/tunnel.dat", model);
    k2d::platform::ScriptedResponder prompts; // answers the end-of-run box with OK
    k2d::platform::Prompts::ScopedResponder guard(prompts);

    {
        k2d::app::TFrameForm frame(&KELVOR);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        ASSERT_NE(frame.displayWindow(), nullptr);
        frame.openFileOnStart(QString::fromStdString(model.string()));
        EXPECT_EQ(frame.displayWindow()->windowTitle(), "Kelvor2D - tunnel.dat");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !frame.displayWindow()->isRunActive(); }, 60000));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const auto& lines = frame.messageLog().backlog();
                return !lines.empty() && lines.back().find("Kelvor Calculation is Stopped!") != std::string::npos;
            },
            10000));
    }
    InitDllApp(nullptr, "no such window");

    std::istringstream log(k2d::testing::readFile(home.path() / "Kelvor2D_Info.TXT"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);)
        lines.push_back(line);
    const std::vector<std::string> expected = {
        "1: Open Input Data File: " + model.string(),
        "2: Run Simulation on the model file: tunnel.dat",
        "3: Kelvor Calculation is started!",
    };
    ASSERT_GE(lines.size(), 5u);
    // The thread's first line and the window's second may meet in either order; both come before the engine's.
    EXPECT_EQ(lines[0], expected[0]);
    EXPECT_TRUE((lines[1] == expected[1] && lines[2] == expected[2]) ||
                (lines[1] == "2: Kelvor Calculation is started!" &&
                 lines[2] == "3: Run Simulation on the model file: tunnel.dat"))
        << lines[1] << " / " << lines[2];
    EXPECT_NE(lines[3].find("Kelvor model \"Circular tunnel"), std::string::npos) << lines[3];
    EXPECT_NE(lines.back().find(": Kelvor Calculation is Stopped!"), std::string::npos) << lines.back();
    EXPECT_TRUE(fs::exists(home.path() / "tunnel.mvi"));
    ASSERT_GE(prompts.count(), 1u);
    EXPECT_EQ(prompts.last().request.text, "Kelvor2D process is terminated!");
}

namespace {

// Posts Pause as soon as the engine has read its model, standing in for a quick user.
void pauseOnModelLine(const char* line, void*)
{
    if (std::string(line).rfind("Kelvor model", 0) == 0) {
        int32_t pause = 1;
        WindowMessageOut(&pause);
    }
}

} // namespace

TEST(FrameRun, PauseContinueAndStopARealRun)
{
    k2d::testing::TempHome home;
    const fs::path model = home.path() / "tunnel.dat";
    fs::copy_file(fs::path(K2D_TEST_DATA_DIR) / "../../examples/tunnel.dat", model);
    k2d::platform::ScriptedResponder prompts;
    k2d::platform::Prompts::ScopedResponder guard(prompts);
    SabrelSetLogHandler(&pauseOnModelLine, nullptr);
    {
        k2d::app::TFrameForm frame(&KELVOR);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        k2d::display::TDrawForm* form = frame.displayWindow();
        form->setCyclePrompt([](int) { return k2d::display::CycleAnswer{true, 3}; });

        // Paused by the engine's own event, continued for three cycles through the cycle dialog.
        frame.openFileOnStart(QString::fromStdString(model.string()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame.isDown(k2d::display::RunButton::Pause); }, 20000));
        EXPECT_TRUE(frame.isEnabled(k2d::display::RunButton::Run));
        frame.setDown(k2d::display::RunButton::Pause, false);
        form->Pause1Click(); // Pause released: continue as "&Run" does
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isRunActive(); }, 30000));
        // The end-of-run box comes just after the run has ended; it must not take the answer meant for
        // the stop question below.
        ASSERT_TRUE(QTest::qWaitFor([&] { return prompts.count() > 0; }, 30000));

        // The second run is paused again and stopped.
        frame.openFileOnStart(QString::fromStdString(model.string()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame.isDown(k2d::display::RunButton::Pause); }, 20000));
        prompts.enqueue(k2d::platform::PromptAnswer::button(k2d::platform::IDYES));
        form->Stop1Click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isRunActive(); }, 30000));
        QTest::qWait(50);
    }
    SabrelSetLogHandler(nullptr, nullptr);
    InitDllApp(nullptr, "no such window");

    const std::string log = k2d::testing::readFile(home.path() / "Kelvor2D_Info.TXT");
    EXPECT_NE(log.find("Kelvor calculation continues for 3 cycles."), std::string::npos) << log;
    EXPECT_NE(log.find("Kelvor calculation completed 3 cycles."), std::string::npos) << log;
    EXPECT_NE(log.find("Kelvor2D calculation is going to be stopped!"), std::string::npos) << log;
    EXPECT_NE(log.find("Kelvor calculation is stopped at cycle 0."), std::string::npos) << log;
}

// The display window reaches the frame through its three parts: the pointer's position on the status bar,
// the run buttons of a paused and a continued run, and the progress dialog while the engine works.
TEST(FrameRun, TheDisplayWindowDrivesTheStatusBarTheRunButtonsAndTheProgressDialog)
{
    using k2d::display::RunButton;
    k2d::testing::TempHome home;
    const fs::path model = home.path() / "tunnel.dat";
    fs::copy_file(fs::path(K2D_TEST_DATA_DIR) / "../../examples/tunnel.dat", model);
    k2d::platform::ScriptedResponder prompts;
    k2d::platform::Prompts::ScopedResponder guard(prompts);
    SabrelSetLogHandler(&pauseOnModelLine, nullptr);
    {
        k2d::app::TFrameForm frame(&KELVOR);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        k2d::display::TDrawForm* form = frame.displayWindow();
        form->setCyclePrompt([](int) { return k2d::display::CycleAnswer{true, 3}; });

        frame.openFileOnStart(QString::fromStdString(model.string()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame.isDown(RunButton::Pause); }, 20000));
        EXPECT_TRUE(frame.isEnabled(RunButton::Run));
        EXPECT_TRUE(frame.isEnabled(RunButton::Stop));
        EXPECT_FALSE(frame.progressDialogVisible()) << "no progress while paused";

        frame.setDown(RunButton::Pause, false);
        form->Pause1Click(); // continues for three cycles
        EXPECT_TRUE(frame.progressDialogVisible());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isRunActive(); }, 30000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !frame.progressDialogVisible(); }, 5000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return prompts.count() > 0; }, 30000)); // the end-of-run box
        EXPECT_TRUE(QTest::qWaitFor([&] { return frame.isEnabled(RunButton::Run); }, 5000));
        EXPECT_FALSE(frame.isEnabled(RunButton::Stop));

        // The readout of the run's results follows the pointer.
        form->pointTools().smartCursorAction()->setChecked(true);
        // Sent to the window itself: the frame's tool windows may lie over any point of the workspace.
        const QPointF centre = form->rect().center();
        QMouseEvent move(QEvent::MouseMove, centre, form->mapToGlobal(centre), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(form, &move);
        EXPECT_TRUE(frame.panelText(1).startsWith("X: ")) << frame.panelText(1).toStdString();
        EXPECT_TRUE(frame.panelText(2).startsWith("Y: ")) << frame.panelText(2).toStdString();
    }
    SabrelSetLogHandler(nullptr, nullptr);
    InitDllApp(nullptr, "no such window");
}

// Broken model files end the run with the engine's reason in the box, not the bare end-of-run text.
TEST(FrameRun, ABrokenModelSaysWhyTheRunEnded)
{
    k2d::testing::TempHome home;
    struct Case {
        const char* name;
        std::string text;
        const char* reason = ""; // the start of the reason, where it matters here
    } const cases[] = {
        {"misspelled.dat", "TITEL\nx\nENDFILE\n"},
        {"empty.dat", ""},
        {"binary.dat", std::string("\x7f" "ELF\x02\x01\x01\0\0\0\0", 12) + std::string(200, '\xff')},
        // A model that reads well but whose fracture states cannot settle in its first cycle.
        {"unsettled.dat", k2d::testing::readFile(fs::path(K2D_TEST_DATA_DIR) / "model" / "borehole-crack-short-of-wall.dat"),
         "the fracture states did not settle in cycle 1 (element 53 of object 2 (Fracture)"},
    };
    k2d::platform::ScriptedResponder prompts;
    k2d::platform::Prompts::ScopedResponder guard(prompts);
    k2d::app::TFrameForm frame(&KELVOR);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path model = home.path() / c.name;
        k2d::testing::writeFile(model, c.text);
        prompts.clear();
        frame.openFileOnStart(QString::fromStdString(model.string()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !frame.displayWindow()->isRunActive(); }, 20000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return prompts.count() >= 1; }, 5000));
        const std::string text = prompts.last().request.text;
        EXPECT_EQ(text.rfind("Kelvor2D process is terminated!\n\nReason: ", 0), 0u) << text;
        EXPECT_GT(text.size(), std::string("Kelvor2D process is terminated!\n\nReason: ").size() + 10) << text;
        EXPECT_EQ(text.find(std::string("Reason: ") + c.reason), text.find("Reason: ")) << text;
    }
    InitDllApp(nullptr, "no such window");
}

// A run's symbols keep their size when the run is replayed from its movie: the movie's stress records
// give the sampling grid whose cells size the symbols, as the run header did live.
TEST(FrameRun, LiveAndReplayedResultsDrawTheSameSymbols)
{
    k2d::testing::TempHome home;
    const fs::path model = home.path() / "tunnel.dat";
    // The example with fractures too tough to grow: every step of the run, live or replayed, is one state.
    std::string text = k2d::testing::readFile(fs::path(K2D_TEST_DATA_DIR) / "../../examples/tunnel.dat");
    const std::string toughness = "TOUGHNESS -- Gic and Giic\n50 1000\n";
    ASSERT_NE(text.find(toughness), std::string::npos);
    text.replace(text.find(toughness), toughness.size(), "TOUGHNESS -- Gic and Giic\n1e+12 1e+12\n");
    k2d::testing::writeFile(model, text);
    k2d::platform::ScriptedResponder prompts;
    k2d::platform::Prompts::ScopedResponder guard(prompts);
    k2d::app::TFrameForm frame(&KELVOR);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    frame.openFileOnStart(QString::fromStdString(model.string()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame.displayWindow()->isRunActive(); }, 60000));
    k2d::display::TDrawForm& window = *frame.displayWindow();
    QTest::qWait(300); // the last result event reaches the poll
    const auto arrowsOf = [&] {
        k2d::device::RecordingDC dc(window.width(), window.height());
        window.PaintPlot(dc);
        std::vector<std::vector<k2d::device::Point>> lines;
        for (const auto& line : dc.lines())
            if (line.state.pen.colour == window.plot().attributes().DisplacementLineColor)
                lines.push_back(line.points);
        return lines;
    };
    const auto live = arrowsOf();
    ASSERT_GT(live.size(), 300u);

    k2d::movie::kMovieSpeed.write(3000); // frame 2 stays on show while it is looked at
    window.openFileOnStart((home.path() / "tunnel.mvi").string());
    // Frame 2 of a replay fixes the symbol scale, as the first results of the run did live.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.plot().frame().modelWindow().disp.max > 0; }, 10000));
    QTest::qWait(100);
    const auto replayed = arrowsOf();
    EXPECT_EQ(replayed.size(), live.size());
    for (std::size_t i = 0; i < std::min(replayed.size(), live.size()); ++i) {
        if (replayed[i] != live[i]) {
            ADD_FAILURE() << "line " << i << ": (" << replayed[i][0].x << "," << replayed[i][0].y << ")-(" << replayed[i].back().x << "," << replayed[i].back().y << ") live (" << live[i][0].x << "," << live[i][0].y << ")-(" << live[i].back().x << "," << live[i].back().y << ")";
            break;
        }
    }
    window.Stop1Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.runController().MovieMode; }, 5000));
    InitDllApp(nullptr, "no such window");
}
