// SPDX-License-Identifier: GPL-3.0-or-later
// The result plot on any device: the plot frame, the layers in their order, the clip regions, the plot
// attributes, material colours and view switches over a run's arrays and emission history. The display
// window paints it into its buffer; k2dplot, the printer and exporters paint it into their own devices.
#pragma once

#include "plot/ClipRegions.h"
#include "plot/ColourBar.h"
#include "plot/EmissionHistory.h"
#include "plot/FieldDriver.h"
#include "plot/FieldImage.h"
#include "plot/Legend.h"
#include "plot/Magnifier.h"
#include "plot/LayerLog.h"
#include "plot/PlotAttributes.h"
#include "plot/PlotFrame.h"
#include "plot/PlotPainter.h"
#include "plot/PlotSettings.h"
#include "plot/SymbolLayers.h"
#include "plot/ViewSwitches.h"
#include "records/ResultArrays.h"

#include <memory>
#include <optional>

namespace k2d::plot {

class ResultPlot {
public:
    // `arrays` and `history` are the host's; the history must outlive the plot. Running commentary of
    // the layers goes to `log` (none: dropped).
    ResultPlot(std::shared_ptr<const records::ResultArrays> arrays, const EmissionHistory& history,
               const PlotSettings& settings, LayerLog log = {});

    // The whole client of width x height pixels: background, white plot rectangle, every layer.
    void paint(device::DeviceContext& dc, int width, int height);
    // Every layer into dc with the current PlotRect.
    void PaintPlot(device::DeviceContext& dc);
    // The view extent or PlotRect moved without a new layout (a pan, an output's enlarged plot): what
    // painting reads of them (axes, zoom factor, clip regions) is prepared again.
    void viewMoved();
    // The magnifier lens around `centre` (client pixels) over the window's picture in dc: the plot under
    // it drawn anew at the lens scale (no axes, title, colour bar or legend). Returns the centre, clamped
    // so the sampled area stays inside PlotRect. The view and PlotRect are as before afterwards.
    device::Point paintLens(device::DeviceContext& dc, device::Point centre, const MagnifierParas& paras);
    // Margins, PlotRect and aspect fitting for a client of width x height pixels; text is measured on
    // `metrics` (a device of the resolution the plot is painted at); the plot leaves room for the
    // scroll bars of a zoomed view.
    void layout(device::DeviceContext& metrics, int clientWidth, int clientHeight, ScrollBarSpace scrollBars = {});
    // Data ranges and full extent from the arrays after a result update or movie frame; the first updates
    // of a run also become the model window, which fixes the symbol scale.
    void updateFromResults(bool copyToModelWindow);
    // A data, movie or saved-run file was opened: no rotation, regions to be rebuilt.
    void resetForNewFile();

    // --- fields, legend and colour bar ---
    // Where gridding and contouring report (log, errors, status bar) and where the image pipeline's OK
    // boxes go (asked while painting: a window shows them after the paint). Unset: dropped.
    void setFieldHost(fields::FieldReport report, ImageMessage message);
    FieldDriver& fieldDriver() { return m_fields; }
    const FieldDriver& fieldDriver() const { return m_fields; }
    // Builds the fields of the current view that are missing (only while the image or contours are on),
    // here and now; true when the shown field is computed afterwards.
    bool prepareFields();
    // The same build as inputs for buildFields() on another thread (none: nothing to build), and the
    // rebuild of the factors of safety after new parameters (none: none is computed).
    std::optional<FieldBuildInput> fieldBuildInput() const;
    std::optional<FieldBuildInput> factorsOfSafetyBuildInput() const;
    // A finished build's fields into the plot (a cancelled one changes nothing), with the colour bar's
    // field; the host lays out and repaints after it.
    void installFields(FieldBuildResult result);
    // Frees the grids (keeping their settings) and switches the image and contours off.
    void clearFields() { m_fields.clear(); }
    // clearFields() and the display ranges too (a new file).
    void resetFields() { m_fields.reset(); }
    // Shows field (FieldIndex) as the menu and the frame's buttons would: its view switch on alone and
    // its button pressed. False for an unknown field.
    bool selectField(int field);
    // The field the view shows (-1: none or not computed).
    int shownField() const { return selectedField(m_view, m_fields.buttons(), m_fields.fields()); }
    // The colour bar is drawn: switched on, the image shown and its field computed.
    bool colourBarShown() const;
    LEGENDPARAS& legend() { return m_legend; }
    const LEGENDPARAS& legend() const { return m_legend; }
    COLORBAR& colourBar() { return m_colourBar; }
    const COLORBAR& colourBar() const { return m_colourBar; }
    // "&Legend" and "Color Bar".
    bool& showLegend() { return m_showLegend; }
    bool& showColourBar() { return m_showColourBar; }
    // The legend's date line from the current time.
    void refreshLegendDate();
    // The legend's values from the latest results, attributes and view switches (also done by layout and
    // by updateFromResults: painting only draws them).
    void refreshLegendValues();
    // The settings the window writes when it closes (switches and factor-of-safety parameters).
    FieldSettings closingFieldSettings() const;

