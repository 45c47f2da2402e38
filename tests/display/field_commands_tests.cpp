// SPDX-License-Identifier: GPL-3.0-or-later
// The display window's field commands: the field group of the "View" menu, image and contours, the
// two setup dialogs (scripted), clearing, the conductivity view without data, the colour maps and the
// frame's field buttons; and the dialog rules themselves.
#include "display/ColormapWindow.h"
#include "display/ContourDialog.h"
#include "display/FieldDialogRules.h"
#include "display/ImageDataDialog.h"
#include "display/WorkingWnd.h"
#include "device/RecordingDC.h"
#include "platform/qt/Prompts.h"
#include "ScriptedResponder.h"

#include "../support/TempHome.h"
#include "run_fakes.h"
#include "stress_grid.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTest>

#include <cmath>
#include <memory>

using namespace k2d;
using display::TDrawForm;

namespace {

// Drives the display window through its menu actions and field commands on a filled stress grid,
// and separately checks the rules and widgets of the setup dialogs. A test triggers an action,
// waits until the field builds it started are in, then reads the plot state, the recorded drawing,
// the frame's status panels or the scripted prompts. Reading field data before that wait would
// race with the build. The dialog rules are tested without a window, on a bare DISPDATA that the
// form functions convert to texts and back.
class FieldWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TDrawForm>(frame);
        form->resize(800, 600);
        // This is a reference to the window's own arrays, so the grid and the counts below are
        // written straight into what the plot reads.
        records::ResultArrays& a = form->arrays();
        k2d::testing::fillStressGrid(a);
        a.header.StressCount2 = 0;
        // The conductivity test depends on this zero: with no conductivity records the command has
        // to refuse.
        a.header.ConductivityCount = 0;
        // Has to follow the fill and the changed counts, so that the plot takes over their final
        // state.
        form->plot().updateFromResults(true);
    }

    // Searches each menu in turn and returns the first action with this object name, or nullptr
    // when there is none. Most callers use the result unchecked, so a renamed action crashes their
    // test; the menu test is the one that reports the missing name.
    QAction* action(const char* name) const
    {
        for (QMenu* menu : form->menus())
            for (QAction* a : menu->actions())
                if (a->objectName() == name)
                    return a;
        return nullptr;
    }

    // Members are destroyed in reverse order: the form goes before the frame it was built on, and
    // the scoped prompt hook before the responder it refers to. Keep this order when adding
    // members.
    k2d::testing::TempHome home;
    platform::ScriptedResponder responder;
    platform::Prompts::ScopedResponder scoped{responder};
    k2d::testing::FakeFrame frame;
    std::unique_ptr<TDrawForm> form;
};

} // namespace

TEST_F(FieldWindow, ViewMenuHasTheFieldGroupWithShortcuts)
{
    // One row for each expected action: object name, caption with its "&" mnemonic, and shortcut
    // in Qt's portable text form. The rows are looked up by name, so their order here does not
    // check the order in the menu.
    struct Item {
        const char* name;
        const char* caption;
        const char* shortcut;
    } items[] = {
        {"PrincipalStress1Click", "&Principal Stress", "Ctrl+P"}, {"MaxShearStress1Click", "Max. &Shear Stress", "Ctrl+S"},
        {"Displacement1Click", "&Displacement", "Ctrl+D"},        {"ShearDisplacement1Click", "Shear Displacement", ""},
        {"NormalDisplacement1Click", "Normal Displacement", ""},  {"ApertureDisplacement1Click", "Aperture", ""},
        {"Conductivity1Click", "Hydraulic Conductivity", ""},     {"Image1", "&Image", ""},
        {"Contours1", "Contours", ""},                            {"ClearImageContours1", "Clear Image/Contours", ""},
        {"ImageDataRangeSetup1", "Image Data Range Setup", ""},   {"ContourSetup1", "Contour Setup", ""},
        {"Legend1", "&Legend", ""},                               {"ColorBar1", "Color Bar", ""},
        {"HueColor1", "Hue Color", ""},                           {"SetColormap1", "Set Colormap", ""},
    };
    for (const Item& item : items) {
        QAction* a = action(item.name);
        // Stops the test before the null pointer would be used, and names the missing action.
        ASSERT_NE(a, nullptr) << item.name;
        EXPECT_EQ(a->text(), QString(item.caption));
        EXPECT_EQ(a->shortcut().toString(), QString(item.shortcut)) << item.name;
    }
}

