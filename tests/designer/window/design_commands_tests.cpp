// SPDX-License-Identifier: GPL-3.0-or-later
// The design window's dialogs and commands with their widgets: dialogs are answered by a scripted
// runner (never exec()), message boxes and file dialogs by the scripted responder.
#include "ChildProcess.h"
#include "EngineHarness.h"
#include "ScriptedResponder.h"
#include "TempHome.h"
#include "designer/DesignDialogRunner.h"
#include "designer/JointNetworkDlg.h"
#include "designer/ModelPropertyDlg.h"
#include "designer/ModelWnd.h"
#include "designer/ModelsetupDlg.h"
#include "designer/UpDown.h"
#include "display/DolmWinPrintDlg.h"
#include "model/ModelFile.h"
#include "platform/Settings.h"
#include "platform/qt/Prompts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QMimeData>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

using namespace k2d;
using designer::TModelForm;

namespace {

// Installs a dialog runner for the test's lifetime.
struct Runner {
    explicit Runner(designer::DialogRunner runner) { designer::setDesignDialogRunner(std::move(runner)); }
    ~Runner() { designer::setDesignDialogRunner(nullptr); }
};

void type(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

model::ModelInfo edgeObject()
{
    model::ModelInfo edge = model::makeDrawnObject(model::ModelKind::Edge);
    edge.X1 = -2, edge.Y1 = -3, edge.X2 = 2, edge.Y2 = -3;
    return edge;
}

} // namespace

TEST(ModelSetupDialog, OpensOnTheInitiationPageAndKeepsTheLastValidGridNumber)
{
    platform::ScriptedResponder responder;
    platform::Prompts::ScopedResponder scoped(responder);
    model::PropertyParams m;
    plot::DATAPARAS view;
    designer::applyModelToView(m, view);
    designer::TModelSetupDialog dialog(m, view);
    EXPECT_EQ(dialog.windowTitle(), "Model Setup Dialog");
    EXPECT_EQ(dialog.pages()->tabText(dialog.pages()->currentIndex()), "Frac. Init. Window");
    EXPECT_FALSE(dialog.edit("minxold")->isEnabled());
    EXPECT_EQ(dialog.edit("internew")->text(), "30");

    type(dialog.edit("internew"), "45");
    EXPECT_EQ(dialog.interXUpDown()->position(), 45);
    emit dialog.edit("internew")->editingFinished();
    type(dialog.edit("internew"), "150");
    EXPECT_EQ(dialog.interXUpDown()->position(), 45);
    // A grid number out of range is refused with its range, not replaced by the last valid one.
    EXPECT_FALSE(dialog.readBack().ok);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    ASSERT_EQ(responder.count(), 1u);
    EXPECT_EQ(responder.last().request.text, "XY-Ranges page, X Axis(m), Grid Number: 150 is out of range (1 to 100)");
    EXPECT_EQ(dialog.pages()->tabText(dialog.pages()->currentIndex()), "XY-Ranges");
    type(dialog.edit("internew"), "45");
    EXPECT_EQ(dialog.readBack().values.gridX, 45);

    // A reversed range is refused and its page comes to the front.
    dialog.pages()->setCurrentIndex(0);
    dialog.edit("minxnew")->setText("8");
    dialog.edit("maxxnew")->setText("-8");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(responder.last().request.text,
              "XY-Ranges page, X Axis(m): the Min Value (8) must be less than the Max Value (-8)");
    EXPECT_EQ(dialog.pages()->tabText(dialog.pages()->currentIndex()), "XY-Ranges");
    dialog.edit("minxnew")->setText("-8");
    dialog.edit("maxxnew")->setText("8");
    responder.clear();

    // Symmetry edits follow the radio items; "against point" after "No sysmmetry" leaves both off.
    dialog.chooseSymmetry(0);
    dialog.chooseSymmetry(3);
    EXPECT_FALSE(dialog.edit("XSym")->isEnabled());
    EXPECT_FALSE(dialog.edit("YSym")->isEnabled());
    dialog.chooseSymmetry(1);
    EXPECT_TRUE(dialog.edit("XSym")->isEnabled());
    EXPECT_FALSE(dialog.edit("YSym")->isEnabled());

    // A bad number keeps the dialog open with the error and stores nothing.
    dialog.edit("SxxEdit")->setText("-");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    ASSERT_EQ(responder.count(), 1u);
    EXPECT_EQ(responder.last().request.text,
              "Properties page, Far-Field Stresses (Pa), Sxx: '-' is not a valid floating point value");
    EXPECT_EQ(dialog.pages()->tabText(dialog.pages()->currentIndex()), "Properties");
}

TEST(ModelSetupDialog, OkAppliesToTheWindowAndCancelChangesNothing)
{
    TModelForm form;
    {
        Runner runner([](QDialog& d) {
            auto& dialog = dynamic_cast<designer::TModelSetupDialog&>(d);
            dialog.edit("TitleEdit")->setText("  Shaft  ");
            dialog.chooseSymmetry(2);
            dialog.edit("YSym")->setText("1.5");
            dialog.edit("maxxnew")->setText("6");
            dialog.accept();
            return dialog.result();
        });
        form.SetParams1Click();
    }
    EXPECT_EQ(form.Model.Title, "Shaft");
    EXPECT_EQ(form.View.Title, "Shaft");
    EXPECT_EQ(form.Model.Symmetry, 2);
    EXPECT_FLOAT_EQ(form.Model.SymY, 1.5f);
    EXPECT_FLOAT_EQ(form.Model.xur, 6);
    EXPECT_FLOAT_EQ(form.View.XMax, 6);
    EXPECT_TRUE(form.actions().AgainstXAxisSymmetryAction->isChecked()); // code 2's button

    const model::PropertyParams before = form.Model;
    {
        Runner runner([](QDialog& d) {
            dynamic_cast<designer::TModelSetupDialog&>(d).edit("TitleEdit")->setText("Other");
            return int(QDialog::Rejected);
        });
        form.SetParams1Click();
    }
    EXPECT_EQ(form.Model.Title, before.Title);
}

TEST(ModelPropertyForm, CancelDropsInnerDialogChangesAndOkKeepsThem)
{
    for (const bool outerOk : {false, true}) {
        model::PropertyParams m;
        m.addObject(edgeObject());
        Runner runner([outerOk](QDialog& d) {
            if (auto* edge = dynamic_cast<designer::TEdgeDlg*>(&d)) {
                EXPECT_EQ(edge->windowTitle(), "Edge Boundary Dialog box");
                edge->comboBox()->setCurrentIndex(3);
                EXPECT_EQ(edge->shearLabel()->text(), "Shear Displacement (m):");
                edge->bvsEdit()->setText("0.25");
                edge->accept();
                return edge->result();
            }
            auto& form = dynamic_cast<designer::TModelPropertyForm&>(d);
            EXPECT_EQ(form.defineBut()->text(), "Define boundary conditions");
            EXPECT_FALSE(form.edit("radEdit")->isEnabled());
            form.edit("numEdit")->setText("12");
            form.DefineButClick();
            if (!outerOk)
                return int(QDialog::Rejected);
            form.accept();
            return form.result();
        });
        EXPECT_EQ(designer::TModelPropertyForm::ask(m, 0, nullptr), outerOk);
        const model::ModelInfo& edge = m.Objects[0];
        EXPECT_EQ(edge.kode, outerOk ? 4 : 1) << outerOk;
        EXPECT_FLOAT_EQ(edge.bvs, outerOk ? 0.25f : 0.0f) << outerOk;
        EXPECT_EQ(edge.nume, outerOk ? 12 : 10) << outerOk;
    }

    // A fracture's define button edits the model's sets on the form's copy.
    model::PropertyParams m;
    model::ModelInfo fracture = model::makeDrawnObject(model::ModelKind::Fracture);
    m.addObject(fracture);
    Runner runner([](QDialog& d) {
        if (auto* sets = dynamic_cast<designer::TFracturePropertyDlg*>(&d)) {
            EXPECT_EQ(sets->upDown()->maximum(), 2);
            sets->upDown()->setPosition(2); // n + 1: the shown values start a new set
            sets->edit("frictionEdit")->setText("35");
            sets->accept();
            return sets->result();
        }
        auto& form = dynamic_cast<designer::TModelPropertyForm&>(d);
        form.DefineButClick();
        form.accept();
        return form.result();
    });
    ASSERT_TRUE(designer::TModelPropertyForm::ask(m, 0, nullptr));
    ASSERT_EQ(m.Fractures.size(), 2u);
    EXPECT_EQ(m.Fractures[1].phi, 35);
    EXPECT_EQ(m.Objects[0].mat, 2);
}

TEST(ModelWindowCommands, EditCommandsFollowTheStateAndUndoRestoresOnTop)
{
    TModelForm form;
    const TModelForm::Actions& a = form.actions();
    form.RefreshCommands();
    for (QAction* action : form.toolBar5Actions())
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    form.Model.addObject(edgeObject());
    form.interaction().select(0);
    form.RefreshCommands();
    EXPECT_TRUE(a.DeleteAction->isEnabled());
    EXPECT_TRUE(a.CopyAction->isEnabled());
    EXPECT_FALSE(a.BringToFrontAction->isEnabled()); // one object
    a.CopyAction->trigger();
    EXPECT_TRUE(a.PasteAction->isEnabled());
    a.PasteAction->trigger();
    ASSERT_EQ(form.Model.Objects.size(), 2u);
    EXPECT_TRUE(a.SendToBackAction->isEnabled());
    a.DeleteAction->trigger();
    a.DeleteAction->trigger(); // nothing selected any more: no change
    EXPECT_EQ(form.Model.Objects.size(), 1u);
    EXPECT_TRUE(a.UndoAction->isEnabled());
    EXPECT_FALSE(a.DeleteAction->isEnabled());
    EXPECT_FALSE(a.RedoAction->isEnabled());
    a.UndoAction->trigger();
    EXPECT_EQ(form.Model.Objects.size(), 2u);
    EXPECT_FALSE(a.UndoAction->isEnabled());
    EXPECT_TRUE(a.ChangeColor1->isEnabled());

    platform::ScriptedResponder responder;
    platform::Prompts::ScopedResponder scoped(responder);
    responder.enqueue(platform::PromptAnswer::button(platform::IDNO)); // the unsaved objects go
    a.New1->trigger();
    EXPECT_TRUE(form.Model.Objects.empty());
    EXPECT_EQ(form.Model.Title, "New Model");
    EXPECT_TRUE(a.PasteAction->isEnabled()); // the clipboard outlives the model
}

TEST(ModelWindowCommands, SaveAsOpenAndTheCloseQuestion)
{
    platform::ScriptedResponder responder;
    platform::Prompts::ScopedResponder scoped(responder);
    k2d::testing::ScratchFolder folder;

    auto form = std::make_unique<TModelForm>();
    form->Model.addObject(edgeObject());
    form->Model.numx = 12;
    form->Model.numy = 7;

    struct SaveCase {
        std::string chosen;
        int filter;
        std::string written;
    };
    for (const SaveCase& c : {SaveCase{"plain", 1, "plain.dat"}, SaveCase{"other.txt", 2, "other.txt"},
                              SaveCase{"keep.dat", 2, "keep.dat"}}) {
        responder.enqueue(platform::PromptAnswer::file(folder.file(c.chosen), c.filter));
        EXPECT_TRUE(form->Save1Click()) << c.chosen;
        EXPECT_EQ(form->FileName, c.written); // the name without its folder
        model::PropertyParams read;
        EXPECT_TRUE(model::readModel(folder.file(c.written), read).ok()) << c.written;
    }
    EXPECT_EQ(responder.last().request.fileName, "other.txt");
    EXPECT_EQ(responder.last().request.filter, "Model Files(*.dat)|*.dat|All Files (*.*)|*.*|");
    ASSERT_TRUE(responder.last().request.typeChanged); // a type change puts ".dat" on the name
    EXPECT_EQ(responder.last().request.typeChanged(1, "x.txt"), std::optional<std::string>("x.dat"));

    // A file that cannot be written is reported.
    responder.enqueue(platform::PromptAnswer::file(folder.file("no/such/folder/x.dat")));
    EXPECT_FALSE(form->Save1Click());
    EXPECT_NE(responder.last().request.text.find("could not be written"), std::string::npos);

    // Open restores the grid numbers; the caption names the file; FileName holds the full path.
    auto other = std::make_unique<TModelForm>();
    responder.enqueue(platform::PromptAnswer::file(folder.file("plain.dat")));
    other->Load1Click();
    EXPECT_EQ(other->FileName, folder.file("plain.dat"));
    EXPECT_EQ(other->windowTitle(), "Kelvor2D Model Design - plain.dat");
    EXPECT_EQ(other->View.NodesX, 12);
    EXPECT_EQ(other->View.NodesY, 7);
    ASSERT_EQ(other->Model.Objects.size(), 1u);

    // A file that is not a model says so and the model on screen stays.
    {
        std::FILE* bad = std::fopen(folder.file("bad.dat").c_str(), "w");
        ASSERT_TRUE(bad);
        std::fputs("not a model\n", bad);
        std::fclose(bad);
    }
    responder.clear();
    responder.enqueue(platform::PromptAnswer::file(folder.file("bad.dat")));
    other->Load1Click();
    EXPECT_EQ(responder.count(), 2u); // the dialog and the message
    EXPECT_EQ(other->Model.Objects.size(), 1u);
    EXPECT_EQ(other->FileName, folder.file("plain.dat"));

    // Yes to the close question, then the save cancelled: the window and its model stay. (An object drawn
    // since the last save makes the question come.)
    form->Model.addObject(edgeObject());
    form->show();
    responder.clear();
    responder.enqueue(platform::PromptAnswer::button(platform::IDYES));
    responder.enqueue(platform::PromptAnswer{}); // the save dialog cancelled
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Model.Objects.size(), 2u);
    // No: it closes without saving; the question is not asked twice.
    responder.clear();
    responder.enqueue(platform::PromptAnswer::button(platform::IDNO));
    EXPECT_TRUE(form->close());
    EXPECT_EQ(responder.count(), 1u);
}

