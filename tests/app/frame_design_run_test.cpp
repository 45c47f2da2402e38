// SPDX-License-Identifier: GPL-3.0-or-later
// A model drawn in the design window, its properties set in the dialogs, saved through the frame's
// "Save to File" button, then opened in a display window and run by the real engine.
#include "app/FrameWin.h"
#include "bridge/Sabrel.h"
#include "ScriptedResponder.h"
#include "designer/DesignDialogRunner.h"
#include "designer/ModelPropertyDlg.h"
#include "designer/ModelWnd.h"
#include "designer/ModelsetupDlg.h"
#include "model/ModelFile.h"
#include "platform/qt/Prompts.h"
#include "records/KelvorEngine.h"

#include "../support/TempHome.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolBar>
#include <QTest>

#include <cmath>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;
using namespace k2d;

namespace {

// Answers the property and setup dialogs by filling their edits and pressing OK.
struct DialogScript {
    std::function<void(QDialog&)> fill;
    DialogScript()
    {
        designer::setDesignDialogRunner([this](QDialog& dialog) {
            fill(dialog);
            dialog.accept();
            return dialog.result();
        });
    }
    ~DialogScript() { designer::setDesignDialogRunner(nullptr); }
};

void drag(QWidget* w, device::Point from, device::Point to)
{
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(from.x, from.y));
    QMouseEvent move(QEvent::MouseMove, QPointF(to.x, to.y), w->mapToGlobal(QPointF(to.x, to.y)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(to.x, to.y));
}

void setEdits(designer::TModelPropertyForm& form, std::initializer_list<std::pair<const char*, const char*>> edits)
{
    for (const auto& [name, text] : edits)
        form.edit(name)->setText(text);
}

} // namespace