TEST_F(FieldWindow, PrincipalStressImageAndContoursThenClear)
{
    action("PrincipalStress1Click")->trigger();
    EXPECT_TRUE(form->plot().view().principalStress);
    EXPECT_FALSE(form->plot().view().displacement) << "one field switch at a time";
    EXPECT_TRUE(action("PrincipalStress1Click")->isChecked());
    EXPECT_FALSE(action("Displacement1Click")->isChecked());
    action("Image1")->trigger();
    // The image is built after the command has returned, so the shown field is only meaningful
    // once this wait succeeds.
    ASSERT_TRUE(form->fieldCommands().waitForFields());
    // The principal stress view starts with the major stress; the field buttons then choose among
    // the fields of that view.
    ASSERT_EQ(form->plot().shownField(), plot::kMajorStress);
    EXPECT_TRUE(form->fieldCommands().fieldButton(plot::kShearFos).enabled);
    // Picking another field button swaps the image within the same view: the new button goes down
    // and the old one comes up.
    form->fieldCommands().DispDXSpeedButtonClick(plot::kTotalFos);
    ASSERT_TRUE(form->fieldCommands().waitForFields());
    EXPECT_EQ(form->plot().shownField(), plot::kTotalFos);
    EXPECT_TRUE(form->fieldCommands().fieldButton(plot::kTotalFos).down);
    EXPECT_FALSE(form->fieldCommands().fieldButton(plot::kMajorStress).down);
    action("Contours1")->trigger();
    ASSERT_TRUE(form->fieldCommands().waitForFields());
    device::RecordingDC dc;
    // Painting into a recording device shows what was drawn without a screen: the image must
    // arrive as an image and line work as polylines.
    form->plot().paint(dc, 800, 600);
    EXPECT_FALSE(dc.images().empty());
    EXPECT_FALSE(dc.polylines().empty());

    action("ClearImageContours1")->trigger();
    EXPECT_FALSE(action("Image1")->isChecked());
    EXPECT_FALSE(action("Contours1")->isChecked());
    // -1 stands for no field on show. Clearing also unchecks both commands and disables the field
    // buttons.
    EXPECT_EQ(form->plot().shownField(), -1);
    EXPECT_FALSE(form->fieldCommands().fieldButton(plot::kMajorStress).enabled);
}

TEST_F(FieldWindow, ConductivityWithoutDataSaysSoAndStaysOff)
{
    action("Conductivity1Click")->trigger();
    // Guards the call to last() below, which needs at least one recorded prompt.
    ASSERT_GE(responder.count(), 1u);
    EXPECT_EQ(responder.last().request.text, "There are no conductivity data!");
    // The refused command must end unchecked, and the view switch behind it must stay off too.
    EXPECT_FALSE(action("Conductivity1Click")->isChecked());
    EXPECT_FALSE(form->plot().view().hydraulicConductivity);
}

TEST_F(FieldWindow, ImageRangeAndContourSetupThroughTheirDialogs)
{
    action("MaxShearStress1Click")->trigger();
    action("Image1")->trigger();
    action("Contours1")->trigger();
    ASSERT_TRUE(form->fieldCommands().waitForFields());
    ASSERT_EQ(form->plot().shownField(), plot::kMaxShearStress);
    display::ImageDataForm offered;
    // Replaces both dialogs, image range first and contours second. Each function edits a copy of
    // the form it is offered, so whatever it does not touch comes back unchanged, as when a user
    // presses OK after editing a few boxes.
    form->fieldCommands().setPrompts(
        [&](const display::ImageDataForm& f) {
            offered = f;
            display::ImageDataForm answer = f;
            answer.userRange = true;
            answer.minValue = "100";
            answer.maxValue = "";
            return std::optional<display::ImageDataForm>(answer);
        },
        [&](const display::ContourForm& f) {
            display::ContourForm answer = f;
            answer.numberOfContours = "7";
            answer.labelFormat = "  ";
            return std::optional<display::ContourForm>(answer);
        });
    action("ImageDataRangeSetup1")->trigger();
    // A reference, so the checks after each of the two commands see the field as that command left
    // it.
    const plot::DISPDATA& field = form->plot().fieldDriver().field(plot::kMaxShearStress);
    EXPECT_TRUE(field.userRange);
    EXPECT_FLOAT_EQ(field.rangeMin, 100);
    EXPECT_FLOAT_EQ(field.rangeMax, field.dataMax) << "an empty Max takes the data maximum";
    EXPECT_FLOAT_EQ(field.contour.MinLevel, 100) << "scaled again: the contour range follows";
    action("ContourSetup1")->trigger();
    EXPECT_EQ(field.contour.NumberOfContours, 7);
    // The blank label format typed above is not stored; the default format replaces it, both in
    // the field and in the saved setting read on the next line.
    EXPECT_EQ(field.contour.LabelFormat, "###0.####E-0");
    EXPECT_EQ(plot::kLabelFormatKey.read(), "###0.####E-0");
}

