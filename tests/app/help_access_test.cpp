// SPDX-License-Identifier: GPL-3.0-or-later
// Finding, opening and showing the help collection; the collection under test is the one the build made.
#include "app/HelpAccess.h"
#include "app/HelpBrowser.h"
#include "platform/HelpTopics.h"
#include "app/HelpWindow.h"
#include "platform/HelpViewer.h"
#include "platform/qt/Prompts.h"
#include "ScriptedResponder.h"

#include "../support/TempHome.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QWindow>

#include <QApplication>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using k2d::app::HelpAccess;
using k2d::app::HelpLocations;
namespace HelpTopics = k2d::platform::HelpTopics;

namespace {

const fs::path builtHelp = fs::path(K2D_BUILD_DIR) / "bin" / "help";

// A program folder, a home help folder and a system folder of our own, none holding help at first.
struct HelpFolders {
    k2d::testing::TempFolder root;
    HelpLocations locations;

    HelpFolders()
    {
        locations.programDirectory = root.path() / "bin";
        locations.homeHelpDirectory = root.path() / "home" / "help";
        locations.systemDirectory = root.path() / "share" / "kelvor2d" / "help";
        for (const fs::path& folder : {locations.programDirectory / "help", locations.homeHelpDirectory,
                                       locations.systemDirectory})
            fs::create_directories(folder);
    }

    // Puts the built collection (and its compressed help) into `folder`.
    void installInto(const fs::path& folder) const
    {
        for (const char* name : {"Kelvor2D.qhc", "Kelvor2D.qch"})
            fs::copy_file(builtHelp / name, folder / name, fs::copy_options::overwrite_existing);
    }
};

// Records, for every prompt, whether the help window was on screen at that moment.
class WindowWatchingResponder : public k2d::platform::ScriptedResponder {
public:
    explicit WindowWatchingResponder(const HelpAccess& help) : m_help(help) {}
    k2d::platform::PromptAnswer respond(const k2d::platform::PromptRequest& request) override
    {
        m_windowShown.push_back(m_help.window() && m_help.window()->isVisible());
        return ScriptedResponder::respond(request);
    }
    std::vector<bool> m_windowShown;

private:
    const HelpAccess& m_help;
};

} // namespace

TEST(HelpLocate, TakesTheFirstPlaceOfTheRuleThatHoldsTheCollection)
{
    enum Place { ProgramHelp, BesideProgram, Home, System };
    struct Case {
        const char* name;
        std::vector<Place> present;
        bool homeSet;
        int expected; // index into the places below, -1 = none
    };
    const Case cases[] = {
        {"program help folder", {ProgramHelp}, true, ProgramHelp},
        {"help folder before beside", {BesideProgram, ProgramHelp}, true, ProgramHelp},
        {"beside the program only", {BesideProgram}, true, BesideProgram},
        {"beside before home", {Home, BesideProgram}, true, BesideProgram},
        {"home help folder", {Home, System}, true, Home},
        {"home ignored without the variable", {Home}, false, -1},
        {"system data folder", {System}, false, System},
        {"nowhere", {}, true, -1},
    };
    for (const Case& c : cases) {
        HelpFolders folders;
        if (!c.homeSet)
            folders.locations.homeHelpDirectory.clear();
        const fs::path places[] = {folders.locations.programDirectory / "help" / "Kelvor2D.qhc",
                                   folders.locations.programDirectory / "Kelvor2D.qhc",
                                   folders.root.path() / "home" / "help" / "Kelvor2D.qhc",
                                   folders.locations.systemDirectory / "Kelvor2D.qhc"};
        for (Place place : c.present)
            k2d::testing::writeFile(places[place], "collection");
        const fs::path expected = c.expected < 0 ? fs::path() : places[c.expected];
        EXPECT_EQ(HelpAccess::locate(folders.locations), expected) << c.name;
    }
}