TEST(ModelWindowCommands, PrintsToPdfAndRestoresTheWindowsPicture)
{
    platform::ScriptedResponder responder;
    platform::Prompts::ScopedResponder scoped(responder);
    k2d::testing::ScratchFolder folder;
    TModelForm form;
    form.resize(640, 480);
    form.show();
    QApplication::processEvents();
    form.Model.addObject(edgeObject());
    const device::Rect rect = form.PlotRect;
    const int tickHeight = form.View.TickFont.lfHeight;
    std::string shownWidth;
    Runner runner([&](QDialog& d) {
        auto& print = dynamic_cast<display::TDolmWinPrintDlg&>(d);
        shownWidth = print.widthEdit()->text().toStdString();
        print.printerList()->setCurrentText(display::TDolmWinPrintDlg::kPrintToPdf);
        print.accept();
        return print.result();
    });
    const std::string pdf = folder.file("model.pdf");
    responder.enqueue(platform::PromptAnswer::file(pdf));
    form.Print1Click();
    EXPECT_FALSE(shownWidth.empty()); // the first print's size
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_GT(std::filesystem::file_size(pdf), 500u);
    EXPECT_EQ(form.PlotRect, rect);
    EXPECT_EQ(form.View.TickFont.lfHeight, tickHeight);
}

