// SPDX-License-Identifier: GPL-3.0-or-later
// "k2dplot run" as a user runs it: the built program, a model file, a movie and an exit status.
#include "model/ModelFile.h"
#include "model/ModelInfo.h"

#include "../support/MovieFixture.h"
#include "../support/TempHome.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>
#include <fcntl.h>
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

class K2dplotRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(m_program))
            GTEST_SKIP() << "k2dplot is not built at " << m_program;
    }

    ProgramRun run(const std::string& arguments) const { return runAs("", arguments); }
    // `prefix` runs the program through another one (as another user, say).
    ProgramRun runAs(const std::string& prefix, const std::string& arguments) const
    {
        const fs::path out = m_home.path() / "stdout.txt", err = m_home.path() / "stderr.txt";
        const std::string command = prefix + "'" + m_program.string() + "' " + arguments + " >'" + out.string() + "' 2>'" +
                                    err.string() + "'";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, k2d::testing::readFile(out),
                k2d::testing::readFile(err)};
    }
    static std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

    fs::path m_program = fs::path(K2D_BUILD_DIR) / "bin" / "k2dplot";
    k2d::testing::TempHome m_home; // the tool reads its limits from the settings there
};

} // namespace

TEST_F(K2dplotRun, RunsTheExampleAndWritesTheMovie)
{
    const fs::path model = m_home.path() / "tunnel.dat";
    fs::copy_file(fs::path(K2D_TEST_DATA_DIR) / "../../examples/tunnel.dat", model);
    const fs::path movie = m_home.path() / "out.mvi";
    const ProgramRun result = run("run " + quoted(model) + " --cycles 3 --movie " + quoted(movie));
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("Kelvor model"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("completed 3 cycles"), std::string::npos) << result.out;
    EXPECT_GT(fs::file_size(movie), 1000u);
    // The model file itself is left as it was.
    k2d::model::PropertyParams read;
    ASSERT_TRUE(k2d::model::readModel(model.string(), read).ok());
    EXPECT_EQ(read.Cycles, 10);
}

TEST_F(K2dplotRun, FailuresHaveAMessageAndAStatus)
{
    const fs::path empty = m_home.path() / "empty.dat";
    ASSERT_TRUE(k2d::model::writeModel(empty.string(), k2d::model::PropertyParams{}));
    const fs::path unsettled = m_home.path() / "unsettled.dat";
    fs::copy_file(fs::path(K2D_TEST_DATA_DIR) / "model" / "borehole-crack-short-of-wall.dat", unsettled);
    struct Case {
        std::string arguments;
        int status;
        const char* message; // in stdout or stderr
    };
    const Case cases[] = {
        {"run", 2, "usage: k2dplot run"},
        {"run " + quoted(m_home.path() / "none.dat"), 1, "does not exist"},
        {"run " + quoted(empty) + " --cycles 0", 2, "--cycles takes a whole number"},
        {"run " + quoted(empty), 1, "Error: the model has no elements"},
        // A run that cannot go on stops; its movie holds only what came before.
        {"run " + quoted(unsettled), 1, "Error: the fracture states did not settle in cycle 1 (element 53 of object 2"},
    };
    for (const Case& c : cases) {
        const ProgramRun result = run(c.arguments);
        EXPECT_EQ(result.exitCode, c.status) << c.arguments;
        EXPECT_NE((result.out + result.err).find(c.message), std::string::npos) << c.arguments << "\n"
                                                                                 << result.out << result.err;
    }
}