TEST(HelpLocate, StandardPlacesFindTheCollectionTheBuildMade)
{
    k2d::testing::TempHome home;
    const HelpLocations standard = HelpLocations::standard();
    EXPECT_EQ(standard.homeHelpDirectory, home.path() / "help");
    EXPECT_EQ(standard.systemDirectory, fs::path("/usr/share/kelvor2d/help"));
    // The test program sits in bin/ like the program, so it finds bin/help first.
    EXPECT_EQ(HelpAccess::locate(standard), builtHelp / "Kelvor2D.qhc");
}

TEST(HelpPrepare, ACollectionOnlyBesideTheProgramStillOpens)
{
    HelpFolders folders;
    folders.installInto(folders.locations.programDirectory);
    k2d::platform::ScriptedResponder prompts;
    k2d::platform::Prompts::ScopedResponder guard(prompts);

    HelpAccess help(folders.locations);
    ASSERT_TRUE(help.prepare());
    EXPECT_EQ(prompts.count(), 0u);
    EXPECT_EQ(help.collectionPath(), folders.locations.programDirectory / "Kelvor2D.qhc");

    help.showTopic(HelpTopics::welcome);
    ASSERT_NE(help.window(), nullptr);
    EXPECT_TRUE(help.window()->isVisible());
    EXPECT_EQ(help.window()->windowTitle(), "Kelvor2D Help");
    EXPECT_TRUE(help.window()->browser()->toPlainText().contains("Welcome to Kelvor2D"));
}

TEST(HelpPrepare, WithoutACollectionAnywhereSaysSoOnceAndHelpDoesNothing)
{
    HelpFolders folders;
    k2d::platform::ScriptedResponder prompts;
    k2d::platform::Prompts::ScopedResponder guard(prompts);

    HelpAccess help(folders.locations);
    EXPECT_FALSE(help.prepare());
    ASSERT_EQ(prompts.count(), 1u);
    const auto record = prompts.last();
    EXPECT_EQ(record.request.kind, k2d::platform::PromptKind::MessageBox);
    EXPECT_EQ(record.request.text, "Help file not found: Kelvor2D.qhc\nPlease contact your vendor!");
    EXPECT_EQ(record.request.caption, "Message");
    EXPECT_EQ(record.request.flags, k2d::platform::MB_OK);

    // Later calls neither repeat the message nor open anything; the help buttons simply do nothing.
    EXPECT_FALSE(help.prepare());
    EXPECT_EQ(k2d::platform::helpViewer(), nullptr);
    k2d::platform::showHelpTopic(HelpTopics::printing);
    help.showTopic(HelpTopics::printing);
    EXPECT_EQ(help.window(), nullptr);
    EXPECT_EQ(prompts.count(), 1u);
}

TEST(HelpPrepare, ACollectionTheHelpEngineCannotOpenIsReported)
{
    struct Case {
        const char* name;
        bool garbage; // else a collection without its compressed help
    };
    for (const Case c : {Case{"not a collection", true}, Case{"compressed help missing", false}}) {
        HelpFolders folders;
        const fs::path collection = folders.locations.programDirectory / "help" / "Kelvor2D.qhc";
        if (c.garbage)
            k2d::testing::writeFile(collection, "this is no help collection");
        else
            fs::copy_file(builtHelp / "Kelvor2D.qhc", collection);
        k2d::platform::ScriptedResponder prompts;
        k2d::platform::Prompts::ScopedResponder guard(prompts);

        HelpAccess help(folders.locations);
        EXPECT_FALSE(help.prepare()) << c.name;
        ASSERT_EQ(prompts.count(), 1u) << c.name;
        EXPECT_EQ(prompts.last().request.text, "Help file cannot be opened: Kelvor2D.qhc\nPlease contact your vendor!")
            << c.name;
        EXPECT_EQ(prompts.last().request.caption, "Message");
        EXPECT_FALSE(help.isAvailable());
    }
}

