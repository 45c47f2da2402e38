// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing objects, selection, save/restore and the scoped selection MyGDIObject.
#include "device/Gdi.h"
#include "device/LogFont.h"
#include "device/MyGDIObject.h"
#include "device/RecordingDC.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace k2d::device;

// Checks how pens, brushes and fonts are made, shared and deleted, how a device context swaps and
// saves them, and how a scoped selection gives them back. Handles share ownership of their object,
// so several tests keep a weak_ptr and watch for the moment the last owner lets go. The scoped
// selection builds on the same swapping: it remembers the object it displaced and puts it back on
// release, on rebinding or at the end of its scope.
TEST(DcObjects, ColourComponentsRoundTrip)
{
    const COLORREF c = rgb(0x12, 0x34, 0x56);
    // Red sits in the lowest byte: 0x12 + (0x34 << 8) + (0x56 << 16) gives 0x00563412.
    EXPECT_EQ(c, 0x00563412u);
    EXPECT_EQ(redOf(c), 0x12);
    EXPECT_EQ(greenOf(c), 0x34);
    EXPECT_EQ(blueOf(c), 0x56);
    // Masking wraps where clamping would saturate: 257 & 0xFF is 1 and -1 & 0xFF is 255.
    EXPECT_EQ(rgb(256 + 1, -1, 0), rgb(1, 255, 0)) << "components are masked to 8 bits";
}

TEST(DcObjects, PenAndBrushCreationSanitisesInput)
{
    const HPEN pen = createPen(42, -3, rgb(1, 2, 3));
    ASSERT_TRUE(pen);
    EXPECT_EQ(pen->kind, GdiObjectKind::Pen);
    EXPECT_EQ(pen->pen.style, PS_SOLID) << "unknown styles draw solid";
    EXPECT_EQ(pen->pen.width, 0);
    EXPECT_EQ(createBrush(BS_NULL, 0)->brush.style, BS_NULL);
    EXPECT_EQ(createSolidBrush(rgb(9, 9, 9))->brush, (BrushSpec{BS_SOLID, rgb(9, 9, 9)}));
}

TEST(DcObjects, StockObjectsAreSharedAndNeverDie)
{
    HGDIOBJ nullPen = stockObject(NULL_PEN);
    ASSERT_TRUE(nullPen);
    EXPECT_EQ(nullPen, stockObject(NULL_PEN));
    EXPECT_TRUE(nullPen->stock);
    EXPECT_EQ(nullPen->pen.style, PS_NULL);
    EXPECT_EQ(stockObject(NULL_BRUSH)->brush.style, BS_NULL);
    EXPECT_EQ(stockObject(WHITE_BRUSH)->brush.colour, rgb(255, 255, 255));
    EXPECT_EQ(stockObject(BLACK_PEN)->pen.colour, 0u);
    EXPECT_EQ(stockObject(DEFAULT_GUI_FONT)->kind, GdiObjectKind::Font);
    EXPECT_FALSE(stockObject(12345));

    std::weak_ptr<const GdiObject> watch = nullPen;
    // deleteObject empties the variable passed to it, which is why the second call below finds
    // nothing and returns false.
    EXPECT_TRUE(deleteObject(nullPen));
    EXPECT_FALSE(nullPen);
    EXPECT_FALSE(watch.expired()) << "the stock table keeps its object";
    EXPECT_FALSE(deleteObject(nullPen)) << "deleting nothing reports failure";
}

TEST(DcObjects, LogFontHelpers)
{
    // Points become pixels as points x dpi / 72, negated: 12 x 96 / 72 = 16, while 10 x 96 / 72 =
    // 13.3 goes to 13 and 10 x 600 / 72 = 83.3 to 83.
    EXPECT_EQ(heightFromPoints(12, 96), -16);
    EXPECT_EQ(heightFromPoints(10, 96), -13);
    EXPECT_EQ(heightFromPoints(10, 600), -83);

    const LogFont bold = logFontFromPoints("Arial", 12, 96, FW_BOLD, true);
    EXPECT_EQ(bold.lfHeight, -16);
    EXPECT_EQ(bold.lfWeight, 700);
    EXPECT_EQ(bold.lfItalic, 1);
    EXPECT_EQ(faceNameOf(bold), "Arial");

    LogFont font;
    const std::string longName(40, 'x');
    setFaceName(font, longName);
    EXPECT_EQ(faceNameOf(font), std::string(31, 'x')) << "cut so that the terminating zero fits";
    EXPECT_EQ(font.lfFaceName[31], '\0');

    // A record read from bytes may lack the terminating zero.
    std::memset(font.lfFaceName, 'y', sizeof font.lfFaceName);
    // Reading has to stop at the array's 32 characters, because no zero marks the end here.
    EXPECT_EQ(faceNameOf(font), std::string(32, 'y'));
}