// The status bar says only what applies: a tool-bar hint goes once the pointer is over the plot, the
// value V goes when the field it came from is cleared, and the readout goes when the pointer leaves.
TEST_F(FieldWindow, StatusPanelsForgetWhatNoLongerApplies)
{
    form->show();
    // Mouse events and paints need a window that is really on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    action("PrincipalStress1Click")->trigger();
    action("Image1")->trigger();
    ASSERT_TRUE(form->fieldCommands().waitForFields());
    ASSERT_EQ(form->plot().shownField(), plot::kMajorStress);
    // repaint() draws at once, so the plot rectangle read below belongs to the present window
    // size.
    form->repaint();
    // Planted by hand, in place of the hint that a tool-bar button would leave in the first panel.
    frame.panels[0] = "Previous Frame";
    const device::Rect plot = form->plot().frame().plotRect();
    // The middle of the plot area, so the move is sure to land over the image and yield a value.
    const QPoint centre((plot.left + plot.right) / 2, (plot.top + plot.bottom) / 2);
    QTest::mouseMove(form.get(), centre);
    EXPECT_EQ(frame.panels[0], "") << "the hint no longer applies";
    // rfind with start position 0 tests for a prefix: the panel has to begin with "V: ", whatever
    // number follows.
    EXPECT_EQ(frame.panels[3].rfind("V: ", 0), 0u) << frame.panels[3];

    action("ClearImageContours1")->trigger();
    form->repaint();
    EXPECT_EQ(frame.panels[3], "") << "the field it came from is gone";
    EXPECT_EQ(frame.panels[1].rfind("X: ", 0), 0u) << "the coordinates still apply";

    // The leave event is sent directly, so the test does not depend on where the real pointer is.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(form.get(), &leave);
    // The joined text is empty only if all three readout panels are.
    EXPECT_EQ(frame.panels[1] + frame.panels[2] + frame.panels[3], "");
}

TEST_F(FieldWindow, ColourMapCommands)
{
    // A reference into the frame's parameters: every command below changes the tables that p
    // shows.
    const plot::DATAPARAS& p = form->plot().frame().paras();
    EXPECT_EQ(p.Blue[0], 255) << "a display window starts with the hue map";
    action("GrayScale1")->trigger();
    EXPECT_EQ(p.Red[77], 77);
    action("InverseColormap1")->trigger();
    // Inverting replaces each level by 255 minus itself, so entry 77 goes from 77 to 178.
    EXPECT_EQ(p.Red[77], 255 - 77);
    action("ReverseColormap1")->trigger();
    // Reversing runs the table from its other end. After the inversion Red[0] was 255 and Red[255]
    // was 0, so Red[0] now holds 0.
    EXPECT_EQ(p.Red[0], 0);
    action("SetColormap1")->trigger();
    // The colour-map window is one shared instance, so its state carries over to later tests in
    // the same process.
    display::TColormapWindow& window = display::TColormapWindow::instance();
    EXPECT_TRUE(window.isBound());
    EXPECT_FALSE(window.colourBox()->isChecked()) << "a gray map opens with Gray checked";
    window.setBiColour(true);
    window.setMinColour(device::rgb(255, 0, 0));
    window.setMaxColour(device::rgb(0, 0, 255));
    // Four levels split the 256 entries into bands of 64. Entries 0 to 63 all take the minimum
    // colour, which is why Red[63] is still 255, and the last band takes the maximum colour.
    window.setColourLevels("4");
    EXPECT_EQ(p.Red[0], 255);
    EXPECT_EQ(p.Red[63], 255);
    EXPECT_EQ(p.Blue[255], 255);
    window.hide();
}

