// SPDX-License-Identifier: GPL-3.0-or-later
// The "&Options" loading commands: the dialogs typed into, and what each command writes before it posts
// its code (the pair rules alone are in rules/loading_rules_tests.cpp).
#include "display/FieldCommands.h"
#include "display/LoadingCommands.h"
#include "display/LoadingDialogs.h"
#include "display/LoadingRules.h"
#include "ScriptedResponder.h"
#include "fake_display_host.h"
#include "platform/qt/Prompts.h"
#include "records/EngineCodes.h"

#include "../support/TempHome.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QWidget>

#include <memory>

using namespace k2d;
using display::LoadingCommands;

TEST(LoadingDialogs, TypingInThePairs)
{
    k2d::testing::TempHome home;
    platform::ScriptedResponder responder;
    platform::Prompts::ScopedResponder scoped{responder};
    display::TFarStressDialog dialog(-1.0e7, -2.0e7, 0);
    // The keys arrive one at a time and the partner box follows the typing: 10 percent of the
    // current -1.0e7 is -1000000.
    QTest::keyClicks(dialog.percentageEdit(0), "10");
    EXPECT_EQ(dialog.incrementEdit(0)->text(), "-1000000");
    // Typing adds to the text already present, so the box has to be emptied first.
    dialog.incrementEdit(2)->clear();
    QTest::keyClicks(dialog.incrementEdit(2), "-2000000");
    EXPECT_EQ(dialog.percentageEdit(2)->text(), "10");
    QTest::keyClicks(dialog.percentageEdit(1), "50"); // current Sxy is 0
    EXPECT_EQ(dialog.incrementEdit(1)->text(), "0");
    dialog.accept();
    // The edits are numbered Sxx, Sxy, Syy, but deltas() returns Sxx, Syy, Sxy: what was typed
    // into edit 2 comes out second.
    EXPECT_EQ(dialog.deltas(), (std::array<double, 3>{-1000000, -2000000, 0})) << "Sxx, Syy, Sxy";
}

namespace {

// Records each code together with a copy of the header as it stood at the send. The header is not
// owned, and it must be set before the first command because sendCommand dereferences it.
class FakeLink : public engine::EngineLink {
public:
    void sendCommand(int32_t code) override
    {
        commands.push_back(code);
        // A copy is needed because the next command writes into the same header.
        headerAtSend.push_back(*header);
    }
    int32_t fetchEvent() override { return 0; }
    void discardStatus() override {}
    void setTexts(const std::string& a, const std::string& b) override { texts = {a, b}; }

    const KELVOR2DRUNHEADER* header = nullptr;
    std::vector<int32_t> commands;
    std::vector<KELVOR2DRUNHEADER> headerAtSend;
    std::pair<std::string, std::string> texts;
};

// The fields' factor-of-safety parameters, counting the changes.
class FakeFosFields : public display::FactorOfSafetyFields {
public:
    const plot::FosParameters& factorOfSafety() const override { return fos; }
    void factorOfSafetyChanged(const plot::FosParameters& p) override
    {
        fos = p;
        ++changes;
    }
    plot::FosParameters fos;
    int changes = 0;
};

class Loading : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Points the link at the header the commands write to.
        link.header = &arrays.header;
        arrays.header.Sxx = -1.0e7f;
        host.running = true;
        commands = std::make_unique<LoadingCommands>(link, arrays, window, host, fields);
    }

    k2d::testing::TempHome home;
    platform::ScriptedResponder responder;
    platform::Prompts::ScopedResponder scoped{responder};
    QWidget window;
    records::ResultArrays arrays{records::ResultCapacities{4, 4, 4}};
    FakeLink link;
    k2d::testing::FakeDisplayHost host;
    FakeFosFields fields;
    std::unique_ptr<LoadingCommands> commands;
};

} // namespace

