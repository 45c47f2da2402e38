// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FrameWin.h"
#include "app/MessageWindow.h"
#include "app/ProgressDialog.h"
#include "bridge/Sabrel.h"
#include "platform/qt/Prompts.h"
#include "ScriptedResponder.h"
#include "platform/qt/WindowRegistry.h"

#include "../support/TempHome.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using k2d::app::TFrameForm;

TEST(FrameForm, BindsTheLogChannelWhenFirstShown)
{
    k2d::testing::TempHome home;
    TFrameForm frame;
    EXPECT_EQ(frame.windowTitle(), "Kelvor2D");
    EXPECT_EQ(k2d::platform::WindowRegistry::findWindow("Kelvor2D"),
              k2d::platform::WindowRegistry::findWindow(frame.windowTitle().toStdString()));

    OutMessage("before the frame is shown"); // no target yet: dropped
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));

    OutMessage("from the UI thread");
    std::thread worker([] { _OutMessage1("Movie Frame = %d", 7); });
    while (frame.messageLog().lineCount() < 2)
        QTest::qWait(5);
    worker.join();

    const auto& lines = frame.messageLog().backlog(); // no message window by default
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "1: from the UI thread");
    EXPECT_EQ(lines[1], "2: Movie Frame = 7");
    // The information log beside the settings holds the numbered lines as well.
    EXPECT_EQ(k2d::testing::readFile(home.path() / "Kelvor2D_Info.TXT"), "1: from the UI thread\n2: Movie Frame = 7\n");
    InitDllApp(nullptr, "no such window"); // leave no target behind for later tests
}

