#include "app/FrameWin.h"
#include "bridge/Sabrel.h"
#include "platform/qt/WindowRegistry.h"

#include "../support/TempHome.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <thread>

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
    while (frame.logLines().size() < 2)
        QTest::qWait(5);
    worker.join();

    ASSERT_EQ(frame.logLines().size(), 2u);
    EXPECT_EQ(frame.logLines()[0], "from the UI thread");
    EXPECT_EQ(frame.logLines()[1], "Movie Frame = 7");
    InitDllApp(nullptr, "no such window"); // leave no target behind for later tests
}
