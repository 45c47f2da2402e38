// SPDX-License-Identifier: GPL-3.0-or-later
// "k2dplot run" as a user runs it: the built program, a model file, a movie and an exit status.
#include "model/DxfImport.h"
#include "model/ModelFile.h"
#include "model/ModelInfo.h"
#include "movie/MovieReader.h"
#include "records/ResultArrays.h"

#include "../support/MovieFixture.h"
#include "../support/TempHome.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cerrno>
#include <cmath>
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

// The user guide's site walkthrough: the saved example runs, and the drawing it was made from still imports
// with the offset the guide gives into the tunnel (roof arc, two walls and the floor) and the fault.
TEST_F(K2dplotRun, TheSiteExampleRunsAndItsDrawingImports)
{
    const fs::path examples = fs::path(K2D_TEST_DATA_DIR) / "../../examples";
    const fs::path model = m_home.path() / "site.dat";
    fs::copy_file(examples / "site.dat", model);
    ProgramRun result = run("run " + quoted(model) + " --cycles 2 --quiet");
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    k2d::model::PropertyParams site;
    ASSERT_TRUE(k2d::model::readModel(model.string(), site).ok());
    std::size_t fractures = 0;
    for (const k2d::model::ModelInfo& object : site.Objects)
        fractures += object.Kind == int(k2d::model::ModelKind::Fracture);
    EXPECT_GT(fractures, 10u) << "the joints of the network are gone";

    const fs::path imported = m_home.path() / "imported.dat";
    result = run("model --from-dxf " + quoted(examples / "site.dxf") + " --offset -2500,-1200 --write " + quoted(imported));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    k2d::model::PropertyParams drawing;
    ASSERT_TRUE(k2d::model::readModel(imported.string(), drawing).ok());
    std::vector<int> kinds;
    for (const k2d::model::ModelInfo& object : drawing.Objects)
        kinds.push_back(object.Kind);
    const int hole = int(k2d::model::ModelKind::ArcHole), edge = int(k2d::model::ModelKind::Edge),
              fracture = int(k2d::model::ModelKind::Fracture);
    EXPECT_EQ(kinds, (std::vector<int>{hole, edge, edge, edge, fracture}));
    // The example was made from this import: its first five objects are these, where the drawing puts them.
    ASSERT_GE(site.Objects.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        const k2d::model::ModelInfo &a = site.Objects[i], &b = drawing.Objects[i];
        EXPECT_EQ(a.Kind, b.Kind) << "object " << i;
        EXPECT_NEAR(a.X1, b.X1, 1e-4) << "object " << i;
        EXPECT_NEAR(a.Y1, b.Y1, 1e-4) << "object " << i;
        EXPECT_NEAR(a.X2, b.X2, 1e-4) << "object " << i;
        EXPECT_NEAR(a.Y2, b.Y2, 1e-4) << "object " << i;
    }
}

namespace {

// The one JSON object on `out`, or an empty object with the parser's complaint in `problem`.
QJsonObject jsonReport(const std::string& out, std::string& problem)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(out), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        problem = "not one JSON object (" + error.errorString().toStdString() + " at " + std::to_string(error.offset) +
                  "):\n" + out;
        return {};
    }
    return document.object();
}

struct MovieCounts {
    int frames = 0;
    int boundary = 0, fracture = 0; // element records of the last frame
    int events = 0;                 // emission events over every frame
};

MovieCounts movieCounts(const fs::path& movie)
{
    MovieCounts counts;
    k2d::movie::MovieReader reader;
    k2d::records::ResultArrays frame(k2d::records::ResultCapacities{});
    if (!reader.open(movie.string(), 3) || !reader.readHeader(frame.header))
        return counts;
    while (reader.readFrame(frame)) {
        ++counts.frames;
        counts.boundary = counts.fracture = 0;
        for (int32_t i = 0; i < frame.geometryCount(); ++i)
            ++(frame.geometry[std::size_t(i)].type < KELVOR2D_FRACTURE_TYPE ? counts.boundary : counts.fracture);
        for (int32_t i = 0; i < frame.emissionCount(); ++i)
            counts.events += frame.emissions[std::size_t(i)].magnitude > -6 ? 1 : 0;
    }
    return counts;
}

} // namespace