TEST_F(Loading, OkWithoutTypingSendsTwelveWithZeros)
{
    arrays.header.DeltaSxx = 7; // left over from an earlier command
    display::LoadingPrompts prompts;
    // Opens the real dialog on the current stresses and accepts it with nothing typed, so zeros
    // are what an untouched form yields.
    prompts.farField = [](double sxx, double syy, double sxy) {
        display::TFarStressDialog dialog(sxx, syy, sxy);
        dialog.accept();
        return std::optional(dialog.deltas());
    };
    commands->setPrompts(prompts);
    commands->FarStress1Click();
    ASSERT_EQ(link.commands, (std::vector<int32_t>{records::CommandFarFieldIncrement}));
    // The old 7 must be overwritten: the command writes all three increments, zeros included.
    EXPECT_EQ(link.headerAtSend[0].DeltaSxx, 0);
    EXPECT_EQ(link.headerAtSend[0].DeltaSyy, 0);
    EXPECT_EQ(link.headerAtSend[0].DeltaSxy, 0);
}

TEST_F(Loading, EachCommandWritesItsDataBeforeItsCode)
{
    display::LoadingPrompts prompts;
    prompts.boundary = [] { return std::optional(std::array<double, 2>{1.5, -2}); };
    prompts.creep = [](const KELVOR2DRUNHEADER& h) {
        // The texts start from the current header, so entries left alone carry the present values
        // back.
        auto texts = display::creepTexts(h);
        texts[4] = ""; // emptied: keeps its value
        texts[6] = "20";
        return std::optional(texts);
    };
    commands->setPrompts(prompts);
    arrays.header.CreepTotalTime = 99;
    commands->BoundaryStress1Click();
    commands->SetCreepParameters1Click();
    // The answer has to be queued before the command asks for a file.
    responder.enqueue(platform::PromptAnswer::file("/data/changes.str"));
    commands->SetStressChangesfromaFile1Click();
    ASSERT_EQ(link.commands, (std::vector<int32_t>{records::CommandBoundaryIncrement, records::CommandCreep,
                                                   records::CommandStressChangeFile}));
    // headerAtSend has the same index as the list of codes: 0 is the boundary command, 1 the creep
    // command.
    EXPECT_EQ(link.headerAtSend[0].DeltaSs, 1.5f);
    EXPECT_EQ(link.headerAtSend[0].DeltaSn, -2.0f);
    EXPECT_EQ(link.headerAtSend[1].CreepTotalTime, 99.0f);
    EXPECT_EQ(link.headerAtSend[1].CreepMaxStep, 20.0f);
    EXPECT_EQ(link.texts, (std::pair<std::string, std::string>{"/data/changes.str", ""}));
    // Only the name is remembered here, without its folder.
    EXPECT_EQ(display::stressFileMemory().lastFileName, "changes.str");
}

TEST_F(Loading, NotRunningSaysSoAndFosNeedsNoRun)
{
    host.running = false;
    commands->FarStress1Click();
    commands->SetCreepParameters1Click();
    EXPECT_TRUE(link.commands.empty());
    // One message for each refused command, and neither of them sent a code.
    EXPECT_EQ(host.messages, (std::vector<std::string>{"Kelvor is not running!", "Kelvor is not running!"}));

    display::LoadingPrompts prompts;
    prompts.fos = [](const plot::FosParameters& p) {
        display::TFOSDlg dialog(p);
        // Edit 1 is the friction angle.
        dialog.edit(1)->setText("30");
        dialog.accept();
        return std::optional(dialog.parameters());
    };
    commands->setPrompts(prompts);
    commands->SetParametersforFactorofSafety1Click();
    EXPECT_EQ(fields.changes, 1);
    EXPECT_EQ(fields.fos.frictionAngle, 30.0f);
    // The cohesion was not typed, so its default has to survive the way through the dialog and
    // back.
    EXPECT_EQ(fields.fos.cohesion, 1.0e7f);
    EXPECT_TRUE(link.commands.empty()) << "the factor of safety changes only the display";
}

TEST_F(Loading, AStressChangeFileWithAPathTooLongForTheEngineIsRefused)
{
    // The path has 6 + 1100 + 12 = 1118 bytes, above the limit of 1023 that the message names.
    const std::string path = "/data/" + std::string(1100, 'x') + "/changes.str";
    responder.enqueue(platform::PromptAnswer::file(path));
    commands->SetStressChangesfromaFile1Click();
    EXPECT_TRUE(link.commands.empty());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "The path of changes.str is too long for the engine (" + std::to_string(path.size()) +
                                    " bytes, at most 1023). Move the file to a folder with a shorter path.");
}