// The colour-map window opens inside its display window's top right corner, clear of the frame's menus
// (unplaced, it opened at the screen's top left over the menu bar and caught the menu clicks).
TEST(ColormapWindowPlace, InsideTheOwnersTopRightAndOnTheScreen)
{
    const QRect owner(100, 80, 800, 600);
    const QRect work(0, 0, 1920, 1080);
    // The margin is 8 pixels from the owner's right and top: x = 100 + 800 - 8 - 300 = 592 and y =
    // 80 + 8 = 88.
    EXPECT_EQ(display::placeInsideTopRight(owner, QSize(300, 200), work), QPoint(100 + 800 - 8 - 300, 88));
    // A window wider than its owner would start at 100 + 800 - 8 - 900 = -8, so x is held at the
    // owner's left edge, 100.
    EXPECT_EQ(display::placeInsideTopRight(owner, QSize(900, 200), work), QPoint(100, 88)) << "never left of the owner";
    // The right-aligned x of 1792 would leave the screen, so it becomes 1920 - 300 = 1620, even
    // though that is left of the owner. Fitting the height would need y = 780, but y stops at the
    // owner's top, 900.
    EXPECT_EQ(display::placeInsideTopRight(QRect(1700, 900, 400, 300), QSize(300, 300), work), QPoint(1620, 900))
        << "kept on the screen, but never above the owner's top";
}

TEST_F(FieldWindow, ColourMapWindowOpensClearOfTheMenus)
{
    QMainWindow main;
    main.menuBar()->addMenu("&File");
    // The main window takes ownership of its central widget and deletes it, so the fixture has to
    // release the form or it would be deleted twice.
    main.setCentralWidget(form.release());
    main.resize(1000, 700);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // The fixture's form pointer is null from here on, so action() cannot be used and the lookup
    // below goes through this pointer.
    auto* shown = static_cast<TDrawForm*>(main.centralWidget());
    QAction* set = nullptr;
    for (QMenu* menu : shown->menus())
        for (QAction* a : menu->actions())
            if (a->objectName() == "SetColormap1")
                set = a;
    ASSERT_NE(set, nullptr);
    set->trigger();
    display::TColormapWindow& window = display::TColormapWindow::instance();
    ASSERT_TRUE(window.isVisible());
    // The lower edge of the menu bar in screen coordinates, the same system that frameGeometry()
    // of a top-level window uses.
    const int menuBottom = main.menuBar()->mapToGlobal(QPoint(0, main.menuBar()->height())).y();
    EXPECT_GE(window.frameGeometry().top(), menuBottom) << "below the menu bar";
    EXPECT_GE(window.frameGeometry().top(), shown->mapToGlobal(QPoint(0, 0)).y());
    // The shared instance outlives this test and would otherwise stay open over the next one.
    window.hide();
}

TEST(FieldDialogRules, LogarithmicFieldsShowValuesAndStoreLogarithms)
{
    plot::DISPDATA f;
    // With this flag the data and range members hold base-10 logarithms, while the form's texts
    // show plain values: a stored -8 stands for 1e-8.
    f.logarithmic = 1;
    f.dataMin = -9;
    f.dataMax = -5;
    f.rangeMin = -8;
    f.rangeMax = -6;
    display::ImageDataForm form = display::imageDataFormOf(f);
    EXPECT_EQ(form.minValue, "0.0");     // 1e-8 in "###0.0###"
    EXPECT_EQ(form.dataMax, "0.0");
    form.minValue = "1e-7";
    form.maxValue = "-3"; // not positive: the data maximum
    form.userRange = true;
    const display::FormResult r = display::applyImageDataForm(form, f);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.changed);
    // The typed 1e-7 is stored as its logarithm, -7.
    EXPECT_NEAR(f.rangeMin, -7, 1e-6);
    EXPECT_FLOAT_EQ(f.rangeMax, -5);

    // These texts convert to the range already stored, -7 and -5, so applying them succeeds
    // without reporting a change.
    display::ImageDataForm same = display::imageDataFormOf(f);
    same.minValue = "1e-7";
    same.maxValue = "1e-5";
    EXPECT_FALSE(display::applyImageDataForm(same, f).changed);

    form.minValue = "abc";
    const display::FormResult bad = display::applyImageDataForm(form, f);
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.error, "'abc' is not a valid floating point value");

    display::ContourForm contour = display::contourFormOf(f);
    contour.minValue = "0";
    contour.maxValue = "1e-4";
    ASSERT_TRUE(display::applyContourForm(contour, f).ok);
    // The level stored is 1 itself, not its logarithm 0, while the maximum 1e-4 is stored as -4.
    EXPECT_FLOAT_EQ(f.contour.MinLevel, 1) << "a value <= 0 becomes 1";
    EXPECT_NEAR(f.contour.MaxLevel, -4, 1e-6);
    contour.increment = "-1";
    EXPECT_FALSE(display::applyContourForm(contour, f).ok);
}

