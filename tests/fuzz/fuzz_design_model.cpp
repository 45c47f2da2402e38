// SPDX-License-Identifier: GPL-3.0-or-later
// A model file as the design window opens it: read, view and plot rectangle from the model, the picture
// drawn; then the window's edits on the first objects (click, copy and paste, arrow moves and resizes,
// drag, delete and undo) and the picture again. What the window then saves must read back, with every
// object it holds.
#include "DesignFuzzHost.h"
#include "FuzzSupport.h"
#include "model/ModelFile.h"

#include <string_view>

using namespace k2d;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    model::PropertyParams model;
    model.clearObjects();
    if (!model::readModelText(text, model).ok() || model.Objects.size() > 64)
        return 0;
    plot::DATAPARAS view;
    designer::applyModelToView(model, view);
    const device::Rect plotRect = k2d::fuzz::paintDesignWindow(model, view);

    k2d::fuzz::DesignFuzzHost host;
    designer::DesignInteraction rules(model, view, plotRect, host);
    const std::size_t edited = std::min<std::size_t>(model.Objects.size(), 3);
    for (std::size_t i = 0; i < edited; ++i) {
        const designer::ObjectScreen shape = designer::screenGeometry(model.Objects[i], rules.mapping());
        rules.mouseMove(shape.start);
        rules.leftPress(shape.start, false);
        rules.leftRelease(shape.start);
        rules.select(i);
        rules.copySelected();
        rules.paste();
        rules.keyPress(designer::DesignKey::Right, false, false, false);
        rules.keyPress(designer::DesignKey::Down, true, false, false);
        rules.keyPress(designer::DesignKey::Left, false, true, false);
        rules.keyPress(designer::DesignKey::Up, false, false, true);
        const device::Point from = shape.arc ? shape.centre : shape.end;
        rules.mouseMove(from);
        rules.leftPress(from, false);
        rules.mouseMove({from.x + 7, from.y + 5});
        rules.leftRelease({from.x + 7, from.y + 5});
        rules.select(i);
        rules.deleteSelected();
        rules.undo();
    }
    (void)k2d::fuzz::paintDesignWindow(model, view);

    const std::string written = model::modelFileText(model);
    model::PropertyParams again;
    again.clearObjects();
    const model::ReadResult read = model::readModelText(written, again);
    if (!read.ok())
        k2d::fuzz::fail("the design window saves a model it cannot read", model::readProblemText(read, "the saved text") + "\n" + written);
    if (again.Objects.size() != model.Objects.size())
        k2d::fuzz::fail("the saved model reads back with another object count", written);
    return 0;
}
