#include "plot/ResultPlot.h"

#include "plot/GeometryLayer.h"
#include "plot/SymbolLayers.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace k2d::plot {

namespace {

float largestMagnitude(const ValueRange& a, const ValueRange& b)
{
    return std::max({std::fabs(a.min), std::fabs(a.max), std::fabs(b.min), std::fabs(b.max)});
}

} // namespace

ResultPlot::ResultPlot(std::shared_ptr<const engine::ResultArrays> arrays, const EmissionHistory& history,
                       const PlotSettings& settings, LayerLog log)
    : m_arrays(std::move(arrays)),
      m_history(history),
      m_attributes(settings.attributes),
      m_materialColours(settings.materialColours),
      m_view(settings.view)
{
    m_frame.paras() = settings.paras;
    m_regions.setLog(std::move(log));
    m_regions.setAccuracyFactor(settings.accuracyFactor);
    createLayers();
}

void ResultPlot::createLayers()
{
    auto geometry = [this] {
        return std::span<const KELVOR2DMODELGEOMETRY>(m_arrays->geometry.data(), std::size_t(m_arrays->geometryCount()));
    };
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
        paintMaterialBackgrounds(dc, m_regions, m_frame,
                                 PlotAreaClip{{plot.left, plot.top, plot.right + 1, plot.bottom + 1}, false},
                                 m_materialColours, WorldBox{p.FullXMin, p.FullXMax, p.FullYMin, p.FullYMax}, m_view);
        selectPlotAreaClip(dc, plot);
    };
    m_layers.boundariesAndFractures = [this, geometry](platform::DeviceContext& dc) {
        paintGeometryLayer(dc, m_frame, geometry(), m_attributes, m_view);
    };
    m_layers.acousticEmission = [this](platform::DeviceContext& dc) {
        paintEmissionEvents(dc, m_frame, m_attributes, m_history, m_view);
    };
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

void ResultPlot::paint(platform::DeviceContext& dc, int width, int height)
{
    paintClient(dc, width, height, m_frame, m_layers, frameSwitches());
}

void ResultPlot::PaintPlot(platform::DeviceContext& dc) { plot::PaintPlot(dc, m_frame, m_layers, frameSwitches()); }

void ResultPlot::layout(platform::DeviceContext& metrics, int clientWidth, int clientHeight)
{
    m_frame.layout(&metrics, clientWidth, clientHeight);
}

void ResultPlot::updateFromResults(bool copyToModelWindow) { m_frame.updateFromResults(*m_arrays, copyToModelWindow); }

void ResultPlot::resetForNewFile()
{
    m_frame.setRotation(0, 0, 0);
    m_regions.reset();
}

} // namespace k2d::plot
