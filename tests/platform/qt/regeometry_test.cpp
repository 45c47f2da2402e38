// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Settings.h"
#include "platform/qt/CRegGeometry.h"
#include "platform/qt/KeepOnScreen.h"

#include "../../support/TempHome.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <memory>

namespace k2d::platform {
namespace {

// Checks that window geometry survives a round trip through the settings file and that a stored
// position can be brought back onto the screen. Fixture tests start from a form at (100, 120)
// sized 300 x 200 and a settings file below m_home; they save or restore through CRegGeometry,
// then compare the stored keys or the widget. The table test feeds plain rectangles to
// keptOnScreenPosition, and the last test chains restorePosition and keepOnScreen on the real
// primary screen.
class RegGeometryTest : public ::testing::Test {
protected:
    RegGeometryTest()
    {
        // Four different numbers, so a mix-up of keys or axes shows. The form is never shown, so
        // pos() is simply this corner.
        m_form.setGeometry(100, 120, 300, 200);
    }

    // Declared before the form, so the home exists before the widget is built and goes away after
    // it.
    k2d::testing::TempHome m_home;
    QWidget m_form;
};

TEST_F(RegGeometryTest, WithoutSettingsTheFormKeepsItsDesignGeometry)
{
    CRegGeometry(&m_form, "Kelvor2D.INI", "EdgeDlg").restoreGeometry();
    EXPECT_EQ(m_form.pos(), QPoint(100, 120));
    EXPECT_EQ(m_form.size(), QSize(300, 200));
    // Restoring must not create the file as a side effect.
    EXPECT_FALSE(std::filesystem::exists(m_home.settingsFile()));
}

TEST_F(RegGeometryTest, SavedGeometryIsRestored)
{
    CRegGeometry(&m_form, "", "MessageWindow").saveGeometry();
    // The default 0 differs from every expected value, so a missing key fails the check.
    EXPECT_EQ(settings::readInteger("MessageWindow", "Left", 0), 100);
    EXPECT_EQ(settings::readInteger("MessageWindow", "Top", 0), 120);
    EXPECT_EQ(settings::readInteger("MessageWindow", "Width", 0), 300);
    EXPECT_EQ(settings::readInteger("MessageWindow", "Height", 0), 200);

    m_form.setGeometry(10, 20, 50, 60);
    CRegGeometry(&m_form, "", "MessageWindow").restorePosition();
    EXPECT_EQ(m_form.pos(), QPoint(100, 120));
    EXPECT_EQ(m_form.size(), QSize(50, 60)); // position only
    CRegGeometry(&m_form, "", "MessageWindow").restoreSize();
    EXPECT_EQ(m_form.size(), QSize(300, 200));
}

TEST_F(RegGeometryTest, ASizeNoWindowCanHaveKeepsTheFormsOwnSize)
{
    // Each case pairs one impossible value with a usable one, so applying just the good half would
    // show: Width=300 with Height=-40 must not give 300 x 60.
    for (const char* size : {"Width=0\nHeight=200", "Width=300\nHeight=-40", "Width=2000000000\nHeight=200"}) {
        k2d::testing::writeFile(m_home.settingsFile(), std::string("[MessageWindow]\n") + size + "\n");
        m_form.resize(50, 60);
        CRegGeometry(&m_form, "", "MessageWindow").restoreSize();
        EXPECT_EQ(m_form.size(), QSize(50, 60)) << size;
    }
}

TEST_F(RegGeometryTest, PositionOnlyHelpersTouchOnlyLeftAndTop)
{
    CRegGeometry(&m_form, "", "RotationAngleDialog").savePosition();
    EXPECT_EQ(settings::readInteger("RotationAngleDialog", "Left", 0), 100);
    // The default -1 comes back when the key is absent, which proves that savePosition wrote no
    // Width.
    EXPECT_EQ(settings::readInteger("RotationAngleDialog", "Width", -1), -1);
    CRegGeometry(&m_form, "", "RotationAngleDialog").saveSize();
    EXPECT_EQ(settings::readInteger("RotationAngleDialog", "Width", -1), 300);
}

TEST_F(RegGeometryTest, DialogsRememberTheirPositionsIndependently)
{
    QWidget contour;
    contour.move(40, 50);
    CRegGeometry(&m_form, "", "TImageDataDialog").savePosition();
    CRegGeometry(&contour, "", "TcontourDlg").savePosition();

    // A new widget under the old section name: the position must follow the section, not the
    // object that saved it.
    QWidget image;
    image.move(0, 0);
    contour.move(0, 0);
    CRegGeometry(&image, "", "TImageDataDialog").restorePosition();
    CRegGeometry(&contour, "", "TcontourDlg").restorePosition();
    EXPECT_EQ(image.pos(), QPoint(100, 120));
    EXPECT_EQ(contour.pos(), QPoint(40, 50));
}

TEST_F(RegGeometryTest, OnlyTopLevelFormsWithASectionQualify)
{
    // Four reasons to be refused: a parent, not being a widget, a null pointer and an empty
    // section name. None of the saves may create the file.
    QWidget child(&m_form);
    child.setGeometry(5, 5, 20, 20);
    QTimer notAWidget;
    CRegGeometry(&child, "", "EdgeDlg").saveGeometry();
    CRegGeometry(&notAWidget, "", "EdgeDlg").saveGeometry();
    CRegGeometry(nullptr, "", "EdgeDlg").saveGeometry();
    CRegGeometry(&m_form, "", "").saveGeometry();
    EXPECT_FALSE(std::filesystem::exists(m_home.settingsFile()));

    // Puts a real value in the section, so the child staying at (5, 5) shows a refusal and not
    // merely a missing key.
    settings::writeInteger("EdgeDlg", "Left", 300);
    CRegGeometry(&child, "", "EdgeDlg").restorePosition();
    CRegGeometry(&m_form, "", "").restorePosition();
    EXPECT_EQ(child.pos(), QPoint(5, 5));
    EXPECT_EQ(m_form.pos(), QPoint(100, 120));

    const CRegGeometry kept(&m_form, "Other.INI", "EdgeDlg");
    EXPECT_EQ(kept.fileName(), "Other.INI");
}

TEST(KeepOnScreenTest, MovesFormsBackIntoTheWorkArea)
{
    const QRect workArea(0, 0, 800, 600);
    const QRect belowPanel(0, 30, 800, 570); // a panel along the top: bottom edge still at 600
    // Each axis is judged alone: a corner beyond the far edge moves to that edge less the frame's
    // size, so x = 900 becomes 800 - 200 = 600 while y = 100 stays. With belowPanel, the edge is y
    // + height = 600, giving 600 - 100 = 500; the height alone would give 470.
    const struct {
        QRect frame;
        QRect area;
        QPoint expected;
    } cases[] = {
        {QRect(900, 700, 200, 100), workArea, QPoint(600, 500)},
        {QRect(100, 700, 200, 100), workArea, QPoint(100, 500)},
        {QRect(900, 100, 200, 100), workArea, QPoint(600, 100)},
        {QRect(100, 100, 200, 100), workArea, QPoint(100, 100)},
        {QRect(800, 600, 200, 100), workArea, QPoint(800, 600)}, // on the edge is not beyond it
        {QRect(700, 550, 200, 100), workArea, QPoint(700, 550)}, // partly off: left alone
        {QRect(100, 650, 200, 100), belowPanel, QPoint(100, 500)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keptOnScreenPosition(c.frame, c.area), c.expected) << c.frame.x() << "," << c.frame.y();
}

TEST_F(RegGeometryTest, PositionSavedOnALargerScreenIsCorrected)
{
    const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
    settings::writeInteger("ProgressDialog", "Left", workArea.right() + 1000);
    settings::writeInteger("ProgressDialog", "Top", workArea.bottom() + 1000);

    CRegGeometry(&m_form, "", "ProgressDialog").restorePosition();
    keepOnScreen(&m_form);
    const QRect frame = m_form.frameGeometry();
    // Uses x + width because QRect::right() is one less than the true edge.
    EXPECT_EQ(frame.x(), workArea.x() + workArea.width() - frame.width());
    EXPECT_EQ(frame.y(), workArea.y() + workArea.height() - frame.height());

    // A null form must be accepted; returning at all is the check.
    keepOnScreen(nullptr);
}

} // namespace
} // namespace k2d::platform
