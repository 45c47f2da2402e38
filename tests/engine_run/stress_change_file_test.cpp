// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/StressChangeFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

using k2d::solver::sim::readStressChangeFile;

// Writes each text to a temporary file, reads it back through readStressChangeFile and checks the
// verdict and part of the message, then checks the parsed values of one good file and the result
// for a missing one.
TEST(StressChangeFile, ReadsStrictlyWithLineNumbers)
{
    struct Case {
        const char* text;
        bool ok;
        const char* error; // part of the message when not ok
    };
    // The first row is read again after the loop for its values, so it must stay first. Repeated
    // FARFIELD lines are summed: 1e308 twice gives 2e308, past the largest double, though each
    // number alone fits. Too small a number, 1e-400, is accepted, unlike 1e999.
    const Case cases[] = {
        {"KELVOR STRESS CHANGE 1\nFARFIELD 1 -2e6 +3\nBOUNDARY 0.5 1\nOBJECT 2 1 2\n", true, ""},
        {"; note\r\n\r\nkelvor stress change 1\r\nfarfield 0 0 0\r\n", true, ""},
        {"", false, "empty"},
        {"FARFIELD 1 2 3\n", false, "line 1: the file must start"},
        {"KELVOR STRESS CHANGE 2\n", false, "must start"},
        {"KELVOR STRESS CHANGE 1\nFARFIELD 1 2\n", false, "line 2: FARFIELD takes three"},
        {"KELVOR STRESS CHANGE 1\nBOUNDARY 1e 2\n", false, "line 2: '1e' is not a number"},
        {"KELVOR STRESS CHANGE 1\n\nOBJECT 4 1 1\n", false, "line 3: object 4 is not an object"},
        {"KELVOR STRESS CHANGE 1\nOBJECT 1.5 1 1\n", false, "not an object"},
        {"KELVOR STRESS CHANGE 1\nSTRESS 1 2 3\n", false, "unknown keyword 'STRESS'"},
        {"KELVOR STRESS CHANGE 1\nFARFIELD 1,5 0 0\n", false, "'1,5' is not a number"},
        {"KELVOR STRESS CHANGE 1\nFARFIELD nan 0 0\n", false, "line 2: 'nan' is not a number"},
        {"KELVOR STRESS CHANGE 1\nBOUNDARY 0 -inf\n", false, "line 2: '-inf' is not a number"},
        {"KELVOR STRESS CHANGE 1\nBOUNDARY 0x10 0\n", false, "'0x10' is not a number"},
        {"KELVOR STRESS CHANGE 1\nFARFIELD 1e999 0 0\n", false, "'1e999' is out of range"},
        {"KELVOR STRESS CHANGE 1\nFARFIELD 1e308 0 0\nFARFIELD 1e308 0 0\n", false, "add up to a value beyond"},
        {"KELVOR STRESS CHANGE 1\nFARFIELD 1e-400 0 0\n", true, ""},
    };
    const std::string path = ::testing::TempDir() + "stress_change_test.str";
    for (const Case& c : cases) {
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the read. Binary mode keeps the \r\n rows unchanged.
        std::ofstream(path, std::ios::binary) << c.text;
        // With 3 passed here, object 2 is accepted and object 4 refused.
        const auto result = readStressChangeFile(path, 3);
        EXPECT_EQ(result.ok, c.ok) << c.text;
        if (!c.ok) {
            EXPECT_NE(result.error.find(c.error), std::string::npos) << c.text << " -> " << result.error;
        }
    }
    // The loop left the last row's text in the file.
    std::ofstream(path, std::ios::binary) << cases[0].text;
    const auto result = readStressChangeFile(path, 3);
    EXPECT_DOUBLE_EQ(result.change.dsyy, -2e6);
    // Written as +3, so a leading plus sign is allowed.
    EXPECT_DOUBLE_EQ(result.change.dsxy, 3);
    EXPECT_DOUBLE_EQ(result.change.dsn, 1);
    // Stops the test here on an empty list, before objects[0] is read.
    ASSERT_EQ(result.change.objects.size(), 1u);
    EXPECT_EQ(result.change.objects[0].object, 2);
    std::remove(path.c_str());
    EXPECT_FALSE(readStressChangeFile(path, 3).ok);
}
