// SPDX-License-Identifier: GPL-3.0-or-later
// A large field is built off the UI thread: the window stays responsive while 250,000 samples are
// gridded, a build can be abandoned half-way (new results, closing the window) without leaving half a
// field, and painting while a build runs changes no state of the plot.
#include "display/WorkingWnd.h"
#include "device/RecordingDC.h"
#include "platform/qt/Prompts.h"
#include "ScriptedResponder.h"

#include "../support/TempHome.h"
#include "run_fakes.h"
#include "stress_grid.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <string>

using namespace k2d;
using display::TDrawForm;

namespace {

// 500 x 500 stress samples: gridded onto about a million nodes, which takes the worker a good second.
constexpr int kSide = 500;

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
// Instrumented code runs many times slower: a gap there says nothing of the window, the build still runs.
constexpr bool kGapsMeasured = false;
#else
constexpr bool kGapsMeasured = true;
#endif

class LargeFieldWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TDrawForm>(frame);
        form->resize(800, 600);
        k2d::testing::fillStressGrid(form->arrays(), kSide);
        // A quarter of a million stress symbols would take a paint longer than the gaps measured here.
        form->plot().view().displacementStressSymbols = false;
        form->plot().updateFromResults(true);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    QAction* action(const char* name) const
    {
        for (QMenu* menu : form->menus())
            for (QAction* a : menu->actions())
                if (a->objectName() == name)
                    return a;
        return nullptr;
    }

    bool building() const { return form->fieldCommands().building(); }

    // Runs events until the worker reports progress: the gridding is under way.
    bool waitForGridding()
    {
        return k2d::testing::waitUntil([&] { return frame.panels[0].rfind("Gridding: ...", 0) == 0; },
                                       std::chrono::seconds(30));
    }

    k2d::testing::TempHome home;
    platform::ScriptedResponder responder;
    platform::Prompts::ScopedResponder scoped{responder};
    k2d::testing::FakeFrame frame;
    std::unique_ptr<TDrawForm> form;
};

} // namespace

// The gridding used to run on the UI thread, letting events through only between node chunks: the
// triangulation of the samples alone held the window for far longer than a 10 ms timer's period. A
// machine busy with other work can hold any thread up now and then, so the build is measured up to
// three times; the old window failed every time (gaps of 0.4 s).
TEST_F(LargeFieldWindow, TimersKeepFiringWhileTheFieldIsBuilt)
{
    action("PrincipalStress1Click")->trigger();
    struct Measure {
        qint64 largestGap = 0;
        qint64 buildTime = 0;
        int ticks = 0;
        bool started = false;
        bool built = false;
    };
    const auto measure = [&] {
        Measure m;
        QElapsedTimer clock;
        qint64 last = 0;
        QTimer ticker;
        ticker.setInterval(10);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            m.largestGap = std::max(m.largestGap, now - last);
            last = now;
            ++m.ticks;
            form->update(); // the window paints while it waits, as it would under a moving pointer
        });
        clock.start();
        ticker.start();
        action("Image1")->trigger();
        m.started = building();
        m.built = form->fieldCommands().waitForFields();
        m.buildTime = clock.elapsed();
        m.largestGap = std::max(m.largestGap, clock.elapsed() - last);
        return m;
    };
    std::string gaps;
    Measure m;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0)
            form->fieldCommands().discardFields(); // the image goes off with the fields: built anew
        m = measure();
        ASSERT_TRUE(m.built);
        EXPECT_TRUE(m.started) << "the command only starts the build";
        ASSERT_EQ(form->plot().shownField(), plot::kMajorStress);
        EXPECT_GT(m.ticks, 3);
        gaps += " " + std::to_string(m.largestGap) + " ms in " + std::to_string(m.buildTime) + " ms;";
        if (!kGapsMeasured || m.largestGap < 50)
            break;
    }
    if (kGapsMeasured) {
        EXPECT_LT(m.largestGap, 50) << "largest gap between ticks per build:" << gaps;
    }
}

