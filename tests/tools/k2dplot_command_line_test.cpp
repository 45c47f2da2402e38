// SPDX-License-Identifier: GPL-3.0-or-later
// k2dplot's command line as a new user meets it: help and version, named mistakes with status 2, options
// with "=", what goes to stdout and stderr on a terminal and off one, and outputs checked before the work.
#include "model/ModelFile.h"

#include "../support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <pty.h>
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

class K2dplotCommandLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(m_program))
            GTEST_SKIP() << "k2dplot is not built at " << m_program;
        fs::copy_file(fs::path(K2D_TEST_DATA_DIR) / "../../examples/tunnel.dat", m_model);
    }

    // `environment` goes before the program ("env -u NAME" and the like).
    ProgramRun run(const std::string& arguments, const std::string& environment = "") const
    {
        const fs::path out = m_home.path() / "stdout.txt", err = m_home.path() / "stderr.txt";
        const std::string command = environment + " '" + m_program.string() + "' " + arguments + " >'" + out.string() +
                                    "' 2>'" + err.string() + "' </dev/null";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, k2d::testing::readFile(out), k2d::testing::readFile(err)};
    }

    // Runs the program with stdout and stderr on a pseudo terminal, as a user at a terminal sees it.
    ProgramRun runOnTerminal(const std::vector<std::string>& arguments) const
    {
        int terminal = -1;
        const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
        if (pid == 0) {
            std::vector<char*> argv{const_cast<char*>(m_program.c_str())};
            for (const std::string& a : arguments)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(m_program.c_str(), argv.data());
            ::_exit(127);
        }
        if (pid < 0)
            return {};
        std::string seen;
        char buffer[4096];
        while (true) {
            const ssize_t n = ::read(terminal, buffer, sizeof buffer);
            if (n <= 0)
                break; // EIO once the program has ended and closed its side
            seen.append(buffer, std::size_t(n));
        }
        ::close(terminal);
        int status = 0;
        ::waitpid(pid, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, seen, seen};
    }

    static std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

    fs::path m_program = fs::path(K2D_BUILD_DIR) / "bin" / "k2dplot";
    k2d::testing::TempHome m_home;
    fs::path m_model = m_home.path() / "tunnel.dat";
};

} // namespace

TEST_F(K2dplotCommandLine, HelpAndVersionGoToStdoutWithStatusZero)
{
    struct Case {
        const char* arguments;
        const char* expected;
    } const cases[] = {
        {"--version", "k2dplot 0.1"},
        // The licence line follows the version, on a line of its own.
        {"--version", "\nKelvor2D is free software under the GNU GPL, version 3 or later\n"},
        {"-V", "\nKelvor2D is free software under the GNU GPL, version 3 or later\n"},
        {"--help", "k2dplot help COMMAND"},
        {"help", "  contour  "},
        {"help run", "usage: k2dplot run MODEL|SAVED_RUN"},
        {"run --help", "--quiet "},
        {"render -h", "--colorbar "},
        {"render x.mvi --out x.png --help", "--field NAME"},
        {"help model", "--json "},
        {"model --help", "--write OUT"},
        {"grid --help", "--method 0-4"},
        {"help contour", "--levels first,step,count"},
    };
    for (const Case& c : cases) {
        const ProgramRun result = run(c.arguments);
        EXPECT_EQ(result.exitCode, 0) << c.arguments;
        EXPECT_NE(result.out.find(c.expected), std::string::npos) << c.arguments << "\n" << result.out;
        EXPECT_EQ(result.err, "") << c.arguments;
    }
}

