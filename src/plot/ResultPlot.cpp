// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/ResultPlot.h"

#include "fields/ColourMaps.h"
#include "plot/GeometryLayer.h"
#include "plot/PlotLayout.h"
#include "plot/SymbolLayers.h"
#include "plot/drawTools.h"

#include "platform/DateFormat.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <optional>
#include <span>

namespace k2d::plot {

namespace {

// Joins result arrays, view frame, fields, clip regions and legend into one plot that can be
// painted to a device or through a magnifier lens. createLayers fills the layer slots once, and
// each layer reads the current state when it is painted. After results change, updateFromResults
// comes first; layout then places plot, legend and colour bar and prepares the clip regions. Those
// regions are cached under a key of their inputs, and a paint with other inputs works on a
// temporary copy. paintLens borrows the frame for its own view and puts it back.
float largestMagnitude(const ValueRange& a, const ValueRange& b)
{
    return std::max({std::fabs(a.min), std::fabs(a.max), std::fabs(b.min), std::fabs(b.max)});
}

} // namespace

ResultPlot::ResultPlot(std::shared_ptr<const records::ResultArrays> arrays, const EmissionHistory& history,
                       const PlotSettings& settings, LayerLog log)
    : m_arrays(std::move(arrays)),
      m_history(history),
      m_attributes(settings.attributes),
      m_materialColours(settings.materialColours),
      m_view(settings.view),
      m_fieldSettings(settings.fields),
      m_showLegend(settings.fields.showLegend),
      m_showColourBar(settings.fields.showColourBar)
{
    m_fields.fos() = settings.fields.fos;
    m_fields.setLabelFormat(settings.fields.labelFormat);
    m_legend.Company = settings.fields.company;
    m_legend.ShowDate = settings.fields.showDate;
    m_legend.DateFormat = settings.fields.dateFormat;
    m_legend.Background = settings.fields.legendBackground;
    m_legend.ShowCreepInfo = settings.fields.showCreepInfo;
    // The date text is built from m_legend.DateFormat, so the format has to be set before this
    // call.
    refreshLegendDate();
    m_frame.paras() = settings.paras;
    // A new plot's map is the gray ramp; the result plot shows fields in the hue map.
    fields::ColourTables tables{m_frame.paras().Red, m_frame.paras().Green, m_frame.paras().Blue};
    // Must follow the assignment of paras above, which would overwrite the colour tables again.
    fields::hueColour(tables);
    m_regions.setLog(std::move(log));
    m_regions.setAccuracyFactor(settings.accuracyFactor);
    // The layers capture this, so they are bound to this very object; a copy would carry callbacks
    // that still draw the first one.
    createLayers();
}

void ResultPlot::createLayers()
{
    // The span is made at each paint and is limited by geometryCount(), so the layers follow the
    // arrays as they change.
    auto geometry = [this] {
        return std::span<const KELVOR2DMODELGEOMETRY>(m_arrays->geometry.data(), std::size_t(m_arrays->geometryCount()));
    };
    // The clip regions are prepared with the view (prepareRegions); painting only reads them.
    m_layers.materialBackgrounds = [this](device::DeviceContext& dc) {
        // Read at paint time because paintLens temporarily replaces the plot rectangle with the
        // lens.
        const device::Rect plot = m_frame.plotRect();
        // Inside an elliptical lens every layer stays inside the ellipse, not its box.
        const bool elliptical = m_lensActive && m_lensElliptical;
        // regionsForPaint may return a reference into scratch, so scratch has to live until the
        // fills are done.
        std::optional<ClipRegions> scratch;
        paintMaterialBackgrounds(dc, regionsForPaint(scratch), m_frame,
                                 PlotAreaClip{{plot.left, plot.top, plot.right + 1, plot.bottom + 1}, elliptical},
                                 m_materialColours, m_view);
        // Leaves the plot area, ellipse included, as the clip for what is drawn next.
        selectPlotAreaClip(dc, plot, elliptical);
    };
    m_layers.fieldImageAndContours = [this](device::DeviceContext& dc) { paintFieldLayer(dc); };
    m_layers.colourBar = [this](device::DeviceContext& dc) { paintColourBar(dc); };
    m_layers.legend = [this](device::DeviceContext& dc) {
        if (!m_showLegend)
            return;
        drawLegend(dc, m_legend, *m_arrays, m_view, m_fields.buttons(), m_attributes);
    };
    m_layers.boundariesAndFractures = [this, geometry](device::DeviceContext& dc) {
        paintGeometryLayer(dc, m_frame, geometry(), m_attributes, m_view);
    };
    m_layers.acousticEmission = [this](device::DeviceContext& dc) {
        paintEmissionEvents(dc, m_frame, m_attributes, m_history, m_view);
    };
    // Makes the layer for one switch. Spans and maxima are taken inside the inner lambda, at each
    // paint, so new results show without filling the slots again.
    auto symbol = [this](ViewSwitch which) {
        return [this, which](device::DeviceContext& dc) {
            const std::span<const KELVOR2DSTRESSDATA> points(m_arrays->stress.data(), std::size_t(m_arrays->stressCount()));
            const std::span<const KELVOR2D_JOINT> joints(m_arrays->joints.data(), std::size_t(m_arrays->jointCount()));
            paintSymbolLayer(dc, symbolFrame(), m_view, which, points, joints, symbolMaxima());
        };
    };
    m_layers.principalStress = symbol(ViewSwitch::PrincipalStress);
    m_layers.maxShearStress = symbol(ViewSwitch::MaxShearStress);
    m_layers.displacement = symbol(ViewSwitch::Displacement);
    m_layers.shearDisplacement = symbol(ViewSwitch::ShearDisplacement);
    m_layers.normalDisplacement = symbol(ViewSwitch::NormalDisplacement);
    m_layers.aperture = symbol(ViewSwitch::Aperture);
}

SymbolFrame ResultPlot::symbolFrame() const
{
    // In the lens plotRect() is the lens itself, so the symbol cells come from the window
    // rectangle that paintLens saved. The symbols thus keep the window's cell layout instead of
    // getting a new one for the lens.
    const device::Rect cells = m_lensActive ? m_frame.savedPlotRect() : m_frame.plotRect();
    return SymbolFrame{m_frame, m_attributes, cells, m_arrays->header.GridNumX, m_arrays->header.GridNumY, m_lensScale};
}

SymbolMaxima ResultPlot::symbolMaxima() const
{
    // Taken from the model window, so the symbols keep their scale while a run goes on; before it is
    // taken, from the results shown (a zero maximum would make every symbol millions of pixels long).
    const DataRanges r = m_frame.modelWindowOrResults();
    SymbolMaxima m;
    // Stresses carry a sign, so both ends of both ranges count: -8 to 2 and -3 to 5 give 8.
    m.principalStress = largestMagnitude(r.sigma1, r.sigma2);
    m.maxShearStress = std::max(std::fabs(r.tauMax.min), std::fabs(r.tauMax.max));
    m.displacement = std::max(std::fabs(r.disp.min), std::fabs(r.disp.max));
    m.shearDisplacement = r.shearDisp.max;
    m.normalDisplacement = r.normalDisp.max;
    m.aperture = r.aperture.max;
    return m;
}

PlotViewSwitches ResultPlot::frameSwitches() const
{
    PlotViewSwitches s;
    s.modelBoundary = m_view.modelBoundary;
    s.fractures = m_view.fractures;
    s.principalStress = m_view.principalStress;
    s.maxShearStress = m_view.maxShearStress;
    s.displacement = m_view.displacement;
    s.symbols = m_view.displacementStressSymbols;
    return s;
}

void ResultPlot::paint(device::DeviceContext& dc, int width, int height)
{
    paintClient(dc, width, height, m_frame, m_layers, frameSwitches());
}

void ResultPlot::PaintPlot(device::DeviceContext& dc) { plot::PaintPlot(dc, m_frame, m_layers, frameSwitches()); }

void ResultPlot::viewMoved()
{
    // The frame goes first, because the regions are computed through it. Call this after moving
    // the view without a layout.
    m_frame.prepareView();
    prepareRegions();
}

// Holds what prepareRegionsOf depends on; an input added there has to be added here, or stale
// regions would be painted. Geometry enters only by its count, so code that changes coordinates
// must call prepareRegions itself, as updateFromResults does.
ResultPlot::RegionsKey ResultPlot::regionsKey() const
{
    const DATAPARAS& p = m_frame.paras();
    const PlotRotation& r = m_frame.rotation();
    return RegionsKey{m_arrays->geometryCount(),
                      {p.XMin, p.XMax, p.YMin, p.YMax},
                      m_frame.plotRect(),
                      {r.degrees, r.originX, r.originY},
                      m_frame.modelCorners(),
                      WorldBox{p.FullXMin, p.FullXMax, p.FullYMin, p.FullYMax},
                      m_view.fillMaterialBackgrounds,
                      m_regions.accuracyFactor(),
                      m_regions.resets()};
}

// The target is a parameter so that the cached regions and a paint's temporary copy are built by
// the same steps.
void ResultPlot::prepareRegionsOf(ClipRegions& regions) const
{
    const auto& corners = m_frame.modelCorners();
    std::array<FPOINT, 4> modelCorners;
    for (std::size_t i = 0; i < 4; ++i)
        modelCorners[i] = {corners[i].x, corners[i].y};
    const DATAPARAS& p = m_frame.paras();
    const std::span<const KELVOR2DMODELGEOMETRY> geometry(m_arrays->geometry.data(),
                                                          std::size_t(m_arrays->geometryCount()));
    regions.prepare(geometry, m_frame, modelCorners, WorldBox{p.FullXMin, p.FullXMax, p.FullYMin, p.FullYMax},
                    m_view.fillMaterialBackgrounds);
}

void ResultPlot::prepareRegions()
{
    if (m_frame.griddingInProgress())
        return; // nothing clips while the grid is built; the layout after it prepares them
    prepareRegionsOf(m_regions);
    // Taken after the preparation, so that the key describes what m_regions now holds.
    m_regionsKey = regionsKey();
}

// Uses the same regions as painting, so the answer agrees with the picture on screen.
bool ResultPlot::pointInRock(device::Point p) const
{
    std::optional<ClipRegions> scratch;
    return regionsForPaint(scratch).pointInRock(p);
}

const ClipRegions& ResultPlot::regionsForPaint(std::optional<ClipRegions>& scratch) const
{
    // The key is empty until the first preparation, which also leads to the temporary copy.
    if (m_regionsKey && *m_regionsKey == regionsKey())
        return m_regions;
    // The copy keeps the log and accuracy factor of m_regions and leaves the cache alone. A lens
    // paint comes this way because its plot rectangle and extents differ; once the frame is
    // restored, the window's key matches again.
    scratch.emplace(m_regions);
    prepareRegionsOf(*scratch);
    return *scratch;
}

device::Point ResultPlot::paintLens(device::DeviceContext& dc, device::Point centre, const MagnifierParas& paras)
{
    // A copy, since the frame's plot rectangle is replaced below. The source corners must be
    // converted while the frame still has the window's view.
    const device::Rect windowRect = m_frame.plotRect();
    const LensGeometry g = lensGeometry(paras, windowRect, centre);
    const WorldPoint topLeft = screenToPlot(m_frame.paras(), windowRect, g.source.left, g.source.top);
    const WorldPoint bottomRight = screenToPlot(m_frame.paras(), windowRect, g.source.right, g.source.bottom);
    // Leaves before anything in the frame has changed, so there is nothing to restore.
    if (g.lens.width() <= 0 || g.lens.height() <= 0 || topLeft.x == bottomRight.x || topLeft.y == bottomRight.y)
        return g.centre; // nothing to sample
    // The whole parameter set is kept, because snapping changes node indices and possibly spacings
    // as well as the extents.
    const DATAPARAS kept = m_frame.paras();
    m_frame.savePlotRect();
    m_frame.setPlotRect(g.lens);
    DATAPARAS& view = m_frame.paras();
    // The enlargement comes from showing the source's world extent over the whole lens rectangle.
    // World y points up, so the top pixel row gives YMax.
    view.XMin = topLeft.x;
    view.YMax = topLeft.y;
    view.XMax = bottomRight.x;
    view.YMin = bottomRight.y;
    // With a field shown the lens extent moves onto grid nodes, and geometry and symbols are drawn
    // through that same snapped extent.
    if (m_fields.view().any())
        m_frame.snapViewToGrid();
    // The scale and the two flags are read by symbolFrame and the background layer, so they must
    // be set before any layer runs.
    m_lensScale = paras.MagnifyScale;
    m_lensActive = true;

    const bool elliptical = paras.GeometryType != 0;
    m_lensElliptical = elliptical;
    dc.removeClip();
    selectPlotAreaClip(dc, g.lens, elliptical);
    dc.fillRect(g.lens, device::rgb(255, 255, 255));
    const auto run = [&dc](const LayerPaint& layer) {
        if (layer)
            layer(dc);
    };
    if (!m_frame.griddingInProgress()) {
        run(m_layers.materialBackgrounds);
        run(m_layers.fieldImageAndContours);
    }
    // paintFieldLayer ends by removing the clip; without this the geometry would spill out of the
    // lens.
    selectPlotAreaClip(dc, g.lens, elliptical);
    run(m_layers.boundariesAndFractures);
    run(m_layers.acousticEmission);
    if (m_view.displacementStressSymbols) {
        run(m_layers.principalStress);
        run(m_layers.maxShearStress);
        run(m_layers.displacement);
        run(m_layers.shearDisplacement);
        run(m_layers.normalDisplacement);
        run(m_layers.aperture);
    }
    // The border is drawn while the lens clip still holds, so parts reaching beyond it are cut
    // off.
    if (elliptical)
        drawEllipse(dc, g.lens, paras.BorderColor, paras.BorderWidth);
    else
        drawRectangle(dc, g.lens, paras.BorderColor, paras.BorderWidth);
    dc.removeClip();

    // Lens state, parameters and plot rectangle all have to return to the window's values, or the
    // next window paint would use the lens view.
    m_lensScale = 1;
    m_lensActive = false;
    m_lensElliptical = false;
    m_frame.paras() = kept;
    m_frame.restorePlotRect();
    return g.centre;
}

void ResultPlot::layout(device::DeviceContext& metrics, int clientWidth, int clientHeight, ScrollBarSpace scrollBars)
{
    // Brings the legend values up to date before the legend is measured.
    refreshLegendValues();
    if (m_showLegend)
        layOutLegend(metrics, m_legend, *m_arrays, m_view, m_fields.buttons());
    // The colour bar is placed from the plot rectangle, so the frame has to be laid out first.
    m_frame.layout(&metrics, clientWidth, clientHeight, scrollBars);
    layOutColourBar(metrics, m_colourBar, m_frame.plotRect(), m_frame.paras(), clientWidth, clientHeight);
    // Without a bar there is nothing to fit, and the plot rectangle is already final.
    if (!refreshColourBarField()) {
        prepareRegions();
        return;
    }
    // The bar, its numbers and its caption must fit inside the client: where they would run over its
    // right edge the plot is fitted into a narrower client, which moves (and if need be shrinks) it left.
    const int limit = clientWidth - scrollBars.verticalWidth - 2;
    int narrowed = clientWidth;
    // One pass is often not enough: a centred plot of fixed width moves left by only half of what
    // the client loses, so an overflow of 40 becomes 20, then 10. The pass count bounds the work.
    for (int pass = 0; pass < 16; ++pass) {
        const int overflow = colourBarRightEdge(metrics, m_colourBar) - limit;
        // The plot is never fitted into less than a third of the client: at 900 pixels the
        // narrowing stops before 300, even if the bar still runs over.
        if (overflow <= 0 || narrowed - overflow < clientWidth / 3)
            break;
        narrowed -= std::max(overflow, 1);
        m_frame.layout(&metrics, narrowed, clientHeight, scrollBars);
        // The bar is placed with the true client size; only the plot is fitted into the narrowed
        // one.
        layOutColourBar(metrics, m_colourBar, m_frame.plotRect(), m_frame.paras(), clientWidth, clientHeight);
    }
    // The frame's layout stored the narrowed width, so the real one is put back.
    m_frame.paras().ClientWidth = clientWidth;
    // Last, because each pass above may have moved the plot rectangle that the regions depend on.
    prepareRegions();
}

bool ResultPlot::colourBarShown() const
{
    if (!m_showColourBar || !m_fields.view().image)
        return false;
    const auto& f = m_fields.fields();
    const FieldButtons& b = m_fields.buttons();
    // The first checked switch in this order decides. One grid stands for the stress and
    // displacement groups, while conductivity needs a computed grid for a component whose button
    // is pressed.
    bool hasGrid = false;
    if (m_view.principalStress)
        hasGrid = f[kMajorStress].computed;
    else if (m_view.maxShearStress)
        hasGrid = f[kMaxShearStress].computed;
    else if (m_view.displacement)
        hasGrid = f[kTotalDisplacement].computed;
    else if (m_view.hydraulicConductivity)
        hasGrid = (b.cx && f[kConductivityX].computed) || (b.cy && f[kConductivityY].computed) ||
                  (b.cr && f[kConductivityR].computed) || (b.cs && f[kConductivityS].computed);
    if (!hasGrid || shownField() < 0)
        return false;
    // A field without a single value (no fracture conducts) has nothing for a scale to span.
    const DISPDATA& shown = f[static_cast<std::size_t>(shownField())];
    // Missing values are stored as NaN, so a field with holes needs at least one number; one
    // without holes needs no search.
    return !shown.holes || std::any_of(shown.values.begin(), shown.values.end(), [](float v) { return !std::isnan(v); });
}

bool ResultPlot::refreshColourBarField()
{
    // When no bar is shown its old caption and range stay untouched; layout uses the result to
    // skip the fitting.
    if (!colourBarShown())
        return false;
    const int shown = shownField();
    const DISPDATA& field = m_fields.field(shown);
    setColourBarField(m_colourBar, fieldTitle(shown), field.rangeMin, field.rangeMax, field.logarithmic != 0);
    return true;
}

void ResultPlot::refreshLegendValues()
{
    // The ranges come from the frame, so after new results the frame has to be updated before
    // this.
    updateLegendValues(m_legend, *m_arrays, m_frame.dataRanges(), m_attributes, m_view);
}

std::optional<FieldBuildInput> ResultPlot::fieldBuildInput() const
{
    return m_fields.buildInput(m_view, *m_arrays, m_frame);
}

std::optional<FieldBuildInput> ResultPlot::factorsOfSafetyBuildInput() const
{
    return m_fields.factorsOfSafetyInput(*m_arrays, m_frame);
}

// Takes over a finished build, such as one started from fieldBuildInput; the bar is refreshed
// afterwards because its range comes from the installed field.
void ResultPlot::installFields(FieldBuildResult result)
{
    m_fields.install(std::move(result), m_frame);
    refreshColourBarField();
}

void ResultPlot::setFieldHost(fields::FieldReport report, ImageMessage message)
{
    // The report goes to prepareFields, and its status part to contour drawing; the message is
    // handed to DisplayImage.
    m_fieldReport = std::move(report);
    m_imageMessage = std::move(message);
}

bool ResultPlot::selectField(int field)
{
    ViewSwitch which;
    // Pressing a button is not enough, as its group must be the checked view too: kShearFos, for
    // example, needs PrincipalStress. An unknown number returns false before anything has changed.
    switch (field) {
    case kMajorStress: case kMinorStress: case kShearFos: case kTensileFos: case kTotalFos:
        which = ViewSwitch::PrincipalStress;
        break;
    case kTotalDisplacement: case kDisplacementX: case kDisplacementY: which = ViewSwitch::Displacement; break;
    case kMaxShearStress: which = ViewSwitch::MaxShearStress; break;
    case kConductivityX: case kConductivityY: case kConductivityR: case kConductivityS:
        which = ViewSwitch::HydraulicConductivity;
        break;
    default: return false;
    }
    checkExclusively(m_view, which);
    m_fields.buttons().press(field);
    return true;
}

bool ResultPlot::prepareFields()
{
    // The result is kept while the colour bar is refreshed, which happens whether or not a field
    // is shown.
    const bool shown = m_fields.prepare(m_view, *m_arrays, m_frame, m_fieldReport);
    refreshColourBarField();
    return shown;
}

void ResultPlot::refreshLegendDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The text is fixed here and not at paint time, so repaints show the same date until the next
    // refresh.
    m_legend.DateText = platform::formatDateTime(m_legend.DateFormat, local);
}