TEST_F(K2dplotRun, RenderWritesThePlotAsPngSvgAndPdf)
{
    const fs::path movie = m_home.path() / "case.mvi";
    k2d::testing::MovieFixture(3).sampleFrames(3).save(movie.string());
    struct Output {
        const char* name;
        const char* mustContain;
    };
    const Output outputs[] = {
        {"plot.png", "\x89PNG"},
        {"plot.svg", "viewBox=\"0 0 900 600\""},
        {"plot.pdf", "%PDF"},
        {"plot.emf", " EMF"},               // the enhanced metafile's signature
        {"plot.wmf", "\xd7\xcd\xc6\x9a"}, // the placeable metafile's key
    };
    for (const Output& o : outputs) {
        const fs::path out = m_home.path() / o.name;
        const ProgramRun result = run("render " + quoted(movie) + " --out " + quoted(out) + " --size 900x600");
        ASSERT_EQ(result.exitCode, 0) << o.name << "\n" << result.err;
        EXPECT_NE(result.err.find("frame 3 of"), std::string::npos) << result.err;
        EXPECT_NE(k2d::testing::readFile(out).find(o.mustContain), std::string::npos) << o.name;
    }
    // The page of the PDF is the plot's size at 96 pixels per inch.
    EXPECT_NE(k2d::testing::readFile(m_home.path() / "plot.pdf").find("/MediaBox [0 0 675.000000 450.000000]"), std::string::npos);
}

TEST_F(K2dplotRun, RenderFailuresHaveAMessageAndAStatus)
{
    const fs::path movie = m_home.path() / "case.mvi";
    k2d::testing::MovieFixture(3).sampleFrames(2).save(movie.string());
    const fs::path model = m_home.path() / "case.dat";
    ASSERT_TRUE(k2d::model::writeModel(model.string(), k2d::model::PropertyParams{}));
    const fs::path headerOnly = m_home.path() / "short.mvi";
    k2d::testing::MovieFixture(3).save(headerOnly.string());
    const std::string out = " --out " + quoted(m_home.path() / "p.png");
    struct Case {
        std::string arguments;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"render " + quoted(movie), 2, "usage: k2dplot render"},
        {"render " + quoted(movie) + " --out " + quoted(m_home.path() / "p.bmp"), 2, "must end in .png, .svg, .pdf, .emf or .wmf"},
        {"render " + quoted(movie) + out + " --frame 0", 2, "--frame takes a frame number"},
        {"render " + quoted(movie) + out + " --size 10x10", 2, "--size takes WIDTHxHEIGHT"},
        {"render " + quoted(movie) + out + " --view boundary,colour", 2, "unknown view switch 'colour'"},
        {"render " + quoted(m_home.path() / "none.mvi") + out, 1, "does not exist"},
        {"render " + quoted(model) + out, 1, "could not be run"}, // a model without elements
        {"render " + quoted(movie) + out + " --frame 5", 1, "has only 2 readable frames"},
        {"render " + quoted(headerOnly) + out, 1, "has no readable frame"},
    };
    for (const Case& c : cases) {
        const ProgramRun result = run(c.arguments);
        EXPECT_EQ(result.exitCode, c.status) << c.arguments;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.arguments << "\n" << result.err;
    }
    EXPECT_FALSE(fs::exists(m_home.path() / "p.png"));
}

namespace {

// A saved run of a hole (8 chords) with a two-element crack, saved at cycle `cycle` of `count`.
std::string savedRunText(int cycle, int count)
{
    k2d::model::PropertyParams m;
    m.Title = "Saved hole";
    m.xll = m.yll = -3;
    m.xur = m.yur = 3;
    m.numx = m.numy = 3;
    m.Cycles = count;
    k2d::model::ModelInfo hole = k2d::model::makeFreshObject();
    hole.Kind = uint8_t(k2d::model::ModelKind::ArcHole);
    hole.setArcBox(0, 0, 1);
    hole.Ang1 = 0;
    hole.Ang2 = 360;
    hole.nume = 8;
    m.addObject(hole);
    k2d::model::ModelInfo crack = k2d::model::makeFreshObject();
    crack.Kind = uint8_t(k2d::model::ModelKind::Fracture);
    crack.X1 = 1.2f, crack.Y1 = 0, crack.X2 = 2, crack.Y2 = 0.5f;
    crack.nume = 2;
    m.addObject(crack);
    const std::string model = k2d::model::modelFileText(m);
    std::string text = "KELVOR SAVED RUN 1\nCYCLE " + std::to_string(cycle) + " " + std::to_string(count) +
                       "\nFARFIELD -10000000 -20000000 0\nCREEP 0 0 0 0 0 0 0 0 0 0\nTITLE Saved hole\nELEMENTS 10\n";
    for (int i = 0; i < 10; ++i)
        text += "0 0 0\n";
    return text + "MODEL " + std::to_string(model.size()) + "\n" + model;
}

} // namespace

