// SPDX-License-Identifier: GPL-3.0-or-later
// The display window's point tools: the status readout while "Smart Cursor" is checked, the Shift+click
// point query into the message window, and the magnifier lens while "&Magnifier" is checked and the
// right button is held. The lens is drawn anew over a snapshot of the window at every move.
#pragma once

#include "display/DisplayHost.h"
#include "display/StatusBar.h"
#include "plot/ResultPlot.h"
#include "records/ResultArrays.h"

#include <QImage>
#include <QObject>
#include <QPoint>

#include <optional>
#include <string>

class QAction;
class QWidget;

namespace k2d::display {

class PointTools : public QObject {
    Q_OBJECT
public:
    PointTools(plot::ResultPlot& plot, const records::ResultArrays& arrays, StatusBar& frame, QWidget& window,
               DisplayHost& host);

    QAction* smartCursorAction() const { return m_smartCursor; }
    QAction* magnifierAction() const { return m_magnifier; }
    bool magnifierChecked() const;
    bool lensActive() const { return m_lensActive; }
    // Lens held with "&Magnifier" checked.
    bool lensShown() const { return m_lensActive && magnifierChecked(); }

    // Panels 1 ... 3 for the pointer at `at`; a tool-bar hint in panel 0 no longer applies there.
    void statusReadout(QPoint at);
    // The readout again at the pointer's last place, after the picture changed (fields built, cleared
    // or switched): a value that no longer applies goes.
    void refreshReadout();
    // The pointer left the window: its coordinates and value no longer apply.
    void clearReadout();
    void pointQuery(QPoint at);
    void lensStart(QPoint at);
    void lensMove(QPoint at);
    void lensEnd();
    QPoint lensCentre() const { return m_centre; }
    // The snapshot with the lens drawn in, while the lens is shown; null otherwise.
    const QImage& lensPicture() const { return m_lensPicture; }

    // Writes "ViewSmartCursor" (the window does so when it closes).
    void writeSettings() const;

private:
    void drawLens();

    plot::ResultPlot& m_plot;
    const records::ResultArrays& m_arrays;
    StatusBar& m_frame;
    QWidget& m_window;
    DisplayHost& m_host;
    QAction* m_smartCursor = nullptr;
    QAction* m_magnifier = nullptr;
    bool m_lensActive = false;
    QPoint m_centre;
    std::optional<QPoint> m_pointer; // where the last readout was made, while the pointer is over the window
    QImage m_snapshot;
    QImage m_lensPicture;
};

} // namespace k2d::display
