// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/WorkingWnd.h"

#include "bridge/Sabrel.h"
#include "display/CycleDialog.h"
#include "display/RotationAngleDialog.h"
#include "display/RotationAngleRules.h"
#include "display/session/RunFiles.h"
#include "display/WorkWndSetupDialog.h"
#include "model/ModelFile.h"
#include "model/PropertyParams.h"
#include "movie/MovieKind.h"
#include "movie/MovieThread.h"
#include "platform/FileReplace.h"
#include "platform/HelpTopics.h"
#include "platform/HelpViewer.h"
#include "platform/SameFile.h"
#include "device/qt/PainterDC.h"
#include "platform/qt/Prompts.h"
#include "plot/PlotSettings.h"
#include "records/EngineCodes.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

namespace k2d::display {

using plot::ViewGroup;
using plot::ViewSwitch;
using plot::ViewSwitchInfo;

namespace {

// Only the UI thread creates and destroys display windows.
int displayWindows = 0;

// A plain function, so its address can serve as the log sink both for reading the plot settings
// and for the plot itself.
void toLogChannel(const std::string& line) { OutMessage(line.c_str()); }

// A saved run starts with this line (the engine tells it so and resumes it).
bool startsAsSavedRun(const std::string& path)
{
    // sizeof counts the terminating null, so the comparison uses one less: 20 bytes of array, 19
    // bytes of text including the newline.
    static constexpr char magic[] = "KELVOR SAVED RUN 1\n";
    // Binary mode keeps the bytes as they are, so a first line ending in carriage return and
    // newline does not match.
    std::ifstream file(path, std::ios::binary);
    char head[sizeof magic - 1] = {};
    // A file that is missing or shorter than 19 bytes fails the read, and the answer is then false
    // rather than an error.
    return file.read(head, sizeof head) && std::equal(head, head + sizeof head, magic);
}

// Pending stdio output is written first, because _Exit flushes nothing itself. It also runs no
// destructors or exit handlers, so no array is freed while the engine thread may still write to
// it.
void endProgramNow(int code)
{
    std::fflush(nullptr);
    std::_Exit(code);
}

} // namespace

// Members are built in the order the class declares them, not the order listed here. The session
// must precede the plot, which takes the session's arrays and emission history, and the tools made
// in the body need both.
TDrawForm::TDrawForm(FrameControls& frame, records::KelvorEntry entry, QWidget* parent)
    : QWidget(parent),
      m_frame(frame),
      m_session(frame, frame, *this, entry),
      m_plot(m_session.sharedArrays(), m_session.emissionHistory(), plot::readPlotSettings(&toLogChannel), &toLogChannel),
      m_export(*this, m_plot, [this]() -> const QImage& { return m_buffer.image(); }),
      m_openFilterIndex(kOpenFilterFilterIndex.read()),
      m_endProgram(endProgramNow)
{
    setObjectName("DrawForm");
    setAttribute(Qt::WA_OpaquePaintEvent); // every pixel comes from the off-screen buffer
    setMinimumSize(200, 150);
    // Counted before the caption is set, so the first window is number 1.
    ++displayWindows;
    setWindowTitle(QString("Display Window - %1").arg(displayWindows));

    // The order below matters: the zoom tool takes the point tools, the loading commands take the
    // field commands, and the View menu collects actions from the field, zoom and point tools, so
    // it comes after them.
    createActions();
    // DisplayHost is a private base, so the conversion has to happen inside the class;
    // std::make_unique could not do it from its own code.
    DisplayHost& host = *this;
    m_fieldCommands = std::make_unique<FieldCommands>(m_plot, m_session, m_frame, this, host);
    m_points = new PointTools(m_plot, arrays(), m_frame, *this, host);
    m_zoom = new ZoomPan(m_plot, *this, host, *m_points);
    // These actions come from the zoom tool. Storing them here lets actions() expose them and
    // createViewMenu() add them to its menu.
    m_actions.ZoomIn1 = m_zoom->zoomInAction();
    m_actions.ZoomOut1 = m_zoom->zoomOutAction();
    m_actions.ViewFullPlot = m_zoom->fullPlotAction();
    m_loading = new LoadingCommands(m_session.link(), arrays(), *this, host, *m_fieldCommands);
    // The items follow the Pause button, which the frame presses without telling the window.
    connect(m_loading->menu(), &QMenu::aboutToShow, this, [this] { runController().updateCommandState(); });
    setMouseTracking(true); // the status readout and the cursor follow the mouse without a button
    createViewMenu();
    m_legendDrag = new LegendDrag(m_plot, *this);

    // The session gets the two items themselves, because their check marks are the pending step
    // requests of a movie.
    m_session.setFrameRequestItems(m_actions.GotoPreviousFrame, m_actions.GotoNextFrame);
    connectSession();

    // Runs after the connections are made, so a state change it signals reaches commandsChanged()
    // and sets the first state of the menu items.
    runController().updateCommandState();
}

TDrawForm::~TDrawForm()
{
    // The movie thread's last requests are served while the window is still whole, without polls.
    m_session.stopPolling();
    // A window destroyed without a close event has not been through FormClose(), so the session is
    // closed here too.
    m_session.close();
    // The session is destroyed after the plot and the field commands, which are declared later,
    // while Qt would cut the connections only in the base destructor. Without this line, a late
    // signal could reach a slot that uses destroyed members.
    QObject::disconnect(&m_session, nullptr, this, nullptr);
    --displayWindows;
}

// The connections name no type, so Qt calls the slot directly when the signal is emitted on the
// window's own thread. A signal emitted on another thread would be queued, and the emitter would
// go on before the slot had run.
void TDrawForm::connectSession()
{
    // Direct connections: each step is done when the session's call returns, as the run and the movie
    // thread expect.
    RunSession* s = &m_session;
    connect(s, &RunSession::runStateChanged, this, &TDrawForm::commandsChanged);
    // The bridge's log reaches the message window and the information log.
    connect(s, &RunSession::logLine, this, [](const std::string& line) { OutMessage(line.c_str()); });
    // Stores the title without drawing it. It shows at the next layout and paint, which is why
    // clearPlotForOpening() ends with FormResize().
    connect(s, &RunSession::plotTitleChanged, this,
            [this](const std::string& title) { m_plot.frame().paras().Title = title; });
    // Fields computed from the earlier results no longer match the arrays, so they are dropped.
    connect(s, &RunSession::resultsReplaced, this, &TDrawForm::discardFields);
    connect(s, &RunSession::rangesChanged, this,
            [this](bool copyToModelWindow) { m_plot.updateFromResults(copyToModelWindow); });
    connect(s, &RunSession::legendDateDue, this, [this] { m_plot.refreshLegendDate(); });
    // FormResize() lays out at once but merely schedules the paint, so steps that arrive in quick
    // succession can share one paint.
    connect(s, &RunSession::stepArrived, this, &TDrawForm::FormResize);
    connect(s, &RunSession::openFileRequested, this, &TDrawForm::DataMovieFiles1Click);
    connect(s, &RunSession::calculationStarted, this, [this] { setCursor(Qt::BusyCursor); });
    connect(s, &RunSession::calculationEnded, this, [this] { unsetCursor(); });
    connect(s, &RunSession::moviePlaybackBegan, this, [this] { m_plot.view().modelBoundary = true; });
    connect(s, &RunSession::movieFrameLoaded, this, [this] {
        m_plot.refreshLegendDate();
        discardFields();
    });
    connect(s, &RunSession::movieFrameReady, this, [this] {
        // Painted before returning, so the movie thread reads the next frame only after this one is drawn.
        layoutPlot();
        // An update() would return before drawing; repaint() draws within the call.
        repaint();
    });
}

int TDrawForm::displayWindowCount() { return displayWindows; }

void TDrawForm::createActions()
{
    Actions& a = m_actions;
    a.DataMovieFiles1 = new QAction("Data/Movie Files", this);
    // Run2 and Run3 share a caption but are different commands: Run2 stands under Save and saves
    // the active run to a file, while Run3 starts a run.
    a.Run2 = new QAction("&Run", this);
    a.Run3 = new QAction("&Run", this);
    a.Pause1 = new QAction("&Pause", this);
    a.Pause1->setCheckable(true);
    a.Stop1 = new QAction("&Stop", this);
    a.ProgressStatus1 = new QAction("Progress Status", this);
    a.ProgressStatus1->setCheckable(true);
    a.GotoPreviousFrame = new QAction("Go to Previous Frame", this);
    a.GotoPreviousFrame->setCheckable(true);
    a.GotoNextFrame = new QAction("Go to Next Frame", this);
    a.GotoNextFrame->setCheckable(true);

    connect(a.DataMovieFiles1, &QAction::triggered, this, &TDrawForm::DataMovieFiles1Click);
    connect(a.Run2, &QAction::triggered, this, &TDrawForm::Run2Click);
    connect(a.Run3, &QAction::triggered, this, &TDrawForm::Run3Click);
    // The checkable item has already toggled its own mark when this runs. commandsChanged() sets
    // the mark again from the run state, so the frame's button and the session decide it, not the
    // click.
    connect(a.Pause1, &QAction::triggered, this, [this] {
        // The menu item pauses and continues as the frame's Pause button does, so press that first.
        m_frame.setDown(RunButton::Pause, !m_frame.isDown(RunButton::Pause));
        Pause1Click();
    });
    connect(a.Stop1, &QAction::triggered, this, &TDrawForm::Stop1Click);
    connect(a.ProgressStatus1, &QAction::triggered, this, &TDrawForm::ProgressStatus1Click);
    connect(a.GotoPreviousFrame, &QAction::triggered, this, &TDrawForm::GotoPreviousFrameClick);
    connect(a.GotoNextFrame, &QAction::triggered, this, &TDrawForm::GotoNextFrameClick);
    a.CopyToClipboardEMF1 = new QAction("&Copy To Clipboard (EMF) ", this);
    a.CopyToClipboardEMF1->setShortcut(QKeySequence("Ctrl+C"));
    a.CopyToClipboardBMP1 = new QAction("Copy To Clipboard (&BMP) ", this);
    a.CopyToClipboardBMP1->setShortcut(QKeySequence("Ctrl+B"));
    a.Plot1 = new QAction("&Plot", this);
    a.Print1 = new QAction("&Print ...", this);
    connect(a.CopyToClipboardEMF1, &QAction::triggered, this, &TDrawForm::CopyToClipboardEMF1Click);
    connect(a.CopyToClipboardBMP1, &QAction::triggered, this, &TDrawForm::CopyToClipboardBMP1Click);
    connect(a.Plot1, &QAction::triggered, this, &TDrawForm::Plot1Click);
    connect(a.Print1, &QAction::triggered, this, &TDrawForm::Print1Click);

    // Passed as a function rather than a list, so each call gives the files open at that moment.
    m_export.setInputFiles([this] { return openFiles(); });

    DisplayHost& host = *this;
    // Made here rather than with the other tools in the constructor, because its load and save
    // actions go into the File menu built just below.
    m_colourFile = new ColourFileCommands(m_plot, *this, host, m_session, m_openFilterIndex);

    // The menus are children of the window and are destroyed with it; menus() merely lends them to
    // the frame.
    m_fileMenu = new QMenu("&File", this);
    QMenu* load = m_fileMenu->addMenu("&Load");
    load->addAction(a.DataMovieFiles1);
    load->addAction(m_colourFile->loadAction());
    QMenu* save = m_fileMenu->addMenu("&Save ...");
    save->addAction(a.Run2);
    save->addAction(a.Plot1);
    save->addAction(m_colourFile->saveAction());
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(a.CopyToClipboardEMF1);
    m_fileMenu->addAction(a.CopyToClipboardBMP1);
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(a.Print1);

    m_runMenu = new QMenu("&Run", this);
    m_runMenu->addAction(a.Run3);
    m_runMenu->addAction(a.Pause1);
    m_runMenu->addAction(a.Stop1);
    m_runMenu->addSeparator();
    m_runMenu->addAction(a.ProgressStatus1);
    m_runMenu->addSeparator();
    m_runMenu->addAction(a.GotoPreviousFrame);
    m_runMenu->addAction(a.GotoNextFrame);
}

// The list order is File, View, field colours, loading commands, Run. The pointers must not be
// used after the window is gone, and the constructor must have finished, since the tools behind
// two of them are made there.
QList<QMenu*> TDrawForm::menus() const
{
    return {m_fileMenu, m_viewMenu, m_fieldCommands->colorsMenu(), m_loading->menu(), m_runMenu};
}

void TDrawForm::FormActivate() { runController().updateCommandState(); }

void TDrawForm::progressDialogClosed()
{
    // If the mark is already clear, nothing is changed and no further state change is started.
    if (runController().commands().progressStatusChecked)
        runController().setProgressStatusChecked(false);
}

void TDrawForm::Run3Click() { m_session.run(); }

void TDrawForm::Pause1Click() { m_session.pause(); }

void TDrawForm::Stop1Click() { m_session.stop(); }

// Triggering the item a second time while its request is pending would otherwise clear the mark
// and so withdraw the request.
void TDrawForm::GotoPreviousFrameClick()
{
    // A checkable item toggles itself when triggered; the command only ever sets the mark.
    m_actions.GotoPreviousFrame->setChecked(true);
    m_session.refreshMovieButtons();
}

void TDrawForm::GotoNextFrameClick()
{
    m_actions.GotoNextFrame->setChecked(true);
    m_session.refreshMovieButtons();
}

void TDrawForm::ProgressStatus1Click() { runController().ProgressStatus1Click(); }

void TDrawForm::pollEngine() { m_session.poll(); }

void TDrawForm::DataMovieFiles1Click()
{
    // A run has to be stopped by the user first, whereas a movie can be stopped from here once the
    // user agrees.
    if (runActive()) {
        showMessage("Kelvor is running! Stop it first");
        return;
    }
    if (runController().MovieMode) {
        if (!askYesNo("Movie is in running! Stop it?", "RunMovie"))
            return;
        Stop1Click();
    }

    RunFileMemory& memory = runFileMemory();
    const std::optional<std::string> chosen = platform::Prompts::openFile(
        kOpenRunFilter, openDialogStart(memory), m_openFilterIndex, platform::FileMustExist, this);
    if (!chosen)
        return;
    // Opening checks for an active run again, since the window goes on handling events while the
    // file dialog is open.
    openFileOnStart(*chosen);
}

// Opens a model, a saved run or a movie. Whatever can refuse a model comes first, so a refusal or
// a No leaves the window's present contents untouched. After that the old movie is released, the
// plot, fields and arrays are reset, the empty plot of the new file is shown, and the movie or the
// run starts.
void TDrawForm::openFileOnStart(const std::string& path)
{
    // The program's file argument arrives here without the checks of the menu command, so the
    // active run is tested here as well.
    if (runActive())
        return;
    // These checks concern starting a run, namely the path given to the engine and the movie file
    // the run writes. Opening a movie skips them.
    if (!movieTest(path).isMovie) {
        // Refused before anything of the window changes: the engine would get the paths cut short.
        std::string refused = engine::enginePathProblem(path);
        // The run's movie has its own path, which the engine must accept too. The first problem
        // found is the one reported.
        if (refused.empty())
            refused = engine::enginePathProblem(withExtension(path, ".mvi"));
        // A movie linked to its model would be written over the model.
        if (refused.empty() && platform::sameFile(path, withExtension(path, ".mvi")))
            refused = "The movie " + withExtension(path, ".mvi") + " of the run would replace the model file " + path +
                      " itself (they are one file). Rename one of them.";
        if (!refused.empty()) {
            OutMessage(("Error: " + refused).c_str());
            showMessage(refused);
            return;
        }
        // Said now, in a box, rather than by a warning in the message window once the run is under way (a
        // model opened from a read-only examples folder, say): the user may still run it to watch.
        if (std::error_code unwritable; !platform::canReplace(withExtension(path, ".mvi"), unwritable)) {
            const std::string text = "The movie " + withExtension(path, ".mvi") + " cannot be written (" +
                                     platform::reasonText(unwritable) +
                                     "), so this run would record no movie. To keep one, copy the model to a folder "
                                     "you can write to and open it there.\n\nRun without a movie?";
            // Answering No leaves before the remembered folder, the plot or the arrays have
            // changed.
            if (!askYesNo(text, "Movie File"))
                return;
            OutMessage(("Warning: the movie " + withExtension(path, ".mvi") + " cannot be written (" +
                        platform::reasonText(unwritable) + "); the run records no movie.")
                           .c_str());
        }
    }
    RunFileMemory& memory = runFileMemory();
    memory.lastFileName = fileNameOf(path);
    std::error_code noFolder;
    // A bare name such as model.dat has an empty parent path, so the path is made absolute first.
    // With the error code argument a failure does not throw; it gives an empty path and therefore
    // an empty folder.
    memory.lastFolder = std::filesystem::absolute(path, noFolder).parent_path().string();

    // The movie thread hands frames to the arrays; it must have ended before they are re-allocated.
    m_session.releaseMovie();

    // The plot and the fields let go of the previous file before the arrays they draw from are
    // allocated anew.
    m_plot.resetForNewFile();
    m_fieldCommands->resetFields();
    // Must come before the movie check below, which reads the capacities of these arrays.
    m_session.allocateArrays();

    const MovieKind kind = movieTest(path);
    // A movie is read once up front: its window for the cleared plot, and whether it can be played.
    const movie::MovieProblem problem =
        kind.isMovie ? movie::movieProblem(path, kind.version, arrays().capacities()) : movie::MovieProblem{};
    // Also done for a movie that cannot be played, so the previous file's plot does not remain
    // behind the error message. If no window was read from the movie, the start extent is used.
    clearPlotForOpening(path, kind, problem.window);
    setWindowTitle(QString::fromStdString("Kelvor2D - " + memory.lastFileName));
    if (kind.isMovie) {
        // Set before the problem is tested, so the session knows the movie's path even when there
        // is nothing to play.
        m_session.setMovieFile(path, kind.version);
        discardFields();
        if (!problem.empty()) {
            // Nothing to play: the window stays out of movie mode and says why.
            std::string text = "The movie file " + path + " cannot be played: " + problem.reason + ".";
            if (!problem.detail.empty())
                text += "\n\n" + problem.detail;
            OutMessage(("Error: " + text).c_str());
            showMessage(text);
            return;
        }
        // Unlike a problem, a warning does not stop the movie; it is logged and shown, and
        // playback follows.
        if (!problem.warning.empty()) {
            OutMessage(("Warning: " + problem.warning).c_str());
            showMessage(problem.warning);
        }
        m_session.playMovie();
    } else {
        m_session.startRun(path);
        m_frame.bringToFront();
    }
}

// Picks the title and extent in steps: the file name and the start extent are the defaults, a
// movie replaces the extent if its window was read, and a readable model replaces both.
void TDrawForm::clearPlotForOpening(const std::string& path, const MovieKind& kind,
                                    const std::optional<std::array<float, 4>>& movieWindow)
{
    // Nothing of the previous file stays on show: the new file's title and window, no records.
    m_session.clearRecords();
    KELVOR2DRUNHEADER& header = arrays().header;
    std::string title = fileNameOf(path);
    const plot::DATAPARAS start = plot::displayWindowPlotParas();
    float window[4] = {start.FullXMin, start.FullXMax, start.FullYMin, start.FullYMax};
    if (kind.isMovie) {
        if (movieWindow)
            std::copy(movieWindow->begin(), movieWindow->end(), window);
    } else {
        // The model is read here for its title and corners alone. A failed read is not reported:
        // the defaults stay, and openFileOnStart() still passes the path on to the session.
        model::PropertyParams model;
        if (model::readModel(path, model).ok()) {
            title = model.Title;
            window[0] = model.xll;
            window[1] = model.xur;
            window[2] = model.yll;
            window[3] = model.yur;
        }
    }
    // A window the plot cannot show keeps the start extent.
    const bool usable = std::isfinite(window[0]) && std::isfinite(window[1]) && std::isfinite(window[2]) &&
                        std::isfinite(window[3]) && window[0] < window[1] && window[2] < window[3];
    // The four values are taken together, not mixed. With x from 0 to 10 and y from 5 to 5, the
    // test 5 < 5 fails, so the x range comes from the start extent as well.
    header.WindowXMin = usable ? window[0] : start.FullXMin;
    header.WindowXMax = usable ? window[1] : start.FullXMax;
    header.WindowYMin = usable ? window[2] : start.FullYMin;
    header.WindowYMax = usable ? window[3] : start.FullYMax;
    // Follows the header assignments, because the plot takes its ranges anew from the results and
    // must find the new window there.
    m_plot.updateFromResults(true);
    // The title is passed on before the layout, so FormResize() already works with the new one.
    m_session.setPlotTitle(title);
    FormResize();
}

void TDrawForm::Run2Click()
{
    if (!runActive()) {
        showMessage("Kelvor is not running!");
        return;
    }
    RunFileMemory& memory = runFileMemory();
    // Beside the model, so that the dialog opens in the model's folder.
    const std::optional<std::string> chosen =
        platform::Prompts::saveFile(kSaveRunFilter, withExtension(inputFilePath(), ".sav"),
                                    memory.saveRunFilterIndex, platform::OverwritePrompt, this);
    if (!chosen)
        return;
    // The same path check as for opening a model, since the engine writes this file itself.
    if (const std::string refused = engine::enginePathProblem(*chosen); !refused.empty()) {
        showMessage(refused);
        return;
    }
    // Neither the model nor the movie of this run may be written over (a saved run it was resumed from
    // may: the engine has read it whole).
    const bool resumed = startsAsSavedRun(inputFilePath());
    // Suppose the run was opened from file A. If A is a model, choosing A is refused; if A is a
    // saved run, choosing A is allowed. The movie belonging to A is refused in both cases.
    if ((!resumed && platform::sameFile(*chosen, inputFilePath())) ||
        platform::sameFile(*chosen, withExtension(inputFilePath(), ".mvi"))) {
        showMessage("The saved run " + *chosen + " would replace the model or movie file of this run; choose another name.");
        return;
    }
    // The engine writes the saved run in its own time; nothing waits for it.
    m_session.saveRun(*chosen);
}

void TDrawForm::setEndProgram(std::function<void(int)> endProgram)
{
    // An empty function restores the default. closeEvent() calls m_endProgram without testing it,
    // and calling an empty std::function throws.
    m_endProgram = endProgram ? std::move(endProgram) : std::function<void(int)>(endProgramNow);
}

// An empty prompt is allowed and brings the modal dialog back, because askCycles() tests for it.
void TDrawForm::setCyclePrompt(std::function<CycleAnswer(int)> prompt) { m_cyclePrompt = std::move(prompt); }

// The run controller decides among three outcomes: stay open, end the whole program, or close
// normally. Only the normal close goes through FormClose() and so saves the settings.
void TDrawForm::closeEvent(QCloseEvent* event)
{
    switch (runController().closeQuery()) {
    case RunController::CloseAnswer::Stay:
        event->ignore();
        return;
    case RunController::CloseAnswer::EndProgram:
        // Ending at once is the only safe way out: the engine still writes this window's arrays.
        m_endProgram(0);
        // Reached when a replacement for the end function returns, which the default does not. The
        // window then stays open and its arrays stay alive for the engine.
        event->ignore();
        return;
    case RunController::CloseAnswer::Close:
        FormClose();
        event->accept();
        return;
    }
}

// The field build is cancelled before the session closes, so it does not carry on with a session
// that is shutting down. The settings are written here and not in the destructor, so a window
// destroyed without a close event does not save them.
void TDrawForm::FormClose()
{
    m_fieldCommands->cancelBuild();
    m_session.close();
    kOpenFilterFilterIndex.write(m_openFilterIndex);
    m_points->writeSettings();
    plot::writeClosingSettings(m_plot.view(), m_plot.materialColours());
    plot::writeFieldSettings(m_plot.closingFieldSettings());
}

void TDrawForm::paintEvent(QPaintEvent*)
{
    // While the magnifier has a picture, that picture is drawn as it is. The plot is not painted
    // and the buffer is left alone, so image() still returns the last full picture.
    if (!m_points->lensPicture().isNull()) {
        QPainter(this).drawImage(0, 0, m_points->lensPicture());
        return;
    }
    m_buffer.paintWidget(*this, [this](device::DeviceContext& dc) { m_plot.paint(dc, width(), height()); });
    // The plot may have changed under a mouse that has not moved, so the readout is renewed after
    // the paint.
    m_points->refreshReadout();
}

void TDrawForm::leaveEvent(QEvent* event)
{
    m_points->clearReadout();
    QWidget::leaveEvent(event);
}

void TDrawForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TDrawForm::FormResize()
{
    layoutPlot();
    update();
}

void TDrawForm::layoutPlot()
{
    // Text metrics for the margins come from a painter on a small probe image, as the buffer draws.
    QImage probe = device::screenImage(1, 1);
    device::PainterDC metrics(probe);
    // m_zoom is null until the constructor has made it. A layout requested before then reserves no
    // room for scroll bars.
    if (!m_zoom) {
        m_plot.layout(metrics, width(), height());
        return;
    }
    // Room for the scroll bars is reserved during the layout, and the bars are placed afterwards,
    // when the plot has its final position.
    m_plot.layout(metrics, width(), height(), m_zoom->scrollBarSpace());
    m_zoom->placeScrollBars();
}

// The Shift test must come before the plain left button, or a point query would start a drag as
// well.
void TDrawForm::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::RightButton)
        m_points->lensStart(at);
    else if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier))
        m_points->pointQuery(at); // starts no drag, so zoom mode stays armed
    else if (event->button() == Qt::LeftButton)
        m_zoom->leftDown(at);
}

