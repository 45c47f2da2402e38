// SPDX-License-Identifier: GPL-3.0-or-later
// The material background colour file: what is written, what is recognised, what loading changes.
#include "plot/ColourFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace k2d::plot;

// Takes the material colour list through its text form and through real files. The in-memory tests
// compare the generated text, the recognition of the marker and the parsing of numbers with fixed
// tables; the file tests write below the temporary directory and check the status of each load.
// Loading changes a list the caller has already filled, and that list's length limits how many
// entries are taken.
TEST(ColourFile, DefaultListIsWrittenAsThirteenGrays)
{
    const std::string text = materialColourFileText(defaultMaterialColours());
    std::string expected = "#MatBgColors# !File ID\r\n13\r\n";
    for (int v = 220; v >= 100; v -= 10)
        expected += std::to_string(v | v << 8 | v << 16) + "\r\n";
    EXPECT_EQ(text, expected);
    EXPECT_NE(text.find("\r\n14474460\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n6579300\r\n"), std::string::npos);
}

TEST(ColourFile, Recognition)
{
    // The marker matches in any case and may stand on a later line or after other text. An
    // unclosed quote behind it spoils the match, and a line whose first non-blank character is !
    // does not count.
    struct Case {
        const char* text;
        bool recognised;
    } cases[] = {
        {"#MatBgColors# !File ID\n3\n", true},
        {"#matbgcolors#\n1\n5\n", true},
        {"header\nid = #MATBGCOLORS# : \"name\"\n", true},
        {"#MatBgColors# \"open quote\n", false},
        {"! #MatBgColors#\n2\n1\n2\n", false},
        {"   ! #MatBgColors#\n", false},
        {"1\n2\n3\n", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isMaterialColourFile(c.text), c.recognised) << c.text;
    // Only the first 100 lines that are not comments count.
    std::string late;
    // Each pass adds one comment and one counted line, so the marker below is the 101st counted
    // line.
    for (int i = 0; i < 100; ++i)
        late += "! comment\nline\n";
    EXPECT_FALSE(isMaterialColourFile(late + "#MatBgColors#\n"));
    EXPECT_TRUE(isMaterialColourFile(std::string(150, '!') + "\n" + "! x\n#MatBgColors#\n"));
}

TEST(ColourFile, LoadingReplacesEntriesAndKeepsTheLength)
{
    // The first number is the count, then come values separated by any white space. A count of 6
    // still fills only the four entries, and -1 wraps to 0xFFFFFFFF. Reading stops at the first
    // bad value: after x the 9 is not used, and 99999999999 does not fit, so the 5 is dropped too.
    struct Case {
        const char* text;
        MaterialColours expected;
    } cases[] = {
        {"#MatBgColors#\n2\n1\n2\n", {1, 2, 30, 40}},
        {"#MatBgColors#\n6\n1 2\t3\n4 5 6\n", {1, 2, 3, 4}},
        {"#MatBgColors#\n3\n-1\nx\n9\n", {0xFFFFFFFFu, 20, 30, 40}},
        {"#MatBgColors#\nnone\n1\n", {10, 20, 30, 40}},
        {"#MatBgColors#\n2000000000\n7\n", {7, 20, 30, 40}},
        {"#MatBgColors#\n2\n99999999999\n5\n", {10, 20, 30, 40}},
    };
    for (const Case& c : cases) {
        MaterialColours colours{10, 20, 30, 40};
        applyMaterialColourFile(colours, c.text);
        EXPECT_EQ(colours, c.expected) << c.text;
    }
}

TEST(ColourFile, RoundTripThroughAFileAndRefusals)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "k2d_colour_file_test";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "scheme.clr").string();
    // Each colour fills a different byte, so swapped bytes would show.
    const MaterialColours saved{255, 65280, 16711680};
    ASSERT_EQ(writeMaterialColourFile(path, saved), ColourFileStatus::Done);
    MaterialColours loaded = defaultMaterialColours();
    ASSERT_EQ(loadMaterialColourFile(path, loaded), ColourFileStatus::Done);
    // Three stored colours replace the first three of thirteen; the rest of the list stays.
    EXPECT_EQ(MaterialColours(loaded.begin(), loaded.begin() + 3), saved);
    EXPECT_EQ(loaded.size(), 13u);

    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // load.
    std::ofstream(dir / "comment.clr") << "! #MatBgColors#\n1\n5\n";
    EXPECT_EQ(loadMaterialColourFile((dir / "comment.clr").string(), loaded), ColourFileStatus::NotColourFile);
    EXPECT_EQ(loadMaterialColourFile((dir / "missing.clr").string(), loaded), ColourFileStatus::CannotOpen);
    EXPECT_EQ(writeMaterialColourFile((dir / "no" / "such" / "x.clr").string(), saved), ColourFileStatus::CannotOpen);
    std::filesystem::remove_all(dir);
}

TEST(ColourFile, AFileFarLargerThanAColourFileOrAFolderIsRefusedUnread)
{
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "k2d colour ä";
    std::filesystem::create_directories(folder);
    const std::filesystem::path large = folder / "large.clr";
    std::ofstream(large, std::ios::binary) << "#MatBgColors#\n1\n255\n";
    // Grows the file to one byte over the limit. Its start is still a valid colour file, so the
    // size alone causes the refusal.
    std::filesystem::resize_file(large, kMaxColourFileBytes + 1);
    MaterialColours colours = defaultMaterialColours();
    EXPECT_EQ(loadMaterialColourFile(large.string(), colours), ColourFileStatus::NotColourFile);
    EXPECT_EQ(loadMaterialColourFile(folder.string(), colours), ColourFileStatus::CannotOpen);
    EXPECT_EQ(colours, defaultMaterialColours());
    std::filesystem::remove_all(folder);
}
