// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/ResultArrays.h"

#include "../support/TempHome.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

using k2d::records::ResultArrays;
using k2d::records::ResultCapacities;

namespace {

// Checks how result arrays get their sizes from the settings file, and how the counts and title in
// the run header are kept within bounds. The settings tests write a file into a temporary home,
// read ResultCapacities from it and, in some cases, build ResultArrays from the result. The
// remaining tests pass capacities directly or work on a bare header, so they need no home.
void writeSettings(const std::filesystem::path& home, const std::string& text)
{
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // settings are read.
    std::ofstream(home / "Kelvor2D.INI") << text;
}

} // namespace

TEST(ResultArrays, DefaultCapacitiesAndZeroHeader)
{
    k2d::testing::TempHome home;
    ResultArrays arrays(ResultCapacities::fromSettings());
    EXPECT_EQ(arrays.geometry.size(), 16000u);
    EXPECT_EQ(arrays.emissions.size(), 16000u);
    EXPECT_EQ(arrays.joints.size(), 32000u);
    // One record per grid point plus one per element: 512 * 512 + 16000 = 278144. Joints have two
    // records per element.
    EXPECT_EQ(arrays.stress.size(), 278144u);
    EXPECT_EQ(arrays.conductivity.size(), 278144u);

    const auto* bytes = reinterpret_cast<const unsigned char*>(&arrays.header);
    for (std::size_t i = 0; i < sizeof arrays.header; ++i) {
        // CycleLimit is the one field with a non-zero default, so its bytes, up to the start of
        // ElementCount, are left out and checked by value below.
        if (i >= offsetof(KELVOR2DRUNHEADER, CycleLimit) && i < offsetof(KELVOR2DRUNHEADER, ElementCount))
            continue;
        ASSERT_EQ(bytes[i], 0) << "header byte " << i;
    }
    EXPECT_EQ(arrays.header.CycleLimit, 1000);
}

TEST(ResultArrays, LimitsComeFromOtherOptions)
{
    k2d::testing::TempHome home;
    writeSettings(home.path(), "[Other Options]\nMaxElements=100\n");
    ResultArrays arrays(ResultCapacities::fromSettings());
    EXPECT_EQ(arrays.geometry.size(), 100u);
    EXPECT_EQ(arrays.emissions.size(), 100u);
    EXPECT_EQ(arrays.joints.size(), 200u);
    EXPECT_EQ(arrays.stress.size(), 512u * 512u + 100u);
    // The capacity cells are separate from the array sizes and are filled by this call; 262244 is
    // 512 * 512 + 100.
    arrays.setCapacityCells();
    EXPECT_EQ(arrays.geometryCapacityCell, 100);
    EXPECT_EQ(arrays.stressCapacityCell, 262244);
}

TEST(ResultArrays, BadLimitsFallBackToDefaults)
{
    struct Case {
        const char* settings;
        // The capacities expected after reading. In the rows where the grid product is too large,
        // both grid limits return to 512 together.
        int32_t elements, nx, ny;
    };
    const Case cases[] = {
        {"[Other Options]\nMaxElements=-5\nMaxNX=0\nMaxNY=abc\n", 16000, 512, 512},
        {"[Other Options]\nMaxNX=100000\nMaxNY=100000\n", 16000, 512, 512}, // beyond a 32-bit cell
        {"[Other Options]\nMaxNX=10\nMaxNY=20\n", 16000, 10, 20},
        // Within 32 bits, but arrays of tens of gigabytes: a typo, not a model size.
        {"[Other Options]\nMaxNX=40000\nMaxNY=40000\n", 16000, 512, 512},
        {"[Other Options]\nMaxElements=1000000000\n", 16000, 512, 512},
        {"[Other Options]\nMaxElements=200000\nMaxNX=2048\nMaxNY=2048\n", 200000, 2048, 2048},
    };
    for (const Case& c : cases) {
        // A fresh home for each row keeps one row's settings file from reaching the next.
        k2d::testing::TempHome home;
        writeSettings(home.path(), c.settings);
        const ResultCapacities capacities = ResultCapacities::fromSettings();
        EXPECT_EQ(capacities.MaxElements, c.elements) << c.settings;
        EXPECT_EQ(capacities.MaxNX, c.nx) << c.settings;
        EXPECT_EQ(capacities.MaxNY, c.ny) << c.settings;
    }
}

TEST(ResultArrays, ReallocationClearsRecordsButKeepsHeader)
{
    // This gives 20 joints and 4 * 4 + 10 = 26 stress records, so indices 19 and 20 below are in
    // range.
    ResultArrays arrays(ResultCapacities{10, 4, 4});
    arrays.header.ElementCount = 3;
    k2d::records::setRunTitle(arrays.header, "kept");
    arrays.geometry[2].x1 = 5.0f;
    arrays.stress[20].sigma1 = -1.0f;
    arrays.joints[19].aperture = 1.0f;

    // The capacities are the same as before, so the records must be cleared even when no size
    // changes.
    arrays.allocate(ResultCapacities{10, 4, 4});
    EXPECT_EQ(arrays.geometry[2].x1, 0.0f);
    EXPECT_EQ(arrays.stress[20].sigma1, 0.0f);
    EXPECT_EQ(arrays.joints[19].aperture, 0.0f);
    EXPECT_EQ(arrays.header.ElementCount, 3);
    EXPECT_EQ(k2d::records::runTitle(arrays.header), "kept");
}

TEST(ResultArrays, CountsComeFromHeaderAndStayWithinCapacity)
{
    ResultArrays arrays(ResultCapacities{10, 2, 2}); // stress capacity 14
    arrays.header.StressCount1 = 10;
    arrays.header.StressCount2 = 5;
    EXPECT_EQ(arrays.stressCount(), 14); // 15 asked, capacity 14
    arrays.header.StressCount2 = 3;
    EXPECT_EQ(arrays.stressCount(), 13);
    // A negative count from the header reads as 0, so it cannot turn into a huge loop bound.
    arrays.header.ElementCount = -4;
    EXPECT_EQ(arrays.geometryCount(), 0);
    arrays.header.JointCount = 25;
    // Joint capacity is twice the 10 elements, so 25 is cut to 20.
    EXPECT_EQ(arrays.jointCount(), 20);
}

TEST(RunTitle, AtMost159CharactersAndEndsAtByte160)
{
    KELVOR2DRUNHEADER header{};
    const std::string long159(159, 'a');
    k2d::records::setRunTitle(header, long159);
    EXPECT_EQ(k2d::records::runTitle(header), long159);

    k2d::records::setRunTitle(header, std::string(200, 'b'));
    EXPECT_EQ(k2d::records::runTitle(header).size(), 159u);
    // The last of the 160 bytes is kept for the terminator, which leaves 159 for text.
    EXPECT_EQ(header.RunTitle[159], '\0');

    // An engine that fills all 160 bytes still yields 159 characters.
    std::memset(header.RunTitle, 'c', sizeof header.RunTitle);
    EXPECT_EQ(k2d::records::runTitle(header), std::string(159, 'c'));
}