// A resumed run waits paused for a command; with no one to give it, the tool goes on to the saved cycle
// count (or for --cycles more) and stops one that has none left.
TEST_F(K2dplotRun, ASavedRunIsResumedAndReturns)
{
    struct Case {
        int cycle, count;
        const char* arguments;
        const char* expected;
    } const cases[] = {
        {1, 3, "", "completed 3 cycles"},
        {1, 3, " --cycles 4", "completed 5 cycles"},
        {3, 3, "", "stopped at cycle 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const fs::path saved = m_home.path() / "run.sav";
        std::ofstream(saved, std::ios::binary) << savedRunText(c.cycle, c.count);
        const ProgramRun result =
            run("run " + quoted(saved) + c.arguments + " --movie " + quoted(m_home.path() / "resumed.mvi"));
        EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
        EXPECT_NE(result.out.find("resumed at cycle " + std::to_string(c.cycle)), std::string::npos) << result.out;
        EXPECT_NE(result.out.find(c.expected), std::string::npos) << result.out;
    }
}

// A model is run first and its last frame drawn; a field comes as image and contours with its colour bar.
TEST_F(K2dplotRun, RenderRunsAModelFirstAndDrawsAField)
{
    const fs::path model = m_home.path() / "tunnel.dat";
    fs::copy_file(fs::path(K2D_TEST_DATA_DIR) / "../../examples/tunnel.dat", model);
    const fs::path plain = m_home.path() / "plain.png", field = m_home.path() / "field.png";
    ProgramRun result = run("render " + quoted(model) + " --cycles 1 --out " + quoted(plain) + " --size 800x500");
    EXPECT_EQ(result.exitCode, 2) << "--cycles belongs to run";
    result = run("render " + quoted(model) + " --out " + quoted(plain) + " --size 800x500");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    result = run("render " + quoted(model) + " --out " + quoted(field) + " --size 800x500 --field smax --image --contours --colorbar");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_FALSE(fs::exists(m_home.path() / "tunnel.mvi")) << "the run's movie is the tool's own, removed after";
    // The field image colours the rock: the field picture differs from the plain one in many pixels.
    EXPECT_GT(fs::file_size(field), fs::file_size(plain) + 10000);
    result = run("render " + quoted(model) + " --out " + quoted(field) + " --field nonsense");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("unknown field 'nonsense'"), std::string::npos) << result.err;
}

