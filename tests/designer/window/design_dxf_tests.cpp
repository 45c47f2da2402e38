// SPDX-License-Identifier: GPL-3.0-or-later
// "File" > "Import DXF ..." and "Export DXF ..." of the design window, with the dialog answered by a
// scripted runner and the file dialogs and messages by the scripted responder.
#include "EngineHarness.h"
#include "ScriptedResponder.h"
#include "designer/DesignDialogRunner.h"
#include "designer/DxfImportDlg.h"
#include "designer/ModelWnd.h"
#include "model/DxfImport.h"
#include "platform/qt/Prompts.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <fstream>

using namespace k2d;
using designer::TDxfImportDlg;
using designer::TModelForm;

namespace {

const std::string kSite = K2D_TEST_DATA_DIR "/../../examples/site.dxf";

// Holds the scripted dialog answer for one scope. The destructor installs a null runner, not the
// one that was there before, so two of these must not be nested. Declare it after the locals its
// lambda captures by reference: it is then destroyed first and the lambda cannot outlive them.
struct Runner {
    explicit Runner(designer::DialogRunner runner) { designer::setDesignDialogRunner(std::move(runner)); }
    ~Runner() { designer::setDesignDialogRunner(nullptr); }
};

} // namespace

TEST(DesignDxf, ImportShowsTheLayersAndTheProposedOffsetAndAppendsTheObjects)
{
    platform::ScriptedResponder responder;
    platform::Prompts::ScopedResponder scoped(responder);
    TModelForm form;
    const QList<QAction*> file = form.menus().front()->actions();
    EXPECT_TRUE(file.contains(form.actions().ImportDxf1));
    EXPECT_TRUE(file.contains(form.actions().ExportDxf1));

    int shown = 0;
    // Runs inside ImportDxf1Click, in place of a user at the dialog, and its return value stands
    // for the dialog's result. The cast to a reference throws std::bad_cast if some other dialog
    // turns up.
    Runner runner([&](QDialog& dialog) -> int {
        auto& dxf = dynamic_cast<TDxfImportDlg&>(dialog);
        ++shown;
        EXPECT_EQ(dxf.layerTable()->rowCount(), 4);
        EXPECT_EQ(dxf.layerTable()->item(2, 0)->text(), "FAULT");
        EXPECT_EQ(dxf.edit("OffsetXEdit")->text(), "-2500");
        EXPECT_EQ(dxf.edit("OffsetYEdit")->text(), "-1200");
        EXPECT_EQ(dxf.edit("ElementLengthEdit")->text(), "0.2");
        EXPECT_NE(dxf.findChild<QLabel*>("NoteLabel")->text().indexOf("far from the origin"), -1);
        // A bad edit is shown and the dialog stays open.
        dxf.edit("ScaleEdit")->setText("0");
        dxf.accept();
        // A QDialog starts with the result Rejected, so finding it here means that accept()
        // returned without closing the dialog.
        EXPECT_EQ(dxf.result(), QDialog::Rejected);
        EXPECT_EQ(responder.last().request.text, "Scale: '0' is not above zero");
        dxf.edit("ScaleEdit")->setText("1");
        dxf.setLayerKind(3, 3);
        dxf.accept();
        return dxf.result();
    });
    // The answer must be queued before the click, since the file dialog takes it while
    // ImportDxf1Click runs.
    responder.enqueue(platform::PromptAnswer::file(kSite));
    form.ImportDxf1Click();
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(form.Model.Objects.size(), 5u);
    EXPECT_EQ(form.Model.Objects[0].Kind, std::uint8_t(model::ModelKind::ArcHole));
    EXPECT_EQ(form.Model.Objects[0].Selected, 0);
    EXPECT_LT(form.Model.xll, -3);
    // A new design window spans 8 units from -4 to 4, so an upper bound beyond 7 shows that the
    // window was refitted to the imported objects.
    EXPECT_GT(form.Model.xur, 7);
    EXPECT_FLOAT_EQ(form.View.XMax, form.Model.xur) << "the view follows the fitted window";

    // The model out as a drawing, with ".dxf" put on a name without extension, and back in.
    k2d::testing::ScratchFolder folder;
    responder.enqueue(platform::PromptAnswer::file(folder.file("site-out")));
    form.ExportDxf1Click();
    const model::DxfReadResult back = model::readDxfFile(folder.file("site-out.dxf"));
    ASSERT_TRUE(back.ok) << back.error;
    // Imported with default options instead of the dialog's, so the object count is compared and
    // not the coordinates.
    EXPECT_EQ(model::importDxf(back.drawing, {}).objects.size(), 5u);
}

TEST(DesignDxf, ADrawingThatCannotBeImportedLeavesTheModelAsItWas)
{
    platform::ScriptedResponder responder;
    platform::Prompts::ScopedResponder scoped(responder);
    TModelForm form;
    // One object is in the model beforehand, so an import that cleared the list or appended to it
    // would show in the final count.
    model::ModelInfo edge = model::makeDrawnObject(model::ModelKind::Edge);
    edge.X2 = 1;
    form.Model.addObject(edge);
    const float xll = form.Model.xll;
    k2d::testing::ScratchFolder folder;
    {
        // DXF is made of pairs of lines, a group code and then its value. This one ends on code 20
        // with no value after it. The inner block closes the stream, so the text is on disk before
        // the import reads it.
        std::ofstream damaged(folder.file("damaged.dxf"));
        damaged << "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nA\n10\n1\n20\n";
    }
    int shown = 0;
    Runner runner([&](QDialog& dialog) -> int {
        ++shown;
        // The element length that would cut the roof into too many elements: the import is refused
        // inside the dialog, which stays open; Cancel then leaves the model alone.
        auto& dxf = dynamic_cast<TDxfImportDlg&>(dialog);
        dxf.edit("ElementLengthEdit")->setText("0.0001");
        dxf.accept();
        EXPECT_EQ(dxf.result(), QDialog::Rejected);
        EXPECT_NE(responder.last().request.text.find("The drawing cannot be imported: an element length of 0.0001 m"),
                  std::string::npos)
            << responder.last().request.text;
        // Stands for Cancel after the refused accept().
        return int(QDialog::Rejected);
    });
    responder.enqueue(platform::PromptAnswer::file(folder.file("damaged.dxf")));
    form.ImportDxf1Click();
    // The damaged file fails while it is read, before a dialog is run, so the count stays at 0
    // until the second import.
    EXPECT_EQ(shown, 0);
    EXPECT_NE(responder.last().request.text.find("The drawing cannot be imported:"), std::string::npos);
    EXPECT_NE(responder.last().request.text.find("is cut short"), std::string::npos) << responder.last().request.text;

    responder.enqueue(platform::PromptAnswer::file(kSite));
    form.ImportDxf1Click();
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(form.Model.Objects.size(), 1u);
    // The lower bound is compared exactly: a refused import must not refit the window either.
    EXPECT_EQ(form.Model.xll, xll);
}
