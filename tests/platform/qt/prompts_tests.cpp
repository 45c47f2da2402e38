// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/Prompts.h"
#include "platform/qt/QtPromptResponder.h"
#include "ScriptedResponder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace k2d::platform;
using namespace k2d::device;

namespace {

// Follows a prompt from the Prompts functions through a PromptRequest to the responder in force
// and back as a PromptAnswer. Most tests put a ScriptedResponder in place with a scoped guard,
// queue answers, and then check both the returned values and the recorded requests. The later
// tests hand a request to QtPromptResponder itself; its respond() call does not return until the
// dialog closes, so a timer started beforehand has to play the user. Plain tables cover the
// close-box answers and the conversion of file type filters.
struct CancelCase {
    const char* name;
    PromptKind kind;
    uint32_t flags;
    int expected;
};

TEST(PromptsCancelAnswer, IsWhatClosingThePromptGives)
{
    // The flags mix a button set with icon and topmost bits, and only the button set may decide. A
    // box with a Cancel button gives IDCANCEL, yes/no without one gives IDNO, and a lone OK gives
    // IDOK.
    const CancelCase cases[] = {
        {"ok box", PromptKind::MessageBox, MB_OK | MB_ICONERROR | MB_TOPMOST, IDOK},
        {"ok/cancel", PromptKind::MessageBox, MB_OKCANCEL | MB_ICONWARNING, IDCANCEL},
        {"yes/no", PromptKind::MessageBox, MB_YESNO | MB_ICONQUESTION | MB_TOPMOST, IDNO},
        {"yes/no/cancel", PromptKind::MessageBox, MB_YESNOCANCEL, IDCANCEL},
        {"simple message", PromptKind::ShowMessage, MB_OK, IDOK},
        {"open", PromptKind::OpenFile, FileMustExist, IDCANCEL},
        {"save", PromptKind::SaveFile, OverwritePrompt | PathMustExist, IDCANCEL},
        {"colour", PromptKind::Colour, 0, IDCANCEL},
        {"font", PromptKind::Font, 0, IDCANCEL},
    };
    for (const CancelCase& c : cases) {
        PromptRequest request;
        request.kind = c.kind;
        request.flags = c.flags;
        EXPECT_EQ(cancelAnswer(request).result, c.expected) << c.name;
    }
}

class PromptsScripted : public ::testing::Test {
protected:
    ScriptedResponder m_script;
    // Declared after m_script on purpose: members are destroyed in reverse order, so the earlier
    // responder is back in force before the scripted one goes away.
    Prompts::ScopedResponder m_guard{m_script};
};

TEST_F(PromptsScripted, MessageBoxesAreRecordedAndAnsweredInOrder)
{
    QWidget owner;
    // Two answers for three prompts, so the third shows what happens when the queue is empty.
    m_script.enqueue(PromptAnswer::button(IDYES));
    m_script.enqueue(PromptAnswer::button(IDCANCEL));

    EXPECT_EQ(Prompts::messageBox("Save changes?", "Model", MB_YESNOCANCEL | MB_ICONQUESTION, &owner), IDYES);
    EXPECT_EQ(Prompts::messageBox("Stop the run?", "Kelvor2D", MB_OKCANCEL), IDCANCEL);
    Prompts::showMessage("Kelvor2D process is terminated!");

    const auto records = m_script.records();
    // Stops the test on a wrong count, because the checks below index into the records.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].request.kind, PromptKind::MessageBox);
    EXPECT_EQ(records[0].request.text, "Save changes?");
    EXPECT_EQ(records[0].request.caption, "Model");
    EXPECT_EQ(records[0].request.flags, MB_YESNOCANCEL | MB_ICONQUESTION);
    EXPECT_EQ(records[0].request.owner, &owner);
    EXPECT_TRUE(records[0].scripted);
    EXPECT_TRUE(records[0].onUiThread);
    EXPECT_EQ(records[1].request.text, "Stop the run?");

    // Nothing was left in the queue for the simple box: it got the close-box answer and is recorded.
    EXPECT_EQ(records[2].request.kind, PromptKind::ShowMessage);
    // The caller gave no caption, so this is the default one.
    EXPECT_EQ(records[2].request.caption, "Kelvor2D");
    EXPECT_EQ(records[2].request.text, "Kelvor2D process is terminated!");
    EXPECT_FALSE(records[2].scripted);
    EXPECT_EQ(records[2].answer.result, IDOK);
    EXPECT_EQ(m_script.pending(), 0u);
}

TEST_F(PromptsScripted, FileDialogsReturnThePathAndTheChosenFilterIndex)
{
    // Descriptions and patterns alternate between bars, and indices count the pairs from 1, so
    // index 2 means the saved run files.
    const std::string filter = "Input Data Files(*.dat)|*.dat|Saved Run Files(*.sav)|*.sav|All Files (*.*)|*.*|";
    m_script.enqueue(PromptAnswer::file("/models/case1.sav", 2));
    m_script.enqueue(PromptAnswer::file("/models/case2.dat"));  // no index: the caller's stays

    // Passed in as the type to offer and changed to the type chosen, so each call below starts
    // from what the previous one left.
    int filterIndex = 1;
    EXPECT_EQ(Prompts::openFile(filter, "case1.dat", filterIndex, FileMustExist), "/models/case1.sav");
    EXPECT_EQ(filterIndex, 2);
    EXPECT_EQ(Prompts::saveFile(filter, "case2.dat", filterIndex, OverwritePrompt | PathMustExist, nullptr, "Save Run"),
              "/models/case2.dat");
    EXPECT_EQ(filterIndex, 2);
    // Unscripted: cancelled, the index untouched.
    EXPECT_EQ(Prompts::openFile(filter, "", filterIndex, FileMustExist), std::nullopt);
    EXPECT_EQ(filterIndex, 2);

    const auto records = m_script.records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].request.kind, PromptKind::OpenFile);
    EXPECT_EQ(records[0].request.filter, filter);
    EXPECT_EQ(records[0].request.fileName, "case1.dat");
    EXPECT_EQ(records[0].request.filterIndex, 1);
    EXPECT_EQ(records[0].request.flags, FileMustExist);
    EXPECT_EQ(records[1].request.kind, PromptKind::SaveFile);
    EXPECT_EQ(records[1].request.caption, "Save Run");
    EXPECT_EQ(records[1].request.flags, OverwritePrompt | PathMustExist);
    // The second request carries the 2 chosen in the first dialog, not the original 1.
    EXPECT_EQ(records[1].request.filterIndex, 2);
    EXPECT_FALSE(records[2].scripted);
}