// --json: one object on stdout and nothing else, its texts escaped (the input's name holds quotes, a
// backslash, control characters and a byte that is not UTF-8), its counts those of the movie written.
TEST_F(K2dplotRun, JsonReportsTheRunAsOneObject)
{
    const std::string name = "tunnel \"q\" back\\slash\ttab\x01 latin\xe4.dat";
    const fs::path model = m_home.path() / name;
    fs::copy_file(fs::path(K2D_TEST_DATA_DIR) / "../../examples/tunnel.dat", model);
    const fs::path movie = m_home.path() / "out.mvi";
    const ProgramRun result = run("run " + quoted(model) + " --cycles 4 --json --movie " + quoted(movie));
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(result.err, "") << "with --json nothing but errors goes to stderr";
    std::string problem;
    const QJsonObject report = jsonReport(result.out, problem);
    ASSERT_TRUE(problem.empty()) << problem;

    EXPECT_EQ(report["schema"].toInt(), 1);
    EXPECT_EQ(report["input"].toString(), QString::fromUtf8(model.parent_path().string() + "/") +
                                              QString::fromLatin1("tunnel \"q\" back\\slash\ttab\x01 latin\xe4.dat"));
    EXPECT_EQ(report["movie"].toString().toStdString(), movie.string());
    EXPECT_EQ(report["status"].toString(), "done");
    EXPECT_TRUE(report["error"].isNull());
    const QJsonObject cycles = report["cycles"].toObject();
    EXPECT_EQ(cycles["run"].toInt(), 4);
    EXPECT_EQ(cycles["last"].toInt(), 4);
    EXPECT_EQ(cycles["count"].toInt(), 4);

    // The element counts and the emission events of the whole run are the movie's.
    const MovieCounts counts = movieCounts(movie);
    ASSERT_GE(counts.frames, 2);
    const QJsonObject elements = report["elements"].toObject();
    EXPECT_EQ(elements["boundary"].toInt(), counts.boundary);
    EXPECT_EQ(elements["fracture"].toInt(), counts.fracture);
    EXPECT_EQ(elements["total_records"].toInt(), counts.boundary + counts.fracture);
    EXPECT_GT(elements["fracture"].toInt(), 20) << "the example's fractures have grown";
    const QJsonObject emissions = report["emissions"].toObject();
    EXPECT_EQ(emissions["count"].toInt(), counts.events);
    EXPECT_GT(counts.events, 1) << "a run with more than one event tells a sum from the last step's";
    EXPECT_GT(emissions["energy_j_per_m"].toDouble(), 0);

    const QJsonArray tips = report["tips"].toArray();
    ASSERT_FALSE(tips.isEmpty());
    for (const QJsonValue& value : tips) {
        const QJsonObject tip = value.toObject();
        for (const char* key : {"element", "x", "y", "k_i", "k_ii", "kink_angle_deg", "growth_ratio"})
            EXPECT_TRUE(tip[key].isDouble()) << key << " is not a number";
        EXPECT_NE(tip["k_i"].toDouble(), 0) << "a tip with no stress intensity";
        EXPECT_LE(std::abs(tip["kink_angle_deg"].toDouble()), 180);
        EXPECT_TRUE(tip["at_end"].isBool() && tip["arrested"].isBool());
        EXPECT_LT(tip["element"].toInt(), elements["total_records"].toInt());
    }
    const QJsonObject memory = report["memory"].toObject();
    EXPECT_GT(memory["need_bytes"].toDouble(), 0);
    EXPECT_GE(memory["budget_bytes"].toDouble(), memory["need_bytes"].toDouble());
    EXPECT_GE(report["time_s"].toDouble(-1), 0);
}

