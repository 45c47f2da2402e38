// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's dialogs: shown on the UI thread, never blocking the program's other windows.
#include "bridge/Sabrel.h"
#include "platform/IniFile.h"
#include "platform/qt/Prompts.h"
#include "ScriptedResponder.h"
#include "TempHome.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace k2d::platform;
using namespace k2d::device;

namespace {

// Reads the engine's global afresh at each call. The tests count on it being null once the box has
// closed, even if the widget itself is still waiting to be deleted.
QWidget* liveBox() { return static_cast<QWidget*>(_KelvorMessageBox); }
QWidget* statusForm() { return static_cast<QWidget*>(_StatusMessageForm); }

// Finds a child by type and object name. A null parent gives null, so a lookup in a window that is
// already gone can be checked like a missing child.
template <typename T>
T* child(QWidget* parent, const char* name)
{
    return parent ? parent->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

// Runs `work` on a worker thread while the UI thread keeps handling events, as the program's does.
void runOnWorker(const std::function<void()>& work, int timeoutMs = 5000)
{
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done = true;
    });
    // Waiting here handles events, which lets the worker's requests to the UI thread be served;
    // joining straight away would block that thread. EXPECT and not ASSERT, because the join must
    // still be reached: destroying a joinable std::thread ends the program.
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, timeoutMs));
    worker.join();
}

class BridgeDialogs : public ::testing::Test {
protected:
    // Clears what a test left in the engine's globals, so that the next test starts without
    // windows. Deleting a null pointer does nothing, so tests that opened no window need no
    // special case.
    void TearDown() override
    {
        delete statusForm();
        delete liveBox();
        // Windows closed earlier may still wait for their deferred deletion, which is not carried
        // out by itself outside an event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Several tests register a frame that lives on their own stack; it is gone by now, so the
        // engine gets null in its place.
        InitDllApp(nullptr, "no such window");
    }

    k2d::testing::TempHome m_home;
    ScriptedResponder m_prompts;
    // Declared after the responder, so it is destroyed first and the responder is never installed
    // after its own end.
    Prompts::ScopedResponder m_promptGuard{m_prompts};
};

// ---- timed message box ----

struct BoxCase {
    const char* name;
    const char* text;
    const char* measured; // the text as measured: trimmed of spaces, CR and LF at both ends
};

// WindowTextOut() returns only when the box has closed, so a timer set beforehand looks at the box
// from inside the wait, notes its geometry and clicks Close. The result 1 stands for Close,
// against 2 when the box closes by itself.
TEST_F(BridgeDialogs, TheTimedBoxFitsItsTextAndKeepsCloseCentred)
{
    const BoxCase cases[] = {
        {"short", "Step 3 done", "Step 3 done"},
        {"padded", "  \r\nStep 3 done \r\n", "Step 3 done"},
        {"tiny", "OK", "OK"},
        {"long", "Kelvor2D has finished cycle 120 of 400; the fractures near the tunnel wall have grown again",
         "Kelvor2D has finished cycle 120 of 400; the fractures near the tunnel wall have grown again"},
    };
    int shortWidth = 0;
    for (const BoxCase& c : cases) {
        // The starting values make the checks fail if the timer never saw the box: modal is true
        // and the expected width is 0.
        struct Seen {
            QString objectName, title, labelText;
            QSize size;
            QRect label, close;
            int expectedWidth = 0;
            bool modal = true;
        } seen;
        QTimer::singleShot(0, [&] {
            QWidget* box = liveBox();
            auto* label = child<QLabel>(box, "MsgLabel");
            auto* close = child<QPushButton>(box, "CloseButton");
            // A failed assertion leaves just this lambda. Close is then not clicked, and the box
            // ends through its own time limit with 2.
            ASSERT_TRUE(label && close) << c.name;
            seen = {box->objectName(), box->windowTitle(), label->text(), box->size(), label->geometry(),
                    close->geometry(), 0, box->isModal()};
            const int measured = QFontMetrics(label->font()).horizontalAdvance(QString::fromUtf8(c.measured));
            // A margin of 24 on each side of the text, but never narrower than the 75 wide button
            // with the same margins. So the least width is 48 + 75 = 123, which holds for any text
            // measuring up to 75.
            seen.expectedWidth = std::max(2 * 24 + measured, 2 * 24 + 75);
            close->click();
        });
        EXPECT_EQ(WindowTextOut(c.text), 1) << c.name;

        EXPECT_EQ(seen.objectName, "KelvorMessageBox") << c.name;
        EXPECT_EQ(seen.title, "Kelvor Message") << c.name;
        EXPECT_FALSE(seen.modal) << c.name;
        EXPECT_EQ(seen.labelText, QString::fromUtf8(c.text)) << c.name; // shown as given
        EXPECT_EQ(seen.label.topLeft(), QPoint(24, 24)) << c.name;
        EXPECT_EQ(seen.size.width(), seen.expectedWidth) << c.name;
        // Line breaks at the ends are shown, and push Close down by their lines.
        const int extra = seen.size.height() - 108;
        // A box with one line is 108 high. The padded text is the one case with line breaks, so it
        // alone must be higher.
        EXPECT_EQ(extra == 0, std::strchr(c.text, '\n') == nullptr) << c.name;
        EXPECT_GE(extra, 0) << c.name;
        // At the least width of 123 the button starts at (123 - 75) / 2 = 24, in line with the
        // label.
        EXPECT_EQ(seen.close, QRect((seen.expectedWidth - 75) / 2, 64 + extra, 75, 25)) << c.name;
        // The long case compares itself with this width, so the short case has to stand before it
        // in the table.
        if (std::string(c.name) == "short")
            shortWidth = seen.size.width();
        if (std::string(c.name) == "long") {
            EXPECT_GT(seen.size.width(), shortWidth + 300);
        }
    }
    EXPECT_EQ(liveBox(), nullptr);
}

