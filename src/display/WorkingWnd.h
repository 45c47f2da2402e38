// SPDX-License-Identifier: GPL-3.0-or-later
// The display window: runs the engine on a model input file or saved run, or plays a movie file, and
// shows the results. A child of the frame window's workspace. The run, the movie and the arrays are its
// session's; the window paints, takes the mouse and keys, holds the menus and follows the session's signals.
#pragma once

#include "display/ColourFileCommands.h"
#include "display/DisplayHost.h"
#include "display/FieldCommands.h"
#include "display/FrameControls.h"
#include "display/LegendDrag.h"
#include "display/LoadingCommands.h"
#include "display/PlotBuffer.h"
#include "display/PlotExportCommands.h"
#include "display/PointTools.h"
#include "display/session/RunFiles.h"
#include "display/session/RunSession.h"
#include "display/WorkWndSetupRules.h"
#include "display/ZoomPan.h"
#include "plot/EmissionHistory.h"
#include "plot/ResultPlot.h"
#include "records/ResultArrays.h"

#include <QList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QMenu;

namespace k2d::platform {
class DeviceContext;
}

namespace k2d::display {

class TDrawForm : public QWidget, private SessionPrompts, private DisplayHost {
    Q_OBJECT
public:
    // `frame` must outlive the window. `entry` is the engine the window runs (none: a run ends at once).
    // Reads the array limits and its open filter index from the settings.
    explicit TDrawForm(FrameControls& frame, records::KelvorEntry entry = nullptr, QWidget* parent = nullptr);
    ~TDrawForm() override;

    // Display windows in existence; the caption of a new one is "Display Window - " and this count.
    static int displayWindowCount();

    // The window's menus ("&File", "&Run"), for the frame's menu bar while the window is active.
    QList<QMenu*> menus() const;
    struct Actions {
        QAction* DataMovieFiles1 = nullptr;   // "&File" > "&Load" > "Data/Movie Files"
        QAction* Run2 = nullptr;              // "&File" > "&Save ..." > "&Run"
        QAction* Run3 = nullptr;              // "&Run" > "&Run"
        QAction* Pause1 = nullptr;            // "&Run" > "&Pause" (acts as the frame's Pause button)
        QAction* Stop1 = nullptr;             // "&Run" > "&Stop"
        QAction* ProgressStatus1 = nullptr;   // "&Run" > "Progress Status"
        QAction* GotoPreviousFrame = nullptr; // "Go to Previous Frame" (its check mark is a pending request)
        QAction* GotoNextFrame = nullptr;     // "Go to Next Frame" (likewise)
        QAction* CopyToClipboardEMF1 = nullptr; // "&File" > "&Copy To Clipboard (EMF) " (Ctrl+C)
        QAction* CopyToClipboardBMP1 = nullptr; // "&File" > "Copy To Clipboard (&BMP) " (Ctrl+B)
        QAction* Plot1 = nullptr;               // "&File" > "&Save ..." > "&Plot"
        QAction* Print1 = nullptr;              // "&File" > "&Print ..."
        QAction* ZoomIn1 = nullptr;             // "View" > "Zoom &In" (Ctrl+I; checked while armed)
        QAction* ZoomOut1 = nullptr;            // "View" > "Zoom &Out" (Ctrl+U)
        QAction* ViewFullPlot = nullptr;        // "View" > "&Full Plot"
    };
    const Actions& actions() const { return m_actions; }

    // The frame calls this when the window becomes active.
    void FormActivate();
    // The frame calls this when the user closed the progress dialog with its own button.
    void progressDialogClosed();

    // Commands; the frame's Run, Pause and Stop buttons call the first three after changing their state.
    void Run3Click();
    void Pause1Click();
    void Stop1Click();
    void ProgressStatus1Click();
    void DataMovieFiles1Click();
    // Opens `path` as "Data/Movie Files" does once its dialog is confirmed (the program's file argument).
    void openFileOnStart(const std::string& path);
    void Run2Click();
    // "Rotate Plot ..." (Ctrl+R): the rotation dialog, then the rotated full extent.
    void RotatePlot1Click();
    // Movie stepping requests (also the frame's Previous Frame and Next Frame buttons): each only checks
    // its menu item; a movie in step mode consumes the request and clears the check mark.
    void GotoPreviousFrameClick();
    void GotoNextFrameClick();

    // Export and print (also the frame's Copy and Print buttons and its "Save &Plot").
    void CopyToClipboardEMF1Click() { m_export.CopyToClipboardEMF1Click(); }
    void CopyToClipboardBMP1Click() { m_export.CopyToClipboardBMP1Click(); }
    void Plot1Click() { m_export.Plot1Click(); }
    void Print1Click() { m_export.Print1Click(); }
    PlotExportCommands& exportCommands() { return m_export; }