    PlotFrame& frame() { return m_frame; }
    const PlotFrame& frame() const { return m_frame; }
    ViewSwitches& view() { return m_view; }
    const ViewSwitches& view() const { return m_view; }
    ClipRegions& regions() { return m_regions; }
    // True when the client pixel lies in rock, per the clip regions of the current view.
    bool pointInRock(device::Point p) const;
    // The kept regions while they belong to the current state; otherwise (the geometry, view or PlotRect
    // changed without a prepare, or a lens) a copy brought up to date in `scratch`, so that painting draws
    // what it would have drawn and still changes nothing.
    const ClipRegions& regionsForPaint(std::optional<ClipRegions>& scratch) const;

    const PlotAttributes& attributes() const { return m_attributes; }
    PlotAttributes& attributes() { return m_attributes; }
    const MaterialColours& materialColours() const { return m_materialColours; }
    MaterialColours& materialColours() { return m_materialColours; }

private:
    // What the prepared clip regions depend on besides their own history.
    struct RegionsKey {
        std::int32_t elements = 0;
        std::array<float, 4> view{};
        device::Rect plotRect{};
        std::array<float, 3> rotation{};
        std::array<WorldPoint, 4> corners{};
        WorldBox window{};
        bool materials = false;
        float accuracy = 0;
        std::uint64_t resets = 0;
        bool operator==(const RegionsKey&) const = default;
    };
    RegionsKey regionsKey() const;
    // Brings `regions` to the current geometry, view and PlotRect.
    void prepareRegionsOf(ClipRegions& regions) const;
    // The clip regions for the current view and PlotRect, kept for painting and pointInRock.
    void prepareRegions();
    void createLayers();
    // The colour bar's title and range from the shown field; false when the bar is not shown.
    bool refreshColourBarField();
    void paintFieldLayer(device::DeviceContext& dc);
    void paintColourBar(device::DeviceContext& dc);
    SymbolFrame symbolFrame() const;
    SymbolMaxima symbolMaxima() const;
    PlotViewSwitches frameSwitches() const;

    std::shared_ptr<const records::ResultArrays> m_arrays;
    const EmissionHistory& m_history;
    PlotFrame m_frame;
    PlotLayers m_layers;
    ClipRegions m_regions;
    std::optional<RegionsKey> m_regionsKey; // what m_regions was prepared for
    PlotAttributes m_attributes;
    MaterialColours m_materialColours;
    ViewSwitches m_view;
    FieldDriver m_fields;
    FieldSettings m_fieldSettings;
    fields::FieldReport m_fieldReport;
    ImageMessage m_imageMessage;
    LEGENDPARAS m_legend;
    COLORBAR m_colourBar;
    bool m_showLegend = true;
    bool m_showColourBar = true;
    double m_lensScale = 1;   // the magnifier's scale while a lens draws
    bool m_lensActive = false; // symbols take their cell size from the saved plot rectangle
    bool m_lensElliptical = false; // the layers' plot-area clip is the lens's ellipse while it draws
};

} // namespace k2d::plot