// "Print to PDF" onto an earlier file on a full disk: the print fails with the system's reason and the
// earlier file stays whole, with nothing beside it.
TEST(ModelWindowCommands, PrintToPdfOnAFullDiskKeepsTheEarlierFileWhole)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "forks a threaded process";
#endif
    platform::ScriptedResponder responder;
    platform::Prompts::ScopedResponder scoped(responder);
    k2d::testing::ScratchFolder folder;
    TModelForm form;
    form.resize(640, 480);
    form.show();
    QApplication::processEvents();
    form.Model.addObject(edgeObject());
    Runner runner([&](QDialog& d) {
        auto& print = dynamic_cast<display::TDolmWinPrintDlg&>(d);
        print.printerList()->setCurrentText(display::TDolmWinPrintDlg::kPrintToPdf);
        print.accept();
        return print.result();
    });
    const std::string pdf = folder.file("model.pdf");
    const std::string earlier(1000, 'e');
    k2d::testing::writeFile(pdf, earlier);
    const int told = k2d::testing::runInChild(
        [&] {
            responder.enqueue(platform::PromptAnswer::file(pdf));
            form.Print1Click();
            return responder.last().request.text == "Cannot write the plot file " + pdf + ": File too large" ? 0 : 1;
        },
        {1024, false});
    EXPECT_EQ(told, 0) << "no message with the system's reason";
    EXPECT_TRUE(k2d::testing::readFile(pdf) == earlier) << "the earlier file was cut";
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(pdf).parent_path()))
        ++entries;
    EXPECT_EQ(entries, 1u) << "a temporary was left behind";
}