namespace {

// Any path as one shell word, quotes in it included.
std::string shellWord(const fs::path& path)
{
    std::string word = "'";
    for (const char c : path.string())
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

// Runs the command as an unprivileged user when the tests run as root, so that read-only folders hold.
std::string unprivileged() { return ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : ""; }

} // namespace

TEST_F(K2dplotRun, OddPathsReadOnlyFoldersAndBadArguments)
{
    ::chmod(m_home.path().c_str(), 0755);
    const fs::path odd = m_home.path() / "Ölfeld 2 'alt' \"neu\"";
    fs::create_directory(odd);
    const fs::path model = odd / "tunnel ä.dat";
    fs::copy_file(fs::path(K2D_TEST_DATA_DIR) / "../../examples/tunnel.dat", model);
    {
        // Beside the model under its own odd name, then drawn into the same folder.
        const ProgramRun ran = run("run " + shellWord(model) + " --cycles 1");
        ASSERT_EQ(ran.exitCode, 0) << ran.out << ran.err;
        ASSERT_TRUE(fs::is_regular_file(odd / "tunnel ä.mvi"));
        const ProgramRun drawn = run("render " + shellWord(odd / "tunnel ä.mvi") + " --out " + shellWord(odd / "bild ä.png"));
        ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
        EXPECT_GT(fs::file_size(odd / "bild ä.png"), 1000u);
    }

    const fs::path readOnly = m_home.path() / "nur lesen";
    fs::create_directory(readOnly);
    k2d::testing::writeFile(readOnly / "tunnel.mvi", "the movie of an earlier run");
    ::chmod(readOnly.c_str(), 0555);
    ::chmod(model.c_str(), 0644);
    ::chmod(odd.c_str(), 0755);
    fs::path deep = m_home.path();
    for (int i = 0; i < 5; ++i)
        deep /= std::string(200, 'd');
    fs::create_directories(deep);
    fs::copy_file(model, deep / "tunnel.dat");

    struct Case {
        std::string arguments;
        int status;
        const char* message;
        bool unprivileged = false;
    };
    const Case cases[] = {
        // Refused before the run, no longer after it.
        {"run " + shellWord(model) + " --cycles 1 --movie " + shellWord(readOnly / "tunnel.mvi"), 1,
         "tunnel.mvi cannot be written: Permission denied; choose another --movie", true},
        {"render " + shellWord(odd / "tunnel ä.mvi") + " --out " + shellWord(readOnly / "bild.png"), 1, "cannot write",
         true},
        {"run " + shellWord(deep / "tunnel.dat"), 1, "is too long for the engine"},
        {"run " + shellWord(model) + " --movie " + shellWord(deep / "tunnel.mvi"), 1, "is too long for the engine"},
        {"run " + shellWord(m_home.path()), 1, "Error: cannot open the model file"},
        {"run " + shellWord(model) + " " + shellWord(model), 2, "usage: k2dplot run"},
        {"run " + shellWord(model) + " --cycles 1x", 2, "--cycles takes a whole number"},
        {"render " + shellWord(m_home.path()) + " --out p.png", 1, "does not exist or is not a file"},
        {"render " + shellWord(model) + " " + shellWord(model) + " --out p.png", 2, "usage: k2dplot render"},
        {"render " + shellWord(model) + " --out p.png --colour", 2, "unknown option '--colour'"},
        {"render " + shellWord(model) + " --out p.png --frame abc", 2, "--frame takes a frame number"},
        {"render " + shellWord(model) + " --out p.png --frame -1", 2, "--frame takes a frame number"},
        {"render " + shellWord(model) + " --out p.png --size 800x", 2, "--size takes WIDTHxHEIGHT"},
        {"render " + shellWord(model) + " --out p.png --size 30000x800", 2, "--size takes WIDTHxHEIGHT"},
        {"render " + shellWord(model) + " --out p.png --field stress", 2, "unknown field 'stress'"},
        {"plot " + shellWord(model), 2, "unknown command 'plot'"},
        {"render " + shellWord(odd / "tunnel ä.mvi") + " --out " + shellWord(m_home.path() / "bild\xe4.png"), 2,
         "is not UTF-8 text; choose another name"},
    };
    for (const Case& c : cases) {
        const ProgramRun result =
            c.unprivileged ? runAs(unprivileged(), c.arguments) : run(c.arguments);
        EXPECT_EQ(result.exitCode, c.status) << c.arguments;
        EXPECT_NE((result.out + result.err).find(c.message), std::string::npos) << c.arguments << "\n"
                                                                                 << result.out << result.err;
    }
    EXPECT_EQ(k2d::testing::readFile(readOnly / "tunnel.mvi"), "the movie of an earlier run");
    EXPECT_EQ(std::distance(fs::directory_iterator(readOnly), fs::directory_iterator()), 1);
    EXPECT_FALSE(fs::exists(deep / "tunnel.mvi"));
    ::chmod(readOnly.c_str(), 0755);
}

TEST_F(K2dplotRun, AModelBeyondTheMemoryBudgetIsRefusedWithItsNeed)
{
    // 16000 elements, the default "MaxElements": 8.4 GB of matrices, refused before any of it is made.
    const fs::path model = m_home.path() / "large.dat";
    k2d::model::PropertyParams large;
    large.Title = "Large hole";
    k2d::model::ModelInfo hole = k2d::model::makeFreshObject();
    hole.Kind = uint8_t(k2d::model::ModelKind::ArcHole);
    hole.setArcBox(0, 0, 2);
    hole.Ang1 = 0;
    hole.Ang2 = 360;
    hole.nume = 16000;
    large.addObject(hole);
    ASSERT_TRUE(k2d::model::writeModel(model.string(), large));
    const char* old = std::getenv("KELVOR2D_MEMORY_BUDGET");
    const std::string kept = old ? old : "";
    ::setenv("KELVOR2D_MEMORY_BUDGET", "4", 1);
    const ProgramRun result = run("run " + quoted(model));
    if (old)
        ::setenv("KELVOR2D_MEMORY_BUDGET", kept.c_str(), 1);
    else
        ::unsetenv("KELVOR2D_MEMORY_BUDGET");
    EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
    // The engine's errors go to stderr (its other log lines to stdout).
    EXPECT_NE(result.err.find("Error: the model needs 8.4 GB of memory for its 16000 elements; the memory budget "
                              "is 4.0 GB (KELVOR2D_MEMORY_BUDGET)"),
              std::string::npos)
        << result.out << result.err;
}

namespace {

// What is in the folder, but for the runtime folder Qt's GUI makes there for itself ("runtime-<user>").
std::set<std::string> entriesOf(const fs::path& folder)
{
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.path().filename().string().rfind("runtime-", 0) != 0)
            names.insert(entry.path().filename().string());
    return names;
}

// The example tunnel with `cycles` cycles, written to `path`.
void tunnelModel(const fs::path& path, int cycles)
{
    k2d::model::PropertyParams model;
    ASSERT_TRUE(k2d::model::readModel((fs::path(K2D_TEST_DATA_DIR) / "../../examples/tunnel.dat").string(), model).ok());
    model.Cycles = cycles;
    ASSERT_TRUE(k2d::model::writeModel(path.string(), model));
}

// k2dplot started by fork and exec with TMPDIR set, its output in files. `beforeExec` runs once the
// process id is known and before the program starts, so that a test can plant what a hostile user
// would plant for that process.
class StartedProgram {
public:
    StartedProgram(const fs::path& program, const std::vector<std::string>& arguments, const fs::path& tmpdir,
                   const fs::path& out, const fs::path& err, const std::function<void(pid_t)>& beforeExec = {})
    {
        int gate[2];
        if (::pipe(gate) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(gate[1]);
            char go = 0;
            if (::read(gate[0], &go, 1) != 1)
                ::_exit(126);
            ::setenv("TMPDIR", tmpdir.c_str(), 1);
            const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(outFd, 1);
            ::dup2(errFd, 2);
            std::vector<std::string> words{program.string()};
            words.insert(words.end(), arguments.begin(), arguments.end());
            std::vector<char*> argv;
            for (std::string& word : words)
                argv.push_back(word.data());
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(gate[0]);
        if (m_pid > 0 && beforeExec)
            beforeExec(m_pid);
        const char go = 1;
        if (::write(gate[1], &go, 1) != 1) {}
        ::close(gate[1]);
    }
    ~StartedProgram()
    {
        if (m_pid > 0 && !m_waited) {
            ::kill(m_pid, SIGKILL);
            wait();
        }
    }
    pid_t pid() const { return m_pid; }
    // The raw wait status.
    int wait()
    {
        while (::waitpid(m_pid, &m_status, 0) < 0 && errno == EINTR) {}
        m_waited = true;
        return m_status;
    }

private:
    pid_t m_pid = -1;
    int m_status = 0;
    bool m_waited = false;
};

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(30))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

} // namespace