// Pipes where the settings file and the information log belong (a user's mistake, or another user's
// trap): the program starts without waiting on them, with the defaults and no log file, and says so.
TEST(FrameForm, StartsWithPipesAsItsSettingsAndLogAndSaysSo)
{
    k2d::testing::TempHome home;
    const auto settingsFile = home.settingsFile();
    const auto logFile = home.path() / "Kelvor2D_Info.TXT";
    ASSERT_EQ(::mkfifo(settingsFile.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(logFile.c_str(), 0600), 0);
    // Should the frame open either pipe as a file after all, this thread answers it, so that the test
    // fails on the missing lines below instead of hanging.
    std::atomic<bool> done{false};
    std::thread answerer([&] {
        int reader = -1;
        while (!done) {
            if (reader < 0)
                reader = ::open(logFile.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            char drain[4096];
            while (reader >= 0 && ::read(reader, drain, sizeof drain) > 0) {}
            const int writer = ::open(settingsFile.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0)
                ::close(writer);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (reader >= 0)
            ::close(reader);
    });
    struct Stop {
        std::atomic<bool>& done;
        std::thread& thread;
        ~Stop()
        {
            done = true;
            thread.join();
        }
    } stop{done, answerer}; // also when an assertion below ends the test early
    k2d::platform::ScriptedResponder prompts;
    k2d::platform::Prompts::ScopedResponder guard(prompts);
    {
        TFrameForm frame;
        const auto& lines = frame.messageLog().backlog();
        EXPECT_FALSE(frame.messageLog().isFileOpen());
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], "1: Warning: the information log " + logFile.string()
                                + " is not a regular file (a pipe or a device); the lines are not written to a file");
        EXPECT_EQ(lines[1], "2: Warning: the settings file " + settingsFile.string()
                                + " is not a regular file (a pipe or a device); the defaults are used and settings "
                                  "are not saved");
    }
    InitDllApp(nullptr, "no such window");
}

TEST(FrameForm, ViewInfoWindowShowsTheBacklogAndClosingUnchecksIt)
{
    k2d::testing::TempHome home;
    TFrameForm frame;
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    OutMessage("a line with 100% of its text");
    EXPECT_EQ(frame.messageWindow(), nullptr);

    frame.actions().ViewInfoWindow1->trigger();
    ASSERT_NE(frame.messageWindow(), nullptr);
    EXPECT_TRUE(frame.actions().InfoWindowStaysOnTop1->isEnabled());
    EXPECT_EQ(frame.messageWindow()->lines().back(), "1: a line with 100% of its text");

    frame.messageWindow()->close();
    QTest::qWait(1);
    EXPECT_FALSE(frame.actions().ViewInfoWindow1->isChecked());
    EXPECT_FALSE(frame.actions().InfoWindowStaysOnTop1->isEnabled());
    InitDllApp(nullptr, "no such window");
}

TEST(FrameForm, ToolButtonsActOnTheDisplayWindow)
{
    k2d::testing::TempHome home;
    k2d::platform::ScriptedResponder prompts;
    k2d::platform::Prompts::ScopedResponder guard(prompts);
    TFrameForm frame;
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    k2d::display::TDrawForm* form = frame.displayWindow();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(frame.actions().New1->isEnabled()); // one display window at a time
    // The "Model Design" tool button and menu item are one command: enabled together, and both work.
    EXPECT_TRUE(frame.actions().ModelDesign->isEnabled());
    EXPECT_TRUE(frame.actions().ModelDesign1->isEnabled());

    frame.actions().NextFrame->setEnabled(true);
    frame.actions().NextFrame->trigger();
    frame.actions().PreviousFrame->setEnabled(true);
    frame.actions().PreviousFrame->trigger();
    EXPECT_TRUE(form->actions().GotoNextFrame->isChecked());
    EXPECT_TRUE(form->actions().GotoPreviousFrame->isChecked());

    // Pause with nothing running answers as the display window does.
    frame.actions().Pause->setEnabled(true);
    frame.actions().Pause->trigger();
    ASSERT_GE(prompts.count(), 1u);
    EXPECT_EQ(prompts.last().request.text, "Kelvor is not running!");

    // Copy is the display window's EMF copy; "Save &Plot" its save-plot dialog; Print its print command.
    ASSERT_TRUE(frame.actions().Copy->isEnabled());
    ASSERT_TRUE(frame.actions().Print->isEnabled());
    frame.actions().Copy->trigger();
    EXPECT_EQ(prompts.last().request.caption, "To Clipboard");
    frame.actions().SavePlot1->trigger();
    EXPECT_EQ(prompts.last().request.kind, k2d::platform::PromptKind::SaveFile);
    EXPECT_EQ(prompts.last().request.filter.rfind("Windows Enhanced Meta Files(*.emf)|*.emf|", 0), 0u);
    int printed = 0;
    form->exportCommands().setPrintPrompt([&](auto&, auto&, auto*) {
        ++printed;
        return false; // cancelled: nothing printed
    });
    frame.actions().Print->trigger();
    EXPECT_EQ(printed, 1);

    form->parentWidget()->close(); // the sub-window
    QTest::qWait(1);
    EXPECT_EQ(frame.displayWindow(), nullptr);
    EXPECT_TRUE(frame.actions().New1->isEnabled());
    InitDllApp(nullptr, "no such window");
}

// On a first start (no saved positions) neither tool window covers the menus, the tool bars or the status
// bar: both open inside the workspace.
TEST(FrameForm, ToolWindowsFirstOpenInsideTheWorkspace)
{
    k2d::testing::TempHome home;
    TFrameForm frame;
    frame.setGeometry(50, 60, 1000, 700);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    frame.showProgressDialog();
    frame.actions().ViewInfoWindow1->trigger();
    ASSERT_NE(frame.progressDialog(), nullptr);
    ASSERT_NE(frame.messageWindow(), nullptr);
    QTest::qWait(1);

    const QRect workspace(frame.mdiArea()->mapToGlobal(QPoint(0, 0)), frame.mdiArea()->size());
    const auto global = [](const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
    struct Window {
        const char* name;
        QRect rect;
    } const windows[] = {{"progress dialog", frame.progressDialog()->frameGeometry()},
                         {"message window", frame.messageWindow()->frameGeometry()}};
    for (const Window& w : windows) {
        EXPECT_TRUE(workspace.contains(w.rect)) << w.name;
        EXPECT_FALSE(w.rect.intersects(global(frame.menuBar()))) << w.name;
        EXPECT_FALSE(w.rect.intersects(global(frame.statusBar()))) << w.name;
        for (const QToolBar* bar : frame.findChildren<QToolBar*>()) {
            if (bar->isVisible()) {
                EXPECT_FALSE(w.rect.intersects(global(bar))) << w.name << " / " << bar->windowTitle().toStdString();
            }
        }
    }
    EXPECT_FALSE(windows[0].rect.intersects(windows[1].rect));
    frame.closeProgressDialog();
    InitDllApp(nullptr, "no such window");
}

// A narrow frame cuts the hint text instead of drawing it under the coordinate panels, and "&Cascade"
// leaves the display window large enough to work in.
TEST(FrameForm, NarrowFramesAndCascadeKeepWindowsUsable)
{
    k2d::testing::TempHome home;
    TFrameForm frame;
    frame.setGeometry(50, 60, 1000, 700);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    frame.setPanelText(0, QString("Locate and Load a New File"));
    frame.resize(480, 400);
    QTest::qWait(20);
    std::vector<QRect> panels;
    for (QLabel* label : frame.statusBar()->findChildren<QLabel*>())
        if (label->isVisible())
            panels.push_back(label->geometry());
    ASSERT_GE(panels.size(), 5u);
    for (std::size_t i = 0; i < panels.size(); ++i)
        for (std::size_t j = i + 1; j < panels.size(); ++j)
            EXPECT_FALSE(panels[i].intersects(panels[j])) << i << " and " << j;

    frame.resize(1000, 700);
    QTest::qWait(20);
    ASSERT_NE(frame.displayWindow(), nullptr);
    QWidget* child = frame.displayWindow()->parentWidget();
    child->showMaximized();
    frame.CascadeClick();
    const QSize area = frame.mdiArea()->viewport()->size();
    EXPECT_GE(child->width(), area.width() * 2 / 3 - 1);
    EXPECT_GE(child->height(), area.height() * 2 / 3 - 1);
    InitDllApp(nullptr, "no such window");
}

// Ctrl+M and Ctrl+F belong to the active display window's "&Model Boundary" and "&Fractures" (and only
// those show the keys then); without a display window Ctrl+M opens the design window and Ctrl+F a
// display window, and the Tools items show the keys.
TEST(FrameForm, CtrlMGoesToTheActiveWindowsCommand)
{
    k2d::testing::TempHome home;
    TFrameForm frame;
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    k2d::display::TDrawForm* form = frame.displayWindow();
    ASSERT_NE(form, nullptr);
    frame.activateWindow();
    const bool before = form->plot().view().modelBoundary;
    QTest::keyClick(&frame, Qt::Key_M, Qt::ControlModifier);
    EXPECT_NE(form->plot().view().modelBoundary, before);
    EXPECT_EQ(frame.designWindow(), nullptr);
    const bool fractures = form->plot().view().fractures;
    QTest::keyClick(&frame, Qt::Key_F, Qt::ControlModifier);
    EXPECT_NE(form->plot().view().fractures, fractures);
    EXPECT_TRUE(frame.actions().ModelDesign1->shortcut().isEmpty()) << "no key shown where it does not fire";
    EXPECT_TRUE(frame.actions().Kelvor2D1->shortcut().isEmpty());

    form->parentWidget()->close();
    QTest::qWait(1);
    EXPECT_EQ(frame.actions().Kelvor2D1->shortcut(), QKeySequence("Ctrl+F"));
    EXPECT_EQ(frame.actions().ModelDesign1->shortcut(), QKeySequence("Ctrl+M"));
    QTest::keyClick(&frame, Qt::Key_M, Qt::ControlModifier);
    EXPECT_NE(frame.designWindow(), nullptr);
    QTest::keyClick(&frame, Qt::Key_F, Qt::ControlModifier);
    EXPECT_NE(frame.displayWindow(), nullptr) << "Ctrl+F opens a display window from the design window";
    InitDllApp(nullptr, "no such window");
}
