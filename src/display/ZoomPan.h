// SPDX-License-Identifier: GPL-3.0-or-later
// The display window's zoom and pan tool: "Zoom &In", "Zoom &Out", "&Full Plot", the zoom stack and its
// rubber band, the two scroll bars, panning by dragging the picture, and the window's cursor. It works
// on the plot frame's view extent; the window routes its mouse events here.
#pragma once

#include "display/DisplayHost.h"
#include "display/ZoomRules.h"
#include "plot/ResultPlot.h"

#include <QCursor>
#include <QObject>
#include <QPoint>

class QAction;
class QRubberBand;
class QScrollBar;
class QWidget;

namespace k2d::display {

class PointTools;

// The three cursors of the display window, drawn in code when a window is first created.
enum class HandCursor { HandClose = 1, HandStretch = 2, Arrow = 3 };
const QCursor& handCursor(HandCursor which);

class ZoomPan : public QObject {
    Q_OBJECT
public:
    // `points` tells whether the magnifier's lens is held (no hand cursors then); everything given must
    // outlive the tool.
    ZoomPan(plot::ResultPlot& plot, QWidget& window, DisplayHost& host, const PointTools& points);

    QAction* zoomInAction() const { return m_zoomIn; }
    QAction* zoomOutAction() const { return m_zoomOut; }
    QAction* fullPlotAction() const { return m_fullPlot; }

    void ZoomIn1Click();
    void ZoomOut1Click();
    void ViewFullPlotClick();

    bool zoomMode() const;
    const ZoomStack& stack() const { return m_stack; }
    bool scrollNeeded() const;
    bool horizontalNeeded() const;
    bool verticalNeeded() const;
    // Space the visible bars take from the plot, for the layout.
    plot::ScrollBarSpace scrollBarSpace() const;
    // Places and shows (or hides) the bars after a layout; chooses the window's cursor.
    void placeScrollBars();
    QScrollBar* horizontalBar() const { return m_hBar; }
    QScrollBar* verticalBar() const { return m_vBar; }

    // Left button without Shift (the window handles the others); returns whether a drag started.
    void leftDown(QPoint at);
    void move(QPoint at, bool leftHeld);
    void leftUp(QPoint at);
    bool leftDragActive() const { return m_leftDrag; }
    // The cursor for the mouse at `at` (client pixels), set on the window.
    void chooseCursor(QPoint at);

private:
    void HScrollBarChange(int position);
    void VScrollBarChange(int position);
    void viewChanged();
    void snapToGrid();
    void setZoomOutEnabled(bool on);
    // The engine runs or a field is being gridded: the cursor stays as the window set it.
    bool busy() const;

    plot::ResultPlot& m_plot;
    QWidget& m_window;
    DisplayHost& m_host;
    const PointTools& m_points;
    QAction* m_zoomIn = nullptr;
    QAction* m_zoomOut = nullptr;
    QAction* m_fullPlot = nullptr;
    QScrollBar* m_hBar = nullptr;
    QScrollBar* m_vBar = nullptr;
    QRubberBand* m_band = nullptr;
    ZoomStack m_stack;
    bool m_leftDrag = false;
    bool m_zoomDrag = false; // this left drag draws a zoom rectangle
    bool m_placing = false;  // bar values set by the layout, not by the user
    QPoint m_dragStart;
    QPoint m_dragCurrent;
};

} // namespace k2d::display
