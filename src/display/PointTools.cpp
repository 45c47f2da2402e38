// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/PointTools.h"

#include "bridge/Sabrel.h"
#include "display/PointQueryRules.h"
#include "display/ZoomRules.h"
#include "platform/SettingKey.h"
#include "device/qt/PainterDC.h"

#include <QAction>
#include <QWidget>

#include <optional>
#include <span>

namespace k2d::display {

namespace {

const platform::SettingKey<bool> kViewSmartCursorKey{"WorkingWnd", "ViewSmartCursor", true};

void logLine(const std::string& line) { _OutMessage1("%s", line.c_str()); }

} // namespace

PointTools::PointTools(plot::ResultPlot& plot, const records::ResultArrays& arrays, StatusBar& frame,
                       QWidget& window, DisplayHost& host)
    : QObject(&window), m_plot(plot), m_arrays(arrays), m_frame(frame), m_window(window), m_host(host)
{
    plot::readMagnifierParas();
    m_smartCursor = new QAction("Smart Cursor", &window);
    m_smartCursor->setObjectName("SmartCursor1Click");
    m_smartCursor->setCheckable(true);
    m_smartCursor->setChecked(kViewSmartCursorKey.read());
    m_magnifier = new QAction("&Magnifier", &window);
    m_magnifier->setObjectName("Magnifier1Click");
    m_magnifier->setCheckable(true);
    m_magnifier->setChecked(true); // in every new window; not kept
}

bool PointTools::magnifierChecked() const { return m_magnifier->isChecked(); }

void PointTools::writeSettings() const { kViewSmartCursorKey.write(m_smartCursor->isChecked()); }

void PointTools::statusReadout(QPoint at)
{
    const KELVOR2DRUNHEADER& h = m_arrays.header;
    ReadoutInputs in;
    in.smartCursor = m_smartCursor->isChecked();
    in.stressCount = h.StressCount1 + h.StressCount2;
    in.gridding = m_plot.frame().griddingInProgress() || m_plot.fieldDriver().building();
    float x = 0;
    float y = 0;
    m_plot.frame().toWorld(at.x(), at.y(), x, y);
    in.x = x;
    in.y = y;
    in.inRock = m_plot.pointInRock({at.x(), at.y()});
    const StatusTexts t = display::statusReadout(in, m_plot.frame().paras(), m_plot.view(), m_plot.fieldDriver().buttons(),
                                        m_plot.fieldDriver().fields());
    m_frame.setPanelText(1, t.x);
    m_frame.setPanelText(2, t.y);
    m_frame.setPanelText(3, t.value);
    // The hint of a tool button ("Previous Frame") stays only while the pointer is on the button;
    // panel 0 carries the gridding's progress meanwhile, which is its own.
    if (!in.gridding)
        m_frame.setPanelText(0, std::string());
    m_pointer = at;
}

void PointTools::refreshReadout()
{
    if (m_pointer && m_window.rect().contains(*m_pointer))
        statusReadout(*m_pointer);
}

void PointTools::clearReadout()
{
    m_pointer.reset();
    for (int panel : {1, 2, 3})
        m_frame.setPanelText(panel, std::string());
}

void PointTools::pointQuery(QPoint at)
{
    const KELVOR2DRUNHEADER& h = m_arrays.header;
    const plot::ViewSwitches& view = m_plot.view();
    const long long count = static_cast<long long>(h.StressCount1) + h.StressCount2;
    if (count <= 0 || !(view.displacement || view.maxShearStress || view.principalStress))
        return;
    m_frame.showInfoWindow();
    if (!containsWithEdges(m_plot.frame().plotRect(), at.x(), at.y())) {
        logLine(kQuerySeparator);
        logLine("Cursor is not in the display area!");
        return;
    }
    if (!m_plot.pointInRock({at.x(), at.y()})) {
        logLine(kQuerySeparator);
        logLine("There is no data at this location!");
        return;
    }
    float x = 0;
    float y = 0;
    m_plot.frame().toWorld(at.x(), at.y(), x, y);
    // The engine's counts are never trusted beyond the array it wrote.
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), m_arrays.stress.size());
    const std::span<const KELVOR2DSTRESSDATA> records(m_arrays.stress.data(), n);
    // A point in rock takes its values from rock samples only: a sampling point in the hole or on its
    // wall beside the click holds no values and would report zero stresses.
    std::optional<plot::ClipRegions> scratch;
    const plot::ClipRegions& regions = m_plot.regionsForPaint(scratch);
    const auto rockSample = [this, &regions](const KELVOR2DSTRESSDATA& r, plot::WorldPoint at) {
        if (!holdsValues(r))
            return false;
        const device::Point p = m_plot.frame().toScreen(static_cast<float>(at.x), static_cast<float>(at.y));
        return regions.pointInRock(p);
    };
    const int found = nearestStressPoint(records, m_plot.frame().rotation(), x, y, rockSample);
    if (found < 0)
        return;
    for (const std::string& line : queryLines(records[std::size_t(found)], x, y))
        logLine(line);
}

void PointTools::lensStart(QPoint at)
{
    m_lensActive = true;
    if (!magnifierChecked())
        return;
    m_centre = at;
    m_window.setCursor(Qt::BlankCursor);
    m_snapshot = m_host.picture().copy();
    drawLens();
}

void PointTools::lensMove(QPoint at)
{
    if (!lensShown())
        return;
    m_centre = at;
    drawLens();
}

void PointTools::lensEnd()
{
    const bool wasShown = lensShown();
    m_lensActive = false;
    m_snapshot = QImage();
    m_lensPicture = QImage();
    if (wasShown)
        m_host.layoutAndRepaint(); // the full repaint removes the lens
}

void PointTools::drawLens()
{
    if (m_snapshot.isNull())
        return;
    // Every move starts again from the snapshot, so the last lens goes without repainting the plot.
    QImage picture = m_snapshot.copy();
    {
        device::PainterDC dc(picture);
        const device::Point c = m_plot.paintLens(dc, {m_centre.x(), m_centre.y()}, plot::magnifierParas());
        m_centre = {c.x, c.y};
    }
    m_lensPicture = std::move(picture);
    m_host.repaintNow();
}

} // namespace k2d::display