TEST(ModelWindowCommands, PictureCopiesGoToTheClipboard)
{
    platform::ScriptedResponder responder;
    platform::Prompts::ScopedResponder scoped(responder);
    TModelForm form;
    form.resize(640, 480);
    form.show();
    QApplication::processEvents();
    form.Model.addObject(edgeObject());
    const device::Rect rect = form.PlotRect;
    form.actions().CopyToClipboardEMF1->trigger();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->hasFormat("image/x-emf"));
    EXPECT_EQ(form.PlotRect, rect);
    form.actions().CopyToClipboardBMP1->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(640, 480));
    EXPECT_EQ(responder.count(), 2u); // one "copied" box each
}

// A model saved and opened under a name with spaces, quotes and non-ASCII letters; saving over a folder
// is reported and leaves what is there.
TEST(ModelWindowCommands, OddNamesSaveAndOpenAndAFailedSaveKeepsWhatIsThere)
{
    platform::ScriptedResponder responder;
    platform::Prompts::ScopedResponder scoped(responder);
    k2d::testing::ScratchFolder folder;
    const std::filesystem::path odd = std::filesystem::path(folder.file("Ölfeld 2 'alt' \"neu\""));
    std::filesystem::create_directory(odd);
    const std::string path = (odd / "tunnel ä.dat").string();

    TModelForm form;
    form.Model.addObject(edgeObject());
    responder.enqueue(platform::PromptAnswer::file(path));
    ASSERT_TRUE(form.Save1Click());
    TModelForm other;
    responder.enqueue(platform::PromptAnswer::file(path));
    other.Load1Click();
    EXPECT_EQ(other.FileName, path);
    EXPECT_EQ(other.windowTitle(), "Kelvor2D Model Design - tunnel ä.dat");
    EXPECT_EQ(other.Model.Objects.size(), 1u);

    const std::string taken = (odd / "taken.dat").string();
    std::filesystem::create_directory(taken);
    responder.enqueue(platform::PromptAnswer::file(taken));
    EXPECT_FALSE(form.Save1Click());
    EXPECT_EQ(responder.last().request.text, "The model could not be written to " + taken + ".");
    EXPECT_TRUE(std::filesystem::is_directory(taken));
}

