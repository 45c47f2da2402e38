// SPDX-License-Identifier: GPL-3.0-or-later
// Drives "k2dplot model" as a user would, through the built program.
#include "ModelTestSupport.h"

#include "model/ModelFile.h"
#include "model/ModelJson.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

using namespace k2d::model;
using namespace k2d::model::testing;

namespace {

// Runs the built k2dplot through the shell and judges it by its exit code, its two output streams
// and the files it leaves behind. The tests prepare input in a scratch folder, call run() with an
// argument string and compare the ProgramRun they get back with fixed messages or with what
// readModel, modelToJson and modelFileText give for the same file. Mistakes on the command line
// are expected to exit with 2, failures on files and their content with 1. The exit code starts at
// -1, which no normal exit can give.
struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class K2dplotModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running, so a build without the program shows
        // skipped tests and not a row of failures.
        if (!std::filesystem::exists(m_program))
            GTEST_SKIP() << "k2dplot is not built at " << m_program;
    }

    // Waits for the program to end, then reads both captured streams. The next call overwrites the
    // two files, so their content is copied into the result.
    ProgramRun run(const std::string& arguments) const
    {
        const auto out = m_dir.file("stdout.txt");
        const auto err = m_dir.file("stderr.txt");
        // The arguments go in as they are, so that the shell splits them into words; paths inside
        // them must already have been through quoted().
        const std::string command =
            "'" + m_program.string() + "' " + arguments + " >'" + out.string() + "' 2>'" + err.string() + "'";
        const int status = std::system(command.c_str());
        ProgramRun result;
        // std::system returns a wait status and not the exit code itself, so the code has to be
        // unpacked. A shell ended by a signal gives -1, which matches none of the expected codes.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = readBytes(out);
        result.err = readBytes(err);
        return result;
    }

    // Inside single quotes the shell takes spaces literally, as the "no folder" cases need. The
    // path itself must not contain a single quote.
    static std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

    std::filesystem::path m_program = std::filesystem::path(K2D_BUILD_DIR) / "bin" / "k2dplot";
    // The two texts are joined by the compiler, so K2D_TEST_DATA_DIR has to be a string literal.
    std::filesystem::path m_tunnel = K2D_TEST_DATA_DIR "/../../examples/tunnel.dat";
    ScratchDir m_dir;
};

} // namespace

TEST_F(K2dplotModel, WriteReproducesAWrittenFileAndNormalisesAHandWrittenOne)
{
    const auto out = m_dir.file("out.dat");
    ProgramRun result = run("model " + quoted(m_tunnel) + " --write " + quoted(out));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The bytes match only while tunnel.dat is kept in exactly the layout the writer produces.
    EXPECT_EQ(readBytes(out), readBytes(m_tunnel));

    const auto crlfFile = m_dir.file("crlf.dat");
    writeBytes(crlfFile, crlf(defaultWithOneFractureText()));
    result = run("model " + quoted(crlfFile) + " --write " + quoted(out));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The output must equal the text from before crlf() was applied, so nothing that crlf()
    // changed may survive. The same output file is used again, so this write also has to replace
    // the earlier content.
    EXPECT_EQ(readBytes(out), defaultWithOneFractureText());
}

TEST_F(K2dplotModel, JsonPrintsTheRecords)
{
    const ProgramRun result = run("model " + quoted(m_tunnel) + " --json");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    PropertyParams model;
    ASSERT_TRUE(readModel(m_tunnel.string(), model).ok());
    // The expected text comes from reading the same file through the library, so this checks what
    // the program adds: one final line break on stdout and nothing on stderr.
    EXPECT_EQ(result.out, modelToJson(model) + "\n");
    EXPECT_EQ(result.err, "");
}