// The text is 80 times 9 characters, 720 in all. The box must stop at the width of the work area
// and grow in height instead.
TEST_F(BridgeDialogs, ATextWiderThanTheScreenWrapsAndPushesCloseDown)
{
    std::string text;
    for (int i = 0; i < 80; ++i)
        text += "fracture ";
    QSize size;
    QRect close, label;
    int screenWidth = 0;
    // The sizes are copied out here because the box is gone when WindowTextOut() returns.
    QTimer::singleShot(0, [&] {
        QWidget* box = liveBox();
        screenWidth = box->screen()->availableGeometry().width();
        size = box->size();
        label = child<QLabel>(box, "MsgLabel")->geometry();
        close = child<QPushButton>(box, "CloseButton")->geometry();
        child<QPushButton>(box, "CloseButton")->click();
    });
    EXPECT_EQ(WindowTextOut(text.c_str()), 1);
    EXPECT_EQ(size.width(), screenWidth);
    EXPECT_GT(size.height(), 108);
    EXPECT_EQ(close.x(), (size.width() - 75) / 2);
    EXPECT_GE(close.top(), label.bottom());
}

TEST_F(BridgeDialogs, WithoutActionTheBoxClosesItselfAfterAboutThreeSecondsAndIsDestroyed)
{
    QPointer<QWidget> box;
    // Nobody clicks in this test. The timer just keeps a QPointer to the box, which turns null by
    // itself when the widget is destroyed.
    QTimer::singleShot(0, [&] { box = liveBox(); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(WindowTextOut("Kelvor2D process is paused"), 2);
    const qint64 elapsed = clock.elapsed();
    // The bounds are wide on purpose: timers may fire a little early, and a busy machine may be
    // late in closing the box.
    EXPECT_GE(elapsed, 2500);
    EXPECT_LE(elapsed, 6000);

    // Checked before the deferred deletions are carried out: the global must be cleared by
    // closing, not by the later destruction that the QPointer shows.
    EXPECT_EQ(liveBox(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull());
}

// The worker waits in WindowTextOut() while the UI thread must go on serving timers and clicks.
// The test looks at both during the wait, then closes the box.
TEST_F(BridgeDialogs, TheProgramStaysResponsiveWhileAWorkerWaitsInTheTimedBox)
{
    QPushButton other(QStringLiteral("Other window"));
    int clicks = 0;
    QObject::connect(&other, &QPushButton::clicked, [&] { ++clicks; });
    other.show();
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);

    // -1 is none of the box's answers, so it shows that the worker is still waiting. Atomic,
    // because the worker writes it while this thread reads it.
    std::atomic<int> result{-1};
    std::thread worker([&] { result = WindowTextOut("Cycle 7 of 20 is complete"); });
    ASSERT_TRUE(QTest::qWaitFor([] { return liveBox() && liveBox()->isVisible(); }, 2000));
    QWidget* box = liveBox();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(box->isModal());
    EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);

    // The ticker fires every 10 ms, so a wait of 100 ms leaves room for about ten ticks; a single
    // one is enough to show that events are handled.
    const int ticksBefore = ticks;
    QTest::qWait(100);
    EXPECT_GT(ticks, ticksBefore);
    QTest::mouseClick(&other, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    // The click on the other window must not have ended the worker's wait.
    EXPECT_EQ(result.load(), -1);

    // Close answers at once, well before the box's own three seconds.
    QTest::mouseClick(child<QPushButton>(box, "CloseButton"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return result.load() != -1; }, 2000));
    worker.join();
    EXPECT_EQ(result.load(), 1);
}

// ---- status window ----

TEST_F(BridgeDialogs, StatusCallsShareOneWindowThatShowsTheLastText)
{
    // The first call comes from the UI thread and the second from a worker; both must end in the
    // same widget, with the later text and title.
    ShowStatusMessage("Cycle 1 of 40", "Kelvor Status");
    QWidget* form = statusForm();
    ASSERT_NE(form, nullptr);
    runOnWorker([] { ShowStatusMessage("Cycle 2 of 40", "Kelvor Run"); });

    EXPECT_EQ(statusForm(), form);
    int forms = 0;
    // Counts the real top-level windows as well, since a second form would go unnoticed if the
    // global still pointed to the first.
    for (QWidget* widget : QApplication::topLevelWidgets())
        forms += widget->objectName() == QStringLiteral("StatusMessageForm") ? 1 : 0;
    EXPECT_EQ(forms, 1);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Kelvor Run");
    auto* label = child<QLabel>(form, "MsgLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Cycle 2 of 40");
    EXPECT_EQ(label->pos(), QPoint(8, 7));
    EXPECT_EQ(label->font().pixelSize(), 13);
    EXPECT_EQ(form->size(), QSize(391, 30));
    // The mask leaves the window type alone; without it, hints such as staying on top would spoil
    // the comparison.
    EXPECT_EQ((form->windowFlags() & Qt::WindowType_Mask), Qt::Tool);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(form->palette().color(QPalette::Window), form->palette().color(QPalette::ToolTipBase));
}

// Follows the position through a whole round: the user's close writes it to the settings file, and
// the next status call, which has to make a new window, reads it from there.
TEST_F(BridgeDialogs, AMovedStatusWindowReopensWhereTheUserLeftIt)
{
    ShowStatusMessage("Reading the model", "Kelvor Status");
    QPointer<QWidget> form = statusForm();
    ASSERT_FALSE(form.isNull());
    form->move(321, 234);
    form->close();
    // The global is empty as soon as the form is closed, before the widget is deleted, so a status
    // call in between would not meet a dying window.
    EXPECT_EQ(statusForm(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());

    // Read from the file itself, to show that the place was stored and not just remembered in
    // memory.
    const IniFile ini(m_home.settingsFile());
    EXPECT_EQ(ini.readString("MessageBox", "Left", ""), "321");
    EXPECT_EQ(ini.readString("MessageBox", "Top", ""), "234");

    ShowStatusMessage("Cycle 1 of 40", "Kelvor Status");
    ASSERT_NE(statusForm(), nullptr);
    EXPECT_EQ(statusForm()->pos(), QPoint(321, 234));
}

struct StoredPosition {
    const char* name;
    const char* settings; // content of the settings file; null = no file
    bool designPosition;  // else: brought back inside the work area's right and bottom edges
};

// Left and Top count as a pair: in the unreadable case Top=12 is a good number, yet the bad Left
// sends the window to the centre. Numbers that can be read but lie off the screen are pulled back
// to the edge instead.
TEST_F(BridgeDialogs, WithoutAUsableStoredPlaceTheStatusWindowOpensOnScreen)
{
    const StoredPosition cases[] = {
        {"no file", nullptr, true},
        {"unreadable", "[MessageBox]\nLeft=abc\nTop=12\n", true},
        {"off screen", "[MessageBox]\nLeft=5000\nTop=4000\n", false},
    };
    for (const StoredPosition& c : cases) {
        // Each case starts without a settings file; removing one that does not exist is no error.
        std::filesystem::remove(m_home.settingsFile());
        if (c.settings)
            k2d::testing::writeFile(m_home.settingsFile(), c.settings);
        ShowStatusMessage("Cycle 1 of 40", "Kelvor Status");
        QWidget* form = statusForm();
        ASSERT_NE(form, nullptr) << c.name;
        const QRect area = form->screen()->availableGeometry();
        // QRect::right() is the last column inside the area, hence the + 1. In a work area of 0 to
        // 1279, a frame 391 wide would start at 1280 - 391 = 889 and end flush with the edge.
        if (c.designPosition)
            EXPECT_EQ(form->frameGeometry().center(), area.center()) << c.name;
        else
            EXPECT_EQ(form->pos(), QPoint(area.right() + 1 - form->frameGeometry().width(),
                                          area.bottom() + 1 - form->frameGeometry().height()))
                << c.name;
        delete form; // destroyed without the user: the place is not written
        EXPECT_EQ(statusForm(), nullptr) << c.name;
    }
}

// ---- Yes/No question and file dialogs, through the prompts service ----

TEST_F(BridgeDialogs, TheQuestionIsATopMostYesNoBoxWithoutOwner)
{
    struct Answer {
        const char* name;
        int button; // 0 = closed without answering
        int32_t expected;
    };
    const Answer answers[] = {{"yes", IDYES, 1}, {"no", IDNO, 0}, {"closed", 0, 0}};
    // A frame is registered on purpose: the question must still come without an owner.
    QWidget frame;
    InitDllApp(&frame, "no such window");
    for (const Answer& a : answers) {
        // The responder serves the whole test, so records of the case before would upset the count
        // of one.
        m_prompts.clear();
        // For the closed case nothing is queued, which the responder answers like a dialog closed
        // by the user; the engine makes 0 of it, the same as for No.
        if (a.button)
            m_prompts.enqueue(PromptAnswer::button(a.button));
        // Neither of the two valid answers, so a call that never wrote its result is noticed.
        int32_t result = -1;
        runOnWorker([&] { result = ShowMessage("Stress change file is missing. Continue?", "Kelvor Message"); });
        EXPECT_EQ(result, a.expected) << a.name;
        ASSERT_EQ(m_prompts.count(), 1u) << a.name;
        const auto record = m_prompts.last();
        EXPECT_TRUE(record.onUiThread) << a.name;
        EXPECT_EQ(record.request.kind, PromptKind::MessageBox);
        EXPECT_EQ(record.request.text, "Stress change file is missing. Continue?");
        EXPECT_EQ(record.request.caption, "Kelvor Message");
        EXPECT_EQ(record.request.flags, MB_YESNO | MB_TOPMOST);
        EXPECT_EQ(record.request.owner, nullptr);
        // The worker waits for the answer, but the request is modeless so that the program's other
        // windows stay usable meanwhile.
        EXPECT_TRUE(record.request.modeless);
    }
}

// The caller's buffer: the initial name, then a guard pattern up to 400 bytes.
struct FileBuffer {
    char bytes[400];

    explicit FileBuffer(const char* name)
    {
        // The pattern runs from A to Z and holds no zero, so a stray terminator or a cut copy
        // behind the name shows up in the comparison.
        for (std::size_t i = 0; i < sizeof bytes; ++i)
            bytes[i] = static_cast<char>('A' + i % 26);
        std::memcpy(bytes, name, std::strlen(name) + 1);
    }
    // Compares all 400 bytes, not just the name up to its zero.
    bool operator==(const FileBuffer& other) const { return std::memcmp(bytes, other.bytes, sizeof bytes) == 0; }
};

// One round of a file dialog: what the user picks, and what the caller must then find in its
// result and its filter index.
struct FileCase {
    const char* name;
    bool save;
    std::string chosen; // empty = cancelled
    int chosenIndex;    // 0 = the dialog reports no type
    int32_t expected;
    int32_t expectedIndex;
};

// Buffer and filter index may change only together with the result 1. The index starts at 2 and
// stays there when the dialog is cancelled, when the path is refused, and when a confirmed dialog
// reports no type.
TEST_F(BridgeDialogs, FileDialogsWriteOnlyAConfirmedPathThatFits)
{
    const std::string fits = "/" + std::string(258, 'f');  // 259 bytes and the zero: exactly 260
    const std::string tooLong = "/" + std::string(299, 'l'); // 300 characters
    const FileCase cases[] = {
        {"open cancelled", false, "", 0, 0, 2},
        {"save cancelled", true, "", 0, 0, 2},
        {"open confirmed", false, "/data/runs/case2.dat", 1, 1, 1},
        {"save confirmed, type kept", true, "/data/runs/case2.sav", 0, 1, 2},
        {"open, path of 259 bytes", false, fits, 2, 1, 2},
        {"open, path of 300 bytes", false, tooLong, 1, 0, 2},
        {"save, path of 300 bytes", true, tooLong, 1, 0, 2},
    };
    const char* const filter = "Input Files (*.dat)|*.dat|All Files (*.*)|*.*";
    QWidget frame;
    InitDllApp(&frame, "no such window");
    for (const FileCase& c : cases) {
        m_prompts.clear();
        // With nothing queued, the responder answers as if the user had cancelled.
        if (!c.chosen.empty())
            m_prompts.enqueue(PromptAnswer::file(c.chosen, c.chosenIndex));
        FileBuffer buffer("case1.dat");
        // The copy includes the guard pattern, so it serves both the test for an untouched buffer
        // and the one for the bytes behind the limit.
        const FileBuffer before = buffer;
        int32_t filterIndex = 2;
        int32_t result = -1;
        runOnWorker([&] {
            result = c.save ? InvokeSaveFileDialogBox(buffer.bytes, filter, &filterIndex)
                            : InvokeOpenFileDialogBox(buffer.bytes, filter, &filterIndex);
        });

        EXPECT_EQ(result, c.expected) << c.name;
        EXPECT_EQ(filterIndex, c.expectedIndex) << c.name;
        // After success the bytes from SABREL_FILE_NAME_SIZE on must still hold the pattern, since
        // the engine may not write past the size it promises its callers. With a limit of 260 that
        // leaves 140 bytes to check.
        if (c.expected == 1) {
            EXPECT_EQ(std::string(buffer.bytes), c.chosen) << c.name;
            EXPECT_EQ(std::memcmp(buffer.bytes + SABREL_FILE_NAME_SIZE, before.bytes + SABREL_FILE_NAME_SIZE,
                                  sizeof buffer.bytes - SABREL_FILE_NAME_SIZE),
                      0)
                << c.name;
        } else {
            // After a cancel or a refusal, even the bytes behind the old name's zero must be
            // unchanged, so the path may not be tried in the buffer first.
            EXPECT_TRUE(buffer == before) << c.name;
        }

        // The dialog is the first request in the list; a refused path adds the error box as the
        // second.
        const auto records = m_prompts.records();
        ASSERT_GE(records.size(), 1u) << c.name;
        const PromptRequest& dialog = records[0].request;
        EXPECT_TRUE(records[0].onUiThread) << c.name;
        EXPECT_EQ(dialog.kind, c.save ? PromptKind::SaveFile : PromptKind::OpenFile) << c.name;
        EXPECT_EQ(dialog.fileName, "case1.dat") << c.name;
        EXPECT_EQ(dialog.filter, filter) << c.name;
        EXPECT_EQ(dialog.filterIndex, 2) << c.name;
        EXPECT_EQ(dialog.flags, c.save ? OverwritePrompt | PathMustExist : FileMustExist) << c.name;
        // Opening belongs to the registered frame, while saving goes without an owner although the
        // same frame is registered.
        EXPECT_EQ(dialog.owner, c.save ? nullptr : &frame) << c.name;
        EXPECT_TRUE(dialog.modeless) << c.name;

        // A path that does not fit is refused with a message, not cut.
        const bool refused = c.chosen.size() + 1 > SABREL_FILE_NAME_SIZE;
        // The closing zero counts: 259 bytes and the zero are 260 and pass, 300 and the zero are
        // 301 and are refused.
        ASSERT_EQ(records.size(), refused ? 2u : 1u) << c.name;
        if (refused) {
            EXPECT_EQ(records[1].request.kind, PromptKind::MessageBox);
            EXPECT_EQ(records[1].request.flags, MB_OK | MB_ICONERROR | MB_TOPMOST);
            EXPECT_NE(records[1].request.text.find("too long"), std::string::npos) << records[1].request.text;
            // The message quotes the whole path, so the user can see which choice was refused.
            EXPECT_NE(records[1].request.text.find(c.chosen), std::string::npos);
        }
    }
}

// ---- the real dialogs, unscripted ----

struct RealDialog {
    const char* name;
    std::function<int32_t()> call;
    std::function<void(QWidget*)> answer; // given the dialog's window
    // A plain function pointer is enough, as these checks capture nothing. They must be strict
    // about the type, because answer() casts the window without checking it again.
    bool (*isTheDialog)(QWidget*);
    int32_t expected;
};

// The engine is called from a worker, as in a real run, and the dialogs are answered by a polling
// timer on the UI thread. While each one is open, a click on another window must still arrive.
TEST_F(BridgeDialogs, TheRealDialogsLeaveTheProgramsWindowsUsable)
{
    char fileName[SABREL_FILE_NAME_SIZE] = "case1.dat";
    int32_t filterIndex = 1;
    const RealDialog dialogs[] = {
        {"question", [] { return ShowMessage("Continue the calculation?", "Kelvor Message"); },
         [](QWidget* w) { static_cast<QMessageBox*>(w)->button(QMessageBox::Yes)->click(); },
         [](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; }, 1},
        {"open file", [&] { return InvokeOpenFileDialogBox(fileName, "All Files (*.*)|*.*", &filterIndex); },
         [](QWidget* w) { static_cast<QDialog*>(w)->reject(); },
         [](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; }, 0},
    };
    // Takes the fixture's responder out so that real dialogs open. It is kept and put back at the
    // end, before the fixture's guard is destroyed.
    PromptResponder* scripted = Prompts::setResponder(nullptr);
    QPushButton other(QStringLiteral("Other window"));
    int clicks = 0;
    QObject::connect(&other, &QPushButton::clicked, [&] { ++clicks; });
    other.show();
    for (const RealDialog& d : dialogs) {
        // The dialog runs its own event loop on the UI thread, so the test acts from a timer inside it.
        bool shown = false, modalWidget = true;
        int clicksMeanwhile = 0;
        QElapsedTimer clock;
        clock.start();
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* dialog = nullptr;
            // The dialog is looked for among the visible top-level windows because the engine
            // gives the test no pointer to it.
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->isVisible() && d.isTheDialog(widget))
                    dialog = widget;
            // The timer may fire before the worker's request has opened the dialog; the search is
            // then repeated at the next tick.
            if (!dialog) {
                if (clock.elapsed() > 5000) { // never hang the suite: close whatever is open
                    poll.stop();
                    for (QWidget* widget : QApplication::topLevelWidgets())
                        if (auto* open = qobject_cast<QDialog*>(widget); open && open->isVisible())
                            open->reject();
                }
                return;
            }
            // Stopped before anything is clicked: the clicks may handle further events, and
            // another tick would answer the dialog a second time.
            poll.stop();
            shown = true;
            modalWidget = QApplication::activeModalWidget() != nullptr;
            // The count is shared by both dialogs, so it starts from 0 for each.
            clicks = 0;
            QTest::mouseClick(&other, Qt::LeftButton);
            clicksMeanwhile = clicks;
            d.answer(dialog);
        });
        poll.start(20);
        std::atomic<int32_t> result{-1};
        std::thread worker([&] { result = d.call(); });
        // Longer than the 5 seconds after which the timer closes open dialogs, so a dialog that
        // was not recognised still lets the worker return.
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.load() != -1; }, 8000)) << d.name;
        worker.join();
        EXPECT_TRUE(shown) << d.name;
        EXPECT_FALSE(modalWidget) << d.name;
        EXPECT_EQ(clicksMeanwhile, 1) << d.name;
        EXPECT_EQ(result.load(), d.expected) << d.name;
    }
    // The file dialog was rejected, so the caller's name has to be untouched.
    EXPECT_STREQ(fileName, "case1.dat");
    Prompts::setResponder(scripted);
}

} // namespace