// Links planted where the tool once put its temporaries (names a local user could foresee from the
// process id) are never followed: the files they point at stay as they were, and the tool leaves nothing
// of its own in TMPDIR.
TEST_F(K2dplotRun, NoLinkPlantedWhereATemporaryWentIsFollowed)
{
    const fs::path tmpdir = m_home.path() / "shared tmp";
    fs::create_directory(tmpdir);
    const fs::path model = m_home.path() / "tunnel.dat";
    tunnelModel(model, 1);
    const fs::path victim = m_home.path() / "victim.txt";
    const std::string victimText = "the victim's own text\n";
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::vector<std::string> plantedNames; // "%" stands for the process id
    };
    const Case cases[] = {
        {"run --cycles", {"run", model.string(), "--cycles", "1", "--movie", (m_home.path() / "out.mvi").string()},
         {"k2dplot-%-tunnel.dat"}},
        {"render of a model", {"render", model.string(), "--out", (m_home.path() / "out.png").string(), "--size", "300x200"},
         {"k2dplot-render-%.mvi.part", "k2dplot-render-%.mvi"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        k2d::testing::writeFile(victim, victimText);
        std::set<std::string> planted;
        StartedProgram program(m_program, c.arguments, tmpdir, m_home.path() / "stdout.txt", m_home.path() / "stderr.txt",
                               [&](pid_t pid) {
                                   for (std::string name : c.plantedNames) {
                                       name.replace(name.find('%'), 1, std::to_string(pid));
                                       fs::create_symlink(victim, tmpdir / name);
                                       planted.insert(name);
                                   }
                               });
        const int status = program.wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << k2d::testing::readFile(m_home.path() / "stderr.txt");
        EXPECT_TRUE(k2d::testing::readFile(victim) == victimText) << "a planted link was written through";
        EXPECT_EQ(entriesOf(tmpdir), planted) << "a temporary was left behind, or a planted link replaced";
        for (const std::string& name : planted) {
            EXPECT_EQ(fs::read_symlink(tmpdir / name), victim) << "the planted link itself was replaced";
            fs::remove(tmpdir / name);
        }
    }
}

// The copy of the model lives in a folder of the run's own (mode 0700), which goes when the run ends,
// whether it completes or is ended by SIGTERM or SIGINT while the engine works.
TEST_F(K2dplotRun, TheTemporaryFolderIsPrivateAndGoesEvenWhenTheRunIsEnded)
{
    const fs::path tmpdir = m_home.path() / "tmp";
    fs::create_directory(tmpdir);
    const fs::path model = m_home.path() / "tunnel.dat";
    tunnelModel(model, 10);
    const fs::path err = m_home.path() / "stderr.txt";
    for (const int signal : {SIGTERM, SIGINT, 0}) {
        SCOPED_TRACE(signal == 0 ? "completed" : strsignal(signal));
        const std::string cycles = signal == 0 ? "2" : "1000000";
        StartedProgram program(m_program, {"run", model.string(), "--cycles", cycles, "--movie", (m_home.path() / "o.mvi").string()},
                               tmpdir, m_home.path() / "stdout.txt", err);
        if (signal != 0) {
            fs::path folder;
            ASSERT_TRUE(waitFor([&] {
                const std::set<std::string> names = entriesOf(tmpdir);
                if (names.size() == 1)
                    folder = tmpdir / *names.begin();
                return !folder.empty();
            })) << "no private folder was made in TMPDIR";
            EXPECT_TRUE(fs::is_directory(folder));
            EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
            // Ended once the engine is at work on the copy.
            // (The engine's first log line; off a terminal there is no progress bar to wait for.)
            ASSERT_TRUE(waitFor([&] {
                return k2d::testing::readFile(m_home.path() / "stdout.txt").find("Kelvor model") != std::string::npos;
            })) << k2d::testing::readFile(err);
            EXPECT_TRUE(fs::is_regular_file(folder / "tunnel.dat"));
            ::kill(program.pid(), signal);
        }
        const int status = program.wait();
        if (signal == 0)
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << k2d::testing::readFile(err);
        else
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "the signal ends the run as it would";
        EXPECT_TRUE(entriesOf(tmpdir).empty()) << "the run left its temporary behind";
    }
}

// Ended while the first solve of a large model runs: the movie's part file beside the user's earlier movie
// and its lock file go, and the earlier movie stays whole; a render's movie inside the private folder goes
// with the folder, though its name was never handed out by the folder.
TEST_F(K2dplotRun, ARunEndedBeforeItsFirstFrameLeavesNothingBesideItsMovie)
{
    const fs::path model = m_home.path() / "large.dat";
    {
        k2d::model::PropertyParams tunnel;
        ASSERT_TRUE(k2d::model::readModel((fs::path(K2D_TEST_DATA_DIR) / "../../examples/tunnel.dat").string(), tunnel).ok());
        for (k2d::model::ModelInfo& object : tunnel.Objects)
            if (object.Kind == int(k2d::model::ModelKind::ArcHole))
                object.nume = 2500; // a first solve of seconds
        ASSERT_TRUE(k2d::model::writeModel(model.string(), tunnel));
    }
    const fs::path tmpdir = m_home.path() / "tmp", movies = m_home.path() / "movies";
    fs::create_directory(tmpdir);
    fs::create_directory(movies);
    k2d::testing::writeFile(movies / "o.mvi", "the earlier movie");
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        fs::path watched; // where the part file appears
    } const cases[] = {
        {"run", {"run", model.string(), "--cycles", "1", "--movie", (movies / "o.mvi").string()}, movies},
        {"render", {"render", model.string(), "--out", (m_home.path() / "o.png").string()}, tmpdir},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartedProgram program(m_program, c.arguments, tmpdir, m_home.path() / "stdout.txt", m_home.path() / "stderr.txt");
        const auto hasPart = [&] {
            std::error_code error;
            for (fs::recursive_directory_iterator it(c.watched, error), end; !error && it != end; it.increment(error))
                if (it->path().extension() == ".part")
                    return true;
            return false;
        };
        ASSERT_TRUE(waitFor(hasPart)) << "no movie was begun";
        ::kill(program.pid(), SIGTERM);
        const int status = program.wait();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "ended by its first frame, too soon to test";
        EXPECT_EQ(entriesOf(movies), std::set<std::string>{"o.mvi"});
        EXPECT_EQ(k2d::testing::readFile(movies / "o.mvi"), "the earlier movie");
        EXPECT_TRUE(entriesOf(tmpdir).empty());
    }
}

