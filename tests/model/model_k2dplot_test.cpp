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

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class K2dplotModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(m_program))
            GTEST_SKIP() << "k2dplot is not built at " << m_program;
    }

    ProgramRun run(const std::string& arguments) const
    {
        const auto out = m_dir.file("stdout.txt");
        const auto err = m_dir.file("stderr.txt");
        const std::string command =
            "'" + m_program.string() + "' " + arguments + " >'" + out.string() + "' 2>'" + err.string() + "'";
        const int status = std::system(command.c_str());
        ProgramRun result;
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = readBytes(out);
        result.err = readBytes(err);
        return result;
    }

    static std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

    std::filesystem::path m_program = std::filesystem::path(K2D_BUILD_DIR) / "bin" / "k2dplot";
    std::filesystem::path m_tunnel = K2D_TEST_DATA_DIR "/../../examples/tunnel.dat";
    ScratchDir m_dir;
};

} // namespace

TEST_F(K2dplotModel, WriteReproducesAWrittenFileAndNormalisesAHandWrittenOne)
{
    const auto out = m_dir.file("out.dat");
    ProgramRun result = run("model " + quoted(m_tunnel) + " --write " + quoted(out));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(readBytes(out), readBytes(m_tunnel));

    const auto crlfFile = m_dir.file("crlf.dat");
    writeBytes(crlfFile, crlf(defaultWithOneFractureText()));
    result = run("model " + quoted(crlfFile) + " --write " + quoted(out));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(readBytes(out), defaultWithOneFractureText());
}

TEST_F(K2dplotModel, JsonPrintsTheRecords)
{
    const ProgramRun result = run("model " + quoted(m_tunnel) + " --json");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    PropertyParams model;
    ASSERT_TRUE(readModel(m_tunnel.string(), model).ok());
    EXPECT_EQ(result.out, modelToJson(model) + "\n");
    EXPECT_EQ(result.err, "");
}

TEST_F(K2dplotModel, ErrorsHaveTheirExitCodesAndSayWhatIsWrong)
{
    const auto misspelled = m_dir.file("misspelled.dat");
    std::string text = defaultWithOneFractureText();
    text.replace(text.find("PROPERIES"), 9, "PROPERTIES");
    writeBytes(misspelled, text);
    const auto typo = m_dir.file("typo.dat");
    std::string typed = defaultWithOneFractureText();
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
        EXPECT_EQ(result.out, "");
    }
}
