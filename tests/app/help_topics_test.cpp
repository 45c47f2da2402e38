// SPDX-License-Identifier: GPL-3.0-or-later
// Every topic and anchor the windows ask for is a page of the collection the build made.
#include "app/HelpAccess.h"
#include "platform/HelpTopics.h"
#include "platform/qt/Prompts.h"
#include "ScriptedResponder.h"

#include <gtest/gtest.h>

#include <QHelpEngineCore>

#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;
using k2d::app::HelpAccess;
namespace HelpTopics = k2d::platform::HelpTopics;

namespace {

// Checks that the topics and anchors in the HelpTopics tables lead to real pages of the help
// collection in the build folder. One HelpAccess is opened before a suite's first test and shared
// through s_help. page() reads a topic's bytes straight from the help engine and hasAnchor()
// searches that text, so no help window is needed. EveryTopic repeats the page check for each
// entry of HelpTopics::all, while the BuiltHelp tests walk the plot setup anchors and the context
// numbers. SetUp must pass first, because page() uses the engine without checking it.
class BuiltHelp : public ::testing::Test {
protected:
    // GoogleTest runs this once per suite, so EveryTopic and BuiltHelp each open the collection
    // anew in the same static pointer.
    static void SetUpTestSuite()
    {
        k2d::platform::ScriptedResponder prompts;
        // A failing prepare() reports through a prompt; the responder takes it so that no real
        // message box waits for a click.
        k2d::platform::Prompts::ScopedResponder guard(prompts);
        k2d::app::HelpLocations locations;
        locations.programDirectory = fs::path(K2D_BUILD_DIR) / "bin";
        // Points away from the real system folder, so installed help cannot stand in for the built
        // one.
        locations.systemDirectory = fs::path(K2D_BUILD_DIR) / "no-system-help";
        s_help = std::make_unique<HelpAccess>(locations);
        s_help->prepare();
    }
    static void TearDownTestSuite() { s_help.reset(); }

    void SetUp() override { ASSERT_TRUE(s_help->isAvailable()) << "the build did not make bin/help/Kelvor2D.qhc"; }

    // The page of a topic as stored in the collection; empty when there is none.
    static std::string page(const char* topic)
    {
        return s_help->engine()->fileData(HelpAccess::topicUrl(topic)).toStdString();
    }
    // True when the page of `topic` holds the anchor ("#Name").
    static bool hasAnchor(const char* topic, const std::string& anchor)
    {
        // The anchor must not be empty: substr(1) drops the "#" and would throw on "". "#File" is
        // looked for as name="File".
        return page(topic).find("name=\"" + anchor.substr(1) + "\"") != std::string::npos;
    }

    static std::unique_ptr<HelpAccess> s_help;
};

std::unique_ptr<HelpAccess> BuiltHelp::s_help;

class EveryTopic : public BuiltHelp, public ::testing::WithParamInterface<const char*> {};

} // namespace

TEST_P(EveryTopic, IsAPageWithATitleOfItsOwn)
{
    const std::string html = page(GetParam());
    ASSERT_FALSE(html.empty()) << GetParam();
    EXPECT_NE(html.find("<h1>"), std::string::npos) << GetParam();
    EXPECT_NE(html.find("kelvor2d.css"), std::string::npos) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(HelpTopics, EveryTopic, ::testing::ValuesIn(HelpTopics::all),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             // Test names may not hold dots, so "plot_setup.html" becomes
                             // "plotsetup".
                             name = name.substr(0, name.find('.'));
                             std::erase(name, '_');
                             return name;
                         });

TEST_F(BuiltHelp, EveryPlotSetupPageHasItsAnchor)
{
    for (int page = 0; page < static_cast<int>(HelpTopics::plotSetupAnchors.size()); ++page)
        EXPECT_TRUE(hasAnchor(HelpTopics::plotSetup, HelpTopics::plotSetupAnchor(page))) << page;
    // Out of range on either side gives an empty string, not a null pointer.
    EXPECT_STREQ(HelpTopics::plotSetupAnchor(-1), "");
    EXPECT_STREQ(HelpTopics::plotSetupAnchor(7), "");
}

TEST_F(BuiltHelp, ContextNumbersLeadToExistingTopicsAndAnchors)
{
    struct Case {
        int context;
        const char* topic;
        const char* anchor;
    };
    const Case cases[] = {
        {1, HelpTopics::welcome, ""},
        {1000, HelpTopics::displayWindow, ""},
        {5005, HelpTopics::designWindow, "#File"},
        {5012, HelpTopics::designWindow, "#File"}, // "&Save As ..." has no entry of its own
        {5080, HelpTopics::objectProperties, ""},
        {5095, HelpTopics::modelSetup, ""},
        {5110, HelpTopics::designWindow, "#Shapes"},
        {4242, HelpTopics::welcome, ""},
    };
    for (const Case& c : cases) {
        const HelpTopics::ContextTopic found = HelpTopics::forContext(c.context);
        EXPECT_STREQ(found.topic, c.topic) << c.context;
        EXPECT_STREQ(found.anchor, c.anchor) << c.context;
    }
    for (const HelpTopics::ContextTopic& entry : HelpTopics::contextTopics) {
        EXPECT_FALSE(page(entry.topic).empty()) << entry.context;
        // An empty anchor means the top of the page, and hasAnchor() could not take it.
        if (*entry.anchor) {
            EXPECT_TRUE(hasAnchor(entry.topic, entry.anchor)) << entry.context;
        }
    }
}
