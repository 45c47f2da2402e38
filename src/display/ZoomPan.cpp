// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/ZoomPan.h"

#include "display/PointTools.h"
#include "plot/PlotLayout.h"

#include <QAction>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRubberBand>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>

#include <cmath>

namespace k2d::display {

namespace {

// An open hand (fingers spread) or a closed one (fingers folded), 32 x 32 with the hot spot in the palm.
QCursor drawHand(bool closed)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(Qt::white);
    QPainterPath hand;
    hand.addRoundedRect(QRectF(9, 14, 15, 13), 5, 5);
    // The fingers start at y 4 when open and 11 when closed and end at 16, the outer two shifted
    // down by 2. The palm starts at 14, so each finger overlaps it and the shapes can be joined.
    const int fingerTop = closed ? 11 : 4;
    for (int i = 0; i < 4; ++i)
        hand.addRoundedRect(QRectF(9.5 + i * 3.6, fingerTop + (i == 0 || i == 3 ? 2 : 0), 3.4, 16 - fingerTop),
                            1.7, 1.7);
    if (!closed)
        hand.addRoundedRect(QRectF(4, 16, 8, 3.4), 1.7, 1.7); // the thumb
    // simplified() merges the overlapping rounded rectangles into one outline; without it the pen
    // would also draw the edges that lie inside the hand.
    p.drawPath(hand.simplified());
    // The painter has to let go of the pixmap before the cursor is made from it.
    p.end();
    return QCursor(pixmap, 16, 18);
}

QCursor drawArrow()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    // The first point is the tip, and it is also the cursor's hot spot; move the two together.
    const QPointF arrow[] = {{1, 1}, {1, 17}, {5, 13}, {8, 20}, {10.5, 19}, {7.5, 12}, {13, 12}};
    p.drawPolygon(arrow, 7);
    p.end();
    return QCursor(pixmap, 1, 1);
}

} // namespace

const QCursor& handCursor(HandCursor which)
{
    // The first call draws all three, whichever is asked for. They are function statics because a
    // QPixmap needs the running GUI application, which does not exist yet when namespace-scope
    // objects are built. The returned references stay valid until the program ends.
    static const QCursor close = drawHand(true);
    static const QCursor stretch = drawHand(false);
    static const QCursor arrow = drawArrow();
    switch (which) {
    case HandCursor::HandClose: return close;
    case HandCursor::HandStretch: return stretch;
    case HandCursor::Arrow: break;
    }
    return arrow;
}

// The actions, bars and band are children of the window, as is this object, so Qt deletes them
// with it and there is no destructor to keep in step.
ZoomPan::ZoomPan(plot::ResultPlot& plot, QWidget& window, DisplayHost& host, const PointTools& points)
    : QObject(&window), m_plot(plot), m_window(window), m_host(host), m_points(points)
{
    handCursor(HandCursor::Arrow); // the cursors exist from the first window on
    m_zoomIn = new QAction("Zoom &In", &window);
    m_zoomIn->setObjectName("ZoomIn1");
    m_zoomIn->setShortcut(QKeySequence("Ctrl+I"));
    // The check mark is the zoom mode itself: zoomMode() reads it and there is no separate flag.
    m_zoomIn->setCheckable(true);
    m_zoomOut = new QAction("Zoom &Out", &window);
    m_zoomOut->setObjectName("ZoomOut1");
    m_zoomOut->setShortcut(QKeySequence("Ctrl+U"));
    m_zoomOut->setEnabled(false);
    m_fullPlot = new QAction("&Full Plot", &window);
    m_fullPlot->setObjectName("ViewFullPlot");
    m_fullPlot->setEnabled(false);
    // A checkable item toggles itself when triggered; the command sets the mark itself.
    connect(m_zoomIn, &QAction::triggered, this, &ZoomPan::ZoomIn1Click);
    connect(m_zoomOut, &QAction::triggered, this, &ZoomPan::ZoomOut1Click);
    connect(m_fullPlot, &QAction::triggered, this, &ZoomPan::ViewFullPlotClick);

    m_hBar = new QScrollBar(Qt::Horizontal, &window);
    m_hBar->setObjectName("HScrollBar");
    m_hBar->hide();
    m_vBar = new QScrollBar(Qt::Vertical, &window);
    m_vBar->setObjectName("VScrollBar");
    m_vBar->hide();
    // valueChanged covers both the bar's own scroll events and positions set by a pan.
    connect(m_hBar, &QScrollBar::valueChanged, this, &ZoomPan::HScrollBarChange);
    connect(m_vBar, &QScrollBar::valueChanged, this, &ZoomPan::VScrollBarChange);
    // As a child of the window the band takes its geometry in client pixels, the same coordinates
    // as the mouse positions.
    m_band = new QRubberBand(QRubberBand::Rectangle, &window);
}

