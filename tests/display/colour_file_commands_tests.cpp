// SPDX-License-Identifier: GPL-3.0-or-later
// The display window's material colour file commands through their dialogs (scripted).
#include "display/WorkingWnd.h"
#include "plot/ColourFile.h"
#include "ScriptedResponder.h"
#include "platform/qt/Prompts.h"

#include "../support/MovieFixture.h"
#include "../support/TempHome.h"
#include "run_fakes.h"

#include <gtest/gtest.h>

#include <QAction>

#include <filesystem>
#include <fstream>
#include <memory>

using namespace k2d;
using platform::PromptAnswer;

namespace {

// Members are destroyed in reverse order, so the form goes before the frame it was built with and
// before the scripted responder. Keep the form declared after them.
class ColourFileWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<display::TDrawForm>(frame);
        // The process id in the name keeps test processes running at the same time out of each
        // other's directory.
        dir = std::filesystem::temp_directory_path() / ("k2d_clr_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    // This runs before the members are destroyed, so the form still exists when its files
    // disappear.
    void TearDown() override { std::filesystem::remove_all(dir); }

    k2d::testing::TempHome home;
    platform::ScriptedResponder responder;
    platform::Prompts::ScopedResponder scoped{responder};
    k2d::testing::FakeFrame frame;
    std::unique_ptr<display::TDrawForm> form;
    std::filesystem::path dir;
};

} // namespace

TEST_F(ColourFileWindow, SaveThenLoadLowerCaseAndRejectACommentedId)
{
    const std::string saved = (dir / "scheme.clr").string();
    // The answer has to be queued before the command runs, since the command asks for the file
    // name while it executes.
    responder.enqueue(PromptAnswer::file(saved));
    form->colourFileCommands().MaterialBackgroundColors1Click();
    std::ifstream in(saved);
    std::string first, count, colour;
    std::getline(in, first);
    std::getline(in, count);
    std::getline(in, colour);
    // getline removes only the line feed; the carriage return left in the string shows that the
    // file is written with CR LF line ends.
    EXPECT_EQ(first, "#MatBgColors# !File ID\r");
    EXPECT_EQ(count, "13\r");
    // 14474460 is 0xDCDCDC, a light grey with 220 in each channel.
    EXPECT_EQ(colour, "14474460\r");

    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is loaded. It differs from a saved one in three ways: a lower-case id, bare line feeds and 2
    // colours instead of 13.
    std::ofstream(dir / "lower.clr") << "#matbgcolors#\n2\n255\n65280\n";
    responder.enqueue(PromptAnswer::file((dir / "lower.clr").string()));
    form->colourFileCommands().LoadMaterialBackgroundColors1Click();
    const plot::MaterialColours& colours = form->plot().materialColours();
    ASSERT_EQ(colours.size(), 13u);
    EXPECT_EQ(colours[0], 255u);
    EXPECT_EQ(colours[1], 65280u);
    // The file names two colours only, so the third still equals the default and the list keeps
    // its 13 entries.
    EXPECT_EQ(colours[2], plot::defaultMaterialColours()[2]);

    const std::string commented = (dir / "commented.clr").string();
    // Here the id stands behind the exclamation mark that introduces a comment, so it does not
    // count. Had the file been accepted, the first colour would have become 0 instead of staying
    // 255.
    std::ofstream(commented) << "! #MatBgColors#\n1\n0\n";
    responder.enqueue(PromptAnswer::file(commented));
    form->colourFileCommands().LoadMaterialBackgroundColors1Click();
    EXPECT_EQ(responder.last().request.text, commented + " is not a material background color file!");
    EXPECT_EQ(form->plot().materialColours()[0], 255u) << "the list is unchanged";
}

TEST_F(ColourFileWindow, AFileThatCannotBeWrittenOrReadIsReportedAndTheColoursStay)
{
    // A folder where the file should be: neither written over nor read.
    const std::filesystem::path folder = dir / "Farben ä.clr";
    // A directory cannot be opened as a file whatever the user's permissions, so both failures
    // also occur when the tests run as root.
    std::filesystem::create_directory(folder);
    responder.enqueue(PromptAnswer::file(folder.string()));
    form->colourFileCommands().MaterialBackgroundColors1Click();
    EXPECT_EQ(responder.last().request.text, "Cannot write the file " + folder.string() + "!");
    EXPECT_TRUE(std::filesystem::is_directory(folder));

    // This is a copy, not a reference, so the comparison after the failed load can notice a
    // change.
    const plot::MaterialColours before = form->plot().materialColours();
    responder.enqueue(PromptAnswer::file(folder.string()));
    form->colourFileCommands().LoadMaterialBackgroundColors1Click();
    EXPECT_EQ(responder.last().request.text, "Cannot read the file " + folder.string() + "!");
    EXPECT_EQ(form->plot().materialColours(), before);
}

// The colours are never saved over the file the window has open (the movie on show, under a link's
// name too); the file stays as it was.
TEST_F(ColourFileWindow, ColoursAreNeverSavedOverTheFileOnShow)
{
    const std::filesystem::path movie = dir / "tunnel.mvi";
    k2d::testing::MovieFixture(2).sampleFrames(2).save(movie.string());
    const std::string bytes = k2d::testing::readFile(movie);
    // The link has another name and extension but leads to the same movie, so comparing path
    // strings alone would not recognise it.
    std::filesystem::create_symlink(movie, dir / "colours.clr");
    form->openFileOnStart(movie.string());
    for (const std::filesystem::path& chosen : {movie, dir / "colours.clr"}) {
        SCOPED_TRACE(chosen.string());
        responder.enqueue(PromptAnswer::file(chosen.string()));
        form->colourFileCommands().MaterialBackgroundColors1Click();
        EXPECT_EQ(responder.last().request.text,
                  "The file " + chosen.string() + " is open in this window; choose another name for the colours.");
        // Comparing inside EXPECT_TRUE keeps a failure from printing the whole binary movie.
        EXPECT_TRUE(k2d::testing::readFile(movie) == bytes) << "the movie was written over";
    }
    form->Stop1Click();
}
