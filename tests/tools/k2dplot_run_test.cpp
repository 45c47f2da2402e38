// "k2dplot run" as a user runs it: the built program, a model file, a movie and an exit status.
#include "model/ModelFile.h"
#include "model/ModelInfo.h"

#include "../support/MovieFixture.h"
#include "../support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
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
    EXPECT_NE(result.err.find("cycle 3 of 3"), std::string::npos) << result.err;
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
        {"run " + shellWord(model) + " --cycles 1 --movie " + shellWord(readOnly / "tunnel.mvi"), 1,
         "the movie could not be written to", true},
        {"render " + shellWord(odd / "tunnel ä.mvi") + " --out " + shellWord(readOnly / "bild.png"), 1, "cannot write",
         true},
        {"run " + shellWord(deep / "tunnel.dat"), 1, "is too long for the engine"},
        {"run " + shellWord(model) + " --movie " + shellWord(deep / "tunnel.mvi"), 1, "is too long for the engine"},
        {"run " + shellWord(m_home.path()), 1, "Error: cannot open the model file"},
        {"run " + shellWord(model) + " " + shellWord(model), 2, "usage: k2dplot run"},
        {"run " + shellWord(model) + " --cycles 1x", 2, "--cycles takes a whole number"},
        {"render " + shellWord(m_home.path()) + " --out p.png", 1, "does not exist or is not a file"},
        {"render " + shellWord(model) + " " + shellWord(model) + " --out p.png", 2, "usage: k2dplot render"},
        {"render " + shellWord(model) + " --out p.png --colour", 2, "usage: k2dplot render"},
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
    EXPECT_NE(result.out.find("Error: the model needs 8.4 GB of memory for its 16000 elements; the memory budget "
                              "is 4.0 GB (KELVOR2D_MEMORY_BUDGET)"),
              std::string::npos)
        << result.out << result.err;
}