TEST_F(PromptsScripted, ColourAndFontChangeOnlyWhenConfirmed)
{
    uint32_t colour = 0x000000FF;
    m_script.enqueue(PromptAnswer::chosenColour(0x00FF8000));
    EXPECT_TRUE(Prompts::chooseColour(colour));
    EXPECT_EQ(colour, 0x00FF8000u);
    // The queue is empty now, so this counts as cancelled and the colour must stay as the first
    // call left it.
    EXPECT_FALSE(Prompts::chooseColour(colour));
    EXPECT_EQ(colour, 0x00FF8000u);

    LogFont font = makeLogFont("Arial", -13);
    font.lfEscapement = 900;
    uint32_t fontColour = 0;
    LogFont chosen = makeLogFont("Liberation Serif", -20, FW_BOLD, true);
    chosen.lfEscapement = 900;
    m_script.enqueue(PromptAnswer::chosenFont(chosen, 0x000000FF));
    EXPECT_TRUE(Prompts::chooseFont(font, fontColour));
    EXPECT_EQ(font, chosen);
    EXPECT_EQ(fontColour, 0x000000FFu);
    EXPECT_FALSE(Prompts::chooseFont(font, fontColour));
    EXPECT_EQ(font, chosen);

    const auto records = m_script.records();
    // Two colour requests come first, then two for fonts, so records[2] is the first font request.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].request.kind, PromptKind::Colour);
    // The request holds the colour from before the choice, which is what the dialog would start
    // from.
    EXPECT_EQ(records[0].request.colour, 0x000000FFu);
    EXPECT_EQ(records[2].request.kind, PromptKind::Font);
    EXPECT_EQ(faceNameOf(records[2].request.font), "Arial");
}

