// SPDX-License-Identifier: GPL-3.0-or-later
// What the design targets share: a host that drops what the rules ask of the window, and the window's
// picture of a model (view from the model, plot rectangle of a 640 x 520 client, every object drawn).
#pragma once

#include "designer/DesignDrawing.h"
#include "designer/DesignGeometry.h"
#include "designer/DesignInteraction.h"
#include "device/RecordingDC.h"

namespace k2d::fuzz {

struct DesignFuzzHost : designer::DesignHost {
    void setPointer(designer::DesignCursor) override {}
    void pictureChanged() override {}
    void rubberBandChanged() override {}
    void setColourButtonEnabled(bool) override {}
    void log(const std::string&) override {}
    void toolChanged(designer::DesignTool) override {}
};

inline device::Rect paintDesignWindow(const model::PropertyParams& model, const plot::DATAPARAS& view)
{
    device::RecordingDC dc(640, 520);
    const device::Rect plotRect = designer::designPlotRect(dc, view, 640, 520);
    designer::paintDesign(dc, model, view, plotRect, true);
    return plotRect;
}

} // namespace k2d::fuzz
