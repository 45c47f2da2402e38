// SPDX-License-Identifier: GPL-3.0-or-later
// The design window driven as a user drives it: QTest mouse and key events, the model in model units,
// the picture on a recording device context.
#include "EngineHarness.h"
#include "ScriptedResponder.h"
#include "bridge/Sabrel.h"
#include "designer/DesignDrawing.h"
#include "designer/ModelWnd.h"
#include "model/ModelFile.h"
#include "device/RecordingDC.h"
#include "platform/qt/Prompts.h"
#include "records/EngineCodes.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace k2d;
using designer::TModelForm;
using device::Point;
using device::Rect;

namespace {

// Stands in for the main frame and keeps the last text written to each panel. The window calls
// back into it while being destroyed, so the frame has to outlive the form.
struct FakeFrame : designer::DesignFrame {
    std::string panels[5];
    int destroyed = 0;
    // An index outside 0 to 4 lands in the nearest end panel instead of outside the array, so 7 is
    // stored in panel 4.
    void setPanelText(int panel, const std::string& text) override { panels[std::clamp(panel, 0, 4)] = text; }
    void designWindowDestroyed() override { ++destroyed; }
};

// Collects the log lines of the bridge while it lives.
struct LogLines {
    // The bridge is given the address of this object as its context, so the object must stay where
    // it is until the destructor takes the handler out again.
    LogLines() { SabrelSetLogHandler(&LogLines::line, this); }
    ~LogLines() { SabrelSetLogHandler(nullptr, nullptr); }
    std::vector<std::string> lines;
    // Static because the bridge takes a plain function pointer; the object comes back through the
    // context argument.
    static void line(const char* text, void* self) { static_cast<LogLines*>(self)->lines.emplace_back(text); }
};

QPoint q(Point p) { return QPoint(p.x, p.y); }

// A design window of 800 x 600 pixels on the offscreen screen.
struct Window {
    // Declared before the form on purpose: members are destroyed in reverse order, so the frame is
    // still there when the form reports its own destruction.
    FakeFrame frame;
    // Held by pointer so that a test can destroy the window early with reset() and then look at
    // what it left in the frame.
    std::unique_ptr<TModelForm> form = std::make_unique<TModelForm>(&frame);

    Window()
    {
        form->resize(800, 600);
        form->show();
        // Lets Qt deliver the pending show and layout events before a test reads PlotRect or the
        // mapping.
        QApplication::processEvents();
    }
    // Fetched from the window at each call, so screen() and world() follow the current view. A
    // Point worked out earlier does not.
    designer::DesignMapping mapping() const { return form->interaction().mapping(); }
    Point screen(double x, double y) const { return mapping().toScreen(x, y); }
    plot::WorldPoint world(Point p) const { return mapping().toWorld(p); }
    // Worked out from the model at each call. A result kept in a variable holds the old geometry
    // after the object changes, which the reshaping test uses to compare centres.
    designer::ObjectScreen shape(std::size_t i) const
    {
        return designer::screenGeometry(form->Model.Objects.at(i), mapping());
    }

