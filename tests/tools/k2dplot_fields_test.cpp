// SPDX-License-Identifier: GPL-3.0-or-later
// "k2dplot grid" and "k2dplot contour" as a user runs them: files in, files and exit status out.
#include "../support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each test gets its own fixture and so its own temporary folder, where inputs, outputs and the
// captured stderr lie together until the fixture is destroyed.
class K2dplotFields : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so a build without the tool
        // reports skips, not failures.
        if (!fs::exists(m_program))
            GTEST_SKIP() << "k2dplot is not built at " << m_program;
    }

    // Runs the tool through the shell, which sees `arguments` as they are, so paths in them need
    // q(). Stdout is dropped; stderr goes to a file that each call overwrites, and is copied to
    // `err` if one is given.
    int run(const std::string& arguments, std::string* err = nullptr) const
    {
        const fs::path errPath = m_home.path() / "stderr.txt";
        std::string command = "'";
        command += m_program.string();
        command += "' ";
        command += arguments;
        command += " >/dev/null 2>'";
        command += errPath.string();
        command += "'";
        const int status = std::system(command.c_str());
        if (err)
            *err = k2d::testing::readFile(errPath);
        // system() returns a wait status, not the exit code: exit code 2 arrives as 512 on Linux.
        // The -1 matches no status that the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    fs::path file(const std::string& name) const { return m_home.path() / name; }
    // Keeps spaces and shell characters in a path literal. The path itself must hold no single
    // quote, which would end the quoting early.
    static std::string q(const fs::path& p)
    {
        std::string quoted(1, '\'');
        quoted += p.string();
        quoted += '\'';
        return quoted;
    }

    fs::path m_program = fs::path(K2D_BUILD_DIR) / "bin" / "k2dplot";
    k2d::testing::TempHome m_home;
};

// Reads raw floats in the machine's byte order. A missing file gives an empty vector and a tail
// shorter than one float is dropped, so callers check the size first.
std::vector<float> readFloats(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<float> v;
    float f;
    while (in.read(reinterpret_cast<char*>(&f), sizeof f))
        v.push_back(f);
    return v;
}

} // namespace

TEST_F(K2dplotFields, GridsAPlaneThenTracesItsContours)
{
    {
        // The enclosing block closes the stream, so the samples are on disk before the tool reads
        // them.
        std::ofstream csv(file("points.csv"));
        csv << "x,y,value\n";
        // Fifteen samples of the plane x + 10y, so that the right value is known at every grid
        // node and contour point.
        for (double x : {0.0, 1.0, 2.0, 0.5, 1.7})
            for (double y : {0.0, 1.0, 0.3})
                csv << x << "," << y << "," << x + 10 * y << "\n";
    }
    std::string err;
    ASSERT_EQ(run("grid " + q(file("points.csv")) + " --bounds 0,2,0,1 --nx 5 --ny 3 --out " + q(file("g.f32")), &err), 0) << err;
    EXPECT_NE(err.find("gridding: "), std::string::npos);
    const std::vector<float> grid = readFloats(file("g.f32"));
    ASSERT_EQ(grid.size(), 15u);
    // The node spacing is 2/4 = 0.5 in x and 1/2 = 0.5 in y. Index 11 tells the two layouts apart:
    // stored as j*NX + i it would be node (1, 2), with value 10.5 instead of 11.5.
    EXPECT_NEAR(grid[3 * 3 + 2], 1.5 + 10, 1e-5); // node (3, 2) at (1.5, 1), stored at i*NY + j

    // First 2.5, step 5, count 2: the levels are 2.5 and 7.5, both inside the plane's range of 0
    // to 12.
    ASSERT_EQ(run("contour " + q(file("g.f32")) + " --bounds 0,2,0,1 --nx 5 --ny 3 --levels 2.5,5,2 --out " +
                      q(file("lines.csv")), &err), 0) << err;
    EXPECT_NE(err.find("contouring: "), std::string::npos);
    std::ifstream lines(file("lines.csv"));
    std::string header, row;
    std::getline(lines, header);
    EXPECT_EQ(header, "level,line,x,y");
    int rows = 0;
    while (std::getline(lines, row)) {
        double level, x, y;
        int id;
        // These take up the commas between the four numbers of a row.
        char c1, c2, c3;
        std::istringstream in(row);
        in >> level >> c1 >> id >> c2 >> x >> c3 >> y;
        EXPECT_NEAR(x + 10 * y, level, 1e-4) << row; // every point lies on its level
        ++rows;
    }
    // Without this, a file with only a header would pass, since the loop would have checked
    // nothing.
    EXPECT_GT(rows, 4);
}