void TDrawForm::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    m_points->statusReadout(at);
    // Read before move(), which may change the state of the drag. The magnifier is then held back
    // for the whole of this event if a pan was under way when it arrived.
    const bool panning = m_zoom->leftDragActive() && m_zoom->scrollNeeded();
    m_zoom->move(at, event->buttons() & Qt::LeftButton);
    if (!panning && !m_zoom->zoomMode())
        m_points->lensMove(at);
}

void TDrawForm::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::RightButton)
        m_points->lensEnd();
    else if (event->button() == Qt::LeftButton)
        m_zoom->leftUp(at);
    // Chosen after the release has been handled, since ending a drag or the magnifier can change
    // which cursor fits.
    m_zoom->chooseCursor(at);
}

// An accepted event stops here. An ignored one is passed on by Qt to the parent widget, which is
// how it reaches the frame.
void TDrawForm::contextMenuEvent(QContextMenuEvent* event)
{
    // A right click opens the frame's context menu only while the magnifier is off.
    if (m_points->magnifierChecked())
        event->accept();
    else
        event->ignore();
}

void TDrawForm::PaintPlot(device::DeviceContext& dc) { m_plot.PaintPlot(dc); }

void TDrawForm::createViewMenu()
{
    m_viewMenu = new QMenu("View", this);
    for (const ViewSwitchInfo& info : plot::viewSwitchTable()) {
        if (info.group == ViewGroup::Field)
            continue; // the field group is the field commands' own
        auto* action = m_viewMenu->addAction(QString::fromUtf8(info.caption));
        action->setObjectName(QString::fromUtf8(info.handler));
        action->setCheckable(true);
        // Set before the connection below is made, so giving the item its starting state does not
        // recompute the ranges for each entry.
        action->setChecked(m_plot.view()[info.which]);
        // The table may hold a null or an empty shortcut; both mean that the item has none.
        if (info.shortcut && *info.shortcut)
            action->setShortcut(QKeySequence(QString::fromUtf8(info.shortcut)));
        // Copied so that the lambda holds the value itself; the loop's reference is gone by the
        // time the item is toggled.
        const ViewSwitch which = info.which;
        // Listens to toggled rather than triggered, so a mark set by code switches the view just
        // as a click does.
        connect(action, &QAction::toggled, this, [this, which](bool on) {
            m_plot.view()[which] = on;
            viewSwitchChanged();
        });
    }
    m_viewMenu->addSeparator();
    m_fieldCommands->addToViewMenu(m_viewMenu);
    m_viewMenu->addSeparator();
    m_viewMenu->addAction(m_actions.ZoomIn1);
    m_viewMenu->addAction(m_actions.ZoomOut1);
    m_viewMenu->addAction(m_actions.ViewFullPlot);
    m_viewMenu->addSeparator();
    m_viewMenu->addAction(m_points->smartCursorAction());
    m_viewMenu->addAction(m_points->magnifierAction());
    m_viewMenu->addSeparator();
    QAction* rotate = m_viewMenu->addAction("Rotate Plot ...");
    rotate->setObjectName("RotatePlot1");
    rotate->setShortcut(QKeySequence("Ctrl+R"));
    connect(rotate, &QAction::triggered, this, &TDrawForm::RotatePlot1Click);
    QAction* setup = m_viewMenu->addAction("Plot Setup");
    setup->setObjectName("Properties1");
    setup->setShortcut(QKeySequence("Ctrl+Alt+P"));
    connect(setup, &QAction::triggered, this, &TDrawForm::Properties1Click);
}