// Each mistake is named on stderr, with the command's usage and where its help is; nothing on stdout.
TEST_F(K2dplotCommandLine, MistakesAreNamedOnStderrWithStatusTwo)
{
    const std::string model = quoted(m_model);
    const std::string grid = " --bounds 0,1,0,1 --nx 3 --ny 3 --out " + quoted(m_home.path() / "g.f32");
    struct Case {
        std::string arguments;
        const char* message;
    } const cases[] = {
        {"", "usage: k2dplot COMMAND"},
        {"plot " + model, "unknown command 'plot'"},
        {"help plot", "unknown command 'plot'"},
        {"run " + model + " --cycle 3", "unknown option '--cycle'"},
        {"run " + model + " --movie", "--movie needs a value"},
        {"run " + model + " --quiet=yes", "--quiet takes no value"},
        {"run " + model + " --quiet --progress", "--quiet and --progress ask for opposite things"},
        {"render " + model + " --out p.png --colour", "unknown option '--colour'"},
        {"render " + model, "--out FILE is required"},
        {"render " + model + " --out p.png --size=1x1", "--size takes WIDTHxHEIGHT"},
        {"model " + model + " --jsn", "unknown option '--jsn'"},
        {"model " + model + " --json=1", "--json takes no value"},
        {"grid points.csv" + grid + " --methd 2", "unknown option '--methd'"},
        {"grid points.csv --bounds 0,1,0 --nx 3 --ny 3 --out g.f32", "--bounds takes x0,x1,y0,y1"},
        {"grid points.csv --bounds 0,1,0,1 --nx 3 --ny 3", "--out is required"},
        {"contour g.f32" + grid + " --levels 0,1", "--levels takes first,step,count"},
        {"contour g.f32" + grid + " --levels 3e38,3e38,3", "beyond the float range"},
        {"contour g.f32" + grid, "--levels is required"},
    };
    for (const Case& c : cases) {
        const ProgramRun result = run(c.arguments);
        EXPECT_EQ(result.exitCode, 2) << c.arguments;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.arguments << "\n" << result.err;
        EXPECT_EQ(result.out, "") << c.arguments;
        if (!c.arguments.empty() && c.arguments.rfind("plot", 0) != 0 && c.arguments.rfind("help", 0) != 0) {
            EXPECT_NE(result.err.find("Run 'k2dplot help "), std::string::npos) << c.arguments << "\n" << result.err;
        }
    }
}

TEST_F(K2dplotCommandLine, OptionsTakeTheirValueAfterAnEqualsSign)
{
    k2d::testing::writeFile(m_home.path() / "points.csv", "0,0,0\n1,0,1\n0,1,2\n1,1,3\n");
    const fs::path grid = m_home.path() / "g.f32", lines = m_home.path() / "lines.csv";
    ProgramRun result = run("grid " + quoted(m_home.path() / "points.csv") +
                            " --bounds=0,1,0,1 --nx=3 --ny 3 --method=4 --out=" + quoted(grid));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(fs::file_size(grid), 9 * sizeof(float));
    result = run("contour " + quoted(grid) + " --bounds=0,1,0,1 --nx=3 --ny=3 --levels=0.5,1,2 --out=" + quoted(lines));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(k2d::testing::readFile(lines).find("level,line,x,y\n0.5,"), std::string::npos);
    const fs::path movie = m_home.path() / "eq.mvi", figure = m_home.path() / "eq.png";
    result = run("run " + quoted(m_model) + " --cycles=1 --movie=" + quoted(movie));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("completed 1 cycles"), std::string::npos) << result.out;
    result = run("render " + quoted(movie) + " --size=300x200 --view=-fractures --out=" + quoted(figure));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_GT(fs::file_size(figure), 1000u);
    result = run("model " + quoted(m_model) + " --write=" + quoted(m_home.path() / "copy.dat"));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(fs::is_regular_file(m_home.path() / "copy.dat"));
}