TEST(FrameDesignRun, ADrawnModelIsSavedOpenedAndRunWithTheSameGeometry)
{
    k2d::testing::TempHome home;
    platform::ScriptedResponder prompts;
    platform::Prompts::ScopedResponder guard(prompts);
    const fs::path saved = home.path() / "drawn";
    {
        app::TFrameForm frame(&KELVOR);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        frame.actions().ModelDesign1->trigger();
        designer::TModelForm* design = frame.designWindow();
        ASSERT_NE(design, nullptr);
        frame.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(design->parentWidget()));
        EXPECT_TRUE(frame.toolBar5()->isVisible());
        EXPECT_TRUE(frame.toolBar5()->actions().contains(design->actions().UndoAction));
        const designer::DesignMapping map = design->interaction().mapping();

        // A hole and a fracture drawn roughly, then given their exact geometry in the dialogs.
        design->actions().Arc1->trigger();
        drag(design, map.toScreen(-1, 1), map.toScreen(-0.2, 0.2));
        design->actions().Fracture1->trigger();
        drag(design, map.toScreen(1.5, -0.5), map.toScreen(2, 0.4));
        ASSERT_EQ(design->Model.Objects.size(), 2u);

        DialogScript script;
        script.fill = [](QDialog& d) {
            if (auto* edge = dynamic_cast<designer::TEdgeDlg*>(&d)) {
                edge->bvnEdit()->setText("0");
                return;
            }
            if (auto* sets = dynamic_cast<designer::TFracturePropertyDlg*>(&d)) {
                sets->edit("frictionEdit")->setText("35");
                return;
            }
            auto& form = dynamic_cast<designer::TModelPropertyForm&>(d);
            if (form.defineBut()->text() == "Define boundary conditions")
                setEdits(form, {{"cenxEdit", "0"}, {"cenyEdit", "0"}, {"radEdit", "1"}, {"strAngleEdit", "180"},
                                {"endAngleEdit", "180"}, {"numEdit", "24"}});
            else
                setEdits(form, {{"cenxEdit", "1.5"}, {"cenyEdit", "-0.5"}, {"strAngleEdit", "2.2"},
                                {"endAngleEdit", "0.5"}, {"numEdit", "8"}});
            form.DefineButClick();
        };
        for (std::size_t i = 0; i < 2; ++i) {
            design->interaction().select(i);
            design->actions().ModelProperties1->trigger();
        }
        script.fill = [](QDialog& d) {
            auto& setup = dynamic_cast<designer::TModelSetupDialog&>(d);
            setup.edit("cycEdit")->setText("3");
            setup.edit("internew")->setText("6");
            setup.edit("interynew")->setText("6");
            setup.edit("TitleEdit")->setText("Drawn tunnel");
        };
        design->actions().SetParams1->trigger();
        ASSERT_FLOAT_EQ(design->Model.Objects[0].radius(), 1);
        ASSERT_EQ(design->Model.Fractures.size(), 1u);
        EXPECT_EQ(design->Model.Fractures[0].phi, 35);

        // "Save to File" with the design window active is its Save As; ".dat" is appended.
        prompts.enqueue(platform::PromptAnswer::file(saved.string()));
        frame.actions().Save->trigger();
        ASSERT_TRUE(fs::exists(saved.string() + ".dat"));
        EXPECT_EQ(design->FileName, "drawn.dat");

        // "Load File" with the design window active is its Open (cancelled here).
        frame.actions().Open->trigger();
        EXPECT_EQ(prompts.last().request.filter, "Input Data Files(*.dat)|*.dat|All Files (*.*)|*.*|");
        EXPECT_EQ(prompts.last().request.fileName, "drawn.dat");
        EXPECT_EQ(design->Model.Objects.size(), 2u);

        frame.createDisplayWindow();
        frame.openFileOnStart(QString::fromStdString(saved.string() + ".dat"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !frame.displayWindow()->isRunActive(); }, 60000));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const auto& lines = frame.messageLog().backlog();
                return !lines.empty() && lines.back().find("Kelvor Calculation is Stopped!") != std::string::npos;
            },
            10000));

        // The run's elements lie on the drawn geometry: 24 on the unit circle, the fracture's on its line.
        const records::ResultArrays& arrays = frame.displayWindow()->arrays();
        // Elements the run grew from the fracture come after the drawn ones.
        ASSERT_GE(arrays.geometryCount(), 32);
        int onCircle = 0, onFracture = 0;
        for (std::size_t i = 0; i < 32; ++i) {
            const KELVOR2DMODELGEOMETRY& e = arrays.geometry[i];
            const double mx = (e.x1 + e.x2) / 2.0, my = (e.y1 + e.y2) / 2.0;
            if (std::fabs(std::hypot(e.x1, e.y1) - 1) < 0.01 && std::fabs(std::hypot(e.x2, e.y2) - 1) < 0.01)
                ++onCircle;
            // The line through (1.5, -0.5) and (2.2, 0.5): 10 (x - 1.5) - 7 (y + 0.5) = 0.
            else if (std::fabs(10 * (mx - 1.5) - 7 * (my + 0.5)) / std::hypot(10.0, 7.0) < 0.01)
                ++onFracture;
        }
        EXPECT_EQ(onCircle, 24);
        EXPECT_EQ(onFracture, 8);
        // Leaving the program with a change made since the save: Yes to the question, then the save
        // cancelled, keeps the program and the model.
        design->Model.Objects[1].nume += 1;
        prompts.enqueue(platform::PromptAnswer::button(platform::IDYES));
        prompts.enqueue(platform::PromptAnswer{});
        EXPECT_FALSE(frame.close());
        ASSERT_NE(frame.designWindow(), nullptr);
        EXPECT_EQ(frame.designWindow()->Model.Objects.size(), 2u);
        prompts.enqueue(platform::PromptAnswer::button(platform::IDNO)); // the close question
    }
    InitDllApp(nullptr, "no such window");
}

TEST(FrameDesignRun, EditKeysReachTheDesignWindowBesideADisplayWindow)
{
    k2d::testing::TempHome home;
    platform::ScriptedResponder prompts;
    platform::Prompts::ScopedResponder guard(prompts);
    app::TFrameForm frame;
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    frame.createDisplayWindow();
    frame.actions().ModelDesign1->trigger();
    designer::TModelForm* design = frame.designWindow();
    ASSERT_NE(design, nullptr);
    frame.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(design->parentWidget()));
    design->setFocus();
    QApplication::processEvents();
    model::ModelInfo edge = model::makeDrawnObject(model::ModelKind::Edge);
    edge.X2 = 1;
    design->Model.addObject(edge);
    design->interaction().select(0);
    design->RefreshCommands();
    QTest::keyClick(design, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(design->actions().PasteAction->isEnabled());
    QTest::keyClick(design, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(design->Model.Objects.size(), 2u);
    QTest::keyClick(design, Qt::Key_Z, Qt::ControlModifier); // nothing deleted yet
    EXPECT_EQ(design->Model.Objects.size(), 2u);
    prompts.enqueue(platform::PromptAnswer::button(platform::IDNO));
}