bool ZoomPan::zoomMode() const { return m_zoomIn->isChecked(); }

// Arms the tool for one rectangle. The item is disabled while armed, so a second trigger cannot
// take the mark away; leftUp() removes the mark and enables the item again.
void ZoomPan::ZoomIn1Click()
{
    m_zoomIn->setEnabled(false);
    m_zoomIn->setChecked(true);
    m_window.setCursor(Qt::CrossCursor);
}

void ZoomPan::ZoomOut1Click()
{
    if (m_stack.depth < 1)
        return;
    // Level n is stored in entry n - 1: going from depth 3 to 2 restores entries[1]. Scrolling
    // does not write to the stack, so the view returns to the rectangle as it was drawn, not to
    // where it was last scrolled.
    --m_stack.depth;
    if (m_stack.depth == 0) {
        ViewFullPlotClick();
        return;
    }
    viewFromZoomRect(m_plot.frame().paras(), m_stack.entries[std::size_t(m_stack.depth - 1)]);
    viewChanged();
}

void ZoomPan::ViewFullPlotClick()
{
    plot::resetViewToFull(m_plot.frame().paras());
    // The depth is cleared before the layout is requested, because the scroll bar tests read it
    // and must already answer "not needed". The entries stay in the vector and are overwritten by
    // later zooms.
    m_stack.depth = 0;
    snapToGrid();
    m_host.layoutAndRepaint();
    setZoomOutEnabled(false);
}

void ZoomPan::snapToGrid()
{
    // Only a shown field has a grid to snap to; without one the view stays where the mouse put it.
    if (m_plot.fieldDriver().view().any())
        m_plot.frame().snapViewToGrid();
}

// Both commands leave a zoomed view, so they are switched together: on after a completed zoom, off
// once the depth is back at 0.
void ZoomPan::setZoomOutEnabled(bool on)
{
    m_zoomOut->setEnabled(on);
    m_fullPlot->setEnabled(on);
}

void ZoomPan::viewChanged()
{
    // Snapping can alter the extent, so it comes before the layout and the repaint that use it.
    snapToGrid();
    m_host.layoutAndRepaint();
}

bool ZoomPan::horizontalNeeded() const { return horizontalScrollNeeded(m_plot.frame().paras(), m_stack.depth); }
bool ZoomPan::verticalNeeded() const { return verticalScrollNeeded(m_plot.frame().paras(), m_stack.depth); }
bool ZoomPan::scrollNeeded() const { return horizontalNeeded() || verticalNeeded(); }

plot::ScrollBarSpace ZoomPan::scrollBarSpace() const
{
    const int thickness = m_window.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // A vertical bar costs width and a horizontal one costs height, hence the crossed order.
    return {verticalNeeded() ? thickness : 0, horizontalNeeded() ? thickness : 0};
}

