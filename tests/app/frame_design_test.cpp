// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FrameWin.h"
#include "ScriptedResponder.h"
#include "bridge/Sabrel.h"
#include "designer/ModelWnd.h"
#include "platform/qt/Prompts.h"

#include "../support/TempHome.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

using k2d::app::TFrameForm;

namespace {

bool menuBarHas(TFrameForm& frame, const QString& title)
{
    for (QAction* action : frame.menuBar()->actions())
        if (action->isVisible() && action->text() == title)
            return true;
    return false;
}

} // namespace

TEST(FrameForm, ModelDesignOpensOneDesignWindowWithItsToolBar)
{
    k2d::testing::TempHome home;
    k2d::platform::ScriptedResponder prompts;
    k2d::platform::Prompts::ScopedResponder guard(prompts);
    TFrameForm frame;
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    EXPECT_TRUE(frame.actions().ModelDesign->isEnabled());
    EXPECT_FALSE(frame.toolBar4()->isVisible());

    frame.actions().ModelDesign1->trigger();
    k2d::designer::TModelForm* design = frame.designWindow();
    ASSERT_NE(design, nullptr);
    EXPECT_TRUE(k2d::designer::TModelForm::designWindowOpen());
    EXPECT_TRUE(frame.actions().ModelDesign1->isChecked());
    EXPECT_FALSE(frame.actions().ModelDesign->isEnabled()); // one design window at a time
    EXPECT_FALSE(frame.actions().ModelDesign1->isEnabled());

    // Active: tool bar 4 shows the window's own tools, the Print button hides, its menus join the bar.
    frame.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(design->parentWidget()));
    EXPECT_TRUE(frame.toolBar4()->isVisible());
    EXPECT_FALSE(frame.actions().Print->isVisible());
    EXPECT_TRUE(menuBarHas(frame, "Shapes"));
    // One "Tools" menu: the window's, holding its joint network and the frame's own items.
    int tools = 0;
    for (QAction* action : frame.menuBar()->actions())
        if (action->isVisible() && action->text().remove('&') == "Tools") {
            ++tools;
            EXPECT_TRUE(action->menu()->actions().contains(design->actions().JointNetwork1));
            EXPECT_TRUE(action->menu()->actions().contains(frame.actions().ModelDesign1));
        }
    EXPECT_EQ(tools, 1);
    EXPECT_TRUE(frame.toolBar4()->actions().contains(design->actions().Arc1));
    EXPECT_TRUE(frame.toolBar4()->actions().contains(design->actions().AgainstPointSymmetryAction));
    // The frame's symmetry button is the window's action: pressing it sets the model's code.
    design->actions().AgainstPointSymmetryAction->trigger();
    EXPECT_EQ(design->Model.Symmetry, 3);
    // A right click in the design window belongs to it: the frame's own menu stays shut.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(50, 50), design->mapToGlobal(QPoint(50, 50)));
    QApplication::sendEvent(design, &rightClick);
    EXPECT_FALSE(frame.popupMenu()->isVisible());

    // The display window active again: the design tool bar hides.
    frame.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(frame.displayWindow()->parentWidget()));
    EXPECT_FALSE(frame.toolBar4()->isVisible());
    EXPECT_TRUE(frame.actions().Print->isVisible());
    EXPECT_FALSE(menuBarHas(frame, "Shapes"));
    EXPECT_TRUE(menuBarHas(frame, "&Tools")); // the frame's again

    design->parentWidget()->close(); // no objects: no question
    QTest::qWait(1);
    EXPECT_EQ(frame.designWindow(), nullptr);
    EXPECT_FALSE(k2d::designer::TModelForm::designWindowOpen());
    EXPECT_TRUE(frame.actions().ModelDesign->isEnabled());
    EXPECT_FALSE(frame.actions().ModelDesign1->isChecked());
    EXPECT_TRUE(frame.toolBar4()->actions().isEmpty());
    EXPECT_EQ(prompts.count(), 0u);

    // A second one can be opened and closed with its own "&Close", which takes its sub-window along.
    frame.actions().ModelDesign->trigger();
    ASSERT_NE(frame.designWindow(), nullptr);
    const qsizetype children = frame.mdiArea()->subWindowList().size();
    frame.designWindow()->actions().Close1->trigger();
    QTest::qWait(1);
    EXPECT_EQ(frame.designWindow(), nullptr);
    EXPECT_EQ(frame.mdiArea()->subWindowList().size(), children - 1);

    // The frame's end takes an open design window along.
    frame.actions().ModelDesign->trigger();
    EXPECT_NE(frame.designWindow(), nullptr);
    InitDllApp(nullptr, "no such window");
}

// "Windows" lists the open windows below its arrangement commands; choosing one brings it back from
// minimised and makes it the active child.
TEST(FrameForm, TheWindowsMenuListsTheOpenWindowsAndBringsOneBack)
{
    k2d::testing::TempHome home;
    k2d::platform::ScriptedResponder prompts;
    k2d::platform::Prompts::ScopedResponder guard(prompts);
    TFrameForm frame;
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    frame.createDisplayWindow();
    frame.actions().ModelDesign1->trigger();
    auto* designSub = qobject_cast<QMdiSubWindow*>(frame.designWindow()->parentWidget());
    auto* displaySub = qobject_cast<QMdiSubWindow*>(frame.displayWindow()->parentWidget());
    ASSERT_TRUE(designSub && displaySub);
    designSub->showMinimized();
    frame.mdiArea()->setActiveSubWindow(displaySub);

    QMenu* windows = nullptr;
    for (QAction* action : frame.menuBar()->actions())
        if (action->text() == "Windows")
            windows = action->menu();
    ASSERT_NE(windows, nullptr);
    auto items = [&] {
        emit windows->aboutToShow();
        QList<QAction*> list;
        for (QAction* action : windows->actions())
            if (!action->isSeparator() && action->text().startsWith('&') && action->text().at(1).isDigit())
                list.push_back(action);
        return list;
    };
    QList<QAction*> list = items();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0]->text(), "&1 " + frame.displayWindow()->windowTitle());
    EXPECT_EQ(list[1]->text(), "&2 " + frame.designWindow()->windowTitle());
    EXPECT_TRUE(list[0]->isChecked());
    EXPECT_FALSE(list[1]->isChecked());

    list[1]->trigger();
    EXPECT_FALSE(designSub->isMinimized());
    EXPECT_EQ(frame.mdiArea()->activeSubWindow(), designSub);
    // Shown again, the list is built anew (no doubled items) with the design window checked.
    list = items();
    ASSERT_EQ(list.size(), 2);
    EXPECT_TRUE(list[1]->isChecked());
}