// The engine's log is the output, on stdout; the progress bar is for a terminal only, so a log file or a
// cluster log holds no line per cycle; --quiet leaves neither.
TEST_F(K2dplotCommandLine, TheProgressBarIsForATerminalAndTheLogForStdout)
{
    const std::string movie = " --movie " + quoted(m_home.path() / "p.mvi");
    ProgramRun result = run("run " + quoted(m_model) + " --cycles 3" + movie);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("Kelvor calculation completed 3 cycles"), std::string::npos) << result.out;
    EXPECT_EQ(result.err.find("cycle"), std::string::npos) << "a progress bar off a terminal:\n" << result.err;
    EXPECT_NE(result.err.find("movie written to"), std::string::npos) << result.err;

    result = run("run " + quoted(m_model) + " --cycles 3 --quiet" + movie);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    // A script that follows a run asks for the progress as lines of their own, no terminal codes in them.
    result = run("run " + quoted(m_model) + " --cycles 3 --progress" + movie);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("] cycle 3 of 3\n"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find_first_of("\r\033"), std::string::npos) << result.err;
    // A failed run says why on stderr, --quiet or not, with stdout sent elsewhere.
    ASSERT_TRUE(k2d::model::writeModel((m_home.path() / "empty.dat").string(), k2d::model::PropertyParams{}));
    for (const char* quiet : {"", " --quiet"}) {
        result = run("run " + quoted(m_home.path() / "empty.dat") + quiet + movie);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find("Error: the model has no elements"), std::string::npos) << quiet << "\n" << result.err;
    }

    const ProgramRun terminal = runOnTerminal({"run", m_model.string(), "--cycles", "3", "--movie",
                                               (m_home.path() / "t.mvi").string()});
    ASSERT_EQ(terminal.exitCode, 0) << terminal.out;
    EXPECT_NE(terminal.out.find("\r[##############################] cycle 3 of 3"), std::string::npos) << terminal.out;
    // Every log line starts on a line of its own: the bar is taken away first, never left in front of it.
    for (std::size_t at = terminal.out.find("Kelvor"); at != std::string::npos; at = terminal.out.find("Kelvor", at + 1)) {
        EXPECT_TRUE(at == 0 || terminal.out[at - 1] == '\n' || (at >= 4 && terminal.out.compare(at - 4, 4, "\r\033[K") == 0))
            << "a log line shares the bar's line:\n" << terminal.out;
    }
    const ProgramRun quiet = runOnTerminal({"run", m_model.string(), "--cycles", "2", "--quiet", "--movie",
                                            (m_home.path() / "t.mvi").string()});
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.out, "");
}

// A render prints only its own lines: nothing of Qt's about a missing runtime folder (a line in every
// cluster log), and no runtime folder is left behind.
TEST_F(K2dplotCommandLine, ARenderWithoutARuntimeFolderPrintsNoWarning)
{
    const fs::path tmp = m_home.path() / "tmp";
    fs::create_directory(tmp);
    const std::string environment = "env -u XDG_RUNTIME_DIR TMPDIR=" + quoted(tmp);
    const fs::path movie = m_home.path() / "r.mvi";
    ProgramRun result = run("run " + quoted(m_model) + " --cycles 1 --quiet --movie " + quoted(movie), environment);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    for (const fs::path& input : {movie, m_model}) {
        result = run("render " + quoted(input) + " --quiet --size 300x200 --out " + quoted(m_home.path() / "r.png"),
                     environment);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err.find("XDG_RUNTIME_DIR"), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("QStandardPaths"), std::string::npos) << result.err;
        EXPECT_TRUE(fs::is_empty(tmp)) << "a temporary folder was left in TMPDIR";
    }
}

// An output that cannot be written is found before the work: no cycle is run for a movie or a figure that
// would be lost.
TEST_F(K2dplotCommandLine, AnOutputThatCannotBeWrittenIsRefusedBeforeTheRun)
{
    // As an unprivileged user when the tests run as root, so that the read-only folder holds.
    const std::string user = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
    fs::permissions(m_home.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
    const fs::path readOnly = m_home.path() / "examples";
    fs::create_directory(readOnly);
    fs::copy_file(m_model, readOnly / "tunnel.dat");
    ::chmod(readOnly.c_str(), 0555);
    struct Case {
        std::string arguments;
        const char* message;
    } const cases[] = {
        {"run " + quoted(m_model) + " --movie /nonexistent/x.mvi", "the movie /nonexistent/x.mvi cannot be written: No such file or directory"},
        {"run " + quoted(readOnly / "tunnel.dat"), "tunnel.mvi cannot be written: Permission denied"},
        {"run " + quoted(m_model) + " --movie " + quoted(m_home.path()), "cannot be written: Is a directory"},
        {"render " + quoted(m_model) + " --out /nonexistent/x.png", "cannot write /nonexistent/x.png: No such file or directory"},
        {"render " + quoted(m_model) + " --out " + quoted(readOnly / "x.png"), "x.png: Permission denied"},
    };
    for (const Case& c : cases) {
        const ProgramRun result = run(c.arguments, user);
        EXPECT_EQ(result.exitCode, 1) << c.arguments;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.arguments << "\n" << result.err;
        EXPECT_EQ(result.out.find("Kelvor model"), std::string::npos) << "the engine was started:\n" << result.out;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(readOnly), fs::directory_iterator()), 1);
    fs::permissions(readOnly, fs::perms::owner_all);
}