FieldSettings ResultPlot::closingFieldSettings() const
{
    // Starts from the settings given at construction, so values this plot does not track are
    // returned as they came.
    FieldSettings s = m_fieldSettings;
    s.fos = m_fields.fos();
    s.showLegend = m_showLegend;
    s.showColourBar = m_showColourBar;
    return s;
}

void ResultPlot::paintFieldLayer(device::DeviceContext& dc)
{
    const FieldView& view = m_fields.view();
    if (!view.any())
        return;
    const int shown = shownField();
    if (shown < 0)
        return;
    const DISPDATA& field = m_fields.field(shown);
    const DATAPARAS& paras = m_frame.paras();
    // The grid belongs to the node counts it was built with; other counts would index outside it.
    if (paras.NodesY != m_fields.gridNx() || paras.NodesX != m_fields.gridNy())
        return;
    // The node window of the current view extent, drawn over the pixels of its own extent, so the
    // field stays in place whatever the layout did to the view since the grid was built.
    DATAPARAS window = paras;
    // Snaps the copy only, so the frame's own view does not shift during a paint.
    snapViewToGrid(window);
    const device::Rect area = m_frame.plotRect();
    // The snapped extent is converted with the unsnapped view. With spacing 5 from 0, a view of 12
    // to 88 m snaps to 10 to 90; at 10 pixels per metre the image starts 20 pixels left of the
    // plot and ends 20 right of it.
    const device::Point topLeft = plotToScreen(paras, area, window.XMin, window.YMax);
    const device::Point bottomRight = plotToScreen(paras, area, window.XMax, window.YMin);
    const device::Rect plot{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    std::optional<ClipRegions> scratch;
    // Limits image and contours to the model, which also cuts off what the snapped extent adds
    // beyond the plot.
    regionsForPaint(scratch).composeModelClipPath(dc);
    if (view.image) {
        // -1 stands for a field without holes.
        int holeByte = -1;
        if (field.holes) {
            // Nodes without a value (intact rock of a conductivity field) show what lies under the image.
            holeByte = fields::kNoValueByte;
            const device::COLORREF under = m_view.fillMaterialBackgrounds && !m_materialColours.empty()
                                                 ? m_materialColours[0]
                                                 : device::rgb(255, 255, 255);
            // Only the palette of the local copy is changed, so the frame's colour tables stay
            // intact for the colour bar.
            window.Red[holeByte] = static_cast<std::uint8_t>(device::redOf(under));
            window.Green[holeByte] = static_cast<std::uint8_t>(device::greenOf(under));
            window.Blue[holeByte] = static_cast<std::uint8_t>(device::blueOf(under));
        }
        DisplayImage(dc, field.bytes, window, plot, m_imageMessage, holeByte);
    }
    // After the image, which would otherwise cover the lines.
    if (view.contours)
        drawContours(dc, field.values, plot, window, field.contour, m_fieldReport.status);
    // Leaves no clip at all; PaintPlot and paintLens both select theirs again afterwards.
    dc.removeClip();
}

void ResultPlot::paintColourBar(device::DeviceContext& dc)
{
    // Asked again at paint time, since switches or fields may have changed since the layout.
    if (!colourBarShown())
        return;
    drawColourBar(dc, m_colourBar, m_frame.paras());
}

void ResultPlot::updateFromResults(bool copyToModelWindow)
{
    // The frame comes first: the legend reads its data ranges, and the regions use its corners and
    // extents.
    m_frame.updateFromResults(*m_arrays, copyToModelWindow);
    refreshLegendDate();
    refreshLegendValues();
    // New geometry may be painted before the next layout (a movie's first frames of a pass).
    prepareRegions();
}

void ResultPlot::resetForNewFile()
{
    m_frame.setRotation(0, 0, 0);
    // The reset count is part of regionsKey, so regions of the previous file are not taken for
    // current ones even if the geometry count is the same.
    m_regions.reset();
}

} // namespace k2d::plot
