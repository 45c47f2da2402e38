// SPDX-License-Identifier: GPL-3.0-or-later
// Which files are movies, the paths of a run, the cycle dialog and the emission history.
#include "display/CycleDialog.h"
#include "display/CycleRules.h"
#include "plot/EmissionHistory.h"
#include "display/session/RunFiles.h"

#include "../support/TempHome.h"
#include "platform/qt/Prompts.h"
#include "ScriptedResponder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <cstdint>
#include <string>

using k2d::display::MovieKind;
using k2d::testing::TempFolder;
using k2d::testing::writeFile;

namespace {

// One record of a sequential unformatted file: payload framed by its length before and after.
std::string record(const std::string& payload)
{
    // The count is written in the byte order of the machine running the test. A 12-byte tag
    // therefore becomes 20 bytes, with the tag itself starting at offset 4, behind the leading
    // marker.
    const uint32_t n = uint32_t(payload.size());
    const std::string marker(reinterpret_cast<const char*>(&n), 4);
    return marker + payload + marker;
}

// 24 bytes without any tag, so a file made of this record alone can only be taken for a movie by
// its extension.
const std::string windowRecord = record(std::string(16, '\0'));

// A tag decides whatever the extension is, and its number picks the version. Without a tag the
// extension .mvi, in either case, gives version 0.
TEST(RunFiles, MovieTestLooksForTheTagThenTheExtension)
{
    struct Case {
        const char* name;
        std::string content;
        MovieKind kind;
    };
    // The rows short.mvi and four.mvi sit on both sides of the minimum length: three bytes are no
    // movie despite the extension, four are. The tag is matched in lower case too, and V2.21 must
    // give 3 and not be mistaken for V2.2.
    const Case cases[] = {
        {"old.MVI", windowRecord, {true, 0}},
        {"x.dat", record("#MOVIE_V2.2#") + windowRecord, {true, 2}},
        {"y.dat", record("#movie_v2.1#") + windowRecord, {true, 1}},
        {"z.sav", record("#MOVIE_V2.21") + windowRecord, {true, 3}},
        {"short.mvi", "abc", {false, 0}},
        {"four.mvi", "abcd", {true, 0}},
        {"case1.dat", "TITLE\nA model\n", {false, 0}},
        // The text ends at byte 31 after the marker: a tag beyond it is not seen.
        {"late.dat", "1234" + std::string(28, ' ') + "#MOVIE_V2.2#", {false, 0}},
        // A zero byte ends the text before the tag.
        {"zero.dat", std::string("1234ab") + '\0' + "#MOVIE_V2.1#", {false, 0}},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        const std::string path = (folder.path() / c.name).string();
        writeFile(path, c.content);
        EXPECT_EQ(k2d::display::movieTest(path), c.kind) << c.name;
    }
    // A path that cannot be read as a file gives the default kind, even when its extension is
    // .mvi.
    EXPECT_EQ(k2d::display::movieTest((folder.path() / "missing.mvi").string()), MovieKind{});
    EXPECT_EQ(k2d::display::movieTest(folder.path().string()), MovieKind{}) << "a folder";
}

// Only what follows the last dot of the file name is replaced. A dot in a folder name is no
// extension, so /D.v2/case1 gains .sav and keeps its folder, and case.1.dat loses just .dat.
TEST(RunFiles, PathsHandedToTheEngine)
{
    using k2d::display::withExtension;
    EXPECT_EQ(withExtension("/D/case1.dat", ".mvi"), "/D/case1.mvi");
    EXPECT_EQ(withExtension("/D/case1", ".mvi"), "/D/case1.mvi");
    EXPECT_EQ(withExtension("/D.v2/case1", ".sav"), "/D.v2/case1.sav");
    EXPECT_EQ(withExtension("/D/case.1.dat", ".sav"), "/D/case.1.sav");
    EXPECT_EQ(k2d::display::fileNameOf("/D/case1.dat"), "case1.dat");
}

TEST(CycleDialog, OffersTheNumberAndTakesOnlyDigits)
{
    k2d::display::TCycleDialog dialog(1000);
    EXPECT_EQ(dialog.windowTitle(), "Start Calculation by Cycling");
    EXPECT_NE(dialog.findChild<QLabel*>()->text().indexOf("Number of cycles"), -1);
    EXPECT_EQ(dialog.edit()->text(), "1000");

    dialog.edit()->clear();
    // The events carry text with key code 0, so the edit has to judge the character itself. Of the
    // four keys, the minus sign and the letter are dropped, which leaves 25.
    for (const QString& key : {QString("2"), QString("-"), QString("a"), QString("5")}) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
        QApplication::sendEvent(dialog.edit(), &press);
    }
    EXPECT_EQ(dialog.edit()->text(), "25");
    EXPECT_EQ(dialog.number(), 25);

