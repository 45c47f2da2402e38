// SPDX-License-Identifier: GPL-3.0-or-later
// A design view of the default model window (-4 ... 4 m both ways) shown in the plot rectangle
// (100, 100) - (500, 500): 50 pixels a metre, the origin at pixel (300, 300).
#pragma once

#include "designer/DesignGeometry.h"
#include "designer/DesignInteraction.h"
#include "model/PropertyParams.h"
#include "plot/DATAPARAS.h"

#include <string>
#include <vector>

namespace k2d::testing {

inline plot::DATAPARAS designView(const model::PropertyParams& model = {})
{
    plot::DATAPARAS view;
    designer::applyModelToView(model, view);
    return view;
}

inline constexpr device::Rect kPlot{100, 100, 500, 500};

// An arc whose box is the square of pixels (left, top) - (left + side, top + side) in the fixture's view.
inline model::ModelInfo arcAt(int left, int top, int side, float ang1 = 90, float ang2 = 180,
                              model::ModelKind kind = model::ModelKind::ArcHole)
{
    model::ModelInfo arc = model::makeFreshObject();
    arc.Kind = static_cast<std::uint8_t>(kind);
    arc.X1 = (left - 300) / 50.0f;
    arc.Y1 = (300 - top) / 50.0f;
    arc.X2 = (left + side - 300) / 50.0f;
    arc.Y2 = (300 - top - side) / 50.0f;
    arc.Ang1 = ang1;
    arc.Ang2 = ang2;
    return arc;
}

// A line object from pixel `from` to pixel `to`.
inline model::ModelInfo lineAt(device::Point from, device::Point to, model::ModelKind kind = model::ModelKind::Fracture)
{
    model::ModelInfo line = model::makeFreshObject();
    line.Kind = static_cast<std::uint8_t>(kind);
    line.X1 = (from.x - 300) / 50.0f;
    line.Y1 = (300 - from.y) / 50.0f;
    line.X2 = (to.x - 300) / 50.0f;
    line.Y2 = (300 - to.y) / 50.0f;
    return line;
}

// Records what the rules ask of the window.
struct FakeHost : designer::DesignHost {
    std::vector<designer::DesignCursor> cursors;
    int repaints = 0;
    int rubberChanges = 0;
    std::vector<bool> colourButton;
    std::vector<std::string> lines;
    std::vector<designer::DesignTool> tools;

    void setPointer(designer::DesignCursor cursor) override { cursors.push_back(cursor); }
    void pictureChanged() override { ++repaints; }
    void rubberBandChanged() override { ++rubberChanges; }
    void setColourButtonEnabled(bool enabled) override { colourButton.push_back(enabled); }
    void log(const std::string& line) override { lines.push_back(line); }
    void toolChanged(designer::DesignTool tool) override { tools.push_back(tool); }
};

// A model, its view and the rules over them.
struct DesignBench {
    model::PropertyParams model;
    plot::DATAPARAS view = designView();
    device::Rect plot = kPlot;
    FakeHost host;
    designer::DesignInteraction rules{model, view, plot, host};

    designer::DesignMapping mapping() const { return {view, plot}; }
    designer::ObjectScreen shape(std::size_t i) const { return designer::screenGeometry(model.Objects.at(i), mapping()); }
    void click(device::Point p)
    {
        rules.mouseMove(p);
        rules.leftPress(p, false);
        rules.leftRelease(p);
    }
    void drag(device::Point from, device::Point to)
    {
        rules.mouseMove(from);
        rules.leftPress(from, false);
        rules.mouseMove(to);
        rules.leftRelease(to);
    }
};

} // namespace k2d::testing