namespace {

// Clicks the upper (up) or lower (down) arrow of an up-down control.
void clickArrow(designer::UpDown* upDown, bool up)
{
    QStyleOptionSlider option;
    option.initFrom(upDown);
    option.orientation = Qt::Vertical;
    option.minimum = upDown->minimum();
    option.maximum = upDown->maximum();
    option.sliderPosition = option.sliderValue = upDown->value();
    option.singleStep = upDown->singleStep();
    option.pageStep = upDown->pageStep();
    option.upsideDown = upDown->invertedAppearance();
    const QRect arrow = upDown->style()->subControlRect(
        QStyle::CC_ScrollBar, &option, up ? QStyle::SC_ScrollBarSubLine : QStyle::SC_ScrollBarAddLine, upDown);
    QTest::mouseClick(upDown, Qt::LeftButton, Qt::NoModifier, arrow.center());
}

} // namespace

// The upper arrow and the Up key count up in both dialogs; with one fracture set the upper arrow makes
// set 2, the way a second set is added.
TEST(UpDownControls, TheUpperArrowAndTheUpKeyCountUp)
{
    model::PropertyParams m;
    plot::DATAPARAS view;
    designer::applyModelToView(m, view);
    designer::TModelSetupDialog setup(m, view);
    designer::TFracturePropertyDlg sets(1, {model::FractureProperty{}});
    struct Case {
        designer::UpDown* upDown;
        int start;
    };
    for (const Case& c : {Case{setup.interXUpDown(), 30}, Case{setup.interYUpDown(), 30}, Case{sets.upDown(), 1}}) {
        c.upDown->resize(c.upDown->sizeHint().width(), 40);
        c.upDown->show();
        const std::string name = c.upDown->objectName().toStdString();
        ASSERT_EQ(c.upDown->position(), c.start) << name;
        clickArrow(c.upDown, true);
        EXPECT_EQ(c.upDown->position(), c.start + 1) << name;
        EXPECT_EQ(c.upDown->buddy()->text().toInt(), c.start + 1) << name;
        clickArrow(c.upDown, false);
        EXPECT_EQ(c.upDown->position(), c.start) << name;
        QTest::keyClick(c.upDown, Qt::Key_Up);
        EXPECT_EQ(c.upDown->position(), c.start + 1) << name;
        QTest::keyClick(c.upDown, Qt::Key_Down);
        EXPECT_EQ(c.upDown->position(), c.start) << name;
    }
    // Set 2 of one: the edits keep the values on show, and OK appends them as material 2.
    clickArrow(sets.upDown(), true);
    sets.edit("frictionEdit")->setText("41");
    sets.accept();
    ASSERT_EQ(sets.sets().size(), 2u);
    EXPECT_EQ(sets.mat(), 2);
    EXPECT_FLOAT_EQ(sets.sets()[1].phi, 41);
    // The upper arrow at the top of the range stays there.
    designer::UpDown* grid = setup.interXUpDown();
    grid->setPosition(100);
    clickArrow(grid, true);
    EXPECT_EQ(grid->position(), 100);
}