// A run that fails under --json still prints its object (status "failed", the reason), and the reason also
// goes to stderr; a wrong command line is only a usage message.
TEST_F(K2dplotRun, JsonOfAFailedRunSaysWhy)
{
    const fs::path unsettled = m_home.path() / "unsettled.dat";
    fs::copy_file(fs::path(K2D_TEST_DATA_DIR) / "model" / "borehole-crack-short-of-wall.dat", unsettled);
    const fs::path empty = m_home.path() / "empty.dat";
    ASSERT_TRUE(k2d::model::writeModel(empty.string(), k2d::model::PropertyParams{}));
    struct Case {
        std::string arguments;
        const char* error; // in the object's "error" and on stderr
    } const cases[] = {
        {"run " + quoted(unsettled), "the fracture states did not settle in cycle 1 (element 53 of object 2"},
        {"run " + quoted(empty), "the model has no elements"},
        {"run " + quoted(m_home.path() / "none.dat"), "does not exist"},
        {"run " + quoted(empty) + " --movie " + quoted(m_home.path() / "no folder" / "x.mvi"), "cannot be written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ProgramRun result = run(c.arguments + " --json");
        EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
        std::string problem;
        const QJsonObject report = jsonReport(result.out, problem);
        ASSERT_TRUE(problem.empty()) << problem;
        EXPECT_EQ(report["status"].toString(), "failed");
        EXPECT_NE(report["error"].toString().toStdString().find(c.error), std::string::npos) << result.out;
        EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
        EXPECT_TRUE(report["tips"].toArray().isEmpty()) << "tips of a solve that failed";
        EXPECT_TRUE(report["movie"].isNull()) << "no movie was written";
    }
    // A reason of several lines: a line "Error: ..." each on stderr, the lines whole in the object.
    std::string text = k2d::testing::readFile(fs::path(K2D_TEST_DATA_DIR) / "../../examples/tunnel.dat");
    for (const auto& [from, to] : {std::pair{"10 2.2 -0.6 3 0.6 1 1", "10 1.5 0.1 3 0.1 1 1"},
                                   std::pair{"10 -0.8 2.4 0.6 2.9 1 1", "10 -1.5 0.1 -3 0.1 1 1"}}) {
        ASSERT_NE(text.find(from), std::string::npos) << from;
        text.replace(text.find(from), std::string(from).size(), to);
    }
    const fs::path crossing = m_home.path() / "crossing.dat";
    k2d::testing::writeFile(crossing, text);
    const ProgramRun twoLines = run("run " + quoted(crossing) + " --json");
    EXPECT_EQ(twoLines.exitCode, 1);
    const std::string first = "object 2 (Fracture) crosses the boundary of object 1 (Arc Hole) in " + crossing.string();
    const std::string second = "object 3 (Fracture) crosses the boundary of object 1 (Arc Hole) in " + crossing.string();
    EXPECT_EQ(twoLines.err, "Error: " + first + "\nError: " + second + "\n");
    std::string problem;
    EXPECT_EQ(jsonReport(twoLines.out, problem)["error"].toString().toStdString(), first + "\n" + second) << problem;

    const ProgramRun usage = run("run " + quoted(empty) + " --json --threads 0");
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_EQ(usage.out, "");
}

// --threads sets the engine's threads: the results do not depend on them; a count below 1 or no number is
// a wrong command line.
TEST_F(K2dplotRun, ThreadsAreTheEnginesAndABadCountIsAUsageError)
{
    const fs::path model = m_home.path() / "tunnel.dat";
    fs::copy_file(fs::path(K2D_TEST_DATA_DIR) / "../../examples/tunnel.dat", model);
    std::string first;
    for (const char* threads : {"1", "3", "=2"}) {
        SCOPED_TRACE(threads);
        const fs::path movie = m_home.path() / "threads.mvi";
        const std::string option = threads[0] == '=' ? std::string(" --threads") + threads : std::string(" --threads ") + threads;
        const ProgramRun result = run("run " + quoted(model) + " --cycles 3 --quiet" + option + " --movie " + quoted(movie));
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::string bytes = k2d::testing::readFile(movie);
        if (first.empty())
            first = bytes;
        EXPECT_TRUE(bytes == first) << "the movie depends on the thread count";
    }
    struct Case {
        const char* option;
        const char* message;
    } const cases[] = {
        {"--threads 0", "--threads takes a whole number of at least 1, not '0'"},
        {"--threads -2", "--threads takes a whole number of at least 1, not '-2'"},
        {"--threads abc", "--threads takes a whole number of at least 1, not 'abc'"},
        {"--threads 2.5", "--threads takes a whole number of at least 1, not '2.5'"},
        {"--threads 99999999999", "--threads takes a whole number of at least 1, not '99999999999'"},
        {"--threads=", "--threads takes a whole number of at least 1, not ''"},
        {"--threads", "--threads needs a value"},
    };
    for (const Case& c : cases) {
        const ProgramRun result = run("run " + quoted(model) + " " + c.option);
        EXPECT_EQ(result.exitCode, 2) << c.option;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.option << "\n" << result.err;
        EXPECT_EQ(result.out.find("Kelvor"), std::string::npos) << "the engine was started: " << result.out;
    }
}

// --cycles runs the model as it is, only for another count: the movie is the one of the same model with that
// count in its file (a copy of the model written for the run rounded its coordinates to six digits).
TEST_F(K2dplotRun, CyclesRunTheModelAsItIs)
{
    std::string text = k2d::testing::readFile(fs::path(K2D_TEST_DATA_DIR) / "../../examples/borehole.dat");
    ASSERT_NE(text.find("0.1414214"), std::string::npos) << "the example no longer has seven digits to lose";
    const fs::path model = m_home.path() / "borehole.dat", three = m_home.path() / "borehole3.dat";
    k2d::testing::writeFile(model, text);
    const std::size_t at = text.find("\nCYCL ");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, text.find('\n', at + 1) - at, "\nCYCL 3");
    k2d::testing::writeFile(three, text);
    const fs::path given = m_home.path() / "given.mvi", written = m_home.path() / "written.mvi";
    ProgramRun result = run("run " + quoted(model) + " --cycles 3 --quiet --movie " + quoted(given));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    result = run("run " + quoted(three) + " --quiet --movie " + quoted(written));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(k2d::testing::readFile(given) == k2d::testing::readFile(written)) << "--cycles ran another model";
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

TEST_F(K2dplotRun, RenderWritesAFramesElementsAsADrawing)
{
    const fs::path movie = m_home.path() / "case.mvi";
    k2d::testing::MovieFixture(3).sampleFrames(3).save(movie.string());
    const fs::path out = m_home.path() / "frame.dxf";
    const ProgramRun result = run("render " + quoted(movie) + " --frame 2 --out " + quoted(out));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("the elements of frame 2 of"), std::string::npos) << result.err;
    const k2d::model::DxfReadResult read = k2d::model::readDxfFile(out.string());
    ASSERT_TRUE(read.ok) << read.error;
    // Frame 2 of the sample movie: two fracture elements from (2, i) to (3, i).
    ASSERT_EQ(read.drawing.shapes.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const k2d::model::DxfShape& line = read.drawing.shapes[std::size_t(i)];
        EXPECT_EQ(read.drawing.layers[std::size_t(line.layer)], "FRACTURE");
        EXPECT_EQ(line.entity, "LINE");
        EXPECT_EQ((std::array<double, 4>{line.x1, line.y1, line.x2, line.y2}), (std::array<double, 4>{2, double(i), 3, double(i)}));
    }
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
        {"render " + quoted(movie) + " --out " + quoted(m_home.path() / "p.bmp"), 2, "must end in .png, .svg, .pdf, .emf, .wmf or .dxf"},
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
        std::string message;
        bool unprivileged = false;
    };
    const Case cases[] = {
        // Refused before the run, no longer after it.
        {"run " + shellWord(model) + " --cycles 1 --movie " + shellWord(readOnly / "tunnel.mvi"), 1,
         "tunnel.mvi cannot be written: Permission denied; choose another --movie", true},
        {"render " + shellWord(odd / "tunnel ä.mvi") + " --out " + shellWord(readOnly / "bild.png"), 1, "cannot write",
         true},
        // No text slot of a mailbox between the tool and the engine: a path of a thousand bytes is a path.
        {"run " + shellWord(deep / "tunnel.dat") + " --cycles 1", 0, "movie written to " + (deep / "tunnel.mvi").string()},
        {"run " + shellWord(model) + " --cycles 1 --movie " + shellWord(deep / "long.mvi"), 0, "movie written to"},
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
    EXPECT_TRUE(fs::is_regular_file(deep / "tunnel.mvi"));
    EXPECT_TRUE(fs::is_regular_file(deep / "long.mvi"));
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
    const char* oldSolver = std::getenv("KELVOR2D_SOLVER");
    const std::string keptSolver = oldSolver ? oldSolver : "";
    ::setenv("KELVOR2D_SOLVER", "dense", 1); // the dense figure
    const ProgramRun result = run("run " + quoted(model));
    if (old)
        ::setenv("KELVOR2D_MEMORY_BUDGET", kept.c_str(), 1);
    else
        ::unsetenv("KELVOR2D_MEMORY_BUDGET");
    if (oldSolver)
        ::setenv("KELVOR2D_SOLVER", keptSolver.c_str(), 1);
    else
        ::unsetenv("KELVOR2D_SOLVER");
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

// Ctrl+C or SIGTERM stops a run cleanly: status 128 + the signal, the cycle it stopped at named, and a
// movie the reader plays to its end. The model is run as it is (--cycles
// changes the count of the loaded model): the file stays untouched and nothing goes to TMPDIR.
TEST_F(K2dplotRun, ASignalStopsTheRunWithAPlayableMovieAndNothingLeftBehind)
{
    const fs::path tmpdir = m_home.path() / "tmp";
    fs::create_directory(tmpdir);
    const fs::path model = m_home.path() / "tunnel.dat";
    tunnelModel(model, 10);
    const std::string modelText = k2d::testing::readFile(model);
    const fs::path err = m_home.path() / "stderr.txt";
    for (const int signal : {SIGINT, SIGTERM, 0}) {
        SCOPED_TRACE(signal == 0 ? "completed" : strsignal(signal));
        const fs::path movie = m_home.path() / ("o" + std::to_string(signal) + ".mvi");
        const std::string cycles = signal == 0 ? "2" : "1000000";
        std::vector<std::string> arguments{"run", model.string(), "--cycles", cycles, "--movie", movie.string()};
        if (signal == SIGTERM)
            arguments.push_back("--json"); // the report of a stopped run
        StartedProgram program(m_program, arguments, tmpdir, m_home.path() / "stdout.txt", err);
        if (signal != 0) {
            // Its first frame written, the run is at work on a million cycles.
            ASSERT_TRUE(waitFor([&] { return fs::exists(movie); })) << k2d::testing::readFile(err);
            EXPECT_TRUE(entriesOf(tmpdir).empty()) << "a temporary in TMPDIR";
            ::kill(program.pid(), signal);
        }
        const int status = program.wait();
        ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal, not stopped";
        EXPECT_EQ(WEXITSTATUS(status), signal == 0 ? 0 : 128 + signal) << k2d::testing::readFile(err);
        EXPECT_TRUE(entriesOf(tmpdir).empty()) << "the run left a temporary behind";
        EXPECT_TRUE(k2d::testing::readFile(model) == modelText) << "the model file was changed";

        k2d::movie::MovieReader reader;
        k2d::records::ResultArrays frame(k2d::records::ResultCapacities{});
        ASSERT_TRUE(reader.open(movie.string(), 3)) << reader.error();
        ASSERT_TRUE(reader.readHeader(frame.header)) << reader.error();
        int frames = 0;
        while (reader.readFrame(frame))
            ++frames;
        EXPECT_EQ(reader.error(), "") << "the movie does not play to its end";
        EXPECT_GE(frames, 1);
        if (signal == 0) {
            EXPECT_EQ(frame.header.Cycle, 2);
            continue;
        }
        // Cycles that change nothing add no frame: the last one is the state the run stopped in.
        const std::string text = k2d::testing::readFile(err);
        const std::string stopped = "k2dplot run: stopped at cycle ";
        const std::size_t at = text.find(stopped);
        ASSERT_NE(at, std::string::npos) << text;
        const int cycle = std::atoi(text.c_str() + at + stopped.size());
        EXPECT_GE(cycle, frame.header.Cycle) << text;
        EXPECT_LT(cycle, 1000000) << text;
        if (signal == SIGTERM) {
            std::string problem;
            const QJsonObject report = jsonReport(k2d::testing::readFile(m_home.path() / "stdout.txt"), problem);
            ASSERT_TRUE(problem.empty()) << problem;
            EXPECT_EQ(report["status"].toString(), "stopped");
            EXPECT_TRUE(report["error"].isNull());
            EXPECT_EQ(report["movie"].toString().toStdString(), movie.string());
            EXPECT_EQ(report["cycles"].toObject()["last"].toInt(), cycle);
            EXPECT_EQ(report["cycles"].toObject()["count"].toInt(), 1000000);
        }
    }
}

// Ended while the first solve of a large model runs: the movie's part file beside the user's earlier movie
// and its lock file go, and the earlier movie stays whole. A run stops within the solve and ends with its
// status; a render (whose movie is its own temporary) is ended by the signal, and its movie inside the
// private folder goes with the folder, though its name was never handed out by the folder.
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
        if (c.watched == movies) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << status;
            EXPECT_NE(k2d::testing::readFile(m_home.path() / "stderr.txt").find("k2dplot run: stopped at cycle 0\n"),
                      std::string::npos)
                << "not stopped in its first solve: " << k2d::testing::readFile(m_home.path() / "stderr.txt");
        } else {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "ended by its first frame, too soon to test";
        }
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
        // A run makes no temporary there: no warning to give.
        {quoted(m_home.path() / "missing"), "run " + quoted(model) + " --cycles 1" + movie, 0, "movie written to"},
        {"''", "run " + quoted(model) + " --cycles 1" + movie, 0, "movie written to"},
        {quoted(m_home.path() / "a file"), "run " + quoted(model) + " --cycles 1" + movie, 0, "movie written to"},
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
        if (c.arguments.rfind("run ", 0) == 0) {
            EXPECT_EQ(result.err.find("TMPDIR"), std::string::npos) << result.err;
        }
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

