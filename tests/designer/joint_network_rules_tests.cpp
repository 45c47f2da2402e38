// SPDX-License-Identifier: GPL-3.0-or-later
// The joint network dialog's rules: what its edits read as, the input it refuses (naming the field), the
// element and memory budgets, and the statistics table.
#include "designer/JointNetworkRules.h"
#include "model/MemoryNeed.h"
#include "model/ModelKinds.h"

#include <gtest/gtest.h>

#include <functional>

using namespace k2d;
using namespace k2d::designer;

namespace {

// Gives the tests a model whose only object is an arc hole centred on the origin with radius 1.
// The network rules depend on it: a ring region needs a hole to surround, and a region's usable
// area is what lies outside the holes.
model::PropertyParams holedModel()
{
    model::PropertyParams m;
    model::ModelInfo hole = model::makeDrawnObject(model::ModelKind::ArcHole);
    hole.setArcBox(0, 0, 1);
    m.addObject(hole);
    return m;
}

} // namespace

// Sends parameters through the dialog's two conversions, jointNetworkTexts to edit texts and
// readJointNetworkDialog back to numbers, and compares the ends. A field that one side writes and
// the other reads differently shows up here.
TEST(JointNetworkRules, DefaultsReadBackAsTheyWereFilled)
{
    const model::PropertyParams m = holedModel();
    model::JointNetworkParams p = defaultJointNetworkParams(m);
    // 18446744073709551615 is 2^64 - 1. A double keeps only 53 significant bits and would round it
    // to 2^64, so the seed must be parsed as an unsigned 64-bit integer to come back equal.
    p.seed = 18446744073709551615ull; // the largest seed survives the edit
    p.sets[0].law = model::TraceLengthLaw::Lognormal;
    p.sets[0].bySpacing = true;
    p.region.kind = model::JointRegionKind::HoleRing;
    const JointNetworkReadBack back = readJointNetworkDialog(jointNetworkTexts(p), m);
    // Stops the test on a refusal, before the lines below index into sets that may not have been
    // filled.
    ASSERT_TRUE(back.ok) << back.error;
    EXPECT_EQ(back.params.seed, p.seed);
    EXPECT_EQ(back.params.sets[0].law, model::TraceLengthLaw::Lognormal);
    EXPECT_TRUE(back.params.sets[0].bySpacing);
    // The doubles have been through text, so the edits must carry enough digits for the value to
    // return within the few units in the last place that EXPECT_DOUBLE_EQ allows.
    EXPECT_DOUBLE_EQ(back.params.sets[0].intensity, p.sets[0].intensity);
    EXPECT_DOUBLE_EQ(back.params.sets[0].length, p.sets[0].length);
    EXPECT_EQ(back.params.region.kind, model::JointRegionKind::HoleRing);
    EXPECT_DOUBLE_EQ(back.params.targetElementLength, p.targetElementLength);
}

