// SPDX-License-Identifier: GPL-3.0-or-later
// A command-line host has no application object: nothing here may wait for a dialog or a window.
#include "bridge/Sabrel.h"
#include "platform/qt/Prompts.h"
#include "ScriptedResponder.h"
#include "platform/qt/WindowRegistry.h"

#include <gtest/gtest.h>

#include <thread>

#include <QCoreApplication>

#include <string>

using namespace k2d::platform;

namespace {

// The expectations of the tests below hold for a process without an application object. The
// assertion ends this test alone; the others still run and may then fail for the same cause.
TEST(BridgeHeadless, RunsWithoutAnApplicationObject)
{
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
}

struct HeadlessBox {
    uint32_t flags;
    int expected;
};

// The expected answer is Cancel where the box has that button, No for a plain Yes/No box, and OK
// where there is nothing else.
TEST(BridgeHeadless, PromptsPrintTheirTextAndAnswerLikeTheCloseBox)
{
    const HeadlessBox boxes[] = {
        {MB_OK | MB_ICONINFORMATION, IDOK},
        {MB_OKCANCEL, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDNO},
        {MB_YESNOCANCEL, IDCANCEL},
    };
    for (const HeadlessBox& box : boxes) {
        // Google Test allows one stderr capture at a time, so each one is ended before the next
        // begins.
        testing::internal::CaptureStderr();
        const int result = Prompts::messageBox("Stop the calculation?", "Kelvor2D", box.flags);
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, box.expected) << box.flags;
        EXPECT_NE(printed.find("Kelvor2D: Stop the calculation?"), std::string::npos) << printed;
    }

    testing::internal::CaptureStderr();
    // The index and the colour below are passed in and out; a dialog nobody answers must leave
    // both as they were.
    int filterIndex = 2;
    EXPECT_EQ(Prompts::openFile("Model Files(*.dat)|*.dat|All Files (*.*)|*.*|", "case1.dat", filterIndex,
                                FileMustExist),
              std::nullopt);
    uint32_t colour = 0x00123456;
    EXPECT_FALSE(Prompts::chooseColour(colour));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(filterIndex, 2);
    EXPECT_EQ(colour, 0x00123456u);
}

TEST(BridgeHeadless, AScriptedResponderAnswersOnTheCallingThread)
{
    // Declared before the guard, so it outlives the time it is installed as responder.
    ScriptedResponder script;
    Prompts::ScopedResponder guard(script);
    script.enqueue(PromptAnswer::button(IDYES));
    EXPECT_EQ(Prompts::messageBox("Continue?", "Kelvor Message", MB_YESNO), IDYES);
    ASSERT_EQ(script.count(), 1u);
    EXPECT_FALSE(script.last().onUiThread);
}

TEST(BridgeHeadless, TheRegistryKnowsNoWindows)
{
    const std::string text = "line";
    COPYDATASTRUCT record;
    record.dwData = 1;
    // Counts the closing zero too: "line" gives 5.
    record.cbData = static_cast<uint32_t>(text.size() + 1);
    record.lpData = text.c_str();
    EXPECT_EQ(WindowRegistry::findWindow("Kelvor2D"), 0u);
    EXPECT_EQ(WindowRegistry::findWindow(""), 0u);
    EXPECT_EQ(WindowRegistry::sendCopyData(1, 1, record), 0);
    EXPECT_EQ(WindowRegistry::window(1), nullptr);
}

TEST(BridgeHeadless, ErrorsAreLoggedAndShownOnStderr)
{
    // The handler writes into this string through the context pointer, so it is taken out again
    // before the string goes out of scope.
    std::string logged;
    SabrelSetLogHandler([](const char* line, void* context) { *static_cast<std::string*>(context) = line; },
                        &logged);
    InitDllApp(nullptr, "Kelvor2D");

    testing::internal::CaptureStderr();
    SetErrorMsg("Fail to allocate memory in TrimString", true);
    const std::string printed = testing::internal::GetCapturedStderr();
    SabrelSetLogHandler(nullptr, nullptr);

    EXPECT_EQ(logged, "Error: Fail to allocate memory in TrimString");
    EXPECT_NE(printed.find("Error: Fail to allocate memory in TrimString"), std::string::npos) << printed;
    EXPECT_EQ(GetLastErrorMsg(), "Fail to allocate memory in TrimString");
    EXPECT_EQ(ShowLastError(), IDOK);
}

} // namespace

TEST(BridgeHeadless, WorkForTheHostRunsOnTheCallingThread)
{
    // A new id stands for no thread, so the comparison also fails if the work was not run before
    // the call returned.
    std::thread::id ranOn;
    auto* id = &ranOn;
    SabrelRunOnHostThread([](void* context) { *static_cast<std::thread::id*>(context) = std::this_thread::get_id(); },
                          id);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}