TEST_F(LargeFieldWindow, AnAbandonedBuildLeavesNoFieldAndTheNextOneCompletes)
{
    action("PrincipalStress1Click")->trigger();
    action("Image1")->trigger();
    ASSERT_TRUE(waitForGridding());
    // A command that needs another build restarts it: still one build, of the field now asked for.
    form->fieldCommands().DispDXSpeedButtonClick(plot::kMinorStress);
    EXPECT_TRUE(building());
    // New results arrive half-way: the build is abandoned with the fields.
    form->fieldCommands().discardFields();
    EXPECT_FALSE(building());
    EXPECT_EQ(frame.panels[0], "") << "no progress of a build that is no more";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "nor its busy cursor";
    k2d::testing::pumpEvents(std::chrono::milliseconds(300));
    for (int k = 0; k < plot::kFieldCount; ++k)
        EXPECT_FALSE(form->plot().fieldDriver().field(k).computed) << k;
    EXPECT_EQ(form->plot().shownField(), -1);
    EXPECT_TRUE(frame.panels[0].empty()) << frame.panels[0];

    action("Image1")->trigger();
    ASSERT_TRUE(form->fieldCommands().waitForFields());
    ASSERT_EQ(form->plot().shownField(), plot::kMinorStress);
    const plot::FieldDriver& d = form->plot().fieldDriver();
    const plot::DISPDATA& minor = d.field(plot::kMinorStress);
    EXPECT_EQ(minor.values.size(), std::size_t(d.gridNx()) * std::size_t(d.gridNy()));
    EXPECT_EQ(form->plot().frame().paras().NodesY, d.gridNx());
    EXPECT_TRUE(d.field(plot::kTotalFos).computed);

    // Closing the window half-way through a build neither hangs nor lets the build reach the window.
    action("MaxShearStress1Click")->trigger();
    ASSERT_TRUE(waitForGridding());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    form->close();
    QElapsedTimer clock;
    clock.start();
    form.reset();
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    k2d::testing::pumpEvents(std::chrono::milliseconds(50));
}

// What the colour bar and the legend show is set when a field is installed or the results change; a
// paint draws it and leaves it as it was, while a build runs as at any other time.
TEST_F(LargeFieldWindow, PaintingDuringABuildChangesNoState)
{
    action("MaxShearStress1Click")->trigger();
    action("Image1")->trigger();
    ASSERT_TRUE(form->fieldCommands().waitForFields());
    ASSERT_EQ(form->plot().shownField(), plot::kMaxShearStress);
    const plot::COLORBAR bar = form->plot().colourBar();
    EXPECT_EQ(bar.Title, plot::fieldTitle(plot::kMaxShearStress));

    action("PrincipalStress1Click")->trigger();
    ASSERT_TRUE(building());
    const plot::LEGENDPARAS legend = form->plot().legend();
    // The engine publishes new far-field stresses; the window takes them with its next result update.
    form->arrays().header.Sxx = legend.Pxx + 1e6f;
    ASSERT_TRUE(waitForGridding());
    for (int k = 0; k < 3 && building(); ++k) {
        form->repaint();
        device::RecordingDC dc;
        form->plot().paint(dc, 800, 600);
        EXPECT_EQ(form->plot().colourBar().Title, bar.Title) << "the bar keeps its field until a new one is installed";
        EXPECT_EQ(form->plot().colourBar().ValueMin, bar.ValueMin);
        EXPECT_EQ(form->plot().colourBar().ValueMax, bar.ValueMax);
        EXPECT_EQ(form->plot().legend().Pxx, legend.Pxx) << "the legend's values are not recomputed by a paint";
        EXPECT_EQ(form->plot().legend().Flags, legend.Flags);
        EXPECT_TRUE(dc.images().empty()) << "no field image while the view's field is being built";
    }
    EXPECT_TRUE(building()) << "the paints ran during the build";

    ASSERT_TRUE(form->fieldCommands().waitForFields());
    ASSERT_EQ(form->plot().shownField(), plot::kMajorStress);
    const plot::DISPDATA& major = form->plot().fieldDriver().field(plot::kMajorStress);
    EXPECT_EQ(form->plot().colourBar().Title, plot::fieldTitle(plot::kMajorStress)) << "set when the field came in";
    EXPECT_EQ(form->plot().colourBar().ValueMin, major.rangeMin);
    EXPECT_EQ(form->plot().colourBar().ValueMax, major.rangeMax);
}