// Each bad edit is refused with its field named and its place given, so the dialog can show it.
TEST(JointNetworkRules, RefusesBadInputNamingTheField)
{
    // One edit to otherwise valid texts and the refusal it must cause. A bad table cell is located
    // by a zero-based row and a column, with control empty; a problem elsewhere has row and column
    // -1 and the name of the widget instead.
    struct Case {
        const char* name;
        std::function<void(JointNetworkTexts&)> edit;
        const char* error; // the start of the message
        int row, column;
        const char* control;
    };
    const Case cases[] = {
        {"no sets", [](JointNetworkTexts& t) { t.sets.clear(); }, "Joint sets: add at least one set", -1, -1,
         "SetsTable"},
        {"orientation not a number", [](JointNetworkTexts& t) { t.sets[0].angle = "north"; },
         "Set 1, Orientation (deg): 'north' is not a valid floating point value", 0, kJointAngle, ""},
        {"negative concentration", [](JointNetworkTexts& t) { t.sets[0].kappa = "-2"; },
         "Set 1, Concentration (kappa): -2 must not be negative", 0, kJointKappa, ""},
        {"negative spacing, second set",
         [](JointNetworkTexts& t) {
             // The bad value goes into a copy of the first set, which itself stays valid, so the
             // refusal must point at row 1 while the message counts from one and says "Set 2".
             t.sets.push_back(t.sets[0]);
             // Kind 1 reads the intensity cell as a spacing, so the message says "Spacing (m)"
             // although the column is still kJointIntensity.
             t.sets[1].intensityKind = 1;
             t.sets[1].intensity = "-1";
         },
         "Set 2, Spacing (m): -1 must be more than 0", 1, kJointIntensity, ""},
        {"zero P21", [](JointNetworkTexts& t) { t.sets[0].intensity = "0"; }, "Set 1, P21 (1/m): 0 must be more than 0",
         0, kJointIntensity, ""},
        {"negative length", [](JointNetworkTexts& t) { t.sets[0].length = "-0.5"; },
         "Set 1, Length or Mean (m): -0.5 must be more than 0", 0, kJointLength, ""},
        {"lognormal without spread",
         [](JointNetworkTexts& t) {
             t.sets[0].law = 2;
             // A zero spread is refused under this law, not only a negative one.
             t.sets[0].lengthSd = "0";
         },
         "Set 1, Std. dev. (m): 0 must be more than 0", 0, kJointLengthSd, ""},
        {"power law min above max",
         [](JointNetworkTexts& t) {
             t.sets[0].law = 3;
             t.sets[0].minLength = "5";
             t.sets[0].maxLength = "2";
         },
         "Set 1, Min length (m): the Min length (5) must be less than the Max length (2)", 0, kJointMinLength, ""},
        {"power law negative min",
         [](JointNetworkTexts& t) {
             t.sets[0].law = 3;
             t.sets[0].minLength = "-1";
         },
         "Set 1, Min length (m): -1 must be more than 0", 0, kJointMinLength, ""},
        {"material the model lacks", [](JointNetworkTexts& t) { t.sets[0].mat = "3"; },
         "Set 1, Material: 3 is out of range (1 to 1", 0, kJointMat, ""},
        {"rectangle upside down",
         [](JointNetworkTexts& t) {
             t.region = 1;
             t.ymin = "2";
             t.ymax = "-2";
         },
         "Region, Y min (m): the Y min (2) must be less than the Y max (-2)", -1, -1, "yminEdit"},
        {"ring of negative width",
         [](JointNetworkTexts& t) {
             t.region = 2;
             t.ringWidth = "-1";
         },
         "Region, Ring width (m): -1 must be more than 0", -1, -1, "ringWidthEdit"},
        {"seed not a whole number", [](JointNetworkTexts& t) { t.seed = "12.5"; }, "Seed: '12.5' is not a whole number",
         -1, -1, "SeedEdit"},
        {"seed beyond 64 bits", [](JointNetworkTexts& t) { t.seed = "18446744073709551616"; },
         "Seed: '18446744073709551616' is not a whole number", -1, -1, "SeedEdit"},
        {"zero element length", [](JointNetworkTexts& t) { t.elementLength = "0"; },
         "Target element length (m): 0 must be more than 0", -1, -1, "elementLengthEdit"},
        {"negative minimum length", [](JointNetworkTexts& t) { t.minimumLength = "-0.1"; },
         "Minimum length (m): -0.1 must not be negative", -1, -1, "minimumLengthEdit"},
        {"a rectangle filled by the hole",
         [](JointNetworkTexts& t) {
             // The hole of radius 1 covers this whole square: its corners lie about 0.71 from the
             // centre (the root of 0.5 + 0.5). The bounds are in order, so only the area check can
             // refuse it.
             t.region = 1;
             t.xmin = t.ymin = "-0.5";
             t.xmax = t.ymax = "0.5";
         },
         "Region: the region has no area outside the holes", -1, -1, "RegionCombo"},
        {"a typing slip of a P21", [](JointNetworkTexts& t) { t.sets[0].intensity = "1e7"; },
         "Joint sets: the sets would draw some 968,000,000 traces, more than 1,000,000: lower the P21 (or widen the "
         "spacing)", 0, kJointIntensity, ""},
    };
    const model::PropertyParams m = holedModel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from fresh default texts, so one case's edit can't cause another's
        // refusal.
        JointNetworkTexts t = jointNetworkTexts(defaultJointNetworkParams(m));
        c.edit(t);
        const JointNetworkReadBack back = readJointNetworkDialog(t, m);
        EXPECT_FALSE(back.ok);
        // Only the start of the message is compared, which lets a case leave off the tail, as the
        // material case does after "(1 to 1".
        EXPECT_EQ(back.error.substr(0, std::string(c.error).size()), c.error) << back.error;
        EXPECT_EQ(back.row, c.row);
        EXPECT_EQ(back.column, c.column);
        EXPECT_EQ(back.control, c.control);
    }
    // A ring needs a hole.
    JointNetworkTexts t = jointNetworkTexts(defaultJointNetworkParams(m));
    // The texts come from the model with a hole, but the read-back gets an empty model, so the
    // missing hole is what refuses the ring.
    t.region = 2;
    const JointNetworkReadBack back = readJointNetworkDialog(t, model::PropertyParams{});
    EXPECT_EQ(back.error, "Region: the model has no arc hole to put a ring round");
}