// New, Open and Close ask to save unsaved objects with Yes, No and Cancel: Cancel keeps the model, No goes
// on without saving, Yes saves first (and the caption then names the file). A model just saved or opened
// is not asked about.
TEST(ModelWindowCommands, NewOpenAndCloseAskToSaveUnsavedObjectsWithCancel)
{
    platform::ScriptedResponder responder;
    platform::Prompts::ScopedResponder scoped(responder);
    k2d::testing::ScratchFolder folder;
    model::PropertyParams other;
    for (int i = 0; i < 3; ++i)
        other.addObject(edgeObject());
    ASSERT_TRUE(model::writeModel(folder.file("other.dat"), other));

    enum class Command { New, Open, Close };
    for (const Command command : {Command::New, Command::Open, Command::Close}) {
        for (const int answer : {platform::IDCANCEL, platform::IDNO, platform::IDYES}) {
            const std::string label = std::to_string(int(command)) + "/" + std::to_string(answer);
            auto form = std::make_unique<TModelForm>();
            form->show();
            form->Model.addObject(edgeObject());
            responder.clear();
            responder.enqueue(platform::PromptAnswer::button(answer));
            const std::string saved = folder.file("saved" + std::to_string(int(command)) + ".dat");
            if (answer == platform::IDYES)
                responder.enqueue(platform::PromptAnswer::file(saved));
            if (command == Command::Open && answer != platform::IDCANCEL)
                responder.enqueue(platform::PromptAnswer::file(folder.file("other.dat")));
            bool closed = false;
            switch (command) {
            case Command::New: form->New1Click(); break;
            case Command::Open: form->Load1Click(); break;
            case Command::Close: closed = form->close(); break;
            }
            ASSERT_GE(responder.count(), 1u) << label;
            const platform::PromptRequest question = responder.records().front().request;
            EXPECT_EQ(question.text, "Do you want to save the model?") << label;
            EXPECT_EQ(question.caption, "Model Design") << label;
            EXPECT_EQ(question.flags & platform::MB_TYPEMASK, platform::MB_YESNOCANCEL) << label;
            const std::size_t expected = answer == platform::IDCANCEL ? 1
                                         : command == Command::New ? 0
                                         : command == Command::Open ? 3
                                                                    : 1;
            EXPECT_EQ(form->Model.Objects.size(), expected) << label;
            EXPECT_EQ(closed, command == Command::Close && answer != platform::IDCANCEL) << label;
            EXPECT_EQ(std::filesystem::exists(saved), answer == platform::IDYES) << label;
            if (answer == platform::IDYES && command != Command::Open) {
                EXPECT_EQ(form->windowTitle().toStdString(),
                          "Kelvor2D Model Design - " + std::filesystem::path(saved).filename().string())
                    << label;
            }
            std::filesystem::remove(saved);
        }
    }

    // Just saved, or just opened: nothing is asked; a change afterwards is asked about again.
    TModelForm form;
    form.Model.addObject(edgeObject());
    responder.clear();
    responder.enqueue(platform::PromptAnswer::file(folder.file("kept.dat")));
    ASSERT_TRUE(form.Save1Click());
    EXPECT_EQ(form.windowTitle(), "Kelvor2D Model Design - kept.dat");
    EXPECT_FALSE(form.hasUnsavedObjects());
    responder.enqueue(platform::PromptAnswer::file(folder.file("other.dat")));
    form.Load1Click();
    EXPECT_EQ(responder.count(), 2u); // the two file dialogs only
    EXPECT_EQ(form.Model.Objects.size(), 3u);
    form.Model.Objects[0].X1 += 1;
    EXPECT_TRUE(form.hasUnsavedObjects());
    responder.enqueue(platform::PromptAnswer::button(platform::IDCANCEL));
    form.New1Click();
    EXPECT_EQ(form.Model.Objects.size(), 3u);
}