    // The Up key adds one to the number in the edit: 25 becomes 26.
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(dialog.edit(), &up);
    EXPECT_EQ(dialog.number(), 26);
    // An offer above the range is lowered to the limit when the dialog is built, unlike a typed
    // number, which confirm() refuses.
    k2d::display::TCycleDialog high(40000);
    EXPECT_EQ(high.number(), 32500);
}

// Typing over the number offered replaces it (the text is selected when the dialog opens), and a number
// out of range is refused with its range, not clamped and run: "40" typed over 1000 once gave "100040",
// which ran 32,500 cycles without a word.
TEST(CycleDialog, TypingReplacesTheOfferAndOutOfRangeIsRefused)
{
    k2d::platform::ScriptedResponder responder;
    // Message boxes go to the responder while this object lives, so a refusal is recorded and can
    // be counted.
    k2d::platform::Prompts::ScopedResponder scoped{responder};
    k2d::display::TCycleDialog dialog(1000);
    EXPECT_TRUE(dialog.edit()->hasSelectedText());
    EXPECT_EQ(dialog.edit()->selectedText(), "1000");
    for (const QString& key : {QString("4"), QString("0")}) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
        QApplication::sendEvent(dialog.edit(), &press);
    }
    EXPECT_EQ(dialog.edit()->text(), "40");
    dialog.confirm();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(responder.count(), 0u);

    // The limits themselves are accepted, 0 and 32500, the latter even with blanks around it;
    // 32501 is the first number refused. Empty text and digits followed by a letter are refused as
    // well.
    struct Case {
        const char* text;
        bool accepted;
    } cases[] = {{"100040", false}, {"32501", false}, {"-5", false}, {"", false}, {"17x", false},
                 {"0", true},       {" 32500 ", true}, {"250", true}};
    for (const Case& c : cases) {
        // A new dialog for each case keeps an Accepted result from carrying over to the next one.
        k2d::display::TCycleDialog d(1000);
        // setText sends no key events, so text that could not be typed, such as "-5" or "17x",
        // still reaches confirm().
        d.edit()->setText(c.text);
        responder.clear();
        d.confirm();
        EXPECT_EQ(d.result() == QDialog::Accepted, c.accepted) << c.text;
        EXPECT_EQ(responder.count(), c.accepted ? 0u : 1u) << c.text;
        if (!c.accepted && responder.count() == 1) {
            EXPECT_NE(responder.last().request.text.find("from 0 to 32500"), std::string::npos) << responder.last().request.text;
            EXPECT_EQ(d.edit()->text(), c.text) << "the text stays for correcting";
            EXPECT_EQ(d.number(), k2d::display::cycleNumberFromText(c.text));
        }
    }
}

// previousCount() is the index where the newest step begins. After steps of 2 and 3 events it is
// 2, and events()[2] is the first event of the second step.
TEST(EmissionHistory, AppendMarksEarlierStepsAndRemovingKeepsTheMarkInside)
{
    k2d::plot::EmissionHistory history;
    const KELVOR2D_AE step1[2] = {{1, 1, 0}, {2, 2, -7}};
    const KELVOR2D_AE step2[3] = {{3, 3, 1}, {4, 4, 2}, {5, 5, 3}};
    history.append(step1, 2);
    EXPECT_EQ(history.previousCount(), 0);
    history.append(step2, 3);
    EXPECT_EQ(history.size(), 5u);
    EXPECT_EQ(history.previousCount(), 2);
    EXPECT_FLOAT_EQ(history.events()[2].x, 3.0f);

    // Taking 4 of the 5 events leaves 1, so the mark has to drop from 2 to 1 or it would point
    // past the end.
    history.removeLast(4);
    EXPECT_EQ(history.size(), 1u);
    EXPECT_EQ(history.previousCount(), 1);
    // Asking for more events than there are empties the history.
    history.removeLast(10);
    EXPECT_EQ(history.size(), 0u);
    history.append(step1, 2);
    history.clear();
    EXPECT_EQ(history.size(), 0u);
    EXPECT_EQ(history.previousCount(), 0);
}

} // namespace
