// SPDX-License-Identifier: GPL-3.0-or-later
// The frame's shell: the start-up picture, the tool bars that follow the active child, the "Windows"
// arrangements, the pop-up menu beside the magnifier and F1 help.
#include "app/AboutDlg.h"
#include "app/ContextHelp.h"
#include "app/FrameWin.h"
#include "app/MessageWindow.h"
#include "app/MyFlash.h"
#include "display/RotationAngleDialog.h"
#include "platform/HelpTopics.h"
#include "platform/HelpViewer.h"
#include "platform/qt/Prompts.h"
#include "ScriptedResponder.h"
#include "bridge/Sabrel.h"

#include "../support/TempHome.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QToolBar>

#include <string>
#include <utility>
#include <vector>

using k2d::app::TFrameForm;
using k2d::app::TMyFlash;
namespace HelpTopics = k2d::platform::HelpTopics;

namespace {

// A shown frame with its first display window, and the design window beside it.
struct ShownFrame {
    k2d::testing::TempHome home;
    k2d::platform::ScriptedResponder prompts;
    k2d::platform::Prompts::ScopedResponder guard{prompts};
    TFrameForm frame;

    ShownFrame()
    {
        frame.setGeometry(40, 40, 1200, 800);
        frame.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&frame));
    }
    ~ShownFrame() { InitDllApp(nullptr, "no such window"); }

    QMdiSubWindow* sub(QWidget* child) const { return qobject_cast<QMdiSubWindow*>(child->parentWidget()); }
    void activate(QWidget* child)
    {
        frame.mdiArea()->setActiveSubWindow(sub(child));
        QTest::qWait(1); // the band lays itself out again
    }
    // The tool bars shown, left to right, on the row of tool bar 1.
    std::vector<int> firstRow() const
    {
        std::vector<std::pair<int, int>> bars;
        const QToolBar* first = frame.toolBar(1);
        for (int n = 1; n <= 6; ++n) {
            const QToolBar* bar = frame.toolBar(n);
            if (bar->isVisible() && bar->geometry().top() == first->geometry().top())
                bars.emplace_back(bar->geometry().left(), n);
        }
        std::sort(bars.begin(), bars.end());
        std::vector<int> order;
        for (const auto& bar : bars)
            order.push_back(bar.second);
        return order;
    }
    std::vector<int> shown() const
    {
        std::vector<int> numbers;
        for (int n = 1; n <= 6; ++n)
            if (frame.toolBar(n)->isVisible())
                numbers.push_back(n);
        return numbers;
    }
};

// Records what the windows ask the help to show.
struct RecordingHelp : k2d::platform::HelpViewer {
    std::vector<std::string> shown;
    k2d::platform::HelpViewer* previous = k2d::platform::setHelpViewer(this);
    ~RecordingHelp() override { k2d::platform::setHelpViewer(previous); }
    void showTopic(const std::string& topic, const std::string& anchor) override { shown.push_back(topic + anchor); }
};

} // namespace

TEST(Splash, PictureSizedVersionPlacedAndClosesItselfAfterTwoSeconds)
{
    TMyFlash splash;
    ASSERT_FALSE(splash.picture().isNull());
    EXPECT_EQ(splash.size(), splash.picture().size());
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(TMyFlash::versionText(), QString("Version %1.%2.%3")
                                           .arg(K2D_VERSION_MAJOR)
                                           .arg(K2D_VERSION_MINOR)
                                           .arg(K2D_VERSION_PATCH));
    EXPECT_TRUE(TMyFlash::versionFont().bold());
    EXPECT_EQ(TMyFlash::versionFont().pointSize(), 12);

    // Its left edge 10 px plus its width from the right edge, its top 80 px above the bottom.
    const QRect text = splash.versionTextRect();
    EXPECT_GT(text.width(), 40);
    EXPECT_EQ(splash.width() - text.left(), 10 + text.width());
    EXPECT_EQ(splash.height() - text.top(), 80);
    // Drawn in red over the picture, nothing red of its own outside the text.
    const QImage shot = splash.grab().toImage();
    auto redIn = [&shot](const QRect& r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                n += c.red() > 200 && c.green() < 60 && c.blue() < 60;
            }
        return n;
    };
    EXPECT_GT(redIn(text), 20);
    EXPECT_EQ(redIn(QRect(text.left(), text.bottom() + 4, text.width(), 12)), 0);

    QElapsedTimer clock;
    clock.start();
    splash.exec(); // shown modally; nobody closes it but itself
    const qint64 elapsed = clock.elapsed();
    EXPECT_GE(elapsed, 1800); // a coarse timer may fire up to 5 % early
    EXPECT_LT(elapsed, 8000);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_LE(std::abs(splash.geometry().center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(splash.geometry().center().y() - screen.center().y()), 1);
}