TEST_F(PromptsScripted, ARequestFromAWorkerIsAnsweredOnTheUiThread)
{
    m_script.enqueue(PromptAnswer::button(IDYES));
    // Atomic because the worker writes these while the UI thread reads them.
    std::atomic<int> result{0};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        result = Prompts::messageBox("Continue?", "Kelvor Message", MB_YESNO | MB_TOPMOST);
        // Set after the result, so a thread that sees done also sees the answer.
        done = true;
    });
    // The UI thread keeps its event loop going, as the program's does.
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 5000));
    // Joining comes after the wait: joining first would block the event loop while the worker
    // waits for that same loop to answer it.
    worker.join();
    EXPECT_EQ(result.load(), IDYES);
    ASSERT_EQ(m_script.count(), 1u);
    EXPECT_TRUE(m_script.last().onUiThread);
}

TEST(PromptsResponder, GuardsRestoreTheResponderBeforeThem)
{
    // Whatever responder is in force before the test; it is compared by address at the end.
    PromptResponder& real = Prompts::responder();
    ScriptedResponder outer;
    ScriptedResponder inner;
    {
        Prompts::ScopedResponder outerGuard(outer);
        {
            // Guards must end in the reverse order of their creation, which nested blocks ensure.
            Prompts::ScopedResponder innerGuard(inner);
            Prompts::showMessage("inner");
        }
        Prompts::showMessage("outer");
        EXPECT_EQ(&Prompts::responder(), &outer);
    }
    EXPECT_EQ(&Prompts::responder(), &real);
    // No answers were queued, yet the calls are recorded; one record in each shows that neither
    // message reached the other responder.
    EXPECT_EQ(inner.count(), 1u);
    EXPECT_EQ(outer.count(), 1u);
    EXPECT_EQ(outer.last().request.text, "outer");
}

struct FilterCase {
    const char* filter;
    QStringList expected;
};

TEST(PromptsNameFilters, FollowThePlatformFilterPairs)
{
    // Each pair becomes one Qt name filter: semicolons turn into spaces, and "*.*" turns into "*",
    // since on other platforms "*.*" would miss names without a dot. The closing bar is optional,
    // and an empty filter gives an empty list.
    const FilterCase cases[] = {
        {"Input Data Files(*.dat)|*.dat|Saved Run Files(*.sav)|*.sav|All Files (*.*)|*.*|",
         {"Input Data Files(*.dat) (*.dat)", "Saved Run Files(*.sav) (*.sav)", "All Files (*.*) (*)"}},
        {"Input Stress Files(*.dat)|*.dat;*.str;*TXT;*ASC|All Files (*.*)|*.*",
         {"Input Stress Files(*.dat) (*.dat *.str *TXT *ASC)", "All Files (*.*) (*)"}},
        {"", {}},
        // A description without patterns keeps its place so that later indices still match.
        {"Anything||Text|*.txt|", {"Anything (*)", "Text (*.txt)"}},
    };
    for (const FilterCase& c : cases)
        EXPECT_EQ(nameFiltersFromPlatformFilter(c.filter), c.expected) << c.filter;
}

