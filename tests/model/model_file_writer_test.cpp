// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModelTestSupport.h"

#include "model/ModelFile.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

using namespace k2d::model;
using namespace k2d::model::testing;

namespace {

// The value line that follows the first line starting with keyword in text.
std::string valueLineAfter(const std::string& text, const std::string& keyword)
{
    // The line break in front ties the match to the start of a line, so a keyword inside a title
    // is not taken. It also means that a keyword on the very first line, such as TITLE, is not
    // found.
    const std::size_t at = text.find("\n" + keyword);
    if (at == std::string::npos)
        return "<no " + keyword + " block>";
    // The search goes on behind the line break just matched and finds the end of the keyword line.
    // The value line starts one character later, whatever comment follows the keyword.
    const std::size_t start = text.find('\n', at + 1) + 1;
    // If the value line is the last one, find returns npos. The length is then huge and substr
    // cuts it to the rest of the text.
    return text.substr(start, text.find('\n', start) - start);
}

// An arc of radius 1 around the origin, which the writer puts down as centre 0 0 and diameter 2.
// The other fields keep what makeDrawnObject gives them.
ModelInfo arcOf(ModelKind kind, float ang1, float ang2)
{
    ModelInfo arc = makeDrawnObject(kind);
    arc.setArcBox(0, 0, 1);
    arc.Ang1 = ang1;
    arc.Ang2 = ang2;
    return arc;
}

} // namespace

TEST(ModelFileWriter, DefaultModelWithOneFractureIsWrittenByteForByte)
{
    EXPECT_EQ(modelFileText(defaultWithOneFracture()), defaultWithOneFractureText());
}

TEST(ModelFileWriter, WritesTheFileAndReportsAFileThatCannotBeCreated)
{
    ScratchDir dir;
    const auto path = dir.file("model.dat");
    ASSERT_TRUE(writeModel(path.string(), defaultWithOneFracture()));
    // Read back as raw bytes, so a line end changed on the way to disk would be noticed.
    EXPECT_EQ(readBytes(path), defaultWithOneFractureText());

    // Overwrites an existing file whole.
    writeBytes(path, std::string(5000, 'x'));
    // Writing over the old content without cutting the file first would leave a tail of x after
    // ENDFILE.
    ASSERT_TRUE(writeModel(path.string(), defaultWithOneFracture()));
    EXPECT_EQ(readBytes(path), defaultWithOneFractureText());

    // The writer does not create the folder; it returns false and leaves nothing behind. A path
    // that is itself a folder is refused in the same way.
    const auto missingFolder = dir.file("no such folder") / "model.dat";
    EXPECT_FALSE(writeModel(missingFolder.string(), PropertyParams{}));
    EXPECT_FALSE(std::filesystem::exists(missingFolder));
    EXPECT_FALSE(writeModel(dir.path().string(), PropertyParams{}));
}

TEST(ModelFileWriter, ALineBreakInTheTitleCannotStartABlock)
{
    PropertyParams model;
    model.Title = "Tunnel\nCYCL 5\r\nEDGE";
    PropertyParams back;
    ASSERT_TRUE(readModelText(modelFileText(model), back).ok());
    // Each line break character becomes one blank, so the pair \r\n gives the two blanks before
    // EDGE. The title stays on one line, and the reader takes that line as plain text.
    EXPECT_EQ(back.Title, "Tunnel CYCL 5  EDGE");
    EXPECT_EQ(back.Cycles, model.Cycles);
    EXPECT_TRUE(back.Objects.empty());

    // A block keyword in the title with an unclosed quote after it would hide the real block from the reader.
    model.Title = "Run 3 Modulus: \"soft rock";
    ASSERT_TRUE(readModelText(modelFileText(model), back).ok());
    // Only the quote sign changes, from double to single, because it has no partner. The read
    // itself is the main check, as it would fail for want of MODULUS.
    EXPECT_EQ(back.Title, "Run 3 Modulus: 'soft rock");
    model.Title = "Modulus \"soft\" rock"; // a closed quote stays
    ASSERT_TRUE(readModelText(modelFileText(model), back).ok());
    EXPECT_EQ(back.Title, model.Title);
}