TEST(Splash, AboutBoxShowsThePictureAndTheShortVersionCentred)
{
    k2d::app::TAboutDlg about;
    EXPECT_EQ(about.windowTitle(), "About Kelvor2D");
    EXPECT_TRUE(about.isModal());
    const auto* picture = about.findChild<QLabel*>("ProgramIcon");
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->pixmap().isNull());
    const auto* version = about.findChild<QLabel*>("VersionLabel");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text(), QString("Version %1.%2").arg(K2D_VERSION_MAJOR).arg(K2D_VERSION_MINOR));
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_LE(std::abs(about.frameGeometry().center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(about.frameGeometry().center().y() - screen.center().y()), 1);
}

TEST(FrameShell, ToolBarsFollowTheActiveChildInTheirOrder)
{
    ShownFrame f;
    TFrameForm& frame = f.frame;
    k2d::display::TDrawForm* display = frame.displayWindow();
    ASSERT_NE(display, nullptr);
    // Zoom Out and View All wait for a zoom; every hint has its short and long part.
    EXPECT_FALSE(display->actions().ZoomOut1->isEnabled());
    EXPECT_FALSE(display->actions().ViewFullPlot->isEnabled());
    EXPECT_EQ(display->actions().ViewFullPlot->toolTip(), "View All");
    EXPECT_EQ(display->actions().ViewFullPlot->statusTip(), "View Plot In Full");
    EXPECT_EQ(frame.actions().Open->toolTip(), "Load File");
    EXPECT_EQ(frame.actions().Open->statusTip(), "Locate and Load a New File");

    f.activate(display);
    EXPECT_EQ(f.shown(), (std::vector<int>{1, 2, 3, 6}));
    EXPECT_EQ(f.firstRow(), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(frame.actions().Print->isVisible());
    // A hint goes to panel 0 and leaves the other panels in sight.
    QWidget* fullPlotButton = frame.toolBar(2)->widgetForAction(display->actions().ViewFullPlot);
    ASSERT_NE(fullPlotButton, nullptr);
    QStatusTipEvent hint(display->actions().ViewFullPlot->statusTip());
    QApplication::sendEvent(fullPlotButton, &hint);
    EXPECT_EQ(frame.panelText(0), "View Plot In Full");
    EXPECT_EQ(frame.statusBar()->currentMessage(), "");
    EXPECT_TRUE(frame.statusBar()->findChildren<QLabel*>().at(4)->isVisible());

    k2d::designer::TModelForm* design = frame.createDesignWindow();
    f.activate(design);
    EXPECT_EQ(f.shown(), (std::vector<int>{1, 4, 5}));
    EXPECT_EQ(f.firstRow(), (std::vector<int>{1, 5, 4}));
    EXPECT_FALSE(frame.actions().Print->isVisible());
    EXPECT_TRUE(frame.actions().Copy->isVisible());
    EXPECT_TRUE(frame.actions().Open->isEnabled());

    // The user drags the bars about; the next activation puts them back in their row.
    frame.insertToolBar(frame.toolBar(1), frame.toolBar(3));
    frame.insertToolBarBreak(frame.toolBar(1));
    f.activate(display);
    EXPECT_EQ(f.shown(), (std::vector<int>{1, 2, 3, 6}));
    EXPECT_EQ(f.firstRow(), (std::vector<int>{1, 2, 3}));
    for (int n : {1, 2, 3, 6})
        EXPECT_TRUE(frame.toolBar(n)->isEnabled()) << n;
    f.activate(design);
    EXPECT_EQ(f.firstRow(), (std::vector<int>{1, 5, 4}));

    // The last child gone: only tool bar 1 stays.
    f.sub(display)->close();
    QTest::qWait(1);
    f.sub(frame.designWindow())->close();
    QTest::qWait(1);
    EXPECT_EQ(frame.mdiArea()->subWindowList().size(), 0);
    EXPECT_EQ(f.shown(), (std::vector<int>{1}));
}

TEST(FrameShell, NewWaitsForTheDisplayWindowToCloseAndNumbersTheNextOne)
{
    ShownFrame f;
    TFrameForm& frame = f.frame;
    ASSERT_NE(frame.displayWindow(), nullptr);
    EXPECT_EQ(frame.displayWindow()->windowTitle(), "Display Window - 1");
    EXPECT_FALSE(frame.actions().New1->isEnabled());
    EXPECT_FALSE(frame.actions().Kelvor2D1->isEnabled());

    f.sub(frame.displayWindow())->close();
    QTest::qWait(1);
    ASSERT_EQ(frame.displayWindow(), nullptr);
    ASSERT_TRUE(frame.actions().New1->isEnabled());
    frame.actions().New1->trigger();
    ASSERT_NE(frame.displayWindow(), nullptr);
    EXPECT_EQ(frame.displayWindow()->windowTitle(), "Display Window - 1");
    EXPECT_FALSE(frame.actions().New1->isEnabled());
    EXPECT_EQ(f.shown(), (std::vector<int>{1, 2, 3, 6}));
}

TEST(FrameShell, TilingStacksOrSetsSideBySideAndIconsLineUpAtTheBottom)
{
    ShownFrame f;
    TFrameForm& frame = f.frame;
    QMdiSubWindow* display = f.sub(frame.displayWindow());
    QMdiSubWindow* design = f.sub(frame.createDesignWindow());
    const QSize area = frame.mdiArea()->viewport()->size();

    frame.TileHorizontallyClick(); // one above the other, the full width
    EXPECT_EQ(display->geometry(), QRect(0, 0, area.width(), area.height() / 2));
    EXPECT_EQ(design->geometry(), QRect(0, area.height() / 2, area.width(), area.height() - area.height() / 2));

    frame.TileVerticallyClick(); // side by side, the full height
    EXPECT_EQ(display->geometry(), QRect(0, 0, area.width() / 2, area.height()));
    EXPECT_EQ(design->geometry(), QRect(area.width() / 2, 0, area.width() - area.width() / 2, area.height()));

    display->showMinimized();
    design->showMinimized();
    display->move(300, 40);
    design->move(120, 200);
    frame.ArrangeIconsClick();
    EXPECT_EQ(display->geometry().bottom(), area.height() - 1);
    EXPECT_EQ(design->geometry().bottom(), area.height() - 1);
    EXPECT_EQ(display->x(), 0);
    EXPECT_EQ(design->x(), display->width());
}

TEST(FrameShell, PopupMenuStaysShutWhileTheMagnifierHoldsTheRightButton)
{
    ShownFrame f;
    TFrameForm& frame = f.frame;
    k2d::display::TDrawForm* display = frame.displayWindow();
    f.activate(display);
    const auto rightClick = [&frame](QWidget* at) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), at->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(at, &event);
        const bool opened = frame.popupMenu()->isVisible();
        frame.popupMenu()->hide();
        return opened;
    };
    display->pointTools().magnifierAction()->setChecked(true);
    EXPECT_FALSE(rightClick(display));
    EXPECT_FALSE(rightClick(frame.mdiArea())); // beside the window as well
    display->pointTools().magnifierAction()->setChecked(false);
    EXPECT_TRUE(rightClick(display));

    // The Save button opens it under the button, below every row of the tool-bar band.
    frame.actions().Save->trigger();
    ASSERT_TRUE(frame.popupMenu()->isVisible());
    QToolBar* fields = frame.toolBar(6);
    ASSERT_TRUE(fields->isVisible());
    EXPECT_EQ(frame.popupMenu()->y(), fields->mapToGlobal(QPoint(0, fields->height())).y());
    const QWidget* save = frame.toolBar(1)->widgetForAction(frame.actions().Save);
    EXPECT_EQ(frame.popupMenu()->x(), save->mapToGlobal(QPoint(0, 0)).x());
    frame.popupMenu()->hide();

    f.sub(display)->close();
    QTest::qWait(1);
    EXPECT_TRUE(rightClick(frame.mdiArea())); // no display window: it opens
}