// Reads the plot rectangle, so it has to follow the layout that sets it.
void ZoomPan::placeScrollBars()
{
    const plot::DATAPARAS& p = m_plot.frame().paras();
    const device::Rect r = m_plot.frame().plotRect();
    const int thickness = m_window.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int minThumb = m_window.style()->pixelMetric(QStyle::PM_ScrollBarSliderMin);
    const auto apply = [this](QScrollBar* bar, const ScrollBarPlacement& at) {
        if (!at.visible) {
            bar->hide();
            return;
        }
        // setRange() and setValue() can emit valueChanged at once. The flag makes the two change
        // handlers return, otherwise placing a bar would scroll the view and repaint in the middle
        // of a layout.
        m_placing = true;
        bar->setGeometry(at.rect.left, at.rect.top, at.rect.width(), at.rect.height());
        bar->setRange(at.minimum, at.maximum);
        bar->setPageStep(at.pageSize);
        // With largeChange 200 an arrow click moves 20 positions. Below 10 the division gives 0
        // and the arrows would do nothing, so 1 is the least.
        bar->setSingleStep(std::max(1, at.largeChange / 10));
        // The value comes after the range, since Qt limits it to the range in force at that
        // moment.
        bar->setValue(at.position);
        m_placing = false;
        bar->show();
    };
    apply(m_hBar, placeHorizontalBar(p, m_stack.depth, r, m_window.height(), thickness, minThumb));
    apply(m_vBar, placeVerticalBar(p, m_stack.depth, r, m_window.width(), thickness, minThumb));
    // The mouse position is unknown here, so only the need to scroll decides. A busy or zoom
    // cursor is left alone, and the next mouse move makes the full choice.
    if (!busy() && !zoomMode()) {
        if (scrollNeeded())
            m_window.setCursor(handCursor(HandCursor::HandStretch));
        else
            m_window.unsetCursor();
    }
}

void ZoomPan::HScrollBarChange(int position)
{
    if (m_placing)
        return;
    // The view is computed afresh from the full extent and the bar position, not from the previous
    // view, so rounding does not add up over many scroll events.
    scrollHorizontally(m_plot.frame().paras(), position, m_hBar->minimum(), m_hBar->maximum());
    snapToGrid();
    m_plot.viewMoved();
    m_host.repaintNow();
}

void ZoomPan::VScrollBarChange(int position)
{
    if (m_placing)
        return;
    // Position 0 is the top of the full extent, so a growing position moves the view down.
    scrollVertically(m_plot.frame().paras(), position, m_vBar->minimum(), m_vBar->maximum());
    snapToGrid();
    m_plot.viewMoved();
    m_host.repaintNow();
}

bool ZoomPan::busy() const
{
    return m_host.runActive() || m_plot.frame().griddingInProgress() || m_host.fieldsBuilding();
}

void ZoomPan::leftDown(QPoint at)
{
    // Set for every press passed in; m_zoomDrag then tells a zoom rectangle from a pan.
    m_leftDrag = true;
    m_zoomDrag = false;
    m_dragStart = m_dragCurrent = at;
    const device::Rect r = m_plot.frame().plotRect();
    if (!zoomMode()) {
        if (scrollNeeded() && containsWithEdges(r, at.x(), at.y()))
            m_window.setCursor(handCursor(HandCursor::HandClose));
        return;
    }
    plot::DATAPARAS& p = m_plot.frame().paras();
    const plot::WorldPoint w = zoomCorner(p, r, at.x(), at.y());
    // The vector grows only when the depth has reached its size; after a zoom out the old slot is
    // reused. The reference below is taken after this step because growth can move the entries.
    if (std::size_t(m_stack.depth) >= m_stack.entries.size())
        m_stack.entries.emplace_back();
    ZoomRect& top = m_stack.entries[std::size_t(m_stack.depth)];
    top = {w.x, w.y, w.x, w.y};
    // The unfinished rectangle already counts as a level. leftUp() takes the level back if the
    // rectangle turns out to be empty.
    ++m_stack.depth;
    m_zoomDrag = true;
    m_band->setGeometry(QRect(at, at));
    m_band->show();
}

