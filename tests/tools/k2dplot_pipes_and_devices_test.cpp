// SPDX-License-Identifier: GPL-3.0-or-later
// "k2dplot" handed what is not a model file (a pipe, a huge file), and two runs writing one movie.
#include "../support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class K2dplotPipesAndDevices : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(m_program))
            GTEST_SKIP() << "k2dplot is not built at " << m_program;
        fs::copy_file(fs::path(K2D_TEST_DATA_DIR) / "../../examples/tunnel.dat", m_model);
    }

    // Under `timeout`, so that a program that blocks fails with status 124 instead of hanging the suite.
    ProgramRun run(const std::string& arguments) const
    {
        const fs::path out = m_home.path() / "stdout.txt", err = m_home.path() / "stderr.txt";
        const std::string command = "timeout 60 '" + m_program.string() + "' " + arguments + " >'" + out.string()
                                    + "' 2>'" + err.string() + "' </dev/null";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, k2d::testing::readFile(out),
                k2d::testing::readFile(err)};
    }
    static std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

    fs::path m_program = fs::path(K2D_BUILD_DIR) / "bin" / "k2dplot";
    k2d::testing::TempHome m_home;
    fs::path m_model = m_home.path() / "tunnel.dat";
};

} // namespace

TEST_F(K2dplotPipesAndDevices, APipeOrAHugeFileAsTheModelIsRefusedAtOnce)
{
    const fs::path pipe = m_home.path() / "pipe.dat";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path huge = m_home.path() / "huge.dat";
    fs::copy_file(m_model, huge);
    fs::resize_file(huge, 2'200'000'000); // a model followed by zero bytes; sparse, never read
    struct Case {
        std::string arguments;
        std::string message;
    };
    const Case cases[] = {
        {"run " + quoted(pipe), "Error: the model file " + pipe.string() + " is not a regular file (a pipe or a device)"},
        {"run " + quoted(pipe) + " --cycles 1", "Error: the model file " + pipe.string() + " is not a regular file (a pipe or a device)"},
        {"model " + quoted(pipe) + " --json", "k2dplot model: " + pipe.string() + " is not a regular file (a pipe or a device)"},
        {"run " + quoted(huge), "Error: the model file " + huge.string() + " is 2.2 GB; a model file is at most 64 MB"},
        {"model " + quoted(huge) + " --json", "k2dplot model: " + huge.string() + " is 2.2 GB; a model file is at most 64 MB"},
        {"grid " + quoted(pipe) + " --bounds 0,1,0,1 --nx 3 --ny 3 --out " + quoted(m_home.path() / "g.f32"),
         "cannot open '" + pipe.string() + "': it is not a regular file (a pipe or a device)"},
        {"contour " + quoted(pipe) + " --bounds 0,1,0,1 --nx 3 --ny 3 --levels 1,1,2 --out "
             + quoted(m_home.path() / "c.csv"),
         "cannot open '" + pipe.string() + "': it is not a regular file (a pipe or a device)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ProgramRun result = run(c.arguments);
        EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
        EXPECT_NE((result.out + result.err).find(c.message), std::string::npos) << result.out << result.err;
    }
}

// Another run holds the movie (the lock a running writer keeps beside it): this run is refused before its
// first cycle, its result is not reported as written, and the status says it failed.
TEST_F(K2dplotPipesAndDevices, AMovieAnotherRunIsWritingIsRefused)
{
    const fs::path movie = m_home.path() / "tunnel.mvi";
    const fs::path lock = m_home.path() / ".tunnel.mvi.lock";
    const int held = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    const ProgramRun refused = run("run " + quoted(m_model) + " --cycles 1");
    EXPECT_EQ(refused.exitCode, 1) << refused.out << refused.err;
    EXPECT_NE(refused.err.find("Error: cannot write the movie file " + movie.string() + ": another run is writing it"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(refused.out.find("Kelvor calculation completed"), std::string::npos) << "the run went on:\n" << refused.out;
    EXPECT_EQ(refused.err.find("movie written"), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(movie));
    ::close(held);

    // Once the other run is gone, its lock file left behind takes nothing away.
    const ProgramRun written = run("run " + quoted(m_model) + " --cycles 1");
    EXPECT_EQ(written.exitCode, 0) << written.out << written.err;
    EXPECT_NE(written.err.find("movie written"), std::string::npos) << written.err;
    EXPECT_TRUE(fs::exists(movie));
}

// Pipes where the settings file and the information log belong: a run neither waits on them nor fails.
TEST_F(K2dplotPipesAndDevices, PipesAsTheSettingsFileAndTheLogDoNotHoldARunUp)
{
    ASSERT_EQ(::mkfifo(m_home.settingsFile().c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((m_home.path() / "Kelvor2D_Info.TXT").c_str(), 0600), 0);
    const ProgramRun result = run("run " + quoted(m_model) + " --cycles 1");
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_NE(result.err.find("movie written"), std::string::npos) << result.err;
}
