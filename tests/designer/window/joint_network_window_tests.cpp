// SPDX-License-Identifier: GPL-3.0-or-later
// "Tools" > "Joint Network ..." with its widgets: the preview drawn in the design window before the joints
// are added, a refused edit named in a message, the joints added on "Add Joints", nothing on Cancel, and
// the seed kept for the next use.
#include "ScriptedResponder.h"
#include "TempHome.h"
#include "designer/DesignDialogRunner.h"
#include "designer/JointNetworkDlg.h"
#include "designer/JointPreview.h"
#include "designer/ModelWnd.h"
#include "platform/qt/Prompts.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace k2d;
using designer::TJointNetworkDialog;
using designer::TModelForm;

namespace {

struct Runner {
    explicit Runner(designer::DialogRunner runner) { designer::setDesignDialogRunner(std::move(runner)); }
    ~Runner() { designer::setDesignDialogRunner(nullptr); }
};

int magentaPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == QColor(255, 0, 255);
    return n;
}

} // namespace

TEST(JointNetworkDialog, PreviewsInTheDesignWindowThenAddsTheJoints)
{
    k2d::testing::TempHome home; // the element budget is the default one
    platform::ScriptedResponder responder;
    platform::Prompts::ScopedResponder scoped(responder);
    TModelForm form;
    model::ModelInfo hole = model::makeDrawnObject(model::ModelKind::ArcHole);
    hole.setArcBox(0, 0, 1);
    hole.Selected = 0;
    form.Model.addObject(hole);
    form.resize(500, 500);
    form.FormResize();

    QAction* action = nullptr;
    for (QMenu* menu : form.menus())
        if (menu->title() == "Tools")
            for (QAction* item : menu->actions())
                if (item->text() == "Joint Network ...")
                    action = item;
    ASSERT_NE(action, nullptr);

    std::size_t previewed = 0;
    int previewPixels = 0;
    {
        Runner runner([&](QDialog& d) {
            auto& dialog = dynamic_cast<TJointNetworkDialog&>(d);
            EXPECT_EQ(dialog.windowTitle(), "Joint Network");
            EXPECT_EQ(dialog.setsTable()->rowCount(), 1);
            dialog.findChild<QPushButton*>("NewSeedButton")->click();
            bool number = false;
            dialog.edit("SeedEdit")->text().toULongLong(&number);
            EXPECT_TRUE(number) << dialog.edit("SeedEdit")->text().toStdString();
            dialog.edit("SeedEdit")->setText("7");
            // A bad cell is named and nothing is drawn.
            dialog.setsTable()->item(0, designer::kJointIntensity)->setText("-1");
            EXPECT_FALSE(dialog.preview());
            EXPECT_EQ(responder.last().request.text, "Set 1, P21 (1/m): -1 must be more than 0");
            EXPECT_EQ(dialog.setsTable()->currentRow(), 0);
            EXPECT_EQ(dialog.setsTable()->currentColumn(), designer::kJointIntensity);
            EXPECT_TRUE(form.jointPreview().empty());
            dialog.setsTable()->item(0, designer::kJointIntensity)->setText("2");
            // A network beyond the display window's element count is refused with its figures.
            dialog.edit("elementLengthEdit")->setText("0.0001");
            EXPECT_FALSE(dialog.preview());
            EXPECT_EQ(responder.last().request.text.rfind("The network has ", 0), 0u) << responder.last().request.text;
            EXPECT_NE(responder.last().request.text.find("\"MaxElements\" of \"Other Options\""), std::string::npos);
            EXPECT_TRUE(form.jointPreview().empty());
            dialog.edit("elementLengthEdit")->setText("0.05");
            dialog.addSetRow();
            dialog.setsTable()->item(1, designer::kJointAngle)->setText("90");
            EXPECT_TRUE(dialog.preview());
            previewed = form.jointPreview().size();
            EXPECT_EQ(previewed, dialog.network()->joints.size());
            EXPECT_GT(previewed, 10u);
            EXPECT_NE(dialog.statistics()->toPlainText().indexOf("Set 2"), -1);
            (void)form.grab();
            previewPixels = magentaPixels(form.image());
            dialog.accept();
            return dialog.result();
        });
        action->trigger();
    }
    EXPECT_GT(previewPixels, 100);
    EXPECT_TRUE(form.jointPreview().empty()); // the preview went with the dialog
    ASSERT_EQ(form.Model.Objects.size(), 1 + previewed);
    for (std::size_t i = 1; i < form.Model.Objects.size(); ++i)
        EXPECT_EQ(form.Model.Objects[i].Kind, int(model::ModelKind::Fracture));

    // The next use opens with the seed and sets of this one; Cancel adds nothing.
    const std::size_t before = form.Model.Objects.size();
    {
        Runner runner([&](QDialog& d) {
            auto& dialog = dynamic_cast<TJointNetworkDialog&>(d);
            EXPECT_EQ(dialog.edit("SeedEdit")->text(), "7");
            EXPECT_EQ(dialog.setsTable()->rowCount(), 2);
            EXPECT_TRUE(dialog.preview());
            EXPECT_FALSE(form.jointPreview().empty());
            return int(QDialog::Rejected);
        });
        form.JointNetwork1Click();
    }
    EXPECT_EQ(form.Model.Objects.size(), before);
    EXPECT_TRUE(form.jointPreview().empty());
}