// The save and open dialogs open in the folder of the model last opened or saved.
TEST(ModelWindowCommands, SaveAsAndOpenStartInTheFolderOfTheLastModel)
{
    platform::ScriptedResponder responder;
    platform::Prompts::ScopedResponder scoped(responder);
    k2d::testing::ScratchFolder folder;
    const std::filesystem::path first = std::filesystem::path(folder.file("first"));
    const std::filesystem::path second = std::filesystem::path(folder.file("second"));
    std::filesystem::create_directory(first);
    std::filesystem::create_directory(second);
    model::PropertyParams other;
    other.addObject(edgeObject());
    ASSERT_TRUE(model::writeModel((second / "other.dat").string(), other));

    TModelForm form;
    form.Model.addObject(edgeObject());
    responder.enqueue(platform::PromptAnswer::file((first / "a.dat").string()));
    ASSERT_TRUE(form.Save1Click());
    EXPECT_EQ(responder.last().request.initialDir, ""); // nothing opened or saved yet
    responder.enqueue(platform::PromptAnswer{});
    EXPECT_FALSE(form.Save1Click());
    EXPECT_EQ(responder.last().request.fileName, "a.dat");
    EXPECT_EQ(responder.last().request.initialDir, first.string());
    responder.enqueue(platform::PromptAnswer::file((second / "other.dat").string()));
    form.Load1Click();
    EXPECT_EQ(responder.last().request.initialDir, first.string());
    responder.enqueue(platform::PromptAnswer{});
    EXPECT_FALSE(form.Save1Click());
    EXPECT_EQ(responder.last().request.fileName, "other.dat");
    EXPECT_EQ(responder.last().request.initialDir, second.string());
}

// The setup, boundary condition and joint network dialogs open centred on their owner until the user has put them
// somewhere; a place the program chose is not remembered, one the user chose is.
TEST(DesignDialogs, OpenCentredOnTheirOwnerUntilMovedAndThenWhereLeft)
{
    k2d::testing::TempHome home;
    TModelForm owner;
    // Inside the screen, so that centring needs no correction at its edges.
    owner.setGeometry(QGuiApplication::primaryScreen()->availableGeometry().adjusted(30, 40, -50, -20));
    owner.show();
    QApplication::processEvents();
    const model::ModelInfo edge = edgeObject();
    struct Case {
        const char* section;
        std::function<std::unique_ptr<QDialog>()> make;
    };
    const Case cases[] = {
        {"ModelSetupDialog",
         [&] { return std::make_unique<designer::TModelSetupDialog>(owner.Model, owner.View, &owner); }},
        {"EdgeDlg", [&] { return std::make_unique<designer::TEdgeDlg>(edge, &owner); }},
        {"JointNetworkDialog",
         [&] {
             return std::make_unique<designer::TJointNetworkDialog>(
                 owner.Model, designer::defaultJointNetworkParams(owner.Model), designer::JointBudget{}, nullptr, &owner);
         }},
    };
    for (const Case& c : cases) {
        {
            std::unique_ptr<QDialog> never = c.make(); // made and dropped without a show: nothing saved
        }
        for (int time = 0; time < 2; ++time) {
            std::unique_ptr<QDialog> dialog = c.make();
            dialog->show();
            QApplication::processEvents();
            const QPoint offset = dialog->frameGeometry().center() - owner.frameGeometry().center();
            EXPECT_LE(offset.manhattanLength(), 4) << c.section << " " << time;
            EXPECT_GT(dialog->frameGeometry().top(), 0) << c.section;
        }
        EXPECT_EQ(platform::settings::readString(c.section, "Left", ""), "") << c.section;
        {
            std::unique_ptr<QDialog> dialog = c.make();
            dialog->show();
            QApplication::processEvents();
            dialog->move(40, 60); // the user puts it elsewhere
        }
        std::unique_ptr<QDialog> dialog = c.make();
        dialog->show();
        QApplication::processEvents();
        EXPECT_EQ(dialog->pos(), QPoint(40, 60)) << c.section;
    }
}