void TDrawForm::Properties1Click()
{
    SetupValues current = setupValuesOf(arrays().header, plotTitle(), m_plot.frame().paras(), m_plot.attributes(),
                                        m_plot.legend(), m_plot.materialColours());
    // The movie speed belongs to the session's playback and not to the plot, so it is filled in
    // and applied separately.
    current.movieSpeed = m_session.moviePlayback().frameInterval();
    std::optional<SetupAnswer> answer;
    if (m_setupPrompt) {
        answer = m_setupPrompt(current);
    } else {
        TWorkWndSetupDialog dialog(current, this);
        // Cancelling leaves the answer empty, and the command then returns with nothing changed.
        if (dialog.exec() == QDialog::Accepted)
            answer = SetupAnswer{dialog.accepted(), plotRangeChanged(dialog.oldRangeTexts(), dialog.newRangeTexts())};
    }
    if (!answer)
        return;
    // Handles the events left waiting by the dialog, such as the repaint of the area it covered,
    // before the plot is worked on.
    QCoreApplication::processEvents();
    // Read again rather than taken from the values shown in the dialog, since the events just
    // handled may have changed it. The values are applied to this copy, and setPlotTitle() hands
    // it to the session.
    std::string title = plotTitle();
    applySetupValues(answer->values, arrays().header, title, m_plot.frame().paras(), m_plot.attributes(),
                     m_plot.legend(), m_plot.materialColours());
    m_session.setPlotTitle(title);
    // A movie playing now takes it at its next frame.
    m_session.moviePlayback().setFrameInterval(answer->values.movieSpeed);
    // The engine is told of a new window only when the range texts changed and a run is active to
    // receive the command.
    if (answer->rangeChanged && runActive())
        runController().sendCommand(records::CommandWindowChanged); // the header holds the new window already
    discardFields();
    FormResize();
}