// A movie that fails during the run (the disk fills after its first frame) fails the run: its result is
// lost. The run stops there, says why on stderr and never reports the movie written; --json says so too.
TEST_F(K2dplotRun, AMovieThatFailsDuringTheRunFailsTheRun)
{
    const fs::path model = m_home.path() / "tunnel.dat";
    tunnelModel(model, 10);
    // Room for the first frame of about 80 kB and not for the next ones (the shell counts in 512 or 1024 bytes).
    const std::string fullDisk = "trap '' XFSZ; ulimit -f 200; ";
    for (const char* json : {"", " --json"}) {
        SCOPED_TRACE(json);
        const fs::path movie = m_home.path() / "full.mvi";
        const ProgramRun result = runAs(fullDisk, "run " + quoted(model) + json + " --movie " + quoted(movie));
        EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
        EXPECT_NE(result.err.find("k2dplot run: the movie could not be written to " + movie.string() + ": File too large"),
                  std::string::npos)
            << result.err;
        EXPECT_EQ(result.err.find("written to " + movie.string() + "\n"), std::string::npos) << result.err;
        EXPECT_EQ(result.out.find("completed 10 cycles"), std::string::npos) << "the run went on without its movie";
        if (*json == '\0') {
            EXPECT_NE(result.out.find("Warning: the movie file could not be written (File too large)"), std::string::npos)
                << result.out;
            continue;
        }
        std::string problem;
        const QJsonObject report = jsonReport(result.out, problem);
        ASSERT_TRUE(problem.empty()) << problem;
        EXPECT_EQ(report["status"].toString(), "failed");
        EXPECT_TRUE(report["movie"].isNull());
        EXPECT_NE(report["error"].toString().toStdString().find("File too large"), std::string::npos) << result.out;
        EXPECT_LT(report["cycles"].toObject()["run"].toInt(), 10);
    }
}