// The edit and drawing buttons show icons or letters only: each names its command in its tool tip and
// says what it does in the status bar; the fracture fields' tool tips give their units.
TEST(ModelWindowCommands, ToolButtonsNameTheirCommandAndFractureFieldsTheirUnits)
{
    TModelForm form;
    QList<QAction*> buttons = form.toolBar5Actions();
    buttons += form.toolBar4Actions();
    for (QAction* action : buttons) {
        if (action->isSeparator())
            continue;
        const QString name = action->text().remove('&').trimmed();
        EXPECT_FALSE(action->statusTip().isEmpty()) << name.toStdString();
        if (action != form.actions().ChangeColor1) {
            EXPECT_TRUE(action->toolTip().startsWith(name)) << action->toolTip().toStdString();
        }
    }
    EXPECT_EQ(form.actions().UndoAction->toolTip().toStdString(), "Undo (Ctrl+Z)");
    EXPECT_EQ(form.actions().BringToFrontAction->toolTip().toStdString(), "Bring to Front");
    EXPECT_EQ(form.actions().DeleteAction->statusTip().toStdString(), "Delete the selected object");
    EXPECT_EQ(form.actions().ChangeColor1->toolTip().toStdString(), "Change Plot Color");

    designer::TFracturePropertyDlg sets(1, {model::FractureProperty{}});
    for (const auto& [name, unit] : {std::pair{"nsEdit", "(Pa/m)"}, std::pair{"ssEdit", "(Pa/m)"},
                                     std::pair{"frictionEdit", "(degrees)"}, std::pair{"cohesionEdit", "(Pa)"}})
        EXPECT_TRUE(sets.edit(name)->toolTip().endsWith(unit)) << name;
}

// The print of a design keeps the model's shape: "Change both scale" is on and the offered size has the
// model's aspect (a model three times wider than high prints three times wider than high), and the
// printed plot has it too.
TEST(ModelWindowCommands, PrintKeepsTheModelsAspectByDefault)
{
    platform::ScriptedResponder responder;
    platform::Prompts::ScopedResponder scoped(responder);
    k2d::testing::ScratchFolder folder;
    TModelForm form;
    form.resize(640, 480);
    form.show();
    QApplication::processEvents();
    form.Model.xll = -6, form.Model.xur = 6, form.Model.yll = -2, form.Model.yur = 2;
    form.applyModelToView();
    form.Model.addObject(edgeObject());
    bool changeBoth = false;
    double width = 0, height = 0;
    Runner runner([&](QDialog& d) {
        auto& print = dynamic_cast<display::TDolmWinPrintDlg&>(d);
        changeBoth = print.changeBothBox()->isChecked();
        width = print.widthEdit()->text().toDouble();
        height = print.heightEdit()->text().toDouble();
        print.printerList()->setCurrentText(display::TDolmWinPrintDlg::kPrintToPdf);
        print.accept();
        return print.result();
    });
    responder.enqueue(platform::PromptAnswer::file(folder.file("wide.pdf")));
    form.Print1Click();
    EXPECT_TRUE(changeBoth);
    ASSERT_GT(height, 0);
    EXPECT_NEAR(width / height, 3, 0.01);
    const device::Rect printed = form.lastPrintRect();
    ASSERT_GT(printed.height(), 0);
    EXPECT_NEAR(double(printed.width()) / printed.height(), 3, 0.01);
    EXPECT_TRUE(std::filesystem::exists(folder.file("wide.pdf")));
}
