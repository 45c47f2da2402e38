// Everything the display window draws, in one piece it owns: the plot frame, the layers in their
// order, the clip regions, the plot attributes, material colours and view switches.
#pragma once

#include "display/ClipRegions.h"
#include "display/EmissionHistory.h"
#include "display/PlotAttributes.h"
#include "display/PlotBuffer.h"
#include "display/PlotFrame.h"
#include "display/PlotPainter.h"
#include "display/SymbolLayers.h"
#include "display/ViewSwitches.h"
#include "engine/ResultArrays.h"

#include <memory>

class QWidget;

namespace k2d::display {

class ResultPlot {
public:
    // Reads the axis settings, plot attributes, material colours and view switches. `arrays` and
    // `history` are the window's; both must outlive the plot.
    ResultPlot(std::shared_ptr<engine::ResultArrays> arrays, const EmissionHistory& history);

    // Draws the window through the off-screen buffer (call from paintEvent).
    void paint(QWidget& widget);
    // Every layer into any device context with the current PlotRect (window buffer, printer, metafile).
    void PaintPlot(platform::DeviceContext& dc);
    // Margins, PlotRect and aspect fitting for a client of width x height pixels.
    void layout(int clientWidth, int clientHeight);
    // Data ranges and full extent from the arrays after a result update or movie frame; the first updates
    // of a run also become the model window, which fixes the symbol scale.
    void updateFromResults(bool copyToModelWindow);
    // A data, movie or saved-run file was opened: no rotation, regions to be rebuilt.
    void resetForNewFile();
    // Writes the view switches and material colours (the window closes).
    void saveSettings() const;

    PlotFrame& frame() { return m_frame; }
    const PlotFrame& frame() const { return m_frame; }
    ViewSwitches& view() { return m_view; }
    ClipRegions& regions() { return m_regions; }
    const PlotAttributes& attributes() const { return m_attributes; }
    // The picture of the last paint (tests and export look at it).
    const QImage& image() const { return m_buffer.image(); }

private:
    void createLayers();
    SymbolFrame symbolFrame() const;
    SymbolMaxima symbolMaxima() const;
    PlotViewSwitches frameSwitches() const;

    std::shared_ptr<engine::ResultArrays> m_arrays;
    const EmissionHistory& m_history;
    PlotFrame m_frame;
    PlotBuffer m_buffer;
    PlotLayers m_layers;
    ClipRegions m_regions;
    PlotAttributes m_attributes;
    MaterialColours m_materialColours;
    ViewSwitches m_view;
};

} // namespace k2d::display
