// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MessageLog.h"
#include "app/MessageWindow.h"
#include "platform/Settings.h"

#include "../support/ChildProcess.h"
#include "../support/TempHome.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using k2d::app::MessageLog;
using k2d::app::TMessageWindow;
namespace settings = k2d::platform::settings;

namespace {

// The numbers of "N: text" lines, in order.
std::vector<int> numbersOf(const std::vector<std::string>& lines)
{
    // Only the part before the first colon is read, so colons in the message do no harm. A line
    // without a leading number makes std::stoi throw, which fails the test.
    std::vector<int> numbers;
    for (const std::string& line : lines)
        numbers.push_back(std::stoi(line.substr(0, line.find(':'))));
    return numbers;
}

// Both ends are included: range(91, 150) holds 60 numbers. It is empty when first is greater than
// last.
std::vector<int> range(int first, int last)
{
    std::vector<int> numbers;
    for (int n = first; n <= last; ++n)
        numbers.push_back(n);
    return numbers;
}

void appendLines(MessageLog& log, int count)
{
    for (int i = 0; i < count; ++i)
        log.append("line");
}

// A widget released with deleteLater() is destroyed only when its DeferredDelete event is
// delivered. No event loop runs in these tests, so the event is sent by hand.
void flushDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

TEST(MessageLog, FormatsLinesLiterallyAndCutsThemAt4095Bytes)
{
    const std::string euro = "\xE2\x82\xAC"; // three bytes in UTF-8
    struct Case {
        const char* name;
        std::int64_t number;
        std::string text;
        std::size_t size;
        std::string start;
    };
    // The number prefix counts towards the 4095 bytes: "12: " leaves room for 4091 of the 5000
    // letters. In the last row 3 + 4091 = 4094 bytes are used and the euro sign would end at 4097,
    // so the line stops at 4094 and "tail" is lost with it.
    const Case cases[] = {
        {"percent signs mean nothing", 7, "100% done, %d %s %n", 22, "7: 100% done, %d %s %n"},
        {"empty text", 1, "", 3, "1: "},
        {"long text is cut", 12, std::string(5000, 'x'), 4095, "12: xxx"},
        // "1: " plus 4092 bytes ends exactly on the limit.
        {"fits exactly", 1, std::string(4092, 'y'), 4095, "1: yyy"},
        // The euro sign would straddle the limit, so it goes as a whole.
        {"never inside a character", 1, std::string(4091, 'z') + euro + "tail", 4094, "1: zzz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string line = MessageLog::formatLine(c.number, c.text);
        EXPECT_EQ(line.size(), c.size);
        EXPECT_EQ(line.substr(0, c.start.size()), c.start);
    }
}

TEST(MessageLog, TrimsTheWindowListAndTheBacklogByTheirOwnRules)
{
    struct Case {
        const char* name;
        bool window;
        int heldBefore; // lines 1..heldBefore, then line heldBefore + 1 is added
        int firstAfter;
    };
    // Both rules look at the lines held before the new one is added. The window trims only above
    // 100: with 101 held it drops 90, and the 11 left plus the new line are 91 to 102. The backlog
    // trims already at 100: it keeps 91 to 100 and adds 101.
    const Case cases[] = {
        {"window at the limit keeps all", true, 100, 1},
        {"window over the limit drops 90", true, 101, 91},
        {"backlog below the limit keeps all", false, 99, 1},
        {"backlog at the limit keeps the last 10", false, 100, 91},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines;
        for (int n = 1; n <= c.heldBefore; ++n)
            lines.push_back(MessageLog::formatLine(n, "line"));
        const std::string added = MessageLog::formatLine(c.heldBefore + 1, "line");
        if (c.window)
            MessageLog::addWindowLine(lines, added);
        else
            MessageLog::addBacklogLine(lines, added);
        EXPECT_EQ(numbersOf(lines), range(c.firstAfter, c.heldBefore + 1));
    }
}

TEST(MessageLog, BacklogAfter150LinesHoldsLines91To150)
{
    MessageLog log;
    appendLines(log, 150);
    EXPECT_EQ(log.lineCount(), 150);
    EXPECT_EQ(numbersOf(log.backlog()), range(91, 150));
}

TEST(MessageLog, LogFileKeepsEveryNumberedLineAndIsEmptiedWhenReopened)
{
    k2d::testing::TempFolder folder;
    const auto path = folder.path() / "Kelvor2D_Info.TXT";
    k2d::testing::writeFile(path, "left over from the last run\n");

    MessageLog log;
    ASSERT_TRUE(log.openFile(path));
    // Opening alone empties the file, before any line is written.
    EXPECT_EQ(k2d::testing::readFile(path), "");
    appendLines(log, 250); // far more than the backlog keeps
    log.append("50% of %s");
    // Flushed line by line: readable while the file is still open.
    const std::string text = k2d::testing::readFile(path);
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    EXPECT_EQ(numbersOf(lines), range(1, 251));
    EXPECT_EQ(lines.back(), "251: 50% of %s");
    // Lines end in a bare "\n", without a carriage return.
    EXPECT_EQ(text.find('\r'), std::string::npos);

    log.closeFile();
    // This line gets number 252 although no file takes it, which is why the first line after
    // reopening is 253: the count belongs to the log, not to the file.
    log.append("after closing");
    EXPECT_EQ(k2d::testing::readFile(path), text);

    ASSERT_TRUE(log.openFile(path));
    log.append("next run");
    EXPECT_EQ(k2d::testing::readFile(path), "253: next run\n");
}

TEST(MessageLog, ALogFileThatCannotBeOpenedStillLetsLinesThrough)
{
    k2d::testing::TempFolder folder;
    MessageLog log;
    // The parent folder does not exist and openFile() is expected to fail, not to create it.
    EXPECT_FALSE(log.openFile(folder.path() / "no such folder" / "log.txt"));
    EXPECT_FALSE(log.isFileOpen());
    log.append("still shown");
    ASSERT_EQ(log.backlog().size(), 1u);
    // A failed open costs neither the line nor its number.
    EXPECT_EQ(log.backlog()[0], "1: still shown");
}

// A second instance of the program started while the first runs: the first one's log is neither emptied
// nor mixed with the second one's lines; the second writes a log of its own beside it.
TEST(MessageLog, ASecondInstanceKeepsItsOwnLogAndTheFirstOnesStaysWhole)
{
    k2d::testing::TempFolder folder;
    const auto path = folder.path() / "Kelvor2D_Info.TXT";
    MessageLog first;
    ASSERT_TRUE(first.openFile(path));
    first.append("first instance");

    MessageLog second; // its own open of the file, as another process has
    // Success does not mean that the requested path is in use; filePath() tells which file was
    // really opened.
    ASSERT_TRUE(second.openFile(path));
    second.append("second instance");
    first.append("first again");
    // Each log counts for itself, so the first one goes on with 2 and shows no gap from the
    // other's line.
    EXPECT_EQ(k2d::testing::readFile(path), "1: first instance\n2: first again\n");
    // The process id goes between the stem and the extension. Both logs live in this one process,
    // but only the second falls back to such a name, so the two do not collide.
    const auto own = folder.path() / ("Kelvor2D_Info-" + std::to_string(::getpid()) + ".TXT");
    EXPECT_EQ(k2d::testing::readFile(own), "1: second instance\n");
    EXPECT_EQ(second.filePath(), own);

    // Once the first has ended, the next start owns the file again and empties it.
    first.closeFile();
    // Both logs are closed before the next start, so nothing holds the shared name any more and
    // the plain path is used, not one with a process id.
    second.closeFile();
    MessageLog next;
    ASSERT_TRUE(next.openFile(path));
    EXPECT_EQ(next.filePath(), path);
    EXPECT_EQ(k2d::testing::readFile(path), "");
}

// A pipe (nobody reading it, or someone reading it), a device or a folder at the log's name: the program
// starts at once, writes no log file and says why.
TEST(MessageLog, APipeADeviceOrAFolderAsTheLogIsNotWrittenNorWaitedOn)
{
    struct Case {
        const char* name;
        // Puts the obstacle at the log's path before the log tries to open it.
        std::function<void(const std::filesystem::path&)> make;
        bool reader; // a process holds the pipe open for reading
        const char* problem;
    };
    const Case cases[] = {
        {"a pipe nobody reads", [](const auto& f) { ::mkfifo(f.c_str(), 0600); }, false,
         "is not a regular file (a pipe or a device)"},
        {"a pipe someone reads", [](const auto& f) { ::mkfifo(f.c_str(), 0600); }, true,
         "is not a regular file (a pipe or a device)"},
        {"a link to /dev/null", [](const auto& f) { std::filesystem::create_symlink("/dev/null", f); }, false,
         "is not a regular file (a pipe or a device)"},
        {"a folder", [](const auto& f) { std::filesystem::create_directory(f); }, false, "is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        k2d::testing::TempFolder folder;
        const auto path = folder.path() / "Kelvor2D_Info.TXT";
        c.make(path);
        int held = -1;
        // O_NONBLOCK lets this open return although the pipe has no writer; without it the test
        // itself would hang here. Holding the reading end matters because a writer could then open
        // the pipe without waiting, so the log has to refuse it for its type and not for a failed
        // open.
        if (c.reader)
            held = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        k2d::testing::ChildLimits limits;
        limits.timeoutSeconds = 10;
        // Opening a pipe for writing can block until a reader comes. Run in a child with a time
        // limit, such a hang becomes a failed case and does not stop the whole test program.
        const int status = k2d::testing::runInChild(
            [&] {
                MessageLog log;
                // The exit status tells the failures apart: 1 means the log took the path, 2 means
                // a wrong reason or a lost line, 0 is the expected result.
                if (log.openFile(path) || log.isFileOpen())
                    return 1;
                log.append("still shown");
                return log.openProblem() == c.problem && log.backlog().size() == 1 ? 0 : 2;
            },
            limits);
        EXPECT_EQ(status, 0) << (status == k2d::testing::kChildTimedOut ? "the open blocked" : "");
        if (held >= 0)
            ::close(held);
    }
}

TEST(MessageWindow, OpensWithTheBacklogAndGivesItsLinesBackWhenClosed)
{
    k2d::testing::TempHome home;
    MessageLog log;
    appendLines(log, 150);

    // The window deletes itself after it is closed, so it is made with new and only watched: the
    // QPointer turns null once it is gone.
    QPointer<TMessageWindow> window = new TMessageWindow(log);
    EXPECT_EQ(window->windowTitle(), "Message Window");
    EXPECT_EQ(window->textBox()->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_TRUE(window->textBox()->isReadOnly());
    EXPECT_EQ(numbersOf(window->lines()), range(91, 150));
    EXPECT_EQ(window->textBox()->document()->blockCount(), 60);
    EXPECT_TRUE(window->textBox()->toPlainText().startsWith("91: line\n92: line"));
    // While the window is open it is the log's sink, and new lines go to it and not to the
    // backlog.
    EXPECT_EQ(log.sink(), window.data());

    log.append("shown in the window");
    EXPECT_EQ(window->lines().back(), "151: shown in the window");
    EXPECT_TRUE(window->textBox()->toPlainText().endsWith("\n151: shown in the window"));

    int closedSignals = 0;
    QObject::connect(window, &TMessageWindow::closed, [&] { ++closedSignals; });
    window->show();
    ASSERT_TRUE(window->close());
    EXPECT_EQ(closedSignals, 1);
    // close() only schedules the deletion; the window is really gone after this call.
    flushDeferredDeletes();
    EXPECT_TRUE(window.isNull());

    EXPECT_EQ(log.sink(), nullptr);
    EXPECT_EQ(numbersOf(log.backlog()), range(91, 151));
    log.append("back in the backlog");
    EXPECT_EQ(log.backlog().back(), "152: back in the backlog");
}

TEST(MessageWindow, LineOverTheLimitLeavesLines91To102)
{
    k2d::testing::TempHome home;
    MessageLog log;
    // Made before the first line, so every line reaches the window directly and the backlog stays
    // empty.
    TMessageWindow window(log);
    appendLines(log, 101);
    EXPECT_EQ(numbersOf(window.lines()), range(1, 101));
    EXPECT_TRUE(log.backlog().empty());

    log.append("a line with\nits own break");
    EXPECT_EQ(numbersOf(window.lines()), range(91, 102));
    const QString text = window.textBox()->toPlainText();
    EXPECT_TRUE(text.startsWith("91: line\n"));
    // The message fills two rows of the text box but is one entry in lines(), so list and text
    // have to be trimmed without taking rows for entries.
    EXPECT_TRUE(text.endsWith("\n102: a line with\nits own break"));
    EXPECT_FALSE(text.contains("90: line"));
}

TEST(MessageWindow, RestoresItsGeometryOnShowAndSavesItWhenDestroyed)
{
    k2d::testing::TempHome home;
    MessageLog log;
    struct Case {
        const char* name;
        int left, top, width, height;
        bool keptOnScreen;
    };
    const Case cases[] = {
        {"on screen", 40, 50, 300, 180, false},
        {"saved below a larger screen", 40, 50000, 300, 180, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings::writeInteger("MessageWindow", "Left", c.left);
        settings::writeInteger("MessageWindow", "Top", c.top);
        settings::writeInteger("MessageWindow", "Width", c.width);
        settings::writeInteger("MessageWindow", "Height", c.height);

        // Positions are the client area's: the window's frame would differ by its decorations.
        auto window = std::make_unique<TMessageWindow>(log);
        window->show();
        EXPECT_EQ(window->geometry().x(), c.left);
        EXPECT_EQ(window->size(), QSize(c.width, c.height));
        // A top of 50000 lies below the screen, so only a bound can be checked: the whole frame
        // must end above the saved position. Left and size are still restored as saved.
        if (c.keptOnScreen)
            EXPECT_LT(window->frameGeometry().bottom(), c.top);
        else
            EXPECT_EQ(window->geometry().y(), c.top);

        window->setGeometry(70, 80, 350, 220);
        // Destroying the window without closing it must save the geometry as well.
        window.reset();
        EXPECT_EQ(settings::readInteger("MessageWindow", "Left", -1), 70);
        EXPECT_EQ(settings::readInteger("MessageWindow", "Top", -1), 80);
        EXPECT_EQ(settings::readInteger("MessageWindow", "Width", -1), 350);
        EXPECT_EQ(settings::readInteger("MessageWindow", "Height", -1), 220);
    }
    // Start after start, the window opens where it was closed: it does not creep by its title bar.
    for (int start = 0; start < 3; ++start) {
        auto window = std::make_unique<TMessageWindow>(log);
        window->show();
        EXPECT_EQ(window->geometry(), QRect(70, 80, 350, 220)) << "start " << start;
    }
}

TEST(MessageWindow, ChangingStayOnTopKeepsItShownWhereTheUserPutIt)
{
    k2d::testing::TempHome home;
    settings::writeInteger("MessageWindow", "Left", 10);
    settings::writeInteger("MessageWindow", "Top", 20);
    MessageLog log;
    TMessageWindow window(log);
    window.setStaysOnTop(true);
    window.show();
    // Moves the window away from the saved 10, 20, so that a second restore from the settings
    // would show up as a wrong position below.
    window.move(120, 90);

    for (const bool onTop : {false, true}) {
        // Qt hides a widget when its window flags change, so the window has to be shown again, and
        // that must not put it back at its saved place.
        window.setStaysOnTop(onTop);
        EXPECT_EQ(window.staysOnTop(), onTop);
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.pos(), QPoint(120, 90));
    }
}

TEST(MessageWindow, OutlivingItsLogIsSafe)
{
    k2d::testing::TempHome home;
    std::unique_ptr<TMessageWindow> window;
    {
        // The inner scope destroys the log first, while the window is still attached to it.
        MessageLog log;
        window = std::make_unique<TMessageWindow>(log);
        log.append("last words");
    }
    // The window holds its own copy of the lines, so they stay readable without the log.
    EXPECT_EQ(window->lines().size(), 1u);
    window.reset(); // must not touch the destroyed log
}