    // Built by hand so that the held buttons can be stated. For a move, Qt wants NoButton as the
    // button that caused the event and the held ones in the separate mask. sendEvent returns after
    // the window has handled it, so a test can check the effect at once.
    void move(Point p, Qt::MouseButtons buttons = Qt::NoButton)
    {
        QMouseEvent event(QEvent::MouseMove, QPointF(q(p)), form->mapToGlobal(QPointF(q(p))), Qt::NoButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(form.get(), &event);
    }
    void click(Point p)
    {
        // The pointer arrives before the button goes down, as with a real mouse. The window sets
        // its cursor and arms resizing on a plain move, so a press without it would act on the
        // state of the previous position.
        move(p);
        QTest::mouseClick(form.get(), Qt::LeftButton, Qt::NoModifier, q(p));
    }
    // Hover, press, one move with the left button held, release. The first move is what arms a
    // handle under the start point, and the held button is what sets the second one apart from
    // hovering.
    void drag(Point from, Point to)
    {
        move(from);
        QTest::mousePress(form.get(), Qt::LeftButton, Qt::NoModifier, q(from));
        move(to, Qt::LeftButton);
        QTest::mouseRelease(form.get(), Qt::LeftButton, Qt::NoModifier, q(to));
    }
    // Paints straight onto a recording context of the window's own 800 x 600 pixels, so recorded
    // coordinates can be compared with those from screen() and shape().
    std::unique_ptr<device::RecordingDC> picture()
    {
        auto dc = std::make_unique<device::RecordingDC>(800, 600);
        form->PaintDesign(*dc);
        return dc;
    }
};

} // namespace

TEST(ModelWindow, StartsEmptyWithItsViewInStepWithTheModel)
{
    Window w;
    EXPECT_TRUE(TModelForm::designWindowOpen());
    EXPECT_EQ(w.form->windowTitle(), "Design Window");
    EXPECT_EQ(w.form->View.XMin, -4);
    EXPECT_EQ(w.form->View.YMax, 4);
    EXPECT_EQ(w.form->View.Title, "Model Design");
    // The plot of the square model window is square and centred.
    const Rect plot = w.form->PlotRect;
    EXPECT_EQ(plot.width(), plot.height());
    // The left and right margins are equal when the two edges add up to the width. One pixel is
    // allowed for an odd remainder.
    EXPECT_NEAR(plot.left + plot.right, 800, 1);
    EXPECT_TRUE(w.form->actions().NoneSymmetryAction->isChecked());
    EXPECT_TRUE(w.form->actions().SymmetricLines1->isChecked());
    EXPECT_FALSE(w.form->actions().ChangeColor1->isEnabled());
    EXPECT_FALSE(w.form->image().isNull());

    w.form.reset();
    EXPECT_FALSE(TModelForm::designWindowOpen());
    // A count rather than a flag, so a second notice would fail as well.
    EXPECT_EQ(w.frame.destroyed, 1);
}

TEST(ModelWindow, HoleToolClickMakesA120PixelBoxAtTheClick)
{
    Window w;
    w.form->actions().Arc1->trigger();
    EXPECT_TRUE(w.form->actions().Arc1->isChecked());
    w.form->actions().Edge1->trigger(); // choosing another tool lets go of the first
    EXPECT_FALSE(w.form->actions().Arc1->isChecked());
    w.form->actions().Arc1->trigger();
    const Point at = w.screen(-2, 2);
    w.click(at);
    ASSERT_EQ(w.form->Model.Objects.size(), 1u);
    const model::ModelInfo& hole = w.form->Model.Objects[0];
    EXPECT_EQ(hole.Kind, 2);
    EXPECT_FLOAT_EQ(hole.X1, w.world(at).x);
    EXPECT_FLOAT_EQ(hole.Y1, w.world(at).y);
    // The second corner lies 120 pixels right and down from the click. Screen y grows downwards
    // and model y upwards, so Y2 is smaller than Y1.
    EXPECT_FLOAT_EQ(hole.X2, w.world({at.x + 120, at.y + 120}).x);
    EXPECT_FLOAT_EQ(hole.Y2, w.world({at.x + 120, at.y + 120}).y);
    // A tool serves for one object and is then let go, which is why the tests trigger it again
    // before each new one.
    EXPECT_FALSE(w.form->actions().Arc1->isChecked());
    EXPECT_TRUE(w.form->actions().ChangeColor1->isEnabled());

    const auto dc = w.picture();
    ASSERT_EQ(dc->arcs().size(), 1u);
    // The box has gone from pixels to model units and back, and must return to the very same
    // pixels.
    EXPECT_EQ(dc->arcs()[0].box, (Rect{at.x, at.y, at.x + 120, at.y + 120}));
    EXPECT_EQ(dc->arcs()[0].state.pen.colour, 255u);
    EXPECT_EQ(dc->pies().size(), 1u);
}

TEST(ModelWindow, DragsWithTheToolsAndLineClicks)
{
    Window w;
    w.form->actions().PieDisc1->trigger();
    const Point from = w.screen(-3, 3);
    // The drag is 100 pixels across and 20 down, and the shorter extent gives the radius: 20.
    w.drag(from, {from.x + 100, from.y + 20});
    ASSERT_EQ(w.form->Model.Objects.size(), 1u);
    EXPECT_EQ(w.shape(0).radius, 20);
    EXPECT_EQ(w.form->Model.Objects[0].Kind, 1);

    w.form->actions().Fracture1->trigger();
    // Three pixels each way is too short for a line. No object is added, yet the tool is let go
    // all the same.
    w.drag(from, {from.x + 3, from.y - 3});
    EXPECT_EQ(w.form->Model.Objects.size(), 1u);
    EXPECT_FALSE(w.form->actions().Fracture1->isChecked());

    w.form->actions().Edge1->trigger();
    const Point a = w.screen(-3, -1);
    const Point b = w.screen(3, -1);
    w.drag(a, b);
    ASSERT_EQ(w.form->Model.Objects.size(), 2u);
    EXPECT_EQ(w.form->Model.Objects[1].Kind, 4);
    EXPECT_EQ(w.shape(1).start, a);
    EXPECT_EQ(w.shape(1).end, b);
    // The new object takes the selection, and the one drawn before loses it.
    EXPECT_EQ(w.form->interaction().SelIndex(), std::optional<std::size_t>(1));
    EXPECT_EQ(w.form->Model.Objects[0].Selected, 0);
    // Drawn left to right, its band lies below.
    const auto dc = w.picture();
    bool bandBelow = false;
    // The band is a silver polygon of four points, where points 1 and 2 are the ends of the edge
    // moved by 15 pixels. Adding to y means downwards on the screen.
    for (const auto& polygon : dc->polygons())
        if (polygon.state.brush.colour == designer::kSilver && polygon.points.size() == 4)
            bandBelow = polygon.points[1] == Point{a.x, a.y + 15} && polygon.points[2] == Point{b.x, b.y + 15};
    EXPECT_TRUE(bandBelow);
}

TEST(ModelWindow, MovingSelectingAndReshapingWithTheMouse)
{
    Window w;
    w.form->actions().Fracture1->trigger();
    const Point a = w.screen(-2, 0);
    const Point b = w.screen(2, 0);
    w.drag(a, b);
    // A copy, not a reference, because the drags below change the object in place.
    const model::ModelInfo before = w.form->Model.Objects[0];
    const Point middle{(a.x + b.x) / 2, a.y};

    w.drag(middle, {middle.x + 4, middle.y - 4}); // 4 pixels: a click, nothing moves
    EXPECT_EQ(w.form->Model.Objects[0].X1, before.X1);
    EXPECT_EQ(w.form->Model.Objects[0].Y2, before.Y2);
    // Five pixels is the first distance that counts as a drag, and the line then moves by all
    // five, not only by the part beyond the threshold.
    w.drag(middle, {middle.x + 5, middle.y});
    EXPECT_EQ(w.shape(0).start, (Point{a.x + 5, a.y}));
    EXPECT_EQ(w.shape(0).end, (Point{b.x + 5, b.y}));

    // An arc drawn over the line: a press where both lie selects the line, the earlier.
    w.form->actions().Arc1->trigger();
    // With a box of 120 pixels the centre is 60 right and 60 down from the corner, at (middle.x +
    // 30, middle.y). The circle so covers the line from middle.x - 30 to middle.x + 90, and the
    // press at middle.x + 10 hits both objects.
    const Point corner{middle.x - 30, middle.y - 60};
    w.click(corner); // a 120-pixel box: the circle's centre sits on the line
    ASSERT_EQ(w.form->Model.Objects.size(), 2u);
    w.click({middle.x + 10, middle.y});
    EXPECT_EQ(w.form->interaction().SelIndex(), std::optional<std::size_t>(0));
    EXPECT_EQ(w.form->Model.Objects[1].Selected, 0);

    // Select the arc where only it lies; its handle box is the quarter above-left of its centre.
    const designer::ObjectScreen arc = w.shape(1);
    // This point is about 28 pixels from the centre, well within the radius of 60, and 20 pixels
    // above the line, so only the arc is under it.
    w.click({arc.centre.x - 20, arc.centre.y - 20});
    ASSERT_EQ(w.form->interaction().SelIndex(), std::optional<std::size_t>(1));
    const model::ModelInfo arcBefore = w.form->Model.Objects[1];
    // Hovering alone has to arm the resize and change the cursor, before a button is pressed.
    w.move(arc.a);
    EXPECT_EQ(w.form->cursor().shape(), Qt::SizeFDiagCursor);
    EXPECT_TRUE(w.form->interaction().ResizeArmed());
    w.drag(arc.a, {arc.a.x - 25, arc.a.y}); // straight sideways: nothing changes
    EXPECT_FLOAT_EQ(w.form->Model.Objects[1].X1, arcBefore.X1);
    EXPECT_FLOAT_EQ(w.form->Model.Objects[1].Y1, arcBefore.Y1);
    EXPECT_FLOAT_EQ(w.form->Model.Objects[1].X2, arcBefore.X2);
    EXPECT_FLOAT_EQ(w.form->Model.Objects[1].Y2, arcBefore.Y2);
    // Ten pixels outwards in both directions take the radius from 60 to 70. The centre is compared
    // with the geometry taken before the drag.
    w.drag(arc.a, {arc.a.x - 10, arc.a.y - 10}); // outwards: radius 70 about the same centre
    EXPECT_EQ(w.shape(1).radius, 70);
    EXPECT_EQ(w.shape(1).centre, arc.centre);

    // Over the object the pointer is the four-way size cursor; off everything the arrow.
    w.move({arc.centre.x - 20, arc.centre.y - 20});
    EXPECT_EQ(w.form->cursor().shape(), Qt::SizeAllCursor);
    // Near the lower right corner of the view, clear of both objects.
    w.move(w.screen(3.5, -3.5));
    EXPECT_EQ(w.form->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(w.frame.panels[3], "Num of Objects: 2");
    // The pointer sits on a whole pixel, so its model position is only close to 3.5. The expected
    // texts are therefore made from the position of that pixel, and the last check looks no
    // further than "X: 3.".
    const plot::WorldPoint pointer = w.world(w.screen(3.5, -3.5));
    const designer::StatusTexts texts = designer::statusTexts(pointer.x, pointer.y, 2);
    EXPECT_EQ(w.frame.panels[1], texts.x);
    EXPECT_EQ(w.frame.panels[2], texts.y);
    EXPECT_EQ(texts.x.substr(0, 5), "X: 3.");
}

TEST(ModelWindow, KeyboardMovesAndResizesWithLogLines)
{
    Window w;
    LogLines log;
    w.form->actions().Arc1->trigger();
    w.click(w.screen(-1, 1));
    // The size of one pixel in model units: the view is 8 units wide, so a plot width of 499 would
    // give 8 / 500 = 0.016.
    const double px = 8.0 / (w.form->PlotRect.width() + 1);

    model::ModelInfo before = w.form->Model.Objects[0];
    // Ctrl and Shift with an arrow move by five pixels. Both corners shift by the same amount,
    // which tells a move from a resize.
    QTest::keyClick(w.form.get(), Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_NEAR(w.form->Model.Objects[0].X1 - before.X1, 5 * px, 1e-5);
    EXPECT_NEAR(w.form->Model.Objects[0].X2 - before.X2, 5 * px, 1e-5);
    // Stops the test here if nothing was logged, since back() on an empty vector is undefined.
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back(), "Object #1 has been moved!");

    before = w.form->Model.Objects[0];
    // Alt and Shift resize instead: the first corner stays, and the second goes one pixel right
    // and one pixel down, so the box remains square although only the Right key was pressed.
    QTest::keyClick(w.form.get(), Qt::Key_Right, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.form->Model.Objects[0].X1, before.X1);
    EXPECT_NEAR(w.form->Model.Objects[0].X2 - before.X2, px, 1e-5);
    EXPECT_NEAR(w.form->Model.Objects[0].Y2 - before.Y2, -px, 1e-5);
    EXPECT_EQ(log.lines.back(), "Object #1 has been resized!");

    before = w.form->Model.Objects[0];
    // An arrow without modifiers moves by one pixel, and Up raises Y because model y points
    // upwards.
    QTest::keyClick(w.form.get(), Qt::Key_Up);
    EXPECT_NEAR(w.form->Model.Objects[0].Y1 - before.Y1, px, 1e-5);

    // No selection: nothing moves, nothing is said.
    w.click(w.screen(3.5, -3.5));
    const std::size_t said = log.lines.size();
    before = w.form->Model.Objects[0];
    QTest::keyClick(w.form.get(), Qt::Key_Left);
    EXPECT_EQ(w.form->Model.Objects[0].X1, before.X1);
    EXPECT_EQ(log.lines.size(), said);

    // Delete takes the selection; the fourth panel shows the count.
    w.click({w.shape(0).centre.x - 20, w.shape(0).centre.y - 20});
    QTest::keyClick(w.form.get(), Qt::Key_Delete);
    EXPECT_TRUE(w.form->Model.Objects.empty());
    EXPECT_EQ(w.frame.panels[3], "Num of Objects: 0");
    EXPECT_FALSE(w.form->actions().ChangeColor1->isEnabled());
}

// The count follows every change of the object list without waiting for the pointer, and the window's
// panels are blank once it is gone.
TEST(ModelWindow, TheObjectCountFollowsEditsAndGoesWithTheWindow)
{
    Window w;
    w.form->actions().Arc1->trigger();
    const Point at = w.screen(-1, 1);
    // Fills the panel first, so the check below has a known "0" to start from.
    w.move(at);
    ASSERT_EQ(w.frame.panels[3], "Num of Objects: 0");
    // No pointer move is sent between this press and the check of the panel, so the new count has
    // to come from the edit itself.
    QTest::mousePress(w.form.get(), Qt::LeftButton, Qt::NoModifier, q(at));
    QTest::mouseRelease(w.form.get(), Qt::LeftButton, Qt::NoModifier, q(at));
    ASSERT_EQ(w.form->Model.Objects.size(), 1u);
    EXPECT_EQ(w.frame.panels[3], "Num of Objects: 1");

    // The steps form a chain and depend on their order. Copy takes the arc just drawn and leaves
    // the count at 1, paste makes it 2, delete takes one away, and undo brings it back to 2.
    const struct {
        QAction* action;
        const char* count;
    } edits[] = {
        {w.form->actions().CopyAction, "Num of Objects: 1"},
        {w.form->actions().PasteAction, "Num of Objects: 2"},
        {w.form->actions().DeleteAction, "Num of Objects: 1"},
        {w.form->actions().UndoAction, "Num of Objects: 2"},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.action->text().toStdString());
        // Triggering a disabled action does nothing, so this names the real cause instead of
        // leaving a wrong count to explain.
        ASSERT_TRUE(edit.action->isEnabled());
        edit.action->trigger();
        EXPECT_EQ(w.frame.panels[3], edit.count);
    }

    w.form.reset();
    EXPECT_EQ(w.frame.panels[1], "");
    EXPECT_EQ(w.frame.panels[2], "");
    EXPECT_EQ(w.frame.panels[3], "");
}

TEST(ModelWindow, SymmetryActionsPressTheirButtonAndDrawImages)
{
    Window w;
    w.form->actions().Fracture1->trigger();
    // Drawn away from both axes, so that its mirror image falls on other pixels than the line
    // itself.
    w.drag(w.screen(1, -2), w.screen(3, -2));
    w.form->actions().AgainstXAxisSymmetryAction->trigger();
    EXPECT_EQ(w.form->Model.Symmetry, 2);
    EXPECT_TRUE(w.form->actions().AgainstXAxisSymmetryAction->isChecked());
    EXPECT_FALSE(w.form->actions().NoneSymmetryAction->isChecked());
    // Reflected top to bottom about y = 0, drawn from the image of the end to that of the start, in black.
    const Point s = w.screen(0, 0);
    // Reflection keeps x and turns y into 2 * s.y - y, where s.y is the pixel row of y = 0. With
    // s.y at 300, a point at 425 goes to 175.
    const Point imageStart{w.shape(0).end.x, 2 * s.y - w.shape(0).end.y};
    const Point imageEnd{w.shape(0).start.x, 2 * s.y - w.shape(0).start.y};
    // Compares the points in order, so the same image drawn from the other end would not be found.
    const auto hasImage = [&](const device::RecordingDC& dc) {
        for (const auto& line : dc.lines())
            if (line.state.pen.colour == 0 && line.points == std::vector<Point>{imageStart, imageEnd})
                return true;
        return false;
    };
    EXPECT_TRUE(hasImage(*w.picture()));

    w.form->actions().AgainstYAxisSymmetryAction->trigger();
    EXPECT_EQ(w.form->Model.Symmetry, 1);
    // Written straight into the model, past setSymmetry, to give the controls a value that has no
    // button. They fall back to the "none" button, and the next call restores 2 for the drawing
    // checks.
    w.form->Model.Symmetry = 9;
    w.form->synchroniseSymmetryControls();
    EXPECT_TRUE(w.form->actions().NoneSymmetryAction->isChecked());
    w.form->setSymmetry(2);

    // "Symmetric Lines" off hides the grey line, not the image.
    const auto greyLines = [](const device::RecordingDC& dc) {
        const auto lines = dc.lines();
        return std::count_if(lines.begin(), lines.end(),
                             [](const auto& c) { return c.state.pen.colour == designer::kSymmetryLineColour; });
    };
    EXPECT_EQ(greyLines(*w.picture()), 1);
    // The action starts checked, so a single trigger turns the grey line off.
    w.form->actions().SymmetricLines1->trigger();
    EXPECT_FALSE(w.form->actions().SymmetricLines1->isChecked());
    EXPECT_EQ(greyLines(*w.picture()), 0);
    EXPECT_TRUE(hasImage(*w.picture()));
    // The tool bar carries the same actions, so its buttons follow.
    EXPECT_TRUE(w.form->toolBar4Actions().contains(w.form->actions().AgainstXAxisSymmetryAction));
    EXPECT_EQ(w.form->toolBar4Actions().size(), 12); // with two separators
}

TEST(ModelWindow, RightPressOnAnObjectOpensTheContextMenuAndColourChanges)
{
    platform::ScriptedResponder responder;
    platform::Prompts::ScopedResponder scoped(responder);
    Window w;
    w.form->actions().Arc1->trigger();
    w.click(w.screen(-1, 1));
    const Point inside{w.shape(0).centre.x - 20, w.shape(0).centre.y - 20};
    w.move(inside);
    // Only a press, because the menu opens on it and not on the release. The call returns with the
    // menu showing, so the test can look at it, and hides it before the release is sent.
    QTest::mousePress(w.form.get(), Qt::RightButton, Qt::NoModifier, q(inside));
    EXPECT_TRUE(w.form->PopupMenu1()->isVisible());
    w.form->PopupMenu1()->hide();
    QTest::mouseRelease(w.form.get(), Qt::RightButton, Qt::NoModifier, q(inside));

    // The three bytes of the colour differ, so swapped channels would show up in the comparison
    // below.
    responder.enqueue(platform::PromptAnswer::chosenColour(0x123456));
    w.form->actions().ChangeColor1->trigger();
    EXPECT_EQ(w.form->Model.Objects[0].Colour, 0x123456u);
}

TEST(ModelWindow, ClosingAsksToSaveOnlyWithObjects)
{
    platform::ScriptedResponder responder;
    platform::Prompts::ScopedResponder scoped(responder);
    {
        // In a scope of its own, so this window is gone before the second one is opened.
        Window empty;
        empty.form->close();
        EXPECT_EQ(responder.count(), 0u);
    }
    k2d::testing::ScratchFolder folder;
    Window w;
    w.form->actions().Fracture1->trigger();
    w.drag(w.screen(-1, 0), w.screen(1, 0));
    // The answers are used in the order in which they are queued: first Yes to the question, then
    // the name for the file dialog that follows it.
    responder.enqueue(platform::PromptAnswer::button(platform::IDYES));
    responder.enqueue(platform::PromptAnswer::file(folder.file("drawn")));
    w.form->close();
    ASSERT_EQ(responder.count(), 2u);
    EXPECT_EQ(responder.records()[0].request.text, "Do you want to save the model?");
    EXPECT_EQ(responder.records()[0].request.caption, "Model Design");
    // The name was given without an extension: ".dat" has been added, and FileName holds the name
    // without its folder.
    EXPECT_EQ(w.form->FileName, "drawn.dat");
    model::PropertyParams read;
    EXPECT_TRUE(model::readModel(folder.file("drawn.dat"), read).ok());
    EXPECT_EQ(read.Objects.size(), 1u);
}

TEST(ModelWindow, AModelDrawnInTheWindowRunsInTheEngine)
{
    Window w;
    TModelForm& form = *w.form;
    // A tunnel: a hole round the origin made whole by dragging its start onto its end, an edge below
    // and a fracture beside it.
    form.actions().Arc1->trigger();
    const Point corner = w.screen(-1, 1);
    const Point far = w.screen(0, 0); // the box's side is twice the drag
    // One unit each way from (-1, 1) to the origin gives a box with a side of 2, hence a hole of
    // radius 1 centred on the origin.
    w.drag(corner, far);
    ASSERT_EQ(form.Model.Objects.size(), 1u);
    const designer::ObjectScreen hole = w.shape(0);
    w.drag(hole.start, hole.end);
    EXPECT_FLOAT_EQ(form.Model.Objects[0].Ang1, 180);
    EXPECT_FLOAT_EQ(form.Model.Objects[0].Ang2, 180);
    EXPECT_TRUE(w.shape(0).fullCircle());
    form.actions().Fracture1->trigger();
    w.drag(w.screen(1.5, -0.5), w.screen(2.2, 0.5));
    ASSERT_EQ(form.Model.Objects.size(), 2u);
    form.Model.Cycles = 3;
    form.Model.numx = 6;
    form.Model.numy = 6;

    k2d::testing::ScratchFolder folder;
    const std::string input = folder.file("drawn.dat");
    // Written and read back before the engine starts, so a fault in the file shows up here and not
    // as a failed run.
    ASSERT_TRUE(model::writeModel(input, form.Model));
    model::PropertyParams read;
    ASSERT_TRUE(model::readModel(input, read).ok());
    ASSERT_EQ(read.Objects.size(), 2u);
    // The tolerance allows for corners that were placed on whole pixels.
    EXPECT_NEAR(read.Objects[0].radius(), 1.0, 0.05);

    k2d::testing::EngineHarness engine;
    engine.start(input, folder.file("drawn.mvi"));
    // The engine hands each step to this (the UI) thread, so it keeps processing events meanwhile.
    std::atomic<bool> finished{false};
    bool returned = false;
    // The wait has its own thread because join() on this one would block the events the engine
    // needs handled here, and neither side would go on. "returned" can be a plain bool: it is
    // written before the atomic flag is set and read only after waiter.join().
    std::thread waiter([&] {
        returned = engine.join();
        finished = true;
    });
    while (!finished) {
        QApplication::processEvents();
        // The short pause keeps the loop from taking a whole processor core while the engine
        // works.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Needed even though the flag is set, since destroying a thread that is still joinable ends
    // the program. For the same reason no ASSERT, which returns from the test, may stand between
    // the thread's start and this line.
    waiter.join();
    ASSERT_TRUE(returned);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(engine.errors().empty()) << engine.errors().front();
    ASSERT_FALSE(engine.events.empty());
    EXPECT_EQ(engine.events.back(), records::EventStopped);
    // Ten elements each, as drawn; the engine may grow the fracture from there.
    EXPECT_GE(engine.arrays.header.ElementCount, 20);
}