void TDrawForm::RotatePlot1Click()
{
    const auto help = [] { platform::showHelpTopic(platform::HelpTopics::rotation, {}); };
    const std::optional<RotationChoice> choice = TRotationAngleDialog::ask(rotationChoiceOf(m_plot.frame()), this, help);
    if (!choice)
        return;
    applyRotationChoice(m_plot.frame(), *choice);
    // What was derived under the old rotation is dropped before the extent is computed. The extent
    // must follow applyRotationChoice(), as it is meant to cover the rotated plot.
    m_plot.regions().reset();
    discardFields();
    m_plot.frame().fullExtentFromResults(arrays().header);
    FormResize();
}

void TDrawForm::viewSwitchChanged()
{
    // Every view switch recomputes the ranges and resets the view to the full extent.
    m_plot.updateFromResults(true);
    FormResize();
}

// The session's news

void TDrawForm::commandsChanged()
{
    const RunCommandState& c = runController().commands();
    m_actions.Run3->setEnabled(c.runEnabled);
    m_actions.Pause1->setEnabled(c.pauseEnabled);
    // Setting the mark from code emits toggled but not triggered. Since the Pause command is
    // connected to triggered, this does not press Pause again.
    m_actions.Pause1->setChecked(c.pauseChecked);
    m_actions.Stop1->setEnabled(c.stopEnabled);
    m_actions.ProgressStatus1->setChecked(c.progressStatusChecked);
    m_actions.DataMovieFiles1->setEnabled(c.dataMovieFilesEnabled);
    if (m_loading)
        m_loading->setEnabled(c.loadingCommandsEnabled);
}

// SessionPrompts

void TDrawForm::showMessage(const std::string& text) { platform::Prompts::showMessage(text, this); }

void TDrawForm::withdrawMessage(const std::string& text) { platform::Prompts::withdrawMessage(text, this); }

bool TDrawForm::askYesNo(const std::string& text, const std::string& caption)
{
    // Any answer other than Yes counts as No, so callers need to handle just the one refusal.
    return platform::Prompts::messageBox(text, caption, platform::MB_YESNO, this) == platform::IDYES;
}

CycleAnswer TDrawForm::askCycles(int number)
{
    return m_cyclePrompt ? m_cyclePrompt(number) : TCycleDialog::ask(number, this);
}

void TDrawForm::discardFields() { m_fieldCommands->discardFields(); }

// DisplayHost

const QImage& TDrawForm::picture()
{
    const QImage& last = m_buffer.image();
    // Size alone decides. After a resize from 800 by 600 to 640 by 480 with no paint yet, the
    // stored picture does not fit and a new one is rendered; otherwise the last one is returned
    // without drawing.
    if (last.width() == width() && last.height() == height())
        return last;
    return m_buffer.render(width(), height(), [this](device::DeviceContext& dc) { m_plot.paint(dc, width(), height()); });
}

} // namespace k2d::display
