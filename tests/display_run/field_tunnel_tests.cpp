// SPDX-License-Identifier: GPL-3.0-or-later
// A real engine run of the example tunnel, paused, and every field group shown as image and contours:
// the fields lie in the rock only (the hole stays background) and the major principal stress peaks at
// the sides of the hole under the larger vertical load. With K2D_FIELD_SHOTS set to a folder, the
// pictures are saved there (one PNG per field group).
#include "display/WorkingWnd.h"
#include "device/qt/PainterDC.h"
#include "platform/qt/Prompts.h"
#include "records/KelvorEngine.h"
#include "ScriptedResponder.h"

#include "../display/run_fakes.h"
#include "../support/TempHome.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMenu>

#include <cstdlib>
#include <filesystem>
#include <memory>

using namespace k2d;
using display::RunButton;
using display::TDrawForm;

namespace {

QAction* actionOf(const TDrawForm& form, const char* name)
{
    for (QMenu* menu : form.menus())
        for (QAction* a : menu->actions())
            if (a->objectName() == name)
                return a;
    return nullptr;
}

bool isWhite(QRgb c) { return qRed(c) > 245 && qGreen(c) > 245 && qBlue(c) > 245; }

} // namespace

TEST(FieldTunnelRun, EveryFieldGroupLiesInTheRockOnly)
{
    k2d::testing::TempHome home;
    platform::ScriptedResponder responder;
    platform::Prompts::ScopedResponder scoped{responder};
    k2d::testing::FakeFrame frame;
    const std::filesystem::path model = home.path() / "tunnel.dat";
    std::filesystem::copy_file(std::filesystem::path(K2D_TEST_DATA_DIR) / ".." / ".." / "examples" / "tunnel.dat", model);

    auto form = std::make_unique<TDrawForm>(frame, &KELVOR);
    form->openFileOnStart(model.string());
    ASSERT_TRUE(k2d::testing::waitUntil([&] { return form->arrays().stressCount() > 0 && form->arrays().header.Cycle >= 1; },
                                        std::chrono::seconds(60)));
    frame.setDown(RunButton::Pause, true);
    form->Pause1Click();
    ASSERT_TRUE(k2d::testing::waitUntil([&] { return form->actions().Run3->isEnabled(); }, std::chrono::seconds(30)));
    // Results the engine published before it paused are polled first (each discards the fields, and with
    // them a build in progress): let them in before building.
    k2d::testing::pumpEvents(std::chrono::milliseconds(600));

    struct Group {
        const char* menu;
        const char* shot;
        int field;
    } groups[] = {{"PrincipalStress1Click", "principal_stress.png", plot::kMajorStress},
                  {"MaxShearStress1Click", "max_shear_stress.png", plot::kMaxShearStress},
                  {"Displacement1Click", "displacement.png", plot::kDisplacementX}};
    const char* shots = std::getenv("K2D_FIELD_SHOTS");
    for (const Group& g : groups) {
        SCOPED_TRACE(g.menu);
        actionOf(*form, g.menu)->trigger();
        if (!actionOf(*form, "Image1")->isChecked())
            actionOf(*form, "Image1")->trigger();
        if (!actionOf(*form, "Contours1")->isChecked())
            actionOf(*form, "Contours1")->trigger();
        ASSERT_TRUE(form->fieldCommands().waitForFields());
        ASSERT_EQ(form->plot().shownField(), g.field);

        QImage image(1600, 1000, QImage::Format_RGB32);
        {
            device::PainterDC dc(image);
            form->plot().layout(dc, 1600, 1000);
            form->plot().paint(dc, 1600, 1000);
        }
        if (shots)
            image.save(QString::fromLocal8Bit(shots) + "/" + g.shot);
        const plot::PlotFrame& f = form->plot().frame();
        // The hole (radius 2 m round the origin) stays white; the rock beside it is coloured.
        const device::Point centre = f.toScreen(0.9f, -0.7f);
        EXPECT_TRUE(isWhite(image.pixel(centre.x, centre.y)));
        const device::Point rock = f.toScreen(-4.5f, 3.5f);
        EXPECT_FALSE(isWhite(image.pixel(rock.x, rock.y)));
    }

    // The major principal stress is most compressive at the sides of the hole, not above it.
    actionOf(*form, "PrincipalStress1Click")->trigger();
    ASSERT_TRUE(form->fieldCommands().waitForFields());
    const plot::FieldDriver& d = form->plot().fieldDriver();
    const plot::DISPDATA& major = d.field(plot::kMajorStress);
    ASSERT_TRUE(major.computed);
    auto at = [&](float x, float y) {
        // The grid's first axis is the model y axis.
        const plot::DATAPARAS& p = form->plot().frame().paras();
        const int i = int((y - p.FullYMin) / p.SpacingY + 0.5f), j = int((x - p.FullXMin) / p.SpacingX + 0.5f);
        return major.values[std::size_t(i) * std::size_t(d.gridNy()) + std::size_t(j)];
    };
    EXPECT_LT(at(2.3f, 0), at(0, 2.3f)) << "side of the hole more compressive than its crown";
    EXPECT_LT(at(-2.3f, 0), at(0, -2.3f));

    // The engine reports the conductivity of the fractures at every stress point: the conductivity view
    // shows its field inside the rock too.
    ASSERT_GT(form->arrays().conductivityCount(), 0);
    actionOf(*form, "Conductivity1Click")->trigger();
    ASSERT_TRUE(form->fieldCommands().waitForFields());
    EXPECT_TRUE(form->plot().view().hydraulicConductivity);
    const int shown = form->plot().shownField();
    EXPECT_GE(shown, int(plot::kConductivityX));
    EXPECT_LE(shown, int(plot::kConductivityS));
    {
        QImage image(1600, 1000, QImage::Format_RGB32);
        {
            device::PainterDC dc(image);
            form->plot().layout(dc, 1600, 1000);
            form->plot().paint(dc, 1600, 1000);
        }
        if (shots)
            image.save(QString::fromLocal8Bit(shots) + "/conductivity.png");
        const device::Point centre = form->plot().frame().toScreen(0.9f, -0.7f);
        EXPECT_TRUE(isWhite(image.pixel(centre.x, centre.y)));
    }

    frame.setDown(RunButton::Stop, true);
    form->Stop1Click();
    k2d::testing::waitUntil([&] { return !form->isRunActive(); }, std::chrono::seconds(30));
    form.reset();
}