TEST(HelpCommands, KelvorHelpShowsTheWelcomeTopicOnlyAfterItsMessageIsClosed)
{
    HelpFolders folders;
    folders.installInto(folders.locations.programDirectory / "help");
    HelpAccess help(folders.locations);
    WindowWatchingResponder prompts(help);
    k2d::platform::Prompts::ScopedResponder guard(prompts);
    ASSERT_TRUE(help.prepare());

    help.Help1Click();
    ASSERT_EQ(prompts.count(), 1u);
    EXPECT_EQ(prompts.last().request.kind, k2d::platform::PromptKind::ShowMessage);
    EXPECT_EQ(prompts.last().request.text, "For the latest update, please refer to the User's Manual");
    EXPECT_FALSE(prompts.m_windowShown.at(0)); // no help window while the message was up
    ASSERT_NE(help.window(), nullptr);
    EXPECT_TRUE(help.window()->isVisible());
    EXPECT_EQ(help.window()->currentUrl(), HelpAccess::topicUrl(HelpTopics::welcome));
}

TEST(HelpCommands, WindowsReachTheirTopicAndAnchorThroughTheInstalledViewer)
{
    HelpFolders folders;
    folders.installInto(folders.locations.programDirectory / "help");
    k2d::platform::ScriptedResponder prompts;
    k2d::platform::Prompts::ScopedResponder guard(prompts);
    HelpAccess help(folders.locations);
    ASSERT_TRUE(help.prepare());
    ASSERT_EQ(k2d::platform::helpViewer(), &help);

    // As the plot setup dialog asks for its "Movie/Legend" page.
    k2d::platform::showHelpTopic(HelpTopics::plotSetup, HelpTopics::plotSetupAnchor(4));
    ASSERT_NE(help.window(), nullptr);
    const QUrl shown = help.window()->currentUrl();
    EXPECT_EQ(shown.fileName(), "plot_setup.html");
    EXPECT_EQ(shown.fragment(), "MovieLegend");
    EXPECT_TRUE(help.window()->browser()->toPlainText().contains("Movie Play Speed"));

    help.showTopic(HelpTopics::rotation, "OtherAnchor"); // an anchor without "#" is taken as well
    EXPECT_EQ(help.window()->currentUrl().fileName(), "rotation.html");
    EXPECT_EQ(help.window()->currentUrl().fragment(), "OtherAnchor");

    help.closeHelp();
    EXPECT_EQ(help.window(), nullptr);
    EXPECT_FALSE(help.isAvailable());
    EXPECT_EQ(k2d::platform::helpViewer(), nullptr);
    k2d::platform::showHelpTopic(HelpTopics::welcome); // after close: nothing happens
    EXPECT_EQ(help.window(), nullptr);
    EXPECT_EQ(prompts.count(), 0u);
}

// Help asked for from a modal dialog is a window of that dialog's while it is up (above it and not
// blocked by it) and a window of its own again when it closes; it first opens where it is placed, not at
// the screen's top left.
TEST(HelpCommands, HelpFromAModalDialogIsShownAboveItAndPlacedClearOfTheMenus)
{
    HelpFolders folders;
    folders.installInto(folders.locations.programDirectory / "help");
    k2d::platform::ScriptedResponder prompts;
    k2d::platform::Prompts::ScopedResponder guard(prompts);
    HelpAccess help(folders.locations);
    help.setPlacement([](const QSize&) { return QPoint(120, 90); });
    ASSERT_TRUE(help.prepare());

    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    help.showTopic(HelpTopics::modelSetup);
    ASSERT_NE(help.window(), nullptr);
    EXPECT_TRUE(help.window()->isVisible());
    EXPECT_EQ(help.window()->parentWidget(), &dialog); // so the dialog neither blocks nor covers it
    ASSERT_TRUE(help.window()->windowHandle());
    EXPECT_EQ(help.window()->windowHandle()->transientParent(), dialog.windowHandle());
    EXPECT_EQ(help.window()->pos(), QPoint(120, 90));

    dialog.hide();
    QApplication::processEvents();
    EXPECT_EQ(help.window()->parentWidget(), nullptr);
    EXPECT_TRUE(help.window()->isVisible());
    EXPECT_EQ(help.window()->pos(), QPoint(120, 90));

    // Without a dialog it stays a window of its own.
    help.showTopic(HelpTopics::welcome);
    EXPECT_EQ(help.window()->parentWidget(), nullptr);
}
