// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModelTestSupport.h"

#include "model/ModelFile.h"
#include "model/ModelJson.h"

#include "../support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>

#include <sys/stat.h>

using namespace k2d::model;
using namespace k2d::model::testing;

namespace {

// A model that differs from the default wherever a read could leave a value alone.
PropertyParams previousModel()
{
    // Each reader test starts from this model, so a value the reader fails to set shows up as one
    // of these instead of passing by luck as a default. addFracture adds a set behind the default
    // one, so this model holds two property sets and one edge. A read that appended to the old
    // lists would give wrong counts later on.
    PropertyParams model;
    model.Title = "Previous";
    model.Poisson = 0.1f;
    model.Young = 1e9f;
    model.IWindow = {1, 2, 3, 4};
    model.xll = -9;
    model.xur = 9;
    model.yll = -8;
    model.yur = 8;
    model.numx = 11;
    model.numy = 12;
    model.Cycles = 77;
    model.addFracture({1, 1, 1, 1});
    model.addObject(makeDrawnObject(ModelKind::Edge));
    return model;
}

// The five required blocks, hand-written with bare keywords.
const std::string kHeader = joinLines({
    "TITLE",
    "Case",
    "SYMMETRY",
    "1 2 3",
    "MODULUS",
    "0.3 5e10",
    "PROPERIES",
    "1 1 2 3 4",
    "STRESSES",
    "-1 -2 -3",
});

std::string withHeader(const std::string& blocks)
{
    return kHeader + "\n" + blocks;
}

// One file text and the check to run on the model it gives. The name becomes part of the test
// name, so it must be unique and made of letters and digits.
struct ReaderCase {
    const char* name;
    std::string text;
    std::function<void(const PropertyParams&)> check;
};

// GoogleTest finds this overload through the argument's type and prints the short name. Without it
// a failure would show the parameter as raw bytes.
void PrintTo(const ReaderCase& c, std::ostream* out)
{
    *out << c.name;
}

class ModelFileReader : public ::testing::TestWithParam<ReaderCase> {};

// The text is read over previousModel() rather than over a fresh model, so the checks can tell a
// value that was read from one that was kept. The ASSERT stops here on a refused text, before a
// check could look into lists that were never filled.
TEST_P(ModelFileReader, ReadsTheBlocks)
{
    PropertyParams model = previousModel();
    const ReadResult result = readModelText(GetParam().text, model);
    ASSERT_TRUE(result.ok()) << "missing " << result.missingKeyword;
    GetParam().check(model);
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// The texts use kHeader and withHeader while this array is being initialised, so kHeader must stay
// above it in the same file. Globals of one source file are set up in the order they are written,
// and an array placed first would be built from a string that does not exist yet.
const ReaderCase kReaderCases[] = {
    {"BareKeywords",
     joinLines({"TITLE", "Bare keywords", "SYMMETRY", "2 1.5 -2", "MODULUS", "0.3 5e10", "TOUGHNESS", "60 900",
                "PROPERIES", "1 1e12 2e12 25 3e6", "STRESSES", "-1e7 -2e7 5e6", "ROCK STRENGTH", "35 1e8 5e6",
                "IWINDOW", "-1 1 -2 2", "SWINDOW", "-5 5 -3 3 20 10", "FRACTURE", "12 -1 0 1 0.5 1 1", "EDGE",
                "8 -4 -4 4 -4 2 0 1e6", "CYCL 250", "ENDFILE"}),
     [](const PropertyParams& m) {
         // The title is the line below the TITLE keyword, not text on the keyword line itself.
         EXPECT_EQ(m.Title, "Bare keywords");
         EXPECT_EQ(m.Symmetry, 2);
         EXPECT_EQ(m.SymX, 1.5f);
         EXPECT_EQ(m.SymY, -2.0f);
         EXPECT_EQ(m.Poisson, 0.3f);
         EXPECT_EQ(m.Young, 5e10f);
         EXPECT_EQ(m.Gic, 60.0f);
         EXPECT_EQ(m.Giic, 900.0f);
         // Exactly one set, though the model in hand had two: the sets of the file replace the old
         // ones. The first number of the value line, 1, is the set's number and lands in no field
         // checked here.
         ASSERT_EQ(m.Fractures.size(), 1u);
         EXPECT_EQ(m.Fractures[0].kn, 1e12f);
         EXPECT_EQ(m.Fractures[0].ks, 2e12f);
         EXPECT_EQ(m.Fractures[0].phi, 25.0f); // the file has phi before coh
         EXPECT_EQ(m.Fractures[0].coh, 3e6f);
         EXPECT_EQ(m.sxx, -1e7f);
         EXPECT_EQ(m.syy, -2e7f);
         EXPECT_EQ(m.sxy, 5e6f);
         EXPECT_EQ(m.rphi, 35.0f);
         EXPECT_EQ(m.rcoh, 1e8f);
         EXPECT_EQ(m.sigt, 5e6f);
         // IWINDOW and SWINDOW both give the two x limits before the two y limits. SWINDOW then
         // adds the two grid counts, so 20 goes to numx and 10 to numy.
         EXPECT_EQ(m.IWindow, (std::array<float, 4>{-1, 1, -2, 2}));
         EXPECT_EQ(m.xll, -5.0f);
         EXPECT_EQ(m.xur, 5.0f);
         EXPECT_EQ(m.yll, -3.0f);
         EXPECT_EQ(m.yur, 3.0f);
         EXPECT_EQ(m.numx, 20);
         EXPECT_EQ(m.numy, 10);
         // CYCL differs from the other blocks: its number stands on the keyword line, as the
         // second word, and no value line follows.
         EXPECT_EQ(m.Cycles, 250);
         // The edge of the previous model is gone, and the two objects stand in the order of their
         // blocks. The ASSERT matters because the lines below index the list.
         ASSERT_EQ(m.Objects.size(), 2u);
         const ModelInfo& f = m.Objects[0];
         // The block keyword sets the kind: FRACTURE gives 5 and EDGE gives 4, while ARCH gives 1
         // or 2 depending on its angles.
         EXPECT_EQ(f.Kind, 5);
         EXPECT_EQ(f.nume, 12);
         EXPECT_EQ(f.X1, -1.0f);
         EXPECT_EQ(f.Y1, 0.0f);
         EXPECT_EQ(f.X2, 1.0f);
         EXPECT_EQ(f.Y2, 0.5f);
         EXPECT_EQ(f.kode, 1);
         EXPECT_EQ(f.mat, 1);
         EXPECT_EQ(f.Colour, 255u); // objects from a file are red and unselected
         EXPECT_EQ(f.Selected, 0);
         const ModelInfo& e = m.Objects[1];
         EXPECT_EQ(e.Kind, 4);
         EXPECT_EQ(e.nume, 8);
         // An edge line is nume, the two end points, kode, bvs and bvn. Here 8 -4 -4 4 -4 2 0 1e6
         // puts the fifth number in Y2, the sixth in kode and the last two in bvs and bvn.
         EXPECT_EQ(e.Y2, -4.0f);
         EXPECT_EQ(e.kode, 2);
         EXPECT_EQ(e.bvs, 0.0f);
         EXPECT_EQ(e.bvn, 1e6f);
         EXPECT_EQ(e.Colour, 255u);
     }},
    {"LowerCaseKeywordsAndLeadingBlanks",
     joinLines({"title", "t", "  symmetry", "3 4 5", "\tModulus", "0.2 1e9", "properies", "1 1 1 1 1", "stresses",
                "1 2 3", "   cycl 9"}),
     [](const PropertyParams& m) {
         // Keywords match in either case and after leading blanks or tabs. If one of these lines
         // were not recognised, the read would fail for a missing keyword or leave the cycle count
         // at 77.
         EXPECT_EQ(m.Symmetry, 3);
         EXPECT_EQ(m.Poisson, 0.2f);
         EXPECT_EQ(m.sxy, 3.0f);
         EXPECT_EQ(m.Cycles, 9);
     }},
    {"DiscFromReversedAngles", withHeader("ARCH\n10 0 0 2 180 90 1 0 0"),
     [](const PropertyParams& m) {
         // An ARCH line is nume, centre x and y, diameter, two angles, kode, bvs and bvn. The
         // order of the angles carries the kind: 180 before 90 means a disc, and the model then
         // stores them in rising order as 90 and 180.
         ASSERT_EQ(m.Objects.size(), 1u);
         const ModelInfo& a = m.Objects[0];
         EXPECT_EQ(a.Kind, 1);
         EXPECT_EQ(a.nume, 10);
         EXPECT_EQ(a.radius(), 1.0f);
         // The centre (0, 0) and diameter 2 become a box with corners at -1 and 1. Y1 is the upper
         // side and Y2 the lower one, so Y1 is greater than Y2.
         EXPECT_EQ(a.X1, -1.0f);
         EXPECT_EQ(a.Y1, 1.0f);
         EXPECT_EQ(a.X2, 1.0f);
         EXPECT_EQ(a.Y2, -1.0f);
         EXPECT_EQ(a.Ang1, 90.0f);
         EXPECT_EQ(a.Ang2, 180.0f);
         EXPECT_EQ(a.Colour, 255u);
     }},
    {"HoleFromOrderedAngles", withHeader("ARCH\n10 0 0 2 90 180 1 0 0"),
     [](const PropertyParams& m) {
         ASSERT_EQ(m.Objects.size(), 1u);
         // The same arc as in the case above with the angles the other way round. Rising order
         // means a hole, and nothing has to be swapped.
         EXPECT_EQ(m.Objects[0].Kind, 2);
         EXPECT_EQ(m.Objects[0].Ang1, 90.0f);
         EXPECT_EQ(m.Objects[0].Ang2, 180.0f);
     }},
    {"ArcAnglesAboveAFullTurnAreReduced",
     withHeader("ARCH\n16 1 2 3 30 450 2 5 6\nARCH\n4 0 0 2 800 10 1 0 0"),
     [](const PropertyParams& m) {
         ASSERT_EQ(m.Objects.size(), 2u);
         const ModelInfo& hole = m.Objects[0];
         // The angles are reduced before they are compared. 450 becomes 90, which is still above
         // 30, so this is a hole from 30 to 90.
         EXPECT_EQ(hole.Kind, 2);
         EXPECT_EQ(hole.Ang1, 30.0f);
         EXPECT_EQ(hole.Ang2, 90.0f);
         // Centre (1, 2) with diameter 3 gives a half width of 1.5: x runs from 1 - 1.5 = -0.5 to
         // 2.5, and y from 2 + 1.5 = 3.5 down to 0.5.
         EXPECT_EQ(hole.X1, -0.5f);
         EXPECT_EQ(hole.Y1, 3.5f);
         EXPECT_EQ(hole.X2, 2.5f);
         EXPECT_EQ(hole.Y2, 0.5f);
         EXPECT_EQ(hole.kode, 2);
         EXPECT_EQ(hole.bvs, 5.0f);
         EXPECT_EQ(hole.bvn, 6.0f);
         const ModelInfo& disc = m.Objects[1];
         // 800 less two full turns is 80, which is above 10, so the arc is a disc and is stored as
         // 10 to 80.
         EXPECT_EQ(disc.Kind, 1);
         EXPECT_EQ(disc.Ang1, 10.0f);
         EXPECT_EQ(disc.Ang2, 80.0f);
     }},
    {"HugeArcAnglesDoNotHang",
     withHeader("ARCH\n10 0 0 2 1e30 -5 1 0 0\nARCH\n10 0 0 2 -3e38 1e38 1 0 0"),
     [](const PropertyParams& m) {
         ASSERT_EQ(m.Objects.size(), 2u);
         // Taking 360 off in a loop would never end here, because 1e30f - 360 rounds back to
         // 1e30f. The remainder has to be computed in one step. It is 120, which is above -5, so
         // the arc is a disc.
         EXPECT_EQ(m.Objects[0].Kind, 1);
         EXPECT_EQ(m.Objects[0].Ang1, -5.0f);
         EXPECT_EQ(m.Objects[0].Ang2, 120.0f); // the float 1e30 mod 360
         // Angles below zero are kept as they are, however large. A positive one is reduced to
         // more than 0 and at most 360, so a full turn stays 360 and does not collapse to 0.
         EXPECT_EQ(m.Objects[1].Ang1, -3e38f);
         EXPECT_GT(m.Objects[1].Ang2, 0.0f);
         EXPECT_LE(m.Objects[1].Ang2, 360.0f);
     }},
    {"CyclesOnTheKeywordLine", withHeader("CYCL 250\nENDFILE"),
     [](const PropertyParams& m) { EXPECT_EQ(m.Cycles, 250); }},
    {"CyclesWithoutANumberKeepsTheCount", withHeader("CYCL\nENDFILE"),
     [](const PropertyParams& m) { EXPECT_EQ(m.Cycles, 77); }},
    {"CyclesAfterAnyFirstWord", withHeader("Cycles: 12"),
     [](const PropertyParams& m) { EXPECT_EQ(m.Cycles, 12); }},
    {"TitleWithKeywordsIsReadWhole",
     joinLines({"TITLE -- the title", "  EDGE of the STRESSES zone, CYCL 5 !; \t ", "SYMMETRY", "0 0 0", "MODULUS",
                "0.25 4e10", "PROPERIES", "1 1 1 1 1", "STRESSES", "0 0 0"}),
     [](const PropertyParams& m) {
         // The line after the TITLE line is taken as text whatever words it holds. Its leading
         // blanks stay and the blanks and tabs at its end are cut.
         EXPECT_EQ(m.Title, "  EDGE of the STRESSES zone, CYCL 5 !;");
         // Had the title line also been searched for keywords, EDGE would have started a block and
         // CYCL 5 would have replaced the old count of 77.
         EXPECT_TRUE(m.Objects.empty());
         EXPECT_EQ(m.Cycles, 77);
     }},
    {"TitleWithClosedQuoteAfterTheKeyword", "TITLE = \"quoted\"\nNext line\n" + kHeader.substr(11),
     [](const PropertyParams& m) { EXPECT_EQ(m.Title, "Next line"); }},
    {"CommentLinesStillStartBlocks", withHeader("; EDGE from a comment\n4 0 0 1 1 1 0 0\n! ignored words"),
     [](const PropertyParams& m) {
         // A keyword behind a comment sign still starts its block here, and the next line is read
         // as its values. The search for required keywords is stricter: there a keyword that
         // stands only in a comment counts as missing, as the presence test below shows.
         ASSERT_EQ(m.Objects.size(), 1u);
         EXPECT_EQ(m.Objects[0].Kind, 4);
         EXPECT_EQ(m.Objects[0].nume, 4);
     }},
    {"PropertySetsFollowFileOrder", withHeader("PROPERIES\n5 10 20 30 40\nPROPERIES\n2 50 60 70 80"),
     [](const PropertyParams& m) {
         // The number at the start of a property line does not place the set. The sets numbered 5
         // and 2 simply follow the header's set, as the second and third in the list, so an
         // object's mat must be matched to the position in the file.
         ASSERT_EQ(m.Fractures.size(), 3u); // the previous model's sets are gone
         EXPECT_EQ(m.Fractures[0].kn, 1.0f);
         EXPECT_EQ(m.Fractures[1].kn, 10.0f);
         EXPECT_EQ(m.Fractures[1].phi, 30.0f);
         EXPECT_EQ(m.Fractures[1].coh, 40.0f);
         EXPECT_EQ(m.Fractures[2].kn, 50.0f);
     }},
    {"LongLinesAreTakenInPieces",
     "TITLE\n" + std::string(1500, 'a') + "\n" + kHeader.substr(11) + "\n" + std::string(1023, 'x') +
         "CYCL 42\n",
     [](const PropertyParams& m) {
         // A line is taken in pieces of at most 1023 characters. The title keeps the first piece,
         // and the other 477 letters form a piece without a keyword, which is passed over.
         EXPECT_EQ(m.Title, std::string(1023, 'a'));
         // The 1023 letters x fill one piece exactly, so CYCL 42 begins the next piece and is seen
         // as if it stood at the start of a line.
         EXPECT_EQ(m.Cycles, 42);
     }},
    {"ValuesAfterTheLastAreIgnoredAndSignsAndPointsRead",
     withHeader("SWINDOW\n-5 +5 .5 5. 1 +2 ! the window\nCYCL 7 cycles"),
     [](const PropertyParams& m) {
         // A plus sign, a missing digit before the point and a missing digit after it are all
         // accepted. Six values fill the block and the rest of the line is not looked at, which is
         // why the words after them do no harm.
         EXPECT_EQ(m.xll, -5.0f);
         EXPECT_EQ(m.xur, 5.0f);
         EXPECT_EQ(m.yll, 0.5f);
         EXPECT_EQ(m.yur, 5.0f);
         EXPECT_EQ(m.numy, 2);
         EXPECT_EQ(m.Cycles, 7);
     }},
    {"TinyValuesReadAsTheNearestFloat", withHeader("STRESSES\n1e-50 -1e-9999 1e-40"),
     [](const PropertyParams& m) {
         // A number too small for a float is not an error, unlike one too large. The first two
         // round to zero, and the sign of a negative zero does not matter to the comparison. 1e-40
         // is below the normal float range but can still be held as a subnormal, so it must not be
         // flushed to zero.
         EXPECT_EQ(m.sxx, 0.0f);
         EXPECT_EQ(m.syy, 0.0f);
         EXPECT_GT(m.sxy, 0.0f);
     }},
    {"CrLfLineEnds", crlf(defaultWithOneFractureText()),
     [](const PropertyParams& m) {
         // A carriage return left at the end of a line would show up here as an extra character in
         // the title, and could spoil the last number of a value line.
         EXPECT_EQ(m.Title, "Model Design");
         EXPECT_EQ(m.Cycles, 1000);
         ASSERT_EQ(m.Objects.size(), 1u);
         EXPECT_EQ(m.Objects[0].Y2, -1.0f);
         EXPECT_EQ(m.Objects[0].mat, 1);
     }},
    {"EndfileWithALineEnd", defaultWithOneFractureText() + "\n",
     [](const PropertyParams& m) {
         // The written text ends in ENDFILE without a line end. An editor may add one, and that
         // must change nothing.
         EXPECT_EQ(m.Cycles, 1000);
         EXPECT_EQ(m.Objects.size(), 1u);
     }},
    {"NoIWindowBlockMeansNoWindow", defaultWithOneFractureText(),
     [](const PropertyParams& m) { EXPECT_FALSE(m.hasIWindow()); }},
};

// The generator replaces the default numbering, so a failing case is reported by its name and can
// be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Cases, ModelFileReader, ::testing::ValuesIn(kReaderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A malformed value line refuses the whole file: the line and what is wrong are named, and the model in
// hand is left as it was (nothing is read half-way).
struct RefusedCase {
    const char* name;
    std::string text;
    // Counted from 1. A value of 0 stands for a problem that belongs to no single line, such as a
    // file without a property set.
    int line;
    // A part of the expected message, not the whole of it; the test searches for it inside
    // result.error.
    const char* message;
};

void PrintTo(const RefusedCase& c, std::ostream* out)
{
    *out << c.name;
}

class ModelFileReaderRefuses : public ::testing::TestWithParam<RefusedCase> {};

// The required keywords are there, so keywordsPresent is true while ok() is false. That separates
// a malformed value from a missing block.
TEST_P(ModelFileReaderRefuses, NamesTheLineAndKeepsTheModel)
{
    PropertyParams model = previousModel();
    const ReadResult result = readModelText(GetParam().text, model);
    EXPECT_TRUE(result.keywordsPresent);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.errorLine, GetParam().line);
    EXPECT_NE(result.error.find(GetParam().message), std::string::npos) << result.error;
    // Comparing the written form of both models shows whether any value that goes into a file was
    // changed. In most cases the header blocks above the bad line are valid, so a reader that
    // filled the caller's model as it went along would fail here.
    EXPECT_EQ(modelFileText(model), modelFileText(previousModel()));
    const std::string where = GetParam().line > 0 ? "m.dat, line " + std::to_string(GetParam().line) + ": " : "m.dat: ";
    EXPECT_EQ(readProblemText(result, "m.dat").rfind(where, 0), 0u);
}

// kHeader holds lines 1 to 10.
const RefusedCase kRefusedCases[] = {
    {"LetterForADigit", withHeader("SYMMETRY\n2 O 360"), 12, "'O' is not a number (value 2; SYMMETRY takes code x y)"},
    {"NumberRunIntoLetters", withHeader("FRACTURE\n10 0 0 1 1 1 2O"), 12, "'2O' is not a whole number"},
    {"RealWhereAWholeNumberIsDue", withHeader("SWINDOW\n0 1 0 1 3.5 4"), 12, "'3.5' is not a whole number"},
    {"CycleCountWithAnExponent", withHeader("CYCL 1e9"), 11, "'1e9' is not a whole number"},
    {"CycleCountThatIsAWord", withHeader("; CYCL count"), 11, "'CYCL' is not a whole number"},
    {"WordInAValueLine", withHeader("MODULUS\n0.7 junk"), 12, "'junk' is not a number"},
    {"NotANumberWord", withHeader("ARCH\n10 0 0 2 nan 90 1 0 0"), 12, "'nan' is not a number"},
    {"InfinityWord", withHeader("STRESSES\ninf 0 0"), 12, "'inf' is not a number"},
    {"HexadecimalNumber", withHeader("STRESSES\n0x10 0 0"), 12, "'0x10' is not a number"},
    {"DecimalComma", withHeader("MODULUS\n0,25 4e10"), 12, "'0,25' is not a number"},
    {"RealBeyondTheFloatRange", withHeader("SWINDOW\n-1e39 1e39 -1 1 10 10"), 12, "'-1e39' is out of range"},
    {"WholeNumberBeyond32Bits", withHeader("EDGE\n99999999999 0 0 1 1 1 0 0"), 12, "'99999999999' is out of range"},
    {"SymmetryCodeBeyond8Bits", withHeader("SYMMETRY\n260 7 8"), 12, "symmetry code 260 is out of range"},
    {"ShortValueLine", withHeader("FRACTURE\n7 1 2"), 12,
     "FRACTURE takes nume xbeg ybeg xend yend kode mat, but the line ends after 3 values"},
    {"BlankValueLine", withHeader("EDGE\n\n4 0 0 1 1 1 0 0"), 12, "the line ends after 0 values"},
    {"KeywordForAValueLine", withHeader("PROPERIES\nSTRESSES\n0 0 0"), 12, "'STRESSES' is not a whole number"},
    {"PropertyKeywordOnTheLastLine", withHeader("PROPERIES"), 11, "the PROPERIES keyword has no value line after it"},
    {"PropertyKeywordOnlyInTheTitle",
     "TITLE\nPROPERIES of granite\nSYMMETRY\n0 0 0\nMODULUS\n0.25 4e10\nSTRESSES\n0 0 0\n", 0,
     "the file has no property set"},
    {"EdgeKeywordOnTheLastLine", withHeader("EDGE"), 11, "the EDGE keyword has no value line after it"},
    {"ArcTooSmallForItsDistance", withHeader("ARCH\n32 0 4.44444e7 4 0 360 1 0 0"), 12,
     "an arc of diameter 4 at (0, 4.44444e+07) cannot be held so far from the origin"},
    {"LongValueLineStartingBlank", withHeader("SWINDOW\n" + std::string(1023, ' ') + "1 2 3 4 5 6"), 12,
     "SWINDOW takes"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ModelFileReaderRefuses, ::testing::ValuesIn(kRefusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

// A missing keyword is found before anything is stored and is reported by its name, with no value
// line blamed. The file itself was opened, or its text was at hand, so opened stays true.
TEST(ModelFileReaderPresence, AMissingKeywordLoadsNothing)
{
    struct Case {
        const char* name;
        std::string text;
        const char* missing;
    };
    std::string misspelled = defaultWithOneFractureText();
    // Nine letters are replaced by ten. The common spelling has a T after the R and so does not
    // contain the keyword the reader looks for.
    misspelled.replace(misspelled.find("PROPERIES"), 9, "PROPERTIES");
    std::string commentedSymmetry = kHeader;
    // Replacing zero characters inserts the comment sign in front of the keyword. The keyword is
    // still in the text, but for this search it no longer counts.
    commentedSymmetry.replace(commentedSymmetry.find("SYMMETRY"), 0, " ! ");
    std::string semicolonModulus = kHeader;
    semicolonModulus.replace(semicolonModulus.find("MODULUS"), 0, "\t; ");
    const Case cases[] = {
        {"ten-letter property keyword", misspelled, "PROPERIES"},
        {"empty file", "", "TITLE"},
        {"keyword only in a ! comment", commentedSymmetry, "SYMMETRY"},
        {"keyword only in a ; comment", semicolonModulus, "MODULUS"},
        {"unclosed quote after the first keyword", "title: \"Open quote\n" + kHeader, "TITLE"},
        {"no stresses", kHeader.substr(0, kHeader.find("STRESSES")), "STRESSES"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PropertyParams model = previousModel();
        const std::string before = modelToJson(model);
        // In the case with the open quote kHeader brings a second, proper TITLE line, yet TITLE is
        // still reported: the later one does not make up for the first. The empty text also
        // reports TITLE.
        const ReadResult result = readModelText(c.text, model);
        EXPECT_TRUE(result.opened);
        EXPECT_FALSE(result.keywordsPresent);
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.missingKeyword, c.missing);
        EXPECT_EQ(modelToJson(model), before);
    }
}

TEST(ModelFileReaderFiles, AFileThatCannotBeReadLeavesTheModelAlone)
{
    ScratchDir dir;
    // The second path is the folder itself. On Linux a folder can often be opened for reading and
    // fails only at the first read, so a successful open alone does not prove that there is a
    // file.
    for (const auto& path : {dir.file("missing.dat"), dir.path()}) {
        SCOPED_TRACE(path.string());
        PropertyParams model = previousModel();
        const std::string before = modelToJson(model);
        const ReadResult result = readModel(path.string(), model);
        EXPECT_FALSE(result.opened);
        EXPECT_FALSE(result.keywordsPresent);
        EXPECT_EQ(modelToJson(model), before);
    }
}

// Whatever sits at a model's name is read at once or refused at once: a pipe (File > Open of one used to
// hang the program), a device that never ends, a model with gigabytes of zero bytes after it, NUL bytes.
TEST(ModelFileReaderFiles, APipeADeviceAHugeFileOrNulBytesAreRefusedByName)
{
    struct Case {
        const char* name;
        // Creates the thing to be read at the path it is given; the reader is then pointed at the
        // same path.
        std::function<void(const std::filesystem::path&)> make;
        std::string problem; // after the path
    };
    const std::string model = withHeader("ENDFILE\n");
    const Case cases[] = {
        {"a pipe nobody writes to", [](const auto& f) { ::mkfifo(f.c_str(), 0600); },
         " is not a regular file (a pipe or a device)"},
        {"a link to /dev/zero", [](const auto& f) { std::filesystem::create_symlink("/dev/zero", f); },
         " is not a regular file (a pipe or a device)"},
        {"a model followed by 100 MB of zero bytes",
         [&](const auto& f) {
             writeBytes(f, model);
             // Growing the file fills it with zero bytes, so it starts as a valid model. The size
             // is a round number of millions and the message counts in the same unit; in units of
             // 1024 * 1024 it would say 95.
             std::filesystem::resize_file(f, 100'000'000); // sparse: costs no disk
         },
         " is 100 MB; a model file is at most 64 MB"},
        {"a model followed by a few zero bytes", [&](const auto& f) { writeBytes(f, model + std::string(16, '\0')); },
         ", line 12: the file holds a NUL byte (a model file is plain text)"},
        {"a NUL byte inside a value line",
         [&](const auto& f) { writeBytes(f, withHeader(std::string("CYCL\n5") + '\0' + " \nENDFILE\n")); },
         ", line 12: the file holds a NUL byte (a model file is plain text)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, because neither mkfifo nor create_symlink replaces a name
        // that already exists.
        ScratchDir dir;
        const std::filesystem::path path = dir.file("model.dat");
        c.make(path);
        // In a child, limited in time and memory: a reader that blocks or never stops fails the case.
        k2d::testing::ChildLimits limits;
        limits.timeoutSeconds = 20;
        // One gibibyte, written as a long long. Reading /dev/zero into memory would run into this
        // limit instead of using up the machine's memory.
        limits.memoryLimit = 1ll << 30;
        const int status = k2d::testing::runInChild(
            [&] {
                // A failed EXPECT in a child process would not reach the parent's test result, so
                // the checks are turned into return codes: 1 for a file that was accepted or a
                // model that changed, 2 for a wrong message.
                PropertyParams read = previousModel();
                const std::string before = modelToJson(read);
                const ReadResult result = readModel(path.string(), read);
                const std::string text = readProblemText(result, path.string());
                if (result.ok() || modelToJson(read) != before)
                    return 1;
                if (text != path.string() + c.problem) {
                    // The return code cannot carry the text, so the message that was received goes
                    // to stderr.
                    std::fprintf(stderr, "got: %s\n", text.c_str());
                    return 2;
                }
                return 0;
            },
            limits);
        EXPECT_EQ(status, 0) << (status == k2d::testing::kChildTimedOut ? "the read blocked" : "");
    }
}

TEST(ModelFileReaderFiles, ReadsAHandWrittenFixture)
{
    PropertyParams model;
    // K2D_TEST_DATA_DIR is a string literal set by the build, joined to the rest of the path at
    // compile time. The path therefore does not depend on the folder the test is run from.
    const ReadResult result = readModel(K2D_TEST_DATA_DIR "/model/bare_keywords.dat", model);
    ASSERT_TRUE(result.ok()) << result.missingKeyword;
    EXPECT_EQ(model.Title, "Hand-written plate with a hole and an edge crack");
    EXPECT_EQ(model.Poisson, 0.2f);
    EXPECT_EQ(model.Cycles, 5);
    ASSERT_EQ(model.Objects.size(), 3u);
    EXPECT_EQ(model.Objects[0].Kind, 2);
    EXPECT_EQ(model.Objects[1].Kind, 4);
    EXPECT_EQ(model.Objects[2].Kind, 5);
    // The crack uses the second of the two property sets, so both the number on its line and the
    // count of sets matter.
    EXPECT_EQ(model.Objects[2].mat, 2);
    EXPECT_EQ(model.Fractures.size(), 2u);
}

// Fills the model with values unlike the defaults, writes it to disk and reads it into another
// model. The expected result is the original with the losses applied by hand, so a new loss, or
// one that goes away, fails the comparison.
TEST(ModelFileRoundTrip, AWrittenModelReadsBackExceptForWhatTheFileDoesNotKeep)
{
    PropertyParams model;
    model.Title = "Round trip, with blanks \t ";
    model.XLabel = "not stored";
    model.Symmetry = 4;
    model.SymX = 0.5f;
    model.SymY = -1.25f;
    // Seven significant digits, one more than the usual %g output keeps.
    model.Poisson = 0.2345678f;
    model.Young = 3.21e10f;
    model.Gic = 12.5f;
    model.Giic = 125;
    model.rphi = 33;
    model.rcoh = 1.5e8f;
    model.sigt = 7e6f;
    model.IWindow = {-1.5f, 1.5f, -2, 2};
    model.addFracture({5e12f, 6e12f, 1e6f, 20});
    model.xll = -10;
    model.xur = 10;
    model.yll = -5;
    model.yur = 5;
    model.numx = 40;
    model.numy = 20;
    model.sxx = -1.2e7f;
    model.syy = -2.4e7f;
    model.sxy = 3e6f;
    model.Cycles = 321;

    ModelInfo fracture = makeDrawnObject(ModelKind::Fracture);
    fracture.X1 = 0.1234567f;
    fracture.Y1 = 1;
    fracture.X2 = 2;
    fracture.Y2 = 3;
    fracture.mat = 2;
    fracture.kode = 3;
    // Placed between objects that are written, so that skipping one must not disturb the order or
    // the fields of its neighbours.
    ModelInfo circle = makeFreshObject(); // kinds 0 and 3 have no block
    circle.Kind = 0;
    ModelInfo edge = makeDrawnObject(ModelKind::Edge);
    edge.X1 = -10;
    edge.Y1 = -5;
    edge.X2 = 10;
    edge.Y2 = -5;
    edge.kode = 4;
    edge.bvs = 0.001f;
    edge.bvn = -0.002f;
    ModelInfo rectangle = makeFreshObject();
    rectangle.Kind = 3;
    ModelInfo hole = makeDrawnObject(ModelKind::ArcHole);
    hole.setArcBox(1, 1, 0.5f);
    hole.Ang1 = 450;
    hole.Ang2 = 90;
    hole.nume = 32;
    ModelInfo disc = makeDrawnObject(ModelKind::ArcDisc);
    disc.setArcBox(-2, 0, 1);
    // A disc is written with the larger angle first, as 135 45, and the reader turns that back
    // into a disc from 45 to 135. Its angles need no correction below.
    disc.Ang1 = 45;
    disc.Ang2 = 135;
    disc.Colour = 0x123456;
    for (const ModelInfo& object : {fracture, circle, edge, rectangle, hole, disc})
        model.addObject(object);

    ScratchDir dir;
    const auto path = dir.file("round.dat");
    ASSERT_TRUE(writeModel(path.string(), model));
    PropertyParams back;
    // Set before the read to show that a field the file does not hold keeps the value of the model
    // passed in.
    back.XLabel = "kept";
    ASSERT_TRUE(readModel(path.string(), back).ok());

    PropertyParams expected = model;
    expected.Title = "Round trip, with blanks";
    expected.XLabel = "kept";
    // Every digit of a float is kept (six significant digits lost the seventh: 0.2345678 read back as 0.234568).
    expected.Objects = {fracture, edge, hole, disc};
    expected.Objects[2].Ang1 = 90; // 450 and 90 were written as 90 and 450, read as 90 and 90
    expected.Objects[2].Ang2 = 90;
    for (ModelInfo& object : expected.Objects) {
        // Colour and selection are not in the file. The reader gives its objects 255 and
        // unselected, whatever they had before, including the disc's own colour.
        object.Colour = 255;
        object.Selected = 0;
    }
    EXPECT_EQ(modelToJson(back), modelToJson(expected));

    // From there on the file is a fixed point: what was read writes and reads back to itself.
    PropertyParams again;
    // Starts from the model that was read, since the first trip has already cut the title and
    // reduced the angles. The hole with 90 and 90 is written as 90 450 again and comes back as 90
    // and 90.
    ASSERT_TRUE(readModelText(modelFileText(back), again).ok());
    EXPECT_EQ(modelFileText(again), modelFileText(back));
}

namespace {

// The circular tunnel of examples/tunnel.dat, built the way the designer would.
PropertyParams tunnelModel()
{
    // Values not set here are the defaults, and they too must agree with the example file. A
    // changed default therefore shows up in the test below.
    PropertyParams model;
    model.Title = "Circular tunnel of radius 2 m in biaxial compression";
    model.sxx = -1e7f;
    model.syy = -2e7f;
    model.sxy = 0;
    model.xll = -6;
    model.xur = 6;
    model.yll = -6;
    model.yur = 6;
    model.numx = 30;
    model.numy = 30;
    model.Cycles = 10;

    ModelInfo tunnel = makeFreshObject();
    tunnel.Kind = static_cast<std::uint8_t>(ModelKind::ArcHole);
    tunnel.setArcBox(0, 0, 2);
    tunnel.Ang1 = 0;
    // A full circle is written as 0 360. The reader must leave 360 alone, as reducing it to 0
    // would leave an arc of no length.
    tunnel.Ang2 = 360;
    tunnel.nume = 64;
    tunnel.kode = 1; // traction free
    model.addObject(tunnel);

    // Each row is X1, Y1, X2, Y2 of one fracture.
    const float fractures[2][4] = {{2.2f, -0.6f, 3.0f, 0.6f}, {-0.8f, 2.4f, 0.6f, 2.9f}};
    for (const auto& f : fractures) {
        ModelInfo fracture = makeFreshObject();
        fracture.Kind = static_cast<std::uint8_t>(ModelKind::Fracture);
        fracture.X1 = f[0];
        fracture.Y1 = f[1];
        fracture.X2 = f[2];
        fracture.Y2 = f[3];
        fracture.nume = 10;
        model.addObject(fracture);
    }
    return model;
}

} // namespace

TEST(ModelFileExamples, TheTunnelExampleIsInTheWrittenFormatAndReads)
{
    const std::filesystem::path path = K2D_TEST_DATA_DIR "/../../examples/tunnel.dat";
    const PropertyParams expected = tunnelModel();
    // Compares bytes, so spacing, keyword comments and the missing line end after ENDFILE all
    // count. A change to the writer's format means that the example has to be written anew.
    EXPECT_EQ(readBytes(path), modelFileText(expected));

    PropertyParams model;
    ASSERT_TRUE(readModel(path.string(), model).ok());
    // The order of the objects counts here: the tunnel comes first and then the two fractures, as
    // in tunnelModel().
    EXPECT_EQ(modelToJson(model), modelToJson(expected));
    ASSERT_EQ(model.Objects.size(), 3u);
    EXPECT_EQ(model.Objects[0].radius(), 2.0f);
    // Checks the span rather than the two angles, since a full turn is what makes the arc a closed
    // tunnel.
    EXPECT_EQ(model.Objects[0].Ang2 - model.Objects[0].Ang1, 360.0f);
}