void ZoomPan::move(QPoint at, bool leftHeld)
{
    chooseCursor(at);
    // The button state is checked as well as the flag, so a move without the button held neither
    // pans nor stretches the band.
    if (!m_leftDrag || !leftHeld)
        return;
    // m_dragStart stays fixed during a zoom, since leftUp() needs it to order the corners; a pan
    // moves it along instead.
    if (m_zoomDrag) {
        // The band follows the mouse; the plot under it is not repainted.
        m_band->setGeometry(QRect(m_dragStart, at).normalized());
        m_dragCurrent = at;
        return;
    }
    if (!scrollNeeded())
        return;
    const plot::DATAPARAS& p = m_plot.frame().paras();
    // A pan only sets the bar values; the change handlers then move the view. Dragging right
    // lowers the value, so the picture follows the mouse. With a plot 800 pixels wide showing half
    // the full width, 40 pixels become 20 of 800 positions, which is again 40 pixels of picture.
    const int dx = at.x() - m_dragStart.x();
    if (horizontalNeeded() && dx != 0)
        m_hBar->setValue(m_hBar->value() -
                         panStep(dx, double(p.XMax) - p.XMin, double(p.FullXMax) - p.FullXMin));
    // Both y spans are taken as minimum less maximum, so their signs cancel and the step has the
    // sign of dy.
    const int dy = at.y() - m_dragStart.y();
    if (verticalNeeded() && dy != 0)
        m_vBar->setValue(m_vBar->value() -
                         panStep(dy, double(p.YMin) - p.YMax, double(p.FullYMin) - p.FullYMax));
    // Each move is measured from the previous one, because the bar has already taken up the
    // distance so far.
    m_dragStart = at;
}

void ZoomPan::leftUp(QPoint at)
{
    // Ignores a release whose press did not come through leftDown().
    if (!m_leftDrag)
        return;
    m_leftDrag = false;
    if (!m_zoomDrag)
        return;
    m_zoomDrag = false;
    m_band->hide();
    plot::DATAPARAS& p = m_plot.frame().paras();
    const device::Rect r = m_plot.frame().plotRect();
    const plot::WorldPoint end = zoomCorner(p, r, at.x(), at.y());
    ZoomRect& top = m_stack.entries[std::size_t(m_stack.depth - 1)];
    // The start point came from the same view, so a band of no size leaves a zero extent: keep the
    // view as it was instead of a plot that cannot be drawn.
    ZoomRect finished = top;
    // The zoom is worked out on copies, so rejecting it only means lowering the depth again.
    plot::DATAPARAS trial = p;
    finishZoom(trial, finished, end, {m_dragStart.x(), m_dragStart.y()}, {at.x(), at.y()});
    // The mode ends whether or not the zoom is accepted, and before chooseCursor() reads it.
    m_zoomIn->setChecked(false);
    m_zoomIn->setEnabled(true);
    // One flat axis is enough to reject. That covers an exactly horizontal drag, and a band lying
    // wholly beyond one side of the plot, where both corners are cut to the same edge.
    if (trial.XMin == trial.XMax || trial.YMin == trial.YMax) {
        --m_stack.depth;
        chooseCursor(at);
        return;
    }
    top = finished;
    p = trial;
    setZoomOutEnabled(true);
    viewChanged();
    chooseCursor(at);
}

void ZoomPan::chooseCursor(QPoint at)
{
    CursorInputs in;
    in.overLegend = m_plot.showLegend() && containsWithEdges(m_plot.legend().LegendRect, at.x(), at.y());
    in.busy = busy();
    in.insidePlot = containsWithEdges(m_plot.frame().plotRect(), at.x(), at.y());
    in.magnifier = m_points.lensShown();
    in.zoomMode = zoomMode();
    in.leftDrag = m_leftDrag;
    in.scrollNeeded = scrollNeeded();
    // The qualifier is needed: inside the class the plain name finds this member, not the free
    // function that holds the rules.
    switch (display::chooseCursor(in)) {
    case CursorKind::Default: m_window.unsetCursor(); break;
    case CursorKind::SizeAll: m_window.setCursor(Qt::SizeAllCursor); break;
    case CursorKind::AppStart: m_window.setCursor(Qt::BusyCursor); break;
    case CursorKind::None: m_window.setCursor(Qt::BlankCursor); break;
    case CursorKind::Cross: m_window.setCursor(Qt::CrossCursor); break;
    case CursorKind::HandClose: m_window.setCursor(handCursor(HandCursor::HandClose)); break;
    case CursorKind::HandStretch: m_window.setCursor(handCursor(HandCursor::HandStretch)); break;
    }
}

} // namespace k2d::display