TEST(DcObjects, SelectReturnsThePreviousObjectOfTheSameKind)
{
    RecordingDC dc;
    const HGDIOBJ defaultPen = dc.currentObject(GdiObjectKind::Pen);
    const HGDIOBJ defaultBrush = dc.currentObject(GdiObjectKind::Brush);
    EXPECT_EQ(defaultPen, stockObject(BLACK_PEN));
    EXPECT_EQ(defaultBrush, stockObject(WHITE_BRUSH));

    HPEN red = createPen(PS_DASH, 2, rgb(255, 0, 0));
    // The kind of the object decides which slot is swapped, so the call hands back the earlier
    // object of that same kind.
    EXPECT_EQ(dc.selectObject(red), defaultPen);
    EXPECT_EQ(dc.currentObject(GdiObjectKind::Brush), defaultBrush) << "a pen leaves the brush alone";
    HBRUSH blue = createSolidBrush(rgb(0, 0, 255));
    EXPECT_EQ(dc.selectObject(blue), defaultBrush);
    HFONT font = createFontIndirect(makeLogFont("Arial", -20));
    EXPECT_EQ(dc.selectObject(font), stockObject(DEFAULT_GUI_FONT));

    EXPECT_FALSE(dc.selectObject(nullptr));
    EXPECT_EQ(dc.pen(), (PenSpec{PS_DASH, 2, rgb(255, 0, 0)})) << "selecting nothing changes nothing";

    // Deleting the caller's handle while selected keeps the object alive in the device context.
    std::weak_ptr<const GdiObject> watch = red;
    deleteObject(red);
    EXPECT_FALSE(watch.expired());
    // The replaced pen comes back as a temporary that nobody keeps, so its last reference ends
    // with this statement.
    dc.selectObject(defaultPen);
    EXPECT_TRUE(watch.expired());
}

TEST(DcObjects, SaveAndRestoreBringBackTheWholeState)
{
    RecordingDC dc;
    dc.selectObject(createPen(PS_SOLID, 3, rgb(1, 1, 1)));
    dc.setTextColor(rgb(2, 2, 2));
    dc.moveTo(5, 6);
    const int first = dc.saveDC();
    EXPECT_EQ(first, 1);

    dc.selectObject(createPen(PS_DOT, 1, rgb(9, 9, 9)));
    dc.selectObject(createSolidBrush(rgb(7, 7, 7)));
    dc.setTextColor(rgb(3, 3, 3));
    dc.setBkColor(rgb(4, 4, 4));
    dc.setBkMode(TRANSPARENT);
    dc.setTextAlign(TA_CENTER | TA_BASELINE);
    dc.setROP2(R2_NOTXORPEN);
    dc.selectClipRect(Rect{0, 0, 10, 10});
    dc.moveTo(50, 60);
    EXPECT_EQ(dc.saveDC(), 2);
    // Changed after the second save, so that restoring that save has a clip to bring back.
    dc.removeClip();

    EXPECT_TRUE(dc.restoreDC(-1));
    EXPECT_TRUE(dc.clip()) << "the clip is part of the saved state";
    EXPECT_EQ(dc.pen().style, PS_DOT);

    // A positive argument names a save by its number, while -1 means the newest. The call above
    // used up save 2, so save 1 is the one left.
    EXPECT_TRUE(dc.restoreDC(first));
    EXPECT_EQ(dc.pen(), (PenSpec{PS_SOLID, 3, rgb(1, 1, 1)}));
    // The brush was not set before the first save, so the default has to return, as with the
    // background, alignment, raster mode and clip below.
    EXPECT_EQ(dc.brush(), stockObject(WHITE_BRUSH)->brush);
    EXPECT_EQ(dc.textColor(), rgb(2, 2, 2));
    EXPECT_EQ(dc.bkColor(), rgb(255, 255, 255));
    EXPECT_EQ(dc.bkMode(), OPAQUE);
    EXPECT_EQ(dc.textAlign(), TA_LEFT | TA_TOP);
    EXPECT_EQ(dc.rop2(), R2_COPYPEN);
    EXPECT_FALSE(dc.clip());
    EXPECT_EQ(dc.currentPosition(), (Point{5, 6}));

    EXPECT_FALSE(dc.restoreDC(-1)) << "nothing left to restore";
    EXPECT_FALSE(dc.restoreDC(1));
    EXPECT_FALSE(dc.restoreDC(0));
}

TEST(DcObjects, SettersReturnThePreviousValueAndRejectUnknownModes)
{
    RecordingDC dc;
    EXPECT_EQ(dc.setTextColor(rgb(1, 2, 3)), 0u);
    EXPECT_EQ(dc.setTextColor(0), rgb(1, 2, 3));
    EXPECT_EQ(dc.setBkMode(TRANSPARENT), OPAQUE);
    // 0 marks a refused mode, and the check after it shows that the earlier mode stays in force.
    EXPECT_EQ(dc.setBkMode(77), 0);
    EXPECT_EQ(dc.bkMode(), TRANSPARENT);
    EXPECT_EQ(dc.setROP2(R2_NOTXORPEN), R2_COPYPEN);
    EXPECT_EQ(dc.setROP2(3), 0);
    EXPECT_EQ(dc.rop2(), R2_NOTXORPEN);
    EXPECT_EQ(dc.setTextAlign(TA_RIGHT | TA_BOTTOM), TA_LEFT | TA_TOP);
}

// --- MyGDIObject