// A TMPDIR that is missing, empty or a file is a warning and /tmp, never an abort; a model that is a link
// loop is a message with the system's reason.
TEST_F(K2dplotRun, ABadTmpdirOrALinkLoopIsAMessageNotACrash)
{
    const fs::path model = m_home.path() / "tunnel.dat";
    tunnelModel(model, 1);
    k2d::testing::writeFile(m_home.path() / "a file", "x");
    fs::create_symlink("loop2.dat", m_home.path() / "loop.dat");
    fs::create_symlink("loop.dat", m_home.path() / "loop2.dat");
    const std::string movie = " --movie " + quoted(m_home.path() / "out.mvi");
    const std::string figure = " --out " + quoted(m_home.path() / "out.png") + " --size 300x200";
    struct Case {
        std::string tmpdir;
        std::string arguments;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {quoted(m_home.path() / "missing"), "run " + quoted(model) + " --cycles 1" + movie, 0, "TMPDIR ("},
        {"''", "run " + quoted(model) + " --cycles 1" + movie, 0, "TMPDIR (empty)"},
        {quoted(m_home.path() / "a file"), "run " + quoted(model) + " --cycles 1" + movie, 0, "TMPDIR ("},
        {quoted(m_home.path() / "missing"), "render " + quoted(model) + figure, 0, "temporary files go to /tmp"},
        {"''", "render " + quoted(model) + figure, 0, "temporary files go to /tmp"},
        {quoted(m_home.path()), "run " + quoted(m_home.path() / "loop.dat") + " --cycles 1" + movie, 1,
         "Too many levels of symbolic links"},
        {quoted(m_home.path()), "render " + quoted(m_home.path() / "loop.dat") + figure, 1, "does not exist or is not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments + " with TMPDIR=" + c.tmpdir);
        const ProgramRun result = runAs("TMPDIR=" + c.tmpdir + " ", c.arguments);
        EXPECT_EQ(result.exitCode, c.status) << result.out << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

// An output that is an input (the very name, a link, a hard link, a way round through "..") is refused
// before anything runs or is read, and the input stays as it was: run, render, grid and contour.
TEST_F(K2dplotRun, AnOutputThatIsAnInputIsRefusedUpFront)
{
    const fs::path model = m_home.path() / "m.dat";
    tunnelModel(model, 1);
    const std::string modelText = k2d::testing::readFile(model);
    fs::create_symlink(model, m_home.path() / "link.mvi");
    fs::create_hard_link(model, m_home.path() / "hard.mvi");
    fs::create_directory(m_home.path() / "sub");
    // A model whose movie name is a link to itself.
    const fs::path linked = m_home.path() / "linked.dat";
    tunnelModel(linked, 1);
    fs::create_symlink("linked.dat", m_home.path() / "linked.mvi");
    const fs::path movie = m_home.path() / "case.mvi";
    k2d::testing::MovieFixture(3).sampleFrames(2).save(movie.string());
    const std::string movieBytes = k2d::testing::readFile(movie);
    fs::create_symlink(movie, m_home.path() / "case.png");
    // A model under a figure's name.
    const fs::path figureNamed = m_home.path() / "fig.svg";
    tunnelModel(figureNamed, 1);
    // Field samples and a grid, the grid's output a link to it.
    const fs::path points = m_home.path() / "points.csv", grid = m_home.path() / "grid.f32";
    k2d::testing::writeFile(points, "0,0,1\n1,0,2\n0,1,3\n1,1,4\n");
    k2d::testing::writeFile(grid, std::string(16, '\0'));
    fs::create_symlink(grid, m_home.path() / "grid link.csv");
    struct Case {
        std::string arguments;
        fs::path input;
        const char* message;
    };
    const Case cases[] = {
        {"run " + quoted(model) + " --movie " + quoted(model), model, "would replace the input file itself"},
        {"run " + quoted(model) + " --cycles 1 --movie " + quoted(m_home.path() / "link.mvi"), model, "would replace the input"},
        {"run " + quoted(model) + " --movie " + quoted(m_home.path() / "hard.mvi"), model, "would replace the input"},
        {"run " + quoted(model) + " --movie " + quoted(m_home.path() / "sub" / ".." / "m.dat"), model, "would replace the input"},
        {"run " + quoted(linked), linked, "would replace the input"},
        {"render " + quoted(movie) + " --out " + quoted(m_home.path() / "case.png"), movie, "would replace the input"},
        {"render " + quoted(figureNamed) + " --out " + quoted(figureNamed), figureNamed, "would replace the input"},
        {"grid " + quoted(points) + " --bounds 0,1,0,1 --nx 2 --ny 2 --out " + quoted(points), points, "would replace the input"},
        {"contour " + quoted(grid) + " --bounds 0,1,0,1 --nx 2 --ny 2 --levels 0,1,1 --out " + quoted(m_home.path() / "grid link.csv"),
         grid, "would replace the input"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const std::string before = k2d::testing::readFile(c.input);
        const ProgramRun result = run(c.arguments);
        EXPECT_EQ(result.exitCode, 2) << result.out << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(result.out.find("Kelvor"), std::string::npos) << "the engine was started: " << result.out;
        EXPECT_TRUE(k2d::testing::readFile(c.input) == before) << "the input was written over";
    }
    EXPECT_TRUE(k2d::testing::readFile(model) == modelText);
    EXPECT_TRUE(k2d::testing::readFile(movie) == movieBytes);
}

// A figure on a full disk: status 1 with the system's reason, the earlier figure whole, nothing beside it.
TEST_F(K2dplotRun, AFigureOnAFullDiskKeepsTheEarlierFileWhole)
{
    const fs::path movie = m_home.path() / "case.mvi";
    k2d::testing::MovieFixture(3).sampleFrames(3).save(movie.string());
    const fs::path figures = m_home.path() / "figures";
    fs::create_directory(figures);
    const std::string earlier(2000, 'e');
    // Writes past 4 KiB (8 KiB where the shell counts in KiB) fail with EFBIG, as on a full disk.
    const std::string fullDisk = "trap '' XFSZ; ulimit -f 8; ";
    for (const char* name : {"plot.png", "plot.svg", "plot.pdf", "plot.emf", "plot.wmf"}) {
        SCOPED_TRACE(name);
        const fs::path out = figures / name;
        k2d::testing::writeFile(out, earlier);
        const std::set<std::string> before = entriesOf(figures);
        const ProgramRun result = runAs(fullDisk, "render " + quoted(movie) + " --out " + quoted(out) + " --size 1600x1000");
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_NE(result.err.find("cannot write " + out.string() + ": File too large"), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("written to"), std::string::npos) << result.err;
        EXPECT_TRUE(k2d::testing::readFile(out) == earlier) << "the earlier figure was cut";
        EXPECT_EQ(entriesOf(figures), before) << "a temporary was left behind";
    }
}
