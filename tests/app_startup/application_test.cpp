// SPDX-License-Identifier: GPL-3.0-or-later
// The program's application object reports what escapes an event handler and goes on. These tests
// make the application object themselves, so they live apart from the window tests, whose test main
// makes a plain one.
#include "app/KelvorApplication.h"
#include "platform/qt/Prompts.h"
#include "ScriptedResponder.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <stdexcept>

using k2d::app::TKelvorApplication;

TEST(KelvorApplication, AnExceptionInASlotIsReportedAndTheProgramGoesOn)
{
    int argc = 1;
    char name[] = "Kelvor2D";
    char* argv[] = {name, nullptr};
    TKelvorApplication application(argc, argv);
    EXPECT_EQ(QApplication::applicationName(), "Kelvor2D");
    k2d::platform::ScriptedResponder prompts;
    k2d::platform::Prompts::ScopedResponder guard(prompts);

    // A button's slot and a queued call both fail; the events after them are still handled. The click
    // comes as a queued call: unwinding out of Qt's mouse handling (built without unwind cleanups) would
    // leave a few of Qt's own bytes behind, which the leak checker reports.
    QPushButton button("Run");
    QObject::connect(&button, &QPushButton::clicked, [] { throw std::runtime_error("Cannot open tunnel.dat"); });
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    QMetaObject::invokeMethod(&button, &QPushButton::click, Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&prompts] { return prompts.count() == 1u; }, 2000));
    EXPECT_EQ(prompts.last().request.kind, k2d::platform::PromptKind::MessageBox);
    EXPECT_EQ(prompts.last().request.text, "Cannot open tunnel.dat");
    EXPECT_EQ(prompts.last().request.caption, "Kelvor2D");
    EXPECT_EQ(prompts.last().request.flags & k2d::platform::MB_ICONMASK, k2d::platform::MB_ICONERROR);

    bool later = false;
    QTimer::singleShot(0, &application, [] { throw 42; }); // not a standard exception
    QTimer::singleShot(5, &application, [&later] { later = true; });
    EXPECT_TRUE(QTest::qWaitFor([&later] { return later; }, 2000));
    ASSERT_EQ(prompts.count(), 2u);
    EXPECT_EQ(prompts.last().request.text, "Unknown error.");
    EXPECT_EQ(application.reportedExceptions(), 2);

    // The button still works after its slot failed.
    int clicks = 0;
    QObject::disconnect(&button, nullptr, nullptr, nullptr);
    QObject::connect(&button, &QPushButton::clicked, [&clicks] { ++clicks; });
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(prompts.count(), 2u);
}

TEST(KelvorApplication, ExceptionTextsForWhatCannotBeNamed)
{
    EXPECT_EQ(TKelvorApplication::exceptionText(std::make_exception_ptr(std::runtime_error("x"))), "x");
    EXPECT_EQ(TKelvorApplication::exceptionText(std::make_exception_ptr(std::bad_alloc())), "Out of memory.");
    EXPECT_EQ(TKelvorApplication::exceptionText(std::make_exception_ptr(std::runtime_error(""))), "Unknown error.");
    EXPECT_EQ(TKelvorApplication::exceptionText({}), "Unknown error.");
}

TEST(KelvorApplication, WhatEscapesTheStartUpIsReportedAndEndsTheProgram)
{
    int argc = 1;
    char name[] = "Kelvor2D";
    char* argv[] = {name, nullptr};
    TKelvorApplication application(argc, argv);
    k2d::platform::ScriptedResponder prompts;
    k2d::platform::Prompts::ScopedResponder guard(prompts);

    EXPECT_EQ(TKelvorApplication::runGuarded([] { return 0; }), 0);
    EXPECT_EQ(prompts.count(), 0u);
    EXPECT_EQ(TKelvorApplication::runGuarded([]() -> int { throw std::runtime_error("No screen to show the frame on"); }),
              1);
    ASSERT_EQ(prompts.count(), 1u);
    EXPECT_EQ(prompts.last().request.text, "No screen to show the frame on");
    EXPECT_EQ(prompts.last().request.caption, "Kelvor2D");
}