TEST_F(K2dplotModel, ErrorsHaveTheirExitCodesAndSayWhatIsWrong)
{
    const auto misspelled = m_dir.file("misspelled.dat");
    std::string text = defaultWithOneFractureText();
    // The keyword the reader looks for is PROPERIES, so writing the dictionary spelling makes the
    // section go missing.
    text.replace(text.find("PROPERIES"), 9, "PROPERTIES");
    writeBytes(misspelled, text);
    const auto typo = m_dir.file("typo.dat");
    std::string typed = defaultWithOneFractureText();
    // The letter O replaces the zero of the exponent. A parser content with a leading number would
    // read -1.5 here, so the whole word has to be refused.
    typed.replace(typed.find("-1.5e+07"), 8, "-1.5e+O7");
    writeBytes(typo, typed);

    struct Case {
        std::string arguments;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {"model", 2, "usage: k2dplot model"},
        {"model " + quoted(m_tunnel), 2, "usage: k2dplot model"},
        {"model " + quoted(m_tunnel) + " --write", 2, "--write needs one output file"},
        {"model " + quoted(m_tunnel) + " --svg", 2, "unknown option '--svg'"},
        {"model a.dat b.dat --json", 2, "unexpected argument 'b.dat'"},
        {"model " + quoted(m_dir.file("none.dat")) + " --json", 1, "cannot open"},
        {"model " + quoted(misspelled) + " --json", 1, "keyword \"PROPERIES\" is missing"},
        {"model " + quoted(typo) + " --json", 1, "typo.dat, line 12: '-1.5e+O7' is not a number (value 1; STRESSES"},
        {"model " + quoted(m_tunnel) + " --write " + quoted(m_dir.file("no folder") / "x.dat"), 1,
         "cannot write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ProgramRun result = run(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        // Nothing may reach stdout on an error, so that whoever pipes the JSON on does not receive
        // part of a document.
        EXPECT_EQ(result.out, "");
    }
}

TEST_F(K2dplotModel, FromDxfMakesARunnableModelOfTheSiteDrawing)
{
    const std::filesystem::path site = K2D_TEST_DATA_DIR "/../../examples/site.dxf";
    const auto out = m_dir.file("site.dat");
    // The offset starts with a minus sign and stands as a word of its own, so it must be taken as
    // a value and not as an option. The second conversion below uses the form with an equals sign.
    ProgramRun result = run("model --from-dxf " + quoted(site) + " --offset -2500,-1200 --write " + quoted(out));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Text that has no place in a model is reported on stderr, but the conversion still succeeds.
    EXPECT_NE(result.err.find("skipped TEXT on NOTES: 1"), std::string::npos) << result.err;
    PropertyParams model;
    ASSERT_TRUE(readModel(out.string(), model).ok());
    ASSERT_EQ(model.Objects.size(), 5u);
    EXPECT_EQ(model.Objects[0].Kind, std::uint8_t(ModelKind::ArcHole));
    EXPECT_FLOAT_EQ(model.Objects[0].centreX(), 0);
    EXPECT_FLOAT_EQ(model.Objects[0].radius(), 3);
    EXPECT_EQ(model.Objects[4].Kind, std::uint8_t(ModelKind::Fracture));
    EXPECT_FLOAT_EQ(model.Objects[4].X1, 4.5f);
    // The hole has radius 3 about x = 0, so the window has to begin to the left of -3.
    EXPECT_LT(model.xll, -3);
    EXPECT_GT(model.xur, 7);

    // The engine takes it.
    const auto movie = m_dir.file("site.mvi");
    result = run("run " + quoted(out) + " --cycles 1 --quiet --movie " + quoted(movie));
    EXPECT_EQ(result.exitCode, 0) << result.err;

    // Layers, scale and element length from the command line; the model back out as a drawing and in again.
    const auto drawing = m_dir.file("back.dxf");
    // The offset is doubled together with the scale, and the radius grows from 3 to 6.
    result = run("model --from-dxf " + quoted(site) + " --layer FAULT=ignore --layer TUNNEL=edge --scale 2 "
                 "--offset=-5000,-2400 --element-length 1 --write " + quoted(out) + " --dxf " + quoted(drawing));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ASSERT_TRUE(readModel(out.string(), model).ok());
    // Ignoring FAULT takes one object away from the earlier five, and TUNNEL=edge turns the hole
    // into a disc.
    ASSERT_EQ(model.Objects.size(), 4u);
    EXPECT_EQ(model.Objects[0].Kind, std::uint8_t(ModelKind::ArcDisc));
    EXPECT_FLOAT_EQ(model.Objects[0].radius(), 6);
    // The arc is 3.1416 x 6 = 18.85 m long, which makes 19 whole elements.
    EXPECT_EQ(model.Objects[0].nume, 19); // half a turn of radius 6 in 1 m elements
    const auto again = m_dir.file("again.dat");
    // No layer, scale or offset is given, so the drawing written by --dxf must itself carry the
    // kinds and the final coordinates.
    result = run("model --from-dxf " + quoted(drawing) + " --element-length 1 --write " + quoted(again));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    PropertyParams back;
    ASSERT_TRUE(readModel(again.string(), back).ok());
    // Only the text from the first ARCH onwards is compared, so the settings before it may differ.
    // Without any ARCH, substr would throw and the test would fail.
    EXPECT_EQ(modelFileText(back).substr(modelFileText(back).find("ARCH")),
              modelFileText(model).substr(modelFileText(model).find("ARCH")));
}

TEST_F(K2dplotModel, DxfOptionsAndDrawingsThatFailHaveTheirExitCodes)
{
    const std::filesystem::path site = K2D_TEST_DATA_DIR "/../../examples/site.dxf";
    const auto damaged = m_dir.file("damaged.dxf");
    writeBytes(damaged, "0\nSECTION\n2\nENTITIES\n0\nLINE\nten\n1\n0\nENDSEC\n0\nEOF\n");
    const auto out = m_dir.file("out.dat");
    // The site drawing is refused when no offset is given, so these cases carry one in order to
    // reach the option under test.
    const std::string from = "model --from-dxf " + quoted(site) + " --offset 0,0 ";
    struct Case {
        std::string arguments;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {from + "--layer FAULT --write " + quoted(out), 2, "--layer needs NAME=edge|hole|fracture|ignore, not 'FAULT'"},
        {from + "--layer FAULT=crack --write " + quoted(out), 2, "--layer needs NAME="},
        {from + "--scale 0 --write " + quoted(out), 2, "--scale needs a number above zero, not '0'"},
        {from + "--element-length -1 --write " + quoted(out), 2, "--element-length needs a number above zero"},
        {"model --from-dxf " + quoted(site) + " --offset 1 --write " + quoted(out), 2, "--offset needs X,Y in metres, not '1'"},
        {"model " + quoted(m_tunnel) + " --scale 2 --json", 2, "go with --from-dxf"},
        {"model " + quoted(m_tunnel) + " --from-dxf " + quoted(site) + " --json", 2, "beside --from-dxf"},
        {"model --from-dxf", 2, "--from-dxf needs one drawing"},
        {"model --from-dxf " + quoted(site) + " --write " + quoted(out), 1,
         "give --offset -2500,-1200 (or --offset 0,0"},
        {from + "--layer ROCK=edge --write " + quoted(out), 1, "has no layer 'ROCK' (--layer); its layers: 0, TUNNEL, FAULT, NOTES"},
        {"model --from-dxf " + quoted(damaged) + " --write " + quoted(out), 1, "line 7: 'ten' is not a group code"},
        {"model --from-dxf " + quoted(m_dir.file("none.dxf")) + " --write " + quoted(out), 1, "cannot open"},
        {"model --from-dxf " + quoted(m_tunnel) + " --write " + quoted(out), 1, "is not a group code"},
        // The output is checked first: a missing drawing is not even looked for.
        {"model --from-dxf " + quoted(m_dir.file("none.dxf")) + " --write " + quoted(m_dir.file("no folder") / "x.dat"),
         1, "cannot write"},
        {"model " + quoted(m_tunnel) + " --dxf " + quoted(m_dir.file("no folder") / "x.dxf"), 1, "cannot write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ProgramRun result = run(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
        // The cases share this path and nothing deletes it, so a file written by mistake would
        // fail this case and the ones after it.
        EXPECT_FALSE(std::filesystem::exists(out)) << "nothing is written on a failure";
    }
}
