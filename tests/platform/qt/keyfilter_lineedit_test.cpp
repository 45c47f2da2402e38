// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/KeyFilter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace k2d::platform {
namespace {

using Installer = KeyFilter* (*)(QLineEdit*);

// Sends key presses, commands and input method text to a real QLineEdit that has one of the three
// number filters installed, then compares the text left in it. The tests get their edit from
// editWith, which takes the installer as a function pointer so that one body can run over several
// filters. The last test needs no fixture, as it looks only at what the installers return.
class KeyFilterEditTest : public ::testing::Test {
protected:
    // Each call replaces m_edit and so destroys the edit before it, together with its text and
    // undo history. A pointer returned earlier must not be used after the next call.
    QLineEdit* editWith(Installer install)
    {
        m_edit = std::make_unique<QLineEdit>();
        install(m_edit.get());
        m_edit->show();
        m_edit->setFocus();
        return m_edit.get();
    }

    std::unique_ptr<QLineEdit> m_edit;
};

TEST_F(KeyFilterEditTest, TypedTextKeepsOnlyTheRuleCharacters)
{
    // The filter judges single characters, not whole numbers. From "-12a.5e+3x, E" the first rule
    // drops a, +, x, the comma and the space, leaving "-12.5e3E", which is no valid number; the
    // second also drops the minus, and the third keeps digits only.
    const struct {
        Installer install;
        const char* typed;
        const char* expected;
    } cases[] = {
        {&installFloatNumberKeyFilter, "-12a.5e+3x, E", "-12.5e3E"},
        {&installPositiveFloatNumberKeyFilter, "-12a.5e+3x, E", "12.5e3E"},
        {&installPositiveIntegerKeyFilter, "-12a.5e+3x, E", "1253"},
    };
    for (const auto& c : cases) {
        QLineEdit* edit = editWith(c.install);
        QTest::keyClicks(edit, c.typed);
        EXPECT_EQ(edit->text().toStdString(), c.expected) << c.typed;
    }
}

TEST_F(KeyFilterEditTest, EditingAndNavigationKeysStillWork)
{
    QLineEdit* edit = editWith(&installPositiveIntegerKeyFilter);
    // "134" loses its 4 to Backspace, Left puts the cursor between 1 and 3, and the 2 typed there
    // gives "123".
    QTest::keyClicks(edit, "134");
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClick(edit, '2');
    EXPECT_EQ(edit->text().toStdString(), "123");
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->text().toStdString(), "23");
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text().toStdString(), "23");

    // The spy counts only signals sent after it is attached, so it must exist before the two keys.
    QSignalSpy returnPressed(edit, &QLineEdit::returnPressed);
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(returnPressed.count(), 2);
}

// The edit's own commands work in every number field: select all (so that typing "40" over the offered
// 1000 gives 40, not 100040), cut, undo; other control characters are dropped.
TEST_F(KeyFilterEditTest, EditCommandsWorkAndOtherControlCharactersAreDropped)
{
    for (Installer install : {&installFloatNumberKeyFilter, &installPositiveFloatNumberKeyFilter, &installPositiveIntegerKeyFilter}) {
        QLineEdit* edit = editWith(install);
        QTest::keyClicks(edit, "1000");
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, "40");
        EXPECT_EQ(edit->text().toStdString(), "40");
        // Only a change is required here, because how far one undo step goes back is Qt's affair.
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_NE(edit->text().toStdString(), "40") << "undo";
        edit->setText("129");
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(edit->text().toStdString(), "");
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "129");
        edit->setText("129");
        QTest::keyClick(edit, Qt::Key_End);
        // In a plain edit this deletes the word before the cursor, so the cursor is first put at
        // the end, where there is something to lose.
        QTest::keyClick(edit, Qt::Key_Backspace, Qt::ControlModifier);
        EXPECT_EQ(edit->text().toStdString(), "129");
        QTest::keyClick(edit, Qt::Key_K, Qt::ControlModifier); // would delete to the end of the line
        // At the end of the text Ctrl+K has nothing to delete; from the start it would take
        // everything, so this second try is the telling one.
        QTest::keyClick(edit, Qt::Key_Home);
        QTest::keyClick(edit, Qt::Key_K, Qt::ControlModifier);
        EXPECT_EQ(edit->text().toStdString(), "129");

        QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
        // Replaces the "129" left by the cut, so the pasted text can only be this one.
        QApplication::clipboard()->setText("7x");
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier); // pasted text is not filtered
        EXPECT_EQ(edit->text().toStdString(), "1297x");
    }
}

TEST_F(KeyFilterEditTest, InputMethodTextIsFiltered)
{
    QLineEdit* edit = editWith(&installPositiveIntegerKeyFilter);
    QInputMethodEvent rejected;
    // One wrong character refuses the whole commit: if the 1 were kept, the final text would be
    // "112".
    rejected.setCommitString("1x");
    QApplication::sendEvent(edit, &rejected);
    QInputMethodEvent kept;
    kept.setCommitString("12");
    QApplication::sendEvent(edit, &kept);
    EXPECT_EQ(edit->text().toStdString(), "12");
}

TEST(KeyFilterInstallTest, NullEditGetsNoFilter)
{
    EXPECT_EQ(installFloatNumberKeyFilter(nullptr), nullptr);
    QLineEdit edit;
    KeyFilter* filter = installPositiveFloatNumberKeyFilter(&edit);
    ASSERT_NE(filter, nullptr);
    // The edit is the filter's parent and deletes it, so the caller must not.
    EXPECT_EQ(filter->parent(), &edit);
}

} // namespace
} // namespace k2d::platform