// A network beyond the display window's element count, or beyond the engine's memory budget together
// with the model, is refused with both figures and the field that makes fewer elements.
TEST(JointNetworkRules, BudgetsRefuseNetworksTheRunCannotHold)
{
    model::PropertyParams m = holedModel();
    m.Objects[0].nume = 100;
    model::JointNetwork network;
    network.joints.resize(300);
    // The totals are set by hand instead of generating a network. With the hole's 100 elements the
    // sum is 3,100, so a limit of 3100 passes and 3099 is refused: the limit itself is allowed.
    network.total.elements = 3000;
    JointBudget budget;
    budget.maxElements = 3100;
    EXPECT_FALSE(jointNetworkBudgetProblem(network, m, budget));
    budget.maxElements = 3099;
    const std::optional<std::string> elements = jointNetworkBudgetProblem(network, m, budget);
    ASSERT_TRUE(elements);
    EXPECT_EQ(*elements, "The network has 300 joints of 3,000 elements; with the model's 100 that is more than the "
                         "3099 elements the display window holds (\"MaxElements\" of \"Other Options\"): raise the "
                         "Target element length (m) or lower the intensity");
    // Raises the element limit well above 3,100 so that only the memory budget can refuse from
    // here on.
    budget.maxElements = 16000;
    // The size must match what the budget check works out for itself: 100 model elements, 3,000
    // joint elements and 31 by 31 = 961 grid points. If they differed, the exact limit tested
    // below would shift.
    model::SystemSize size{100, 3000, 0, 31 * 31};
    const std::int64_t need = model::solveMemoryBytes(size);
    // A budget equal to the need passes, and one byte less is refused.
    budget.memoryBudgetBytes = need;
    EXPECT_FALSE(jointNetworkBudgetProblem(network, m, budget));
    budget.memoryBudgetBytes = need - 1;
    const std::optional<std::string> memory = jointNetworkBudgetProblem(network, m, budget);
    ASSERT_TRUE(memory);
    EXPECT_NE(memory->find("the model would need " + model::gigabytesText(need) + " of memory for its 3,100 elements"),
              std::string::npos)
        << *memory;
    EXPECT_NE(memory->find("KELVOR2D_MEMORY_BUDGET"), std::string::npos);

    // An element length typed far too small gives joints of a bounded element count, which the budget
    // then refuses (rather than counts that overflow).
    model::JointNetworkParams p = defaultJointNetworkParams(m);
    // Dividing a joint's length by 1e-30 gives a count far beyond any integer type, so each
    // joint's count has to be capped at kMaxJointElements.
    p.targetElementLength = 1e-30;
    const model::JointNetwork tiny = model::generateJointNetwork(p, model::jointDomain(m, p.region));
    // Without joints the loop below would check nothing and the total would match as 0 = 0.
    ASSERT_FALSE(tiny.joints.empty());
    for (const model::Joint& joint : tiny.joints)
        EXPECT_EQ(joint.nume, model::kMaxJointElements);
    // The product is taken in 64 bits, since many joints at the cap could exceed a 32-bit int.
    EXPECT_EQ(tiny.elements(), std::int64_t(tiny.joints.size()) * model::kMaxJointElements);
    EXPECT_TRUE(jointNetworkBudgetProblem(tiny, m, JointBudget{}));
}

// Generates two sets that differ only in mean angle and looks for a heading per set, the combined
// "All" part and the orientation classes in the text. The drawn figures themselves aren't
// compared.
TEST(JointNetworkRules, StatisticsShowWhatWasAskedBesideWhatCameOut)
{
    const model::PropertyParams m = holedModel();
    model::JointNetworkParams p = defaultJointNetworkParams(m);
    p.sets.push_back(p.sets[0]);
    p.sets[1].meanAngle = 90;
    const model::JointNetwork network = model::generateJointNetwork(p, model::jointDomain(m, p.region));
    const std::string text = jointStatisticsText(network);
    EXPECT_NE(text.find("Set 1"), std::string::npos);
    EXPECT_NE(text.find("Set 2"), std::string::npos);
    EXPECT_NE(text.find("All"), std::string::npos);
    // The classes are 10 degrees wide and their bounds are padded to three characters, hence the
    // spaces around " 80 - 90 " where "170 - 180" has none.
    EXPECT_NE(text.find(" 80 - 90 "), std::string::npos) << text;
    EXPECT_NE(text.find("170 - 180"), std::string::npos);
}
