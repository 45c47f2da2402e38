/*
 * Ties the result arrays, view switches, attributes and material colours to one plot frame through
 * a set of layer callbacks that are filled once, at construction. The callbacks read the current
 * state when they run, so a changed switch or a new result shows at the next paint without making
 * the layers again. A window paint goes through the off-screen buffer into the member PaintPlot,
 * which passes the frame, the callbacks and the frame's switches to the shared paint routine.
 * Layout sets the plot rectangle that painting reads, and the result update feeds the ranges
 * behind the symbol scale.
 */
#include "display/ResultPlot.h"

#include "bridge/Sabrel.h"
#include "display/GeometryLayer.h"
#include "display/SymbolLayers.h"
#include "engine/OtherOptions.h"
#include "platform/qt/PainterDC.h"

#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <span>

namespace k2d::display {

namespace {

void toLogChannel(const std::string& line) { OutMessage(line.c_str()); }

float largestMagnitude(const ValueRange& a, const ValueRange& b)
{
    return std::max({std::fabs(a.min), std::fabs(a.max), std::fabs(b.min), std::fabs(b.max)});
}

} // namespace

ResultPlot::ResultPlot(std::shared_ptr<engine::ResultArrays> arrays, const EmissionHistory& history)
    : m_arrays(std::move(arrays)), m_history(history)
{
    readAxisSettings(m_frame.paras());
    m_attributes = readPlotAttributes();
    m_materialColours = readMaterialColours(&toLogChannel);
    m_view = readViewSwitches();
    m_regions.setLog(&toLogChannel);
    // The factor is read once, here; a setting changed later does not reach the regions by itself.
    m_regions.setAccuracyFactor(engine::kAccuracyFactor.read());
    // The callbacks made here hold this object's address, so it must stay in place and outlive
    // every paint.
    createLayers();
}

void ResultPlot::createLayers()
{
    // Builds the span anew at each call from the current pointer and count, so an array that was
    // resized or moved by a result update leaves no stale view behind.
    auto geometry = [this] {
        return std::span<const KELVOR2DMODELGEOMETRY>(m_arrays->geometry.data(), std::size_t(m_arrays->geometryCount()));
    };
    // Hands over geometry, corners and full extent without using the device context. The material
    // backgrounds draw from these regions, so this layer has to run before them.
    m_layers.clipRegions = [this, geometry](platform::DeviceContext&) {
        const auto& corners = m_frame.modelCorners();
        std::array<FPOINT, 4> modelCorners;
        for (std::size_t i = 0; i < 4; ++i)
            modelCorners[i] = {corners[i].x, corners[i].y};
        const DATAPARAS& p = m_frame.paras();
        m_regions.beginPaint(geometry(), m_frame, modelCorners, WorldBox{p.FullXMin, p.FullXMax, p.FullYMin, p.FullYMax});
    };
    m_layers.materialBackgrounds = [this](platform::DeviceContext& dc) {
        const platform::Rect plot = m_frame.plotRect();
        const DATAPARAS& p = m_frame.paras();
        // The clip reaches one pixel past the plot's right and bottom, so 50..400 becomes 50..401
        // and the last column and row stay inside when far edges are exclusive.
        paintMaterialBackgrounds(dc, m_regions, m_frame,
                                 PlotAreaClip{{plot.left, plot.top, plot.right + 1, plot.bottom + 1}, false},
                                 m_materialColours, WorldBox{p.FullXMin, p.FullXMax, p.FullYMin, p.FullYMax}, m_view);
        // Selects the plot area again once the material regions are painted, so that later layers
        // are clipped to the plot.
        selectPlotAreaClip(dc, plot);
    };
    m_layers.boundariesAndFractures = [this, geometry](platform::DeviceContext& dc) {
        paintGeometryLayer(dc, m_frame, geometry(), m_attributes, m_view);
    };
    m_layers.acousticEmission = [this](platform::DeviceContext& dc) {
        paintEmissionEvents(dc, m_frame, m_attributes, m_history, m_view);
    };
    // Makes one callback per symbol kind. The inner lambda copies `which`, since the parameter is
    // gone by the time a paint runs it.
    auto symbol = [this](ViewSwitch which) {
        return [this, which](platform::DeviceContext& dc) {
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
    return SymbolFrame{m_frame, m_attributes, m_frame.plotRect(), m_arrays->header.GridNumX, m_arrays->header.GridNumY, 1};
}

SymbolMaxima ResultPlot::symbolMaxima() const
{
    // Taken from the model window, so the symbols keep their scale while a run goes on.
    const DataRanges& r = m_frame.modelWindow();
    SymbolMaxima m;
    m.principalStress = largestMagnitude(r.sigma1, r.sigma2);
    m.maxShearStress = std::max(std::fabs(r.tauMax.min), std::fabs(r.tauMax.max));
    m.displacement = std::max(std::fabs(r.disp.min), std::fabs(r.disp.max));
    m.shearDisplacement = r.shearDisp.max;
    m.normalDisplacement = r.normalDisp.max;
    m.aperture = r.aperture.max;
    return m;
}

// Copies only the switches the frame painter takes; a new one has no effect there until it is
// added here. The combined symbols switch goes by a different name on each side.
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

void ResultPlot::paint(QWidget& widget)
{
    m_buffer.paintWidget(widget, m_frame.paras().BkgColor, m_frame.plotRect(),
                         [this](platform::DeviceContext& dc) { PaintPlot(dc); });
}

// The namespace is needed: inside the class the plain name finds this member, which hides the free
// function.
void ResultPlot::PaintPlot(platform::DeviceContext& dc) { display::PaintPlot(dc, m_frame, m_layers, frameSwitches()); }

void ResultPlot::layout(int clientWidth, int clientHeight)
{
    // Text metrics for the margins come from a painter on a small probe image, as on the screen.
    QImage probe(1, 1, QImage::Format_RGB32);
    // Declared after the probe image so that it is destroyed first; a painter must end before its
    // image goes.
    platform::PainterDC dc(probe);
    m_frame.layout(&dc, clientWidth, clientHeight);
}

void ResultPlot::updateFromResults(bool copyToModelWindow) { m_frame.updateFromResults(*m_arrays, copyToModelWindow); }

void ResultPlot::resetForNewFile()
{
    m_frame.setRotation(0, 0, 0);
    m_regions.reset();
}

// Writes back two of the four groups the constructor reads; axis settings and plot attributes are
// not stored here.
void ResultPlot::saveSettings() const
{
    writeViewSwitches(m_view);
    writeMaterialColours(m_materialColours);
}

} // namespace k2d::display