// Found by fuzzing the dialog rules: a number beyond the float range became an infinite level or range.
TEST(FieldDialogRules, NumbersBeyondTheFloatRangeAreRefusedAndChangeNothing)
{
    plot::DISPDATA f;
    f.dataMin = -2;
    f.dataMax = 3;
    f.rangeMin = -1;
    f.rangeMax = 2;
    display::ImageDataForm image = display::imageDataFormOf(f);
    // 3E60 fits a double but not a float, whose largest value is about 3.4E38, so parsing the text
    // alone does not reveal the problem.
    image.maxValue = "3E60";
    const display::FormResult imageResult = display::applyImageDataForm(image, f);
    EXPECT_FALSE(imageResult.ok);
    EXPECT_EQ(imageResult.error, "'3E60' is not a valid floating point value");
    EXPECT_EQ(f.rangeMax, 2.0f);

    // Each pass spoils one text of a fresh form, so each of the three boxes has to be refused on
    // its own account.
    for (const int edit : {0, 1, 2}) {
        display::ContourForm contour = display::contourFormOf(f);
        std::string* texts[] = {&contour.minValue, &contour.maxValue, &contour.increment};
        *texts[edit] = edit == 2 ? " 5E40 " : "-2E39";
        // A copy taken before applying, to show that a refused form leaves the stored levels
        // alone.
        const fields::CONTOUR_PARAS before = f.contour;
        const display::FormResult r = display::applyContourForm(contour, f);
        EXPECT_FALSE(r.ok) << edit;
        // Only the fixed part of the message is compared, because the quoted number differs
        // between the passes.
        EXPECT_NE(r.error.find("is not a valid floating point value"), std::string::npos) << edit << ": " << r.error;
        EXPECT_EQ(f.contour.MinLevel, before.MinLevel) << edit;
        EXPECT_EQ(f.contour.MaxLevel, before.MaxLevel) << edit;
    }
}

TEST(FieldDialogs, FillAndReadBack)
{
    k2d::testing::TempHome home;
    display::ImageDataForm image{"1.0", "2.0", "0.5", "3.0", "0.0", false};
    display::TImageDataDialog dialog(image);
    EXPECT_FALSE(dialog.minEdit()->isEnabled()) << "the range is edited only with a user range";
    EXPECT_TRUE(dialog.clipEdit()->isEnabled());
    // Checking the box swaps which edits are open: the range edits become enabled and the clip
    // edit is locked.
    dialog.userRangeBox()->setChecked(true);
    EXPECT_TRUE(dialog.minEdit()->isEnabled());
    EXPECT_FALSE(dialog.clipEdit()->isEnabled());
    dialog.minEdit()->setText("1.5");
    EXPECT_EQ(dialog.form().minValue, "1.5");
    EXPECT_TRUE(dialog.form().userRange);

    plot::DISPDATA f;
    // Filled from a default DISPDATA, so the 40 contours and the label format checked below are
    // the defaults.
    display::TcontourDlg contour(display::contourFormOf(f));
    EXPECT_EQ(contour.pages()->count(), 2);
    EXPECT_EQ(contour.pages()->tabText(0), "Parameters");
    EXPECT_EQ(contour.pages()->tabText(1), "Attributes");
    EXPECT_EQ(contour.numberEdit()->text(), "40");
    EXPECT_EQ(contour.form().labelFormat, "###0.####E-0");
}

