// SPDX-License-Identifier: GPL-3.0-or-later
// Delete, undo, copy, paste and stacking order of the design window, and the states of their commands.
#include "DesignFixture.h"

#include <gtest/gtest.h>

using namespace k2d;
using namespace k2d::designer;
using k2d::testing::DesignBench;
using k2d::testing::lineAt;

namespace {

// Objects told apart by their element counts.
void addNamed(DesignBench& b, std::initializer_list<int> names)
{
    for (int name : names) {
        // The objects all share one line, so position cannot tell them apart; nume, set next, is
        // the only difference.
        model::ModelInfo object = lineAt({150, 150}, {200, 200});
        object.nume = name;
        b.model.addObject(object);
    }
}

// Reads the counts back in list order, where the last entry is the top of the stack, so one vector
// comparison covers both which objects are left and how they are stacked.
std::vector<int> order(const DesignBench& b)
{
    std::vector<int> names;
    for (const model::ModelInfo& object : b.model.Objects)
        names.push_back(object.nume);
    return names;
}

} // namespace

TEST(DesignEdit, DeleteAndUndoRestoreOnTopNewestFirst)
{
    DesignBench b;
    addNamed(b, {1, 2, 3}); // A, B, C
    EXPECT_EQ(b.rules.commandStates(), EditCommandStates{});
    b.rules.select(1);
    // The flags are positional with undo first: it stays off until something has been deleted,
    // while a selection alone turns on two of the others.
    EXPECT_EQ(b.rules.commandStates(), (EditCommandStates{false, false, true, false, true}));
    b.rules.deleteSelected();
    EXPECT_EQ(order(b), (std::vector<int>{1, 3}));
    EXPECT_FALSE(b.rules.SelIndex());
    EXPECT_EQ(b.rules.commandStates(), (EditCommandStates{true, false, false, false, false}));
    b.rules.undo();
    // Undo appends to the list and does not use the old index 1, so 2 now lies above 3.
    EXPECT_EQ(order(b), (std::vector<int>{1, 3, 2})); // A, C, B
    EXPECT_EQ(b.model.Objects[2].Selected, 1);      // drawn with its marks
    EXPECT_FALSE(b.rules.commandStates().undo);

    // Two deletions come back newest first; deleting the last object disables the colour button.
    b.rules.select(0);
    // The list is 1, 3, 2 here, so deleting index 0 three times removes 1, then 3, then 2. Undo
    // therefore brings back 2, then 3, and 1 last.
    b.rules.deleteSelected();
    b.rules.select(0);
    b.rules.deleteSelected();
    b.rules.select(0);
    b.rules.deleteSelected();
    EXPECT_TRUE(b.model.Objects.empty());
    EXPECT_EQ(b.host.colourButton.back(), false);
    b.rules.undo();
    b.rules.undo();
    EXPECT_EQ(order(b), (std::vector<int>{2, 3}));
    b.rules.undo();
    b.rules.undo(); // nothing left: no change
    EXPECT_EQ(order(b), (std::vector<int>{2, 3, 1}));
}