TEST(PromptsNameFilters, TheReportedTypeMapsBackToItsIndex)
{
    const QStringList filters = nameFiltersFromPlatformFilter(
        "Windows Enhanced Meta Files(*.emf)|*.emf|Windows Meta Files(*.wmf)|*.wmf|All Files (*.*)|*.*|");
    // The result counts from 1, and 0 means no match. The description must match in full: "All
    // Files (*.*)" is the third type, but "All Files" alone is none.
    const struct {
        const char* selected;
        int expected;
    } cases[] = {
        {"Windows Enhanced Meta Files(*.emf)", 1},  // the dialog shows and reports descriptions only
        {"Windows Meta Files(*.wmf) (*.wmf)", 2},
        {"All Files (*.*)", 3},
        {"All Files", 0},
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(filterIndexOf(filters, c.selected), c.expected) << c.selected;
}

// Picking another type in the real save dialog retypes the name in its box, keeps a folder typed in
// front of it, and leaves an empty box empty (the dialog reports its folder then, which is no name to
// give the new extension).
TEST(PromptsSaveDialog, ChangingTheTypeRetypesOnlyANameThatWasTyped)
{
    // The process id in the name keeps test runs that go on at the same time out of each other's
    // folder.
    const QString folder = QDir::temp().absoluteFilePath(QStringLiteral("k2d-models-%1").arg(QCoreApplication::applicationPid()));
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Case {
        const char* typed;
        const char* seen; // the name handed to the hook
        const char* box;  // the name box afterwards
    };
    // In the third row the hook sees only "plot" and answers "plot.pdf", and the dialog puts
    // "figures/" back in front.
    const Case cases[] = {
        {"", "", ""},
        {"plot", "plot", "plot.pdf"},
        {"figures/plot", "plot", "figures/plot.pdf"},
        {"/srv/report figures/plot", "plot", "/srv/report figures/plot.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        PromptRequest request;
        request.kind = PromptKind::SaveFile;
        request.filter = "Png Files(*.png)|*.png|Pdf Files(*.pdf)|*.pdf|";
        request.initialDir = folder.toStdString();
        std::vector<std::string> seen;
        // Gets the new type's index, counted from 1, and the name without its folder. Returning
        // nullopt leaves the name box alone.
        request.typeChanged = [&](int index, const std::string& name) -> std::optional<std::string> {
            seen.push_back(name);
            if (name.empty())
                return std::nullopt;
            return name + (index == 2 ? ".pdf" : ".png");
        };
        // Stays like this if the dialog's parts are not found, so the comparison below fails
        // instead of passing by chance.
        QString nameBox = QStringLiteral("<not seen>");
        QTimer poke; // looks until the dialog is up, then plays the user and closes it
        poke.setInterval(5);
        // Capturing locals by reference works because respond() keeps this scope alive for as long
        // as the dialog is up.
        QObject::connect(&poke, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Stopped before anything else, so the steps below are played only once.
            poke.stop();
            // These are the object names inside Qt's own file dialog; a native dialog has no such
            // children.
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (types && name) {
                name->setText(QString::fromUtf8(c.typed));
                // The combo box counts from 0, so entry 1 reaches the hook as index 2, the Pdf
                // type. Setting the index in code does not send the activated signals, so they are
                // emitted by hand.
                types->setCurrentIndex(1);
                // What a pick in the list does: the dialog filters on one, reports the type on the other.
                emit types->activated(1);
                emit types->textActivated(types->itemText(1));
                nameBox = name->text();
            }
            // Outside the if, so the dialog closes and respond() returns even when the parts were
            // not found.
            dialog->reject();
        });
        poke.start();
        const PromptAnswer answer = QtPromptResponder().respond(request);
        EXPECT_EQ(answer.result, IDCANCEL);
        EXPECT_EQ(nameBox.toStdString(), c.box);
        // Compares the whole list, so the hook must have run exactly once, also for the empty box,
        // where it gets an empty name.
        EXPECT_EQ(seen, std::vector<std::string>{c.seen});
    }
    QDir(folder).removeRecursively();
}

// A box whose news is out of date closes as OK would; a box with another text stays.
TEST(PromptsRealBoxes, AWithdrawnMessageClosesOnlyItsOwnBox)
{
    QWidget owner;
    bool otherStayed = false;
    QTimer poke;
    poke.setInterval(5);
    QObject::connect(&poke, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        poke.stop();
        // The wrong text goes first: once the matching call has closed the box, its visibility
        // would say nothing about this one.
        Prompts::withdrawMessage("another text", &owner);
        otherStayed = box->isVisible();
        Prompts::withdrawMessage("the run is paused", &owner);
        if (box->isVisible())
            box->done(QMessageBox::Cancel); // never leave the test waiting
    });
    poke.start();
    QtPromptResponder real;
    PromptRequest request;
    request.kind = PromptKind::MessageBox;
    request.text = "the run is paused";
    // With a Cancel button present, an ordinary close would give IDCANCEL, so IDOK below can only
    // come from the withdrawal.
    request.flags = MB_OKCANCEL;
    request.owner = &owner;
    EXPECT_EQ(real.respond(request).result, IDOK);
    EXPECT_TRUE(otherStayed);
}

} // namespace
