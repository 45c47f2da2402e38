// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ProgressDialog.h"
#include "platform/Settings.h"

#include "../support/TempHome.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using k2d::app::TProgressDialog;
namespace settings = k2d::platform::settings;

namespace {

// A shown dialog at a known place, settings in a temporary home.
class ProgressDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The position is written before the dialog is made and shown, since showing restores it
        // from the settings.
        settings::writeInteger("ProgressDialog", "Left", 100);
        settings::writeInteger("ProgressDialog", "Top", 120);
        m_dialog = std::make_unique<TProgressDialog>();
        m_dialog->show();
        // The mouse and position tests need a window that is really on screen; if it is not
        // exposed in time, the test body is skipped.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dialog.get()));
    }

    // Declared before the dialog, so it is created first and destroyed last: the settings stay in
    // the temporary home for the dialog's whole life.
    k2d::testing::TempHome m_home;
    std::unique_ptr<TProgressDialog> m_dialog;
};

} // namespace

TEST_F(ProgressDialogTest, LooksAsItShould)
{
    const Qt::WindowFlags flags = m_dialog->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(m_dialog->cursor().shape(), Qt::SizeAllCursor);
    EXPECT_EQ(m_dialog->closeButton()->text(), "&Close");
    QStringList labels;
    for (const QLabel* label : m_dialog->findChildren<QLabel*>())
        labels << label->text();
    EXPECT_TRUE(labels.contains("Simulating"));
    EXPECT_TRUE(labels.contains("Plotting"));
    for (const QProgressBar* bar : m_dialog->findChildren<QProgressBar*>()) {
        EXPECT_EQ(bar->orientation(), Qt::Vertical);
        EXPECT_EQ(bar->minimum(), 0);
        EXPECT_EQ(bar->maximum(), 100);
    }
}

TEST_F(ProgressDialogTest, RestoresItsPositionOnShow)
{
    EXPECT_EQ(m_dialog->pos(), QPoint(100, 120));
}

TEST_F(ProgressDialogTest, SetBarClampsAndIgnoresUnknownBars)
{
    struct Case {
        int bar, value, simulating, plotting;
    };
    // The rows build on each other, since all use the same dialog: 150 is cut to 100 and stays
    // there for bar 1, -5 becomes 0 for bar 2, and bars 3 and 0 change neither value.
    const Case cases[] = {
        {1, 40, 40, 0}, {2, 100, 40, 100}, {1, 150, 100, 100}, {2, -5, 100, 0}, {3, 50, 100, 0}, {0, 7, 100, 0},
    };
    for (const Case& c : cases) {
        m_dialog->setBar(c.bar, c.value);
        EXPECT_EQ(m_dialog->barValue(1), c.simulating) << "bar " << c.bar << " value " << c.value;
        EXPECT_EQ(m_dialog->barValue(2), c.plotting) << "bar " << c.bar << " value " << c.value;
    }
    // An unknown bar reads as -1, which no real bar can have because values are kept within 0 to
    // 100.
    EXPECT_EQ(m_dialog->barValue(3), -1);
}

TEST_F(ProgressDialogTest, DragsByAnyPointOfItsClientAreaThenBringsTheFrameToFront)
{
    // value(0) gives null when there is no bar, which the assertion below catches before the
    // pointer is used.
    QWidget* simulatingBar = m_dialog->findChildren<QProgressBar*>().value(0);
    QWidget* plottingLabel = nullptr;
    for (QLabel* label : m_dialog->findChildren<QLabel*>())
        if (label->text() == "Plotting")
            plottingLabel = label;
    ASSERT_TRUE(simulatingBar && plottingLabel);

    struct Case {
        const char* name;
        QPoint grip; // in the dialog
    };
    const Case cases[] = {
        {"frame margin", QPoint(4, 4)},
        {"a progress bar", simulatingBar->geometry().center()},
        {"a label", plottingLabel->geometry().center()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new spy for each case, so the count of one covers this drag alone.
        QSignalSpy toFront(m_dialog.get(), &TProgressDialog::frameToFrontRequested);
        // Read again each time because the dialog stays where the last drag left it: from 100, 120
        // the first case ends at 130, 140, and the second starts there.
        const QPoint start = m_dialog->pos();
        QTest::mousePress(m_dialog.get(), Qt::LeftButton, {}, c.grip);
        QTest::mouseMove(m_dialog.get(), c.grip + QPoint(30, 20));
        // The pointer stays on the same point of the dialog, which has moved with it.
        QTest::mouseRelease(m_dialog.get(), Qt::LeftButton, {}, c.grip);
        EXPECT_EQ(m_dialog->pos(), start + QPoint(30, 20));
        EXPECT_EQ(toFront.count(), 1);
    }
}

TEST_F(ProgressDialogTest, AnyButtonReleaseWithoutDragBringsTheFrameToFront)
{
    QSignalSpy toFront(m_dialog.get(), &TProgressDialog::frameToFrontRequested);
    const QPoint start = m_dialog->pos();
    QTest::mouseClick(m_dialog.get(), Qt::RightButton, {}, QPoint(4, 4));
    QTest::mouseClick(m_dialog.get(), Qt::LeftButton, {}, QPoint(4, 4));
    // One request for each release, whichever button it was.
    EXPECT_EQ(toFront.count(), 2);
    EXPECT_EQ(m_dialog->pos(), start);
}

TEST_F(ProgressDialogTest, CloseButtonHidesSavesAndUnchecksProgressStatus)
{
    QSignalSpy unchecked(m_dialog.get(), &TProgressDialog::progressStatusUnchecked);
    QSignalSpy toFront(m_dialog.get(), &TProgressDialog::frameToFrontRequested);
    m_dialog->move(210, 170);
    QTest::mouseClick(m_dialog->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_EQ(unchecked.count(), 1);
    // The click belongs to the button and does not count as a release on the dialog, so the frame
    // is not brought forward.
    EXPECT_EQ(toFront.count(), 0);
    EXPECT_EQ(settings::readInteger("ProgressDialog", "Left", -1), 210);
    EXPECT_EQ(settings::readInteger("ProgressDialog", "Top", -1), 170);

    // Shown again by the run controller: back where it was hidden.
    m_dialog->move(0, 0);
    // The dialog was only hidden, not destroyed. Showing it reads the saved position again, which
    // overrides the move to 0, 0 made in between.
    m_dialog->show();
    EXPECT_EQ(m_dialog->pos(), QPoint(210, 170));
}

TEST_F(ProgressDialogTest, ClosingSavesItsPositionAndDestroysIt)
{
    // Closing makes the dialog delete itself, so the unique_ptr must give it up first or it would
    // be deleted twice.
    QPointer<TProgressDialog> dialog = m_dialog.release();
    dialog->move(230, 60);
    ASSERT_TRUE(dialog->close());
    EXPECT_EQ(settings::readInteger("ProgressDialog", "Left", -1), 230);
    EXPECT_EQ(settings::readInteger("ProgressDialog", "Top", -1), 60);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

TEST(ProgressDialog, SavedBeyondTheScreenIsBroughtBackOnShow)
{
    k2d::testing::TempHome home;
    settings::writeInteger("ProgressDialog", "Left", 40000);
    settings::writeInteger("ProgressDialog", "Top", 30000);
    TProgressDialog dialog;
    dialog.show();
    // Only bounds are checked, because the exact place depends on the screen: the whole frame has
    // to end left of and above the saved corner.
    EXPECT_LT(dialog.frameGeometry().right(), 40000);
    EXPECT_LT(dialog.frameGeometry().bottom(), 30000);
}