TEST(ModelFileWriter, ArcAnglesAreNormalisedSoThatTheOrderTellsADiscFromAHole)
{
    struct Case {
        ModelKind kind;
        float ang1;
        float ang2;
        const char* written; // a1 a2 as on the ARCH line
    };
    // Angles above 360 are first reduced, and then a2 gets a full turn more if it is not greater
    // than a1. A hole is written in that order and a disc with the two swapped. For the disc 370
    // 10 both become 10, a2 grows to 370, and the line reads 370 10.
    const Case cases[] = {
        {ModelKind::ArcHole, 90, 180, "90 180"},
        {ModelKind::ArcDisc, 90, 180, "180 90"},
        {ModelKind::ArcHole, 450, 90, "90 450"}, // both reduce to 90, so a2 gets 360 more
        {ModelKind::ArcHole, 180, 90, "180 450"},
        {ModelKind::ArcHole, 0, 360, "0 360"},
        {ModelKind::ArcHole, 30, 30, "30 390"},
        {ModelKind::ArcHole, 720, 720, "360 720"},
        {ModelKind::ArcHole, -30, 30, "-30 30"}, // angles below 0 are left alone
        {ModelKind::ArcDisc, 0, 360, "360 0"},
        {ModelKind::ArcDisc, 370, 10, "370 10"},
        {ModelKind::ArcHole, 1e30f, 3, "120 363"}, // huge angles still reduce (the float 1e30 mod 360 is 120)
        {ModelKind::ArcHole, std::numeric_limits<float>::infinity(), 3, "inf 363"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        PropertyParams model;
        model.addObject(arcOf(c.kind, c.ang1, c.ang2));
        const std::string line = valueLineAfter(modelFileText(model), "ARCH");
        // The front part is the drawn arc's element count 10, centre 0 0 and diameter 2; the end
        // is kode 1 with bvs and bvn at 0.
        EXPECT_EQ(line, std::string("10 0 0 2 ") + c.written + " 1 0 0");
        // Normalising works on a copy: the model keeps its angles.
        EXPECT_EQ(model.Objects[0].Ang1, c.ang1);
        EXPECT_EQ(model.Objects[0].Ang2, c.ang2);
    }
}

TEST(ModelFileWriter, ObjectLinesCarryTheirFieldsInFileOrder)
{
    PropertyParams model;
    ModelInfo arc = makeDrawnObject(ModelKind::ArcHole);
    // The box is 4 wide and 6 high with its middle at (1, 0), so the line starts 24 1 0 4 after
    // the choice of the smaller side.
    arc.X1 = -1; // not square: written with the smaller side as diameter
    arc.Y1 = 3;
    arc.X2 = 3;
    arc.Y2 = -3;
    arc.nume = 24;
    arc.kode = 3;
    arc.bvs = 1.5e6f;
    arc.bvn = -0.001f;
    model.addObject(arc);

    ModelInfo edge = makeDrawnObject(ModelKind::Edge);
    edge.X1 = -4;
    edge.Y1 = -4;
    edge.X2 = 4;
    edge.Y2 = -4;
    edge.kode = 2;
    edge.bvs = 0.125f;
    edge.bvn = -2e6f;
    model.addObject(edge);

    ModelInfo fracture = makeDrawnObject(ModelKind::Fracture);
    fracture.X2 = 1.23456789f;
    // kode and mat differ so that swapping them would be seen: the line must end in 7 2, with kode
    // first.
    fracture.kode = 7;
    fracture.mat = 2;
    model.addObject(fracture);

    const std::string text = modelFileText(model);
    EXPECT_EQ(valueLineAfter(text, "ARCH"), "24 1 0 4 90 180 3 1.5e+06 -0.001");
    EXPECT_EQ(valueLineAfter(text, "EDGE"), "10 -4 -4 4 -4 2 0.125 -2e+06");
    // A value six digits do not hold gets the digits it needs to read back as itself.
    EXPECT_EQ(valueLineAfter(text, "FRACTURE"), "10 0 0 1.2345679 0 7 2");
    // Written in list order.
    EXPECT_LT(text.find("\nARCH"), text.find("\nEDGE"));
    EXPECT_LT(text.find("\nEDGE"), text.find("\nFRACTURE"));
}

TEST(ModelFileWriter, KindsWithoutABlockAreSkipped)
{
    PropertyParams model;
    // The arcs, edges and fractures have the kinds 1, 2, 4 and 5. These values lie between and
    // beyond them, and 200 still fits the eight bits of the field.
    for (int kind : {0, 3, 6, 200}) {
        ModelInfo object = makeFreshObject();
        object.Kind = static_cast<std::uint8_t>(kind);
        object.X2 = 1;
        model.addObject(object);
    }
    PropertyParams empty;
    // Equal to the text of a model without objects, so neither a keyword nor a blank line may be
    // left for a skipped object.
    EXPECT_EQ(modelFileText(model), modelFileText(empty));
}

TEST(ModelFileWriter, EveryPropertySetAndTheInitiationWindowGetTheirBlocks)
{
    PropertyParams model;
    model.Title = "  Two sets, with window  ";
    model.Symmetry = 4;
    model.SymX = -0.5f;
    model.SymY = 2;
    // The members are given as kn, ks, coh, phi, but the file line has phi before coh. Hence 1e6
    // and 25 appear as 25 1e+06 in the expected text.
    model.addFracture({2e12f, 3e12f, 1e6f, 25});
    model.IWindow = {-1, 1, -2, 2.5f};
    model.Cycles = -3;
    const std::string text = modelFileText(model);

    // The title keeps its blanks at both ends when written; it is the reader that cuts those at
    // the end.
    EXPECT_NE(text.find("TITLE\n  Two sets, with window  \nSYMMETRY"), std::string::npos);
    EXPECT_EQ(valueLineAfter(text, "SYMMETRY"), "4 -0.5 2");
    // The expected text runs from the first set straight into STRESSES, which shows that the sets
    // are numbered from 1 and that no third one follows.
    EXPECT_NE(text.find("PROPERIES -- mat, kn. ks,phi,coh\n1 1e+13 1e+13 30 0\n"
                        "PROPERIES -- mat, kn. ks,phi,coh\n2 2e+12 3e+12 25 1e+06\nSTRESSES"),
              std::string::npos);
    EXPECT_NE(text.find("ROCK STRENGTH -- rphi, rcoh, sigt\n30 2e+09 1e+09\n"
                        "IWINDOW -- Fracture initiation window -- xmin,xmax,ymin,ymax\n-1 1 -2 2.5\n"
                        "SWINDOW"),
              std::string::npos);
    EXPECT_TRUE(text.ends_with("\nCYCL -3\nENDFILE"));
}

namespace {

// Sets LC_NUMERIC to a locale with a decimal comma for the life of the object, when one can be had: an
// installed one, or one built with localedef into a scratch folder.
class CommaLocale {
public:
    CommaLocale()
    {
        // Installed locales are tried first, since building one needs the localedef tool and the
        // locale sources.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8", "de_DE"}) {
            if (use(name))
                return;
        }
        if (!std::filesystem::exists("/usr/share/i18n/locales/de_DE"))
            return;
        // The output folder bears the locale's name because the C library looks for a folder of
        // that name under LOCPATH. The quotes keep a path with blanks together in the shell.
        const std::string command = "localedef -i de_DE -f UTF-8 '" + m_dir.file("de_DE.UTF-8").string() +
                                    "' >/dev/null 2>&1";
        // -1 means that no shell could be started. Other failures of the command are left to
        // use(), which finds out whether the locale works.
        if (std::system(command.c_str()) == -1)
            return;
        // Must come before the next setlocale call, which is where the variable is looked up.
        setenv("LOCPATH", m_dir.path().c_str(), 1);
        m_setPath = true;
        use("de_DE.UTF-8");
    }
    ~CommaLocale()
    {
        // The locale belongs to the whole process, so it has to be put back or later tests would
        // run with a decimal comma.
        std::setlocale(LC_NUMERIC, "C");
        if (m_setPath)
            unsetenv("LOCPATH");
    }
    // A copy would reset the locale when it is destroyed, while the first object still counts on
    // it.
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool active() const { return m_active; }

private:
    bool use(const char* name)
    {
        // A null result means the name is unknown and the locale in force is unchanged, so there
        // is nothing to undo.
        if (!std::setlocale(LC_NUMERIC, name))
            return false;
        char probe[16];
        std::snprintf(probe, sizeof probe, "%g", 0.25);
        // Tests what printf really does instead of relying on the name. If no comma comes out, the
        // locale is set back to C before the next name is tried.
        m_active = std::string(probe) == "0,25";
        if (!m_active)
            std::setlocale(LC_NUMERIC, "C");
        return m_active;
    }

    // Members are destroyed after the destructor's body has run, so the folder with the built
    // locale outlasts its use.
    ScratchDir m_dir;
    bool m_active = false;
    bool m_setPath = false;
};

} // namespace

TEST(ModelFileWriter, NumbersAreWrittenAndReadWithADecimalPointInAnyLocale)
{
    // Must stay alive to the end of the test, as its destructor switches the comma off again.
    CommaLocale locale;
    if (!locale.active())
        GTEST_SKIP() << "no locale with a decimal comma can be had here";

    EXPECT_EQ(modelFileText(defaultWithOneFracture()), defaultWithOneFractureText());

    PropertyParams model;
    // Set to a value other than the file's, so that 0.25 can only come from the read. A conversion
    // that follows the locale would stop at the point and give 0.
    model.Poisson = 0;
    const ReadResult result = readModelText(defaultWithOneFractureText(), model);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(model.Poisson, 0.25f);
    EXPECT_EQ(model.sxx, -1.5e7f);
}