TEST(DcMyGDIObject, RestoresThePreviousObjectAndDeletesItsOwn)
{
    RecordingDC dc;
    const HGDIOBJ original = dc.currentObject(GdiObjectKind::Pen);
    std::weak_ptr<const GdiObject> watch;
    {
        HPEN pen = createPen(PS_SOLID, 2, rgb(255, 0, 0));
        watch = pen;
        MyGDIObject selection(&dc, std::move(pen));
        EXPECT_TRUE(selection.isBound());
        EXPECT_EQ(selection.oldObject(), original);
        EXPECT_EQ(dc.pen().width, 2);
        dc.moveTo(10, 20);
        dc.lineTo(40, 20);
    }
    EXPECT_EQ(dc.currentObject(GdiObjectKind::Pen), original);
    EXPECT_TRUE(watch.expired()) << "the selection deleted its pen";
    ASSERT_EQ(dc.lines().size(), 1u);
    // The recorded line holds the pen's values, not its handle, so it can be read after the pen
    // has expired.
    EXPECT_EQ(dc.lines()[0].state.pen, (PenSpec{PS_SOLID, 2, rgb(255, 0, 0)}));
}

TEST(DcMyGDIObject, BindingAnewReleasesFirst)
{
    RecordingDC dc;
    const HGDIOBJ originalBrush = dc.currentObject(GdiObjectKind::Brush);
    const HGDIOBJ originalPen = dc.currentObject(GdiObjectKind::Pen);
    MyGDIObject selection(dc, createSolidBrush(rgb(1, 1, 1)));
    std::weak_ptr<const GdiObject> first = selection.object();

    // Rebinding to another kind must give the brush back before taking the pen.
    selection.bind(&dc, createPen(PS_DOT, 1, rgb(2, 2, 2)));
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(dc.currentObject(GdiObjectKind::Brush), originalBrush);
    EXPECT_EQ(selection.oldObject(), originalPen);
    EXPECT_EQ(dc.pen().style, PS_DOT);

    // A second device context: the first one gets its pen back.
    RecordingDC other;
    selection.bind(&other, createPen(PS_DASH, 1, 0));
    EXPECT_EQ(dc.currentObject(GdiObjectKind::Pen), originalPen);
    EXPECT_EQ(other.pen().style, PS_DASH);

    // other is declared after selection and is therefore destroyed first. Releasing here gives its
    // pen back while it still exists.
    selection.release();
    selection.release(); // a second release is harmless
    EXPECT_FALSE(selection.isBound());
    EXPECT_EQ(other.currentObject(GdiObjectKind::Pen), stockObject(BLACK_PEN));
}

TEST(DcMyGDIObject, NestedSelectionsUnwindInOrder)
{
    RecordingDC dc;
    const HGDIOBJ original = dc.currentObject(GdiObjectKind::Pen);
    {
        MyGDIObject outer(dc, createPen(PS_SOLID, 1, rgb(1, 0, 0)));
        {
            // The object inner displaces is outer's pen, so inner has to end first; the other way
            // round, inner would put outer's pen back last.
            MyGDIObject inner(dc, createPen(PS_SOLID, 1, rgb(2, 0, 0)));
            EXPECT_EQ(dc.pen().colour, rgb(2, 0, 0));
        }
        EXPECT_EQ(dc.pen().colour, rgb(1, 0, 0));
    }
    EXPECT_EQ(dc.currentObject(GdiObjectKind::Pen), original);
}

TEST(DcMyGDIObject, MovingTransfersTheRestore)
{
    RecordingDC dc;
    const HGDIOBJ original = dc.currentObject(GdiObjectKind::Pen);
    MyGDIObject target;
    {
        MyGDIObject source(dc, createPen(PS_SOLID, 4, 0));
        // The duty to restore moves along with the pen. If source kept it, the end of this block
        // would put the original pen back too early.
        target = std::move(source);
        EXPECT_FALSE(source.isBound());
    }
    EXPECT_EQ(dc.pen().width, 4) << "the moved-from selection restored nothing";
    MyGDIObject constructed(std::move(target));
    constructed.release();
    EXPECT_EQ(dc.currentObject(GdiObjectKind::Pen), original);
}

TEST(DcMyGDIObject, NullArgumentsArePlainProgrammingErrors)
{
    RecordingDC dc;
#ifdef NDEBUG
    // With NDEBUG defined, a null argument leaves the selection unbound and the context's pen
    // untouched.
    MyGDIObject noContext(nullptr, createPen(PS_SOLID, 1, 0));
    EXPECT_FALSE(noContext.isBound());
    MyGDIObject noObject(&dc, nullptr);
    EXPECT_FALSE(noObject.isBound());
    EXPECT_EQ(dc.currentObject(GdiObjectKind::Pen), stockObject(BLACK_PEN));
#else
    // EXPECT_DEATH runs the statement in a child process and matches the text against what that
    // process writes to stderr, so this test carries on afterwards.
    EXPECT_DEATH(MyGDIObject(nullptr, createPen(PS_SOLID, 1, 0)), "device context");
    EXPECT_DEATH(MyGDIObject(&dc, nullptr), "device context");
#endif
}