TEST_F(FieldWindow, LegendIsDraggedByItsBox)
{
    form->show();
    form->repaint();
    // Copied, not referenced, because dragging changes the legend's own rectangle.
    const device::Rect before = form->plot().legend().LegendRect;
    // The box is gripped 10 pixels in from its corner. The release at (70, 50) from the old corner
    // therefore moves it by 60 and 40; the move event before it had reached only 50 and 30.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(before.left + 10, before.top + 10), QPointF(), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(before.left + 60, before.top + 40), QPointF(), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(before.left + 70, before.top + 50), QPointF(),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &release);
    const device::Rect after = form->plot().legend().LegendRect;
    EXPECT_EQ(after.left, before.left + 60);
    EXPECT_EQ(after.top, before.top + 40);

    // With the legend switched off, the same press inside its old box must not start a drag.
    form->fieldCommands().Legend1Click(false);
    QMouseEvent again(QEvent::MouseButtonPress, QPointF(after.left + 10, after.top + 10), QPointF(), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &again);
    QMouseEvent away(QEvent::MouseMove, QPointF(after.left + 90, after.top + 90), QPointF(), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &away);
    EXPECT_EQ(form->plot().legend().LegendRect.left, after.left) << "a hidden legend is not dragged";
}

// A problem of the image pipeline is met while painting; its box used to open inside the paint, once
// per paint. It is shown after the paint, once for the field on show.
TEST_F(FieldWindow, ImageProblemsAreShownAfterThePaintOnce)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    action("MaxShearStress1Click")->trigger();
    action("Image1")->trigger();
    ASSERT_TRUE(form->fieldCommands().waitForFields());
    ASSERT_EQ(form->plot().shownField(), plot::kMaxShearStress);
    // Lets events still queued from the build run first, so that clear() below leaves the record
    // empty for the counts that follow.
    QTest::qWait(20);
    responder.clear();
    // An image lost under its field: what a failed allocation of the byte image would leave.
    form->plot().fieldDriver().field(plot::kMaxShearStress).bytes.clear();
    // repaint() paints before it returns, so a box opened inside the paint would already be
    // counted on the next line.
    form->repaint();
    EXPECT_EQ(responder.count(), 0u) << "no box from inside a paint";
    // Running the event loop gives the postponed message its chance to appear.
    QTest::qWait(20);
    ASSERT_EQ(responder.count(), 1u);
    EXPECT_EQ(responder.last().request.text, "Image doesn't exist!");
    EXPECT_EQ(responder.last().request.caption, "DisplayImage");
    form->repaint();
    form->repaint();
    QTest::qWait(20);
    EXPECT_EQ(responder.count(), 1u) << "said once for the field on show";
}

// New factor-of-safety parameters while another view's field is being built: that build goes on, and
// the factors of safety are rebuilt with the new parameters once it is in.
TEST_F(FieldWindow, FactorOfSafetyParametersDuringABuildFollowIt)
{
    action("PrincipalStress1Click")->trigger();
    action("Image1")->trigger();
    form->fieldCommands().DispDXSpeedButtonClick(plot::kTotalFos);
    ASSERT_TRUE(form->fieldCommands().waitForFields());
    const plot::FieldDriver& driver = form->plot().fieldDriver();
    // A copy, since the rebuild overwrites the values of the field itself.
    const std::vector<float> before = driver.field(plot::kTotalFos).values;
    ASSERT_FALSE(before.empty());

    action("Displacement1Click")->trigger();
    // Makes sure the new parameters really arrive in the middle of a build; otherwise the test
    // would pass without covering that case.
    ASSERT_TRUE(form->fieldCommands().building());
    // Starts from the current parameters, so only the friction angle differs between the builds.
    plot::FosParameters p = driver.fos();
    p.frictionAngle = 20;
    form->fieldCommands().factorOfSafetyChanged(p);
    // This one wait covers both the displacement build and the rebuild of the factors that follows
    // it.
    ASSERT_TRUE(form->fieldCommands().waitForFields());
    EXPECT_TRUE(driver.field(plot::kTotalDisplacement).computed) << "the build in progress went on";
    EXPECT_EQ(form->plot().shownField(), plot::kDisplacementX);
    EXPECT_NE(driver.field(plot::kTotalFos).values, before) << "rebuilt with the new friction angle after it";

    // A rebuild of the factors that another build replaces is done after that one.
    const std::vector<float> at20 = driver.field(plot::kTotalFos).values;
    p.frictionAngle = 30;
    form->fieldCommands().factorOfSafetyChanged(p);
    // The rebuild for 30 degrees has to be running still when the next view is requested.
    ASSERT_TRUE(form->fieldCommands().building());
    action("MaxShearStress1Click")->trigger();
    ASSERT_TRUE(form->fieldCommands().waitForFields());
    EXPECT_TRUE(driver.field(plot::kMaxShearStress).computed);
    EXPECT_NE(driver.field(plot::kTotalFos).values, at20) << "rebuilt with 30 degrees";
}