TEST(FrameShell, F1OpensTheTopicOfTheWindowOrDialogItWasPressedIn)
{
    ShownFrame f;
    TFrameForm& frame = f.frame;
    RecordingHelp help;
    k2d::display::TDrawForm* display = frame.displayWindow();
    k2d::designer::TModelForm* design = frame.createDesignWindow();

    QTest::keyClick(display, Qt::Key_F1);
    QTest::keyClick(design, Qt::Key_F1);
    // Keys that reach the child's sub-window or the frame go to the active child.
    f.activate(display);
    QTest::keyClick(f.sub(display), Qt::Key_F1);
    QTest::keyClick(&frame, Qt::Key_F1);
    // An open menu of the design window leads to its section.
    ASSERT_GE(design->menus().size(), 4);
    EXPECT_EQ(k2d::app::ContextHelp::targetFor(design->menus().at(3)).anchor, "#Setup");
    k2d::app::ContextHelp::showFor(design->menus().at(3));
    // A dialog with a "&Help" button answers as the button does, from any of its controls.
    {
        k2d::display::TRotationAngleDialog rotation(k2d::display::RotationChoice{}, display);
        rotation.setHelpHandler([] { k2d::platform::showHelpTopic(HelpTopics::rotation); });
        QTest::keyClick(rotation.angleEdit(), Qt::Key_F1);
    }
    // A window without a topic of its own: the contents.
    frame.actions().ViewInfoWindow1->trigger();
    ASSERT_NE(frame.messageWindow(), nullptr);
    QTest::keyClick(frame.messageWindow(), Qt::Key_F1);
    // The frame without children: the contents as well.
    f.sub(display)->close();
    f.sub(design)->close();
    QTest::qWait(1);
    QTest::keyClick(&frame, Qt::Key_F1);

    EXPECT_EQ(help.shown, (std::vector<std::string>{HelpTopics::displayWindow, HelpTopics::designWindow,
                                                    HelpTopics::displayWindow, HelpTopics::displayWindow,
                                                    std::string(HelpTopics::designWindow) + "#Setup",
                                                    HelpTopics::rotation, HelpTopics::welcome,
                                                    HelpTopics::welcome}));
    // Shift+F1 and other keys are not help.
    QTest::keyClick(frame.messageWindow(), Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_EQ(help.shown.size(), 8u);
    frame.messageWindow()->close();
}

TEST(FrameShell, StatusPanelsHaveTheirWidthsAndTheClockRunsEverySecond)
{
    ShownFrame f;
    TFrameForm& frame = f.frame;
    QTest::qWait(1);
    const QList<QLabel*> panels = frame.statusBar()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(panels.size(), 5);
    const int widths[] = {450, 100, 100, 120};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(panels[i]->width(), widths[i]) << i;
    EXPECT_GE(panels[4]->width(), 100);
    // A long hint is cut, never widening its panel.
    frame.setPanelText(0, QString(200, 'x'));
    QTest::qWait(1);
    EXPECT_EQ(panels[0]->width(), 450);

    const QRegularExpression format("^Time: \\d\\d:\\d\\d:\\d\\d \\d\\d/\\d\\d/\\d{4}$");
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.panelText(4).startsWith("Time: "); }, 3000));
    const QString first = frame.panelText(4);
    EXPECT_TRUE(format.match(first).hasMatch()) << first.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.panelText(4) != first; }, 3000));
    EXPECT_TRUE(format.match(frame.panelText(4)).hasMatch());
}