TEST_F(K2dplotFields, BadInputExitsWithOneBadUsageWithTwoAndSaysWhy)
{
    {
        std::ofstream csv(file("bad.csv"));
        csv << "0,0,1\n1,zero,2\n";
        // Beyond the float range the samples are kept in.
        std::ofstream huge(file("huge.csv"));
        huge << "0,0,1\n1,1,1e300\n";
        std::ofstream raw(file("short.f32"), std::ios::binary);
        // Five bytes fail both commands: they are no multiple of 12 for grid, and not the 36 bytes
        // of a 3 x 3 float grid for contour.
        raw << "12345";
    }
    // Bad data exits 1; a wrong command line (a malformed or out-of-range option) exits 2.
    struct Case {
        // The message is only a part of the expected stderr text. In the last case the levels
        // would be 3e38, 6e38 and 9e38, and a float ends near 3.4e38.
        std::string arguments, message;
        int status;
    } cases[] = {
        {"grid " + q(file("bad.csv")) + " --bounds 0,1,0,1 --nx 3 --ny 3 --out " + q(file("o.f32")), "line 2", 1},
        {"grid " + q(file("short.f32")) + " --bounds 0,1,0,1 --nx 3 --ny 3 --out " + q(file("o.f32")), "multiple of 12", 1},
        {"grid " + q(file("none.csv")) + " --bounds 0,1,0,1 --nx 3 --ny 3 --out " + q(file("o.f32")), "cannot open", 1},
        {"grid " + q(file("bad.csv")) + " --bounds 0,1,0 --nx 3 --ny 3 --out " + q(file("o.f32")), "--bounds", 2},
        {"grid " + q(file("bad.csv")) + " --bounds 0,1,0,1 --nx 0 --ny 3 --out " + q(file("o.f32")), "--nx", 2},
        {"grid " + q(file("bad.csv")) + " --bounds 0,1,0,1 --nx 3 --ny 3 --method 5 --out " + q(file("o.f32")), "--method", 2},
        {"contour " + q(file("short.f32")) + " --bounds 0,1,0,1 --nx 3 --ny 3 --levels 0,1,2 --out " + q(file("l.csv")), "bytes", 1},
        {"contour " + q(file("short.f32")) + " --bounds 0,1,0,1 --nx 3 --ny 3 --levels 0,1 --out " + q(file("l.csv")), "--levels", 2},
        {"grid " + q(file("huge.csv")) + " --bounds 0,1,0,1 --nx 3 --ny 3 --out " + q(file("o.f32")), "line 2", 1},
        {"grid " + q(file("huge.csv")) + " --bounds 0,1e300,0,1 --nx 3 --ny 3 --out " + q(file("o.f32")), "--bounds", 2},
        {"contour " + q(file("short.f32")) + " --bounds 0,1,0,1 --nx 3 --ny 3 --levels 3e38,3e38,3 --out " + q(file("l.csv")),
         "beyond the float range", 2},
    };
    // Several status 2 cases also name a bad data file, so they pass only if the command line is
    // judged before the data.
    for (const Case& c : cases) {
        std::string err;
        EXPECT_EQ(run(c.arguments, &err), c.status) << c.arguments;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.arguments << "\n" << err;
    }
}

// A grid or a contour file that cannot be written whole (a full disk, here a file size limit of 1 KiB that
// makes writes fail as a full disk does) leaves the earlier file as it was and says why.
TEST_F(K2dplotFields, AFullDiskKeepsTheEarlierGridAndLinesWhole)
{
    {
        std::ofstream csv(file("points.csv"));
        csv << "x,y,value\n";
        // 121 samples with values from 0 to 20, so the levels 1 to 15 asked for below all cross
        // the surface.
        for (int i = 0; i <= 10; ++i)
            for (int j = 0; j <= 10; ++j)
                csv << i / 10.0 << "," << j / 10.0 << "," << i + j * j / 10.0 << "\n";
    }
    const std::string grid = "grid " + q(file("points.csv")) + " --bounds 0,1,0,1 --nx 100 --ny 100 --out " + q(file("g.f32"));
    const std::string contour = "contour " + q(file("g.f32")) + " --bounds 0,1,0,1 --nx 100 --ny 100 --levels 1,1,15 --out " +
                                q(file("lines.csv"));
    std::string err;
    // Both run without a limit first, grid before contour because contour reads g.f32. Their files
    // are the reference for the limited runs.
    ASSERT_EQ(run(grid, &err), 0) << err;
    ASSERT_EQ(run(contour, &err), 0) << err;
    const std::string earlierGrid = k2d::testing::readFile(file("g.f32"));
    const std::string earlierLines = k2d::testing::readFile(file("lines.csv"));
    // The lines must be well over the limit, or the limited contour run could succeed and prove
    // nothing. The grid needs no such check: 100 x 100 floats are 40000 bytes.
    ASSERT_GT(earlierLines.size(), 4096u);
    for (const std::string& arguments : {grid, contour}) {
        SCOPED_TRACE(arguments);
        // SIGXFSZ ignored, as a full disk sends none; the shell opens stderr's file before the limit.
        const std::string limited = "-c \"trap '' XFSZ; ulimit -f 1; exec '" + m_program.string() + "' " + arguments + "\"";
        const fs::path errPath = file("limited.txt");
        // The outer shell opens the redirections, then starts a second one that sets the trap and
        // the limit. Single quotes inside the double quotes reach that second shell, so paths stay
        // quoted, and exec makes the status the tool's own.
        const int status = std::system(("sh " + limited + " >/dev/null 2>'" + errPath.string() + "'").c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        // This is the system's text for EFBIG, the error a write gives at the size limit once
        // SIGXFSZ is ignored.
        EXPECT_NE(k2d::testing::readFile(errPath).find("File too large"), std::string::npos)
            << k2d::testing::readFile(errPath);
        // Both files are compared after either command, since contour must not harm its input
        // grid.
        EXPECT_EQ(k2d::testing::readFile(file("g.f32")), earlierGrid);
        EXPECT_EQ(k2d::testing::readFile(file("lines.csv")), earlierLines);
        // A failed write must not leave a partial temporary file beside its target either.
        for (const auto& entry : fs::directory_iterator(m_home.path()))
            EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos) << entry.path();
    }
}
