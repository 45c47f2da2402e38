// SPDX-License-Identifier: GPL-3.0-or-later
// What the base device context tells a device about its state: once per change, just before the next
// drawing call, and across save and restore.
#include "device/RecordingDC.h"

#include <gtest/gtest.h>

#include <vector>

using namespace k2d::device;

namespace {

std::vector<StateEvent> updates(const RecordingDC& dc)
{
    std::vector<StateEvent> result;
    for (const StateEvent& e : dc.stateEvents())
        if (e.kind == StateEvent::Update)
            result.push_back(e);
    return result;
}

} // namespace

TEST(DcStateHook, FreshDeviceIsToldEverythingOnceThenOnlyChanges)
{
    RecordingDC dc;
    dc.rectangle(0, 0, 10, 10);
    dc.rectangle(0, 0, 10, 10);
    HPEN red = createPen(PS_SOLID, 1, rgb(255, 0, 0));
    dc.selectObject(red);
    dc.selectObject(red); // the same object again is no change
    dc.setTextColor(rgb(0, 0, 255));
    dc.setBkMode(OPAQUE); // already opaque
    dc.setROP2(R2_NOTXORPEN);
    dc.selectClipRect(Rect{0, 0, 5, 5});
    dc.lineTo(3, 3);
    dc.moveTo(0, 0); // no drawing: nothing told
    dc.textExtent("abc");

    const auto told = updates(dc);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0], (StateEvent{StateEvent::Update, ChangedAll, 0, 0}));
    EXPECT_EQ(told[1], (StateEvent{StateEvent::Update, ChangedPen | ChangedTextColour | ChangedRop2 | ChangedClip, 0, 2}));
}

TEST(DcStateHook, PathFiguresAreNotDrawingCallsAndReachTheDeviceAsClip)
{
    RecordingDC dc;
    dc.rectangle(0, 0, 1, 1);
    dc.beginPath();
    dc.selectObject(createSolidBrush(rgb(1, 2, 3)));
    dc.ellipse(0, 0, 10, 10);
    dc.endPath();
    dc.selectClipPath(RGN_DIFF);
    dc.pie(0, 0, 10, 10, 10, 5, 5, 0);

    const auto told = updates(dc);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1].changes, ChangedBrush | ChangedClip);
    ASSERT_TRUE(dc.pies()[0].state.clip);
    EXPECT_EQ(dc.pies()[0].state.clip->steps.back().mode, RGN_DIFF);
}

TEST(DcStateHook, RestoreBringsBackWhatWasUntoldAtTheSave)
{
    RecordingDC dc;
    dc.rectangle(0, 0, 1, 1);
    dc.setTextColor(rgb(9, 9, 9)); // untold at the save
    const int depth = dc.saveDC();
    dc.selectObject(createPen(PS_DASH, 1, 0));
    dc.rectangle(0, 0, 1, 1); // tells pen and text colour
    dc.saveDC();
    dc.setBkColor(rgb(1, 1, 1));
    ASSERT_TRUE(dc.restoreDC(depth)); // drops both saves
    dc.rectangle(0, 0, 1, 1);

    const std::vector<StateEvent>& events = dc.stateEvents();
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[1], (StateEvent{StateEvent::Save, 0, 0, 1}));
    EXPECT_EQ(events[2], (StateEvent{StateEvent::Update, ChangedPen | ChangedTextColour, 0, 1}));
    EXPECT_EQ(events[3], (StateEvent{StateEvent::Save, 0, 0, 2}));
    EXPECT_EQ(events[4], (StateEvent{StateEvent::Restore, 0, 2, 2}));
    // The device is back at its state of the first save, where the text colour was still untold.
    EXPECT_EQ(events[5], (StateEvent{StateEvent::Update, ChangedTextColour, 0, 2}));
    EXPECT_EQ(dc.rectangles()[2].state.pen, (PenSpec{PS_SOLID, 0, 0}));
}