    // Zoom and pan (also the frame's zoom buttons, which share the actions).
    void ZoomIn1Click() { m_zoom->ZoomIn1Click(); }
    void ZoomOut1Click() { m_zoom->ZoomOut1Click(); }
    void ViewFullPlotClick() { m_zoom->ViewFullPlotClick(); }
    ZoomPan& zoomPan() { return *m_zoom; }
    // The "&Options" menu: loading changes of a paused run and the factor-of-safety parameters.
    LoadingCommands& loadingCommands() { return *m_loading; }
    // Material background colours to and from ".clr" files.
    ColourFileCommands& colourFileCommands() { return *m_colourFile; }
    // Status readout, point query and magnifier ("Smart Cursor", "&Magnifier").
    PointTools& pointTools() { return *m_points; }

    // One poll of the engine (the 250 ms timer calls it).
    void pollEngine();

    // Draws every plot layer into `dc` with the current PlotRect.
    void PaintPlot(device::DeviceContext& dc);

    // The window's document: arrays, run, movie, files.
    RunSession& session() { return m_session; }
    RunController& runController() { return m_session.runController(); }
    const RunController& runController() const { return m_session.runController(); }
    records::ResultArrays& arrays() { return m_session.arrays(); }
    const plot::EmissionHistory& emissionHistory() const { return m_session.emissionHistory(); }
    // The field commands: field views, image, contours, dialogs, colours, the frame's field buttons.
    FieldCommands& fieldCommands() { return *m_fieldCommands; }
    // The plot: frame, layers, view switches (tests and export look at it).
    plot::ResultPlot& plot() { return m_plot; }
    // The picture of the last paint.
    const QImage& image() const { return m_buffer.image(); }
    // The engine thread of the current or last run, or null.
    const engine::TKelvorThread* RunThread() const { return m_session.runThread(); }
    // The thread of the current or last movie, or null.
    const movie::TMovieThread* MovieThread() const { return m_session.movieThread(); }
    bool isRunActive() const { return m_session.runActive(); }

    const std::string& inputFilePath() const { return m_session.inputFilePath(); }
    // The files an output may not be written over: the model or saved run, its movie, the movie on show.
    std::vector<std::string> openFiles() const { return m_session.openFiles(); }
    const std::string& movieFilePath() const { return m_session.movieFilePath(); }
    int movieVersion() const { return m_session.movieVersion(); }
    const std::string& plotTitle() const { return m_session.plotTitle(); }

    void setEngineEntry(records::KelvorEntry entry) { m_session.setEngineEntry(entry); }
    // Ends the whole program with the code at once; by default flushes stdio and leaves without cleanup.
    void setEndProgram(std::function<void(int)> endProgram);
    // "Plot Setup" (Ctrl+Alt+P): the plot setup dialog, then its values applied to the window.
    void Properties1Click();
    // Replaces the modal plot setup dialog (scripts and tests); it gets the window's values and returns
    // the confirmed ones, and whether the plot range's texts changed.
    struct SetupAnswer {
        SetupValues values;
        bool rangeChanged = false;
    };
    void setSetupPrompt(std::function<std::optional<SetupAnswer>(const SetupValues&)> prompt)
    {
        m_setupPrompt = std::move(prompt);
    }
    // Replaces the modal cycle dialog (hosts that script the dialog's answer).
    void setCyclePrompt(std::function<CycleAnswer(int)> prompt);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // SessionPrompts and DisplayHost
    void showMessage(const std::string& text) override;
    void withdrawMessage(const std::string& text) override;
    bool askYesNo(const std::string& text, const std::string& caption) override;
    CycleAnswer askCycles(int number) override;

    // The session's news on the window.
    void connectSession();
    void commandsChanged();
    void discardFields();

    // DisplayHost
    void layoutAndRepaint() override { FormResize(); }
    void repaintNow() override { repaint(); }
    bool runActive() const override { return m_session.runActive(); }
    bool fieldsBuilding() const override { return m_fieldCommands && m_fieldCommands->building(); }
    const QImage& picture() override;

    void createActions();
    void createViewMenu();
    void viewSwitchChanged();
    void FormResize();
    // A file is being opened: the plot shows its title and window, without any records.
    void clearPlotForOpening(const std::string& path, const MovieKind& kind,
                             const std::optional<std::array<float, 4>>& movieWindow);
    // Lays out the plot for the client size, measuring text as the buffer will draw it.
    void layoutPlot();
    void FormClose();

    FrameControls& m_frame;
    RunSession m_session;
    plot::ResultPlot m_plot;
    PlotBuffer m_buffer;
    PlotExportCommands m_export;
    std::unique_ptr<FieldCommands> m_fieldCommands;
    LegendDrag* m_legendDrag = nullptr; // a child; filters the window's mouse events
    ZoomPan* m_zoom = nullptr;          // a child
    PointTools* m_points = nullptr;     // a child
    LoadingCommands* m_loading = nullptr; // a child
    ColourFileCommands* m_colourFile = nullptr; // a child

    Actions m_actions;
    QMenu* m_fileMenu = nullptr;
    QMenu* m_runMenu = nullptr;
    QMenu* m_viewMenu = nullptr;

    int m_openFilterIndex = 1;

    std::function<void(int)> m_endProgram;
    std::function<CycleAnswer(int)> m_cyclePrompt;
    std::function<std::optional<SetupAnswer>(const SetupValues&)> m_setupPrompt;
};

} // namespace k2d::display