TEST(DesignEdit, PastesStepAThirtiethOfTheRangeAndWrapAtTheEdges)
{
    DesignBench b; // x and y -4 ... 4: a step of 8/30 m
    const double d = 8.0 / 30;
    EXPECT_FALSE(b.rules.commandStates().paste);
    model::ModelInfo arc = k2d::testing::arcAt(300, 300, 50); // box (0, 0) - (1, -1) m
    b.model.addObject(arc);
    b.rules.select(0);
    b.rules.copySelected();
    EXPECT_TRUE(b.rules.commandStates().paste);
    for (int i = 1; i <= 3; ++i) {
        b.rules.paste();
        ASSERT_EQ(b.model.Objects.size(), static_cast<std::size_t>(i + 1));
        const model::ModelInfo& copy = b.model.Objects.back();
        // The offset grows with each paste: x gains d and y loses d, so the third copy starts near
        // (0.8, -0.8) and does not cover the first.
        EXPECT_NEAR(copy.X1, i * d, 1e-5) << i;
        EXPECT_NEAR(copy.Y1, -i * d, 1e-5) << i;
        EXPECT_NEAR(copy.X2 - copy.X1, 1, 1e-5);
        EXPECT_EQ(copy.Selected, 1);
        // Index i - 1 is the object selected before this paste: the original for i = 1, the
        // previous copy after that. Its flag must drop, or two objects would be marked at once.
        EXPECT_EQ(b.model.Objects[static_cast<std::size_t>(i) - 1].Selected, 0);
        EXPECT_EQ(b.rules.SelIndex(), std::optional<std::size_t>(i));
    }

    struct Case {
        float x1, y1, x2, y2;
        // The wanted values run X1, X2, Y1, Y2, unlike the corner order of the input, so take care
        // when adding a row.
        float wantX1, wantX2, wantY1, wantY2;
    };
    // Each axis wraps on its own. In the first row 4.0 + 0.267 passes the limit of 4, so the line
    // restarts at -4 with its width of 0.5 kept, while y still takes its ordinary step down.
    const Case cases[] = {
        {3.5f, 0, 4.0f, -0.5f, -4, -3.5f, float(-d), float(-0.5 - d)},          // right edge: to the left edge
        {0, -3.6f, 0.5f, -4.0f, float(d), float(0.5 + d), 4, 3.6f},              // bottom: to the top
        {3.0f, 1, 3.2f, 0.8f, float(3 + d), float(3.2 + d), float(1 - d), float(0.8 - d)}, // inside: stays
    };
    for (const Case& c : cases) {
        // A new bench for each row makes this the first paste, one step from the original.
        DesignBench e;
        model::ModelInfo line = lineAt({0, 0}, {1, 1});
        line.X1 = c.x1, line.Y1 = c.y1, line.X2 = c.x2, line.Y2 = c.y2;
        e.model.addObject(line);
        e.rules.select(0);
        e.rules.copySelected();
        e.rules.paste();
        const model::ModelInfo& p = e.model.Objects.back();
        EXPECT_NEAR(p.X1, c.wantX1, 1e-5) << c.x1;
        EXPECT_NEAR(p.X2, c.wantX2, 1e-5) << c.x1;
        EXPECT_NEAR(p.Y1, c.wantY1, 1e-5) << c.y1;
        EXPECT_NEAR(p.Y2, c.wantY2, 1e-5) << c.y1;
    }
}

TEST(DesignEdit, OrderCommandsMoveTheSelectionAndStopAtTheEnds)
{
    struct Case {
        const char* name;
        void (DesignInteraction::*command)();
        std::size_t selected;
        std::vector<int> want;
        std::size_t wantSel;
    };
    // From index 0, front moves the object to the end, {2, 3, 1}, while forward only swaps it with
    // its neighbour, {2, 1, 3}.
    const Case cases[] = {
        {"front", &DesignInteraction::bringToFront, 0, {2, 3, 1}, 2},
        {"back", &DesignInteraction::sendToBack, 2, {3, 1, 2}, 0},
        {"forward", &DesignInteraction::bringForward, 0, {2, 1, 3}, 1},
        {"forward on last", &DesignInteraction::bringForward, 2, {1, 2, 3}, 2},
        {"backward", &DesignInteraction::sendBackward, 2, {1, 3, 2}, 1},
        {"backward on first", &DesignInteraction::sendBackward, 0, {1, 2, 3}, 0},
    };
    for (const Case& c : cases) {
        DesignBench b;
        addNamed(b, {1, 2, 3});
        b.rules.select(c.selected);
        (b.rules.*c.command)();
        EXPECT_EQ(order(b), c.want) << c.name;
        // The index has to follow the moved object; left at its old value it would point at a
        // neighbour.
        EXPECT_EQ(b.rules.SelIndex(), std::optional<std::size_t>(c.wantSel)) << c.name;
    }
    // One object: the order commands are off and do nothing.
    DesignBench one;
    addNamed(one, {7});
    one.rules.select(0);
    EXPECT_FALSE(one.rules.commandStates().order);
    // Called directly despite the disabled state, so the command itself has to cope with a list of
    // one.
    one.rules.bringToFront();
    EXPECT_EQ(order(one), (std::vector<int>{7}));
}
