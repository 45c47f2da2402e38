// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FrameWin.h"

#include "app/FieldToolBar.h"

#include "app/AboutDlg.h"
#include "app/ContextHelp.h"
#include "app/HelpAccess.h"
#include "app/MessageWindow.h"
#include "app/ProgressDialog.h"
#include "display/WorkingWnd.h"
#include "platform/AppPaths.h"
#include "platform/SettingKey.h"
#include "platform/Settings.h"
#include "bridge/Sabrel.h"
#include "platform/DateFormat.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <array>
#include <cstring>

namespace k2d::app {

namespace {

// "Short|Long": the short part is the tool tip, the long one goes to status panel 0.
void setHint(QAction* action, const QString& hint)
{
    const QStringList parts = hint.split('|');
    action->setToolTip(parts.value(0));
    action->setStatusTip(parts.size() > 1 ? parts.value(1) : parts.value(0));
}

// The zoom buttons' pictures: a lens with a plus or a minus, and a frame with arrows to its corners.
QIcon zoomIcon(int kind)
{
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (kind == 2) {
        painter.setPen(QPen(QColor(40, 60, 120), 1.6));
        painter.drawRect(QRectF(3.5, 3.5, 13, 13));
        painter.setPen(QPen(QColor(30, 30, 30), 1.4));
        for (const QLineF& line : {QLineF(7, 7, 4.5, 4.5), QLineF(13, 7, 15.5, 4.5), QLineF(7, 13, 4.5, 15.5),
                                   QLineF(13, 13, 15.5, 15.5)})
            painter.drawLine(line);
        return QIcon(pixmap);
    }
    painter.setPen(QPen(QColor(60, 60, 60), 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(12.5, 12.5), QPointF(18, 18));
    painter.setBrush(QColor(220, 235, 250));
    painter.setPen(QPen(QColor(40, 60, 120), 1.6));
    painter.drawEllipse(QPointF(8, 8), 6, 6);
    painter.setPen(QPen(QColor(20, 20, 20), 1.6));
    painter.drawLine(QPointF(5, 8), QPointF(11, 8));
    if (kind == 0)
        painter.drawLine(QPointF(8, 5), QPointF(8, 11));
    return QIcon(pixmap);
}

// Status panel 0: its set width while the frame has room, cut (with its text) in a narrow frame
// rather than drawn under the coordinate panels; a long hint never widens it.
class HintPanel : public QLabel {
public:
    HintPanel(int width, QWidget* parent) : QLabel(parent), m_width(width)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    QSize sizeHint() const override { return {m_width, QLabel::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

private:
    int m_width;
};

// The standard window list below the arrangement commands of "Windows": one item per child window, the
// active one checked; choosing one brings it back (from minimised too) and makes it the active child.
void listChildWindows(QMenu* menu, QMdiArea* area)
{
    for (QAction* action : menu->actions()) {
        if (action->property("k2dWindowListItem").toBool()) {
            menu->removeAction(action);
            action->deleteLater();
        }
    }
    const QList<QMdiSubWindow*> children = area->subWindowList(QMdiArea::CreationOrder);
    int number = 0;
    for (QMdiSubWindow* child : children) {
        if (number == 0)
            menu->addSeparator()->setProperty("k2dWindowListItem", true);
        ++number;
        QString title = child->widget() ? child->widget()->windowTitle() : child->windowTitle();
        QAction* item = menu->addAction(QStringLiteral("&%1 %2").arg(number).arg(title.replace('&', "&&")));
        item->setProperty("k2dWindowListItem", true);
        item->setCheckable(true);
        item->setChecked(child == area->activeSubWindow());
        QObject::connect(item, &QAction::triggered, area, [area, target = QPointer<QMdiSubWindow>(child)] {
            if (!target)
                return;
            if (target->isMinimized())
                target->showNormal();
            area->setActiveSubWindow(target);
            target->raise();
        });
    }
}

const platform::SettingKey<bool> kViewInfoWindow{"MessageWindow", "ViewInfoWindow", false};
const platform::SettingKey<bool> kInfoWindowStaysOnTop{"MessageWindow", "InfoWindowStaysontop", true};

} // namespace

TFrameForm::TFrameForm(records::KelvorEntry engine, QWidget* parent) : QMainWindow(parent), m_engine(engine)
{
    setObjectName("FrameForm");
    setWindowTitle(kCaption);
    resize(1024, 720);

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setBackground(QColor(128, 128, 128));
    setCentralWidget(m_mdiArea);

    createActions();
    createMenus();
    createToolBars();
    createStatusBar();

    m_clock = new QTimer(this);
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &TFrameForm::updateClock);
    m_clock->start();

    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &TFrameForm::subWindowActivated);
    // Prepare help: a missing help is reported once, here, and the program goes on without it.
    m_help = std::make_unique<HelpAccess>();
    m_help->prepare();
    // Help opens inside the workspace, clear of the menus and tool bars.
    m_help->setPlacement([this](const QSize& size) { return firstPosition(size, Qt::TopRightCorner); });
    new ContextHelp(this); // F1 in every window and dialog
    connect(m_actions.Help1, &QAction::triggered, this, [this] { m_help->Help1Click(this); });
    const std::filesystem::path logPath = platform::informationLogPath();
    if (!m_log.openFile(logPath))
        m_log.append("Warning: the information log " + logPath.string() + " " + m_log.openProblem()
                     + "; the lines are not written to a file");
    if (const std::string warning = platform::settings::settingsFileWarning(); !warning.empty())
        m_log.append(warning);
    m_registration = platform::WindowRegistry::registerWindow(this, this);
}

TFrameForm::~TFrameForm()
{
    // Children die after this body; their signals must not reach a half-destroyed frame.
    m_mdiArea->disconnect(this);
    if (m_drawForm)
        m_drawForm->disconnect(this);
    // The display windows reach the frame's run buttons, status bar and progress dialog while they close
    // (a movie's last frames are served then), so they too go while the frame is whole.
    for (QMdiSubWindow* window : m_mdiArea->subWindowList())
        if (qobject_cast<display::TDrawForm*>(window->widget()))
            delete window;
    // The design window tells the frame that it is gone, so it must go while the frame is whole.
    delete m_modelForm.data();
    delete m_messageWindow.data();
    delete m_progressDialog.data();
    m_log.closeFile();
}

void TFrameForm::createActions()
{
    auto make = [this](const QString& text, const QString& hint, QStyle::StandardPixmap icon = QStyle::SP_CustomBase) {
        auto* action = new QAction(text, this);
        if (icon != QStyle::SP_CustomBase)
            action->setIcon(style()->standardIcon(icon));
        if (!hint.isEmpty())
            setHint(action, hint);
        // The long hint goes to panel 0 the way the platform's hint routing does.
        connect(action, &QAction::hovered, this, [this, action] { setPanelText(0, action->statusTip()); });
        return action;
    };
    Actions& a = m_actions;
    a.New1 = make("&New", "New|Create New Window", QStyle::SP_FileIcon);
    a.ModelDesign = make("Model Design", "Model Design|Window for model design", QStyle::SP_FileDialogDetailedView);
    a.Open = make("Open", "Load File|Locate and Load a New File", QStyle::SP_DialogOpenButton);
    a.Save = make("Save", "Save to File|Save the data into a file", QStyle::SP_DialogSaveButton);
    a.Copy = make("Copy", "Copy|Send the plot to the Clipboard in EMF Format", QStyle::SP_FileDialogContentsView);
    a.Print = make("Print", "Print", QStyle::SP_DesktopIcon);
    a.Run = make("Run", "Run", QStyle::SP_MediaPlay);
    a.PreviousFrame = make("Previous Frame", "Previous Frame", QStyle::SP_MediaSeekBackward);
    a.NextFrame = make("Next Frame", "Next Frame", QStyle::SP_MediaSeekForward);
    a.Pause = make("Pause", "Pause", QStyle::SP_MediaPause);
    a.Stop = make("Stop", "Stop", QStyle::SP_MediaStop);
    a.Exit1 = make("E&xit", "");
    a.Kelvor2D1 = make("&Kelvor2D", "");
    a.Kelvor2D1->setShortcut(QKeySequence("Ctrl+F"));
    a.ModelDesign1 = make("&Model Design", "");
    a.ModelDesign1->setShortcut(QKeySequence("Ctrl+M"));
    a.ModelDesign1->setCheckable(true);
    a.Help1 = make("&Kelvor2D Help", "");
    a.About1 = make("&About...", "");
    a.SaveRun1 = make("Save &Run", "");
    a.SavePlot1 = make("Save &Plot", "");
    a.ViewInfoWindow1 = make("View Info Window", "");
    a.ViewInfoWindow1->setCheckable(true);
    a.InfoWindowStaysOnTop1 = make("Info Window Stays on top", "");
    a.InfoWindowStaysOnTop1->setCheckable(true);
    a.InfoWindowStaysOnTop1->setChecked(true);
    a.InfoWindowStaysOnTop1->setEnabled(false);

    // Run, Pause and Stop: at most one is down, and pressing the one that is down releases it.
    m_runGroup = new QActionGroup(this);
    m_runGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (QAction* action : {a.Run, a.Pause, a.Stop}) {
        action->setCheckable(true);
        m_runGroup->addAction(action);
    }
    a.PreviousFrame->setEnabled(false);
    a.NextFrame->setEnabled(false);
    a.Pause->setEnabled(false);
    a.Stop->setEnabled(false);

    connect(a.Exit1, &QAction::triggered, this, &QWidget::close);
    connect(a.About1, &QAction::triggered, this, &TFrameForm::About1Click);
    connect(a.Save, &QAction::triggered, this, &TFrameForm::SaveClick);
    connect(a.New1, &QAction::triggered, this, &TFrameForm::createDisplayWindow);
    connect(a.Kelvor2D1, &QAction::triggered, this, &TFrameForm::createDisplayWindow);
    connect(a.ModelDesign, &QAction::triggered, this, &TFrameForm::createDesignWindow);
    connect(a.ModelDesign1, &QAction::triggered, this, &TFrameForm::createDesignWindow);
    // With the design window active "Load File" is its "&Open".
    connect(a.Open, &QAction::triggered, this, [this] {
        if (m_modelForm && m_mdiArea->activeSubWindow() && m_mdiArea->activeSubWindow()->widget() == m_modelForm)
            m_modelForm->Load1Click();
        else if (m_drawForm)
            m_drawForm->DataMovieFiles1Click();
    });
    routeToDisplayWindow(a.Run, &display::TDrawForm::Run3Click);
    routeToDisplayWindow(a.Pause, &display::TDrawForm::Pause1Click);
    routeToDisplayWindow(a.Stop, &display::TDrawForm::Stop1Click);
    routeToDisplayWindow(a.SaveRun1, &display::TDrawForm::Run2Click);
    routeToDisplayWindow(a.SavePlot1, &display::TDrawForm::Plot1Click);
    routeToDisplayWindow(a.Copy, &display::TDrawForm::CopyToClipboardEMF1Click);
    routeToDisplayWindow(a.Print, &display::TDrawForm::Print1Click);
    routeToDisplayWindow(a.PreviousFrame, &display::TDrawForm::GotoPreviousFrameClick);
    routeToDisplayWindow(a.NextFrame, &display::TDrawForm::GotoNextFrameClick);
    connect(a.ViewInfoWindow1, &QAction::triggered, this, &TFrameForm::ViewInfoWindow1Click);
    connect(a.InfoWindowStaysOnTop1, &QAction::triggered, this, &TFrameForm::InfoWindowStaysOnTop1Click);
}

void TFrameForm::createMenus()
{
    m_fileMenu = menuBar()->addMenu("&File");
    m_fileMenu->addAction(m_actions.New1);
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(m_actions.Exit1);

    m_toolsMenu = menuBar()->addMenu("&Tools");
    m_toolsMenu->addAction(m_actions.Kelvor2D1);
    m_toolsMenu->addAction(m_actions.ModelDesign1);

    QMenu* windows = menuBar()->addMenu("Windows");
    windows->addAction("Tile &Horizontally", this, &TFrameForm::TileHorizontallyClick);
    windows->addAction("Tile &Vertically", this, &TFrameForm::TileVerticallyClick);
    windows->addAction("&Cascade", this, &TFrameForm::CascadeClick);
    windows->addAction("&Arrange Icons", this, &TFrameForm::ArrangeIconsClick);
    connect(windows, &QMenu::aboutToShow, this, [this, windows] { listChildWindows(windows, m_mdiArea); });

    QMenu* help = menuBar()->addMenu("&Help");
    help->addAction(m_actions.Help1);
    help->addAction(m_actions.About1);

    m_popup = new QMenu(this);
    m_popup->addAction(m_actions.SaveRun1);
    m_popup->addAction(m_actions.SavePlot1);
    m_popup->addSeparator();
    m_popup->addAction(m_actions.ViewInfoWindow1);
    m_popup->addAction(m_actions.InfoWindowStaysOnTop1);
}

void TFrameForm::createToolBars()
{
    // The band's order 1, 2, 3, 5, 4, 6: with a display window active 4 and 5 are hidden and take no
    // room, with the design window active 2, 3 and 6 are; placeToolBars() restores the order on each
    // activation after the user has moved the bars around.
    m_toolBar1 = addToolBar("Standard");
    m_toolBar1->setObjectName("ToolBar1");
    for (QAction* action : {m_actions.New1, m_actions.ModelDesign, m_actions.Open, m_actions.Save, m_actions.Copy,
                            m_actions.Print})
        m_toolBar1->addAction(action);
    m_toolBar2 = addToolBar("Zoom");
    m_toolBar2->setObjectName("ToolBar2");
    m_toolBar2->setVisible(false);
    m_toolBar3 = addToolBar("Run");
    m_toolBar3->setObjectName("ToolBar3");
    for (QAction* action : {m_actions.Run, m_actions.PreviousFrame, m_actions.NextFrame, m_actions.Pause,
                            m_actions.Stop})
        m_toolBar3->addAction(action);
    // Filled with the design window's own actions while one exists.
    m_toolBar5 = addToolBar("Edit");
    m_toolBar5->setObjectName("ToolBar5");
    m_toolBar5->setVisible(false);
    m_toolBar4 = addToolBar("Design");
    m_toolBar4->setObjectName("ToolBar4");
    m_toolBar4->setVisible(false);
    m_fieldToolBar = new FieldToolBar(*this);
    // The bars dock in the band at the top only (or float); their buttons are flat (auto-raised) as
    // every tool bar button is.
    for (QToolBar* bar : {m_toolBar1, m_toolBar2, m_toolBar3, m_toolBar4, m_toolBar5, m_fieldToolBar->toolBar()})
        bar->setAllowedAreas(Qt::TopToolBarArea);
}

QToolBar* TFrameForm::toolBar(int number) const
{
    switch (number) {
    case 1: return m_toolBar1;
    case 2: return m_toolBar2;
    case 3: return m_toolBar3;
    case 4: return m_toolBar4;
    case 5: return m_toolBar5;
    case 6: return m_fieldToolBar->toolBar();
    default: return nullptr;
    }
}

void TFrameForm::placeToolBars(bool design)
{
    // The active window's bars go right after tool bar 1 on its row: 2 then 3 for a display window,
    // 5 then 4 for the design window. The other pair follows, hidden; tool bar 6 starts the next row
    // unless the user has put it elsewhere.
    QToolBar* field = m_fieldToolBar->toolBar();
    const bool fieldInBand = toolBarArea(field) == Qt::TopToolBarArea && !field->isFloating();
    const std::array<QToolBar*, 5> row = design
                                             ? std::array<QToolBar*, 5>{m_toolBar1, m_toolBar5, m_toolBar4, m_toolBar2, m_toolBar3}
                                             : std::array<QToolBar*, 5>{m_toolBar1, m_toolBar2, m_toolBar3, m_toolBar5, m_toolBar4};
    if (fieldInBand)
        removeToolBarBreak(field);
    for (QToolBar* bar : row) {
        const bool visible = bar->isVisible();
        removeToolBarBreak(bar);
        removeToolBar(bar); // hides it
        addToolBar(Qt::TopToolBarArea, bar);
        bar->setVisible(visible);
    }
    if (fieldInBand) {
        const bool visible = field->isVisible();
        removeToolBar(field);
        addToolBarBreak(Qt::TopToolBarArea);
        addToolBar(Qt::TopToolBarArea, field);
        field->setVisible(visible);
    }
}

void TFrameForm::createStatusBar()
{
    struct Panel {
        const char* text;
        int width;
    };
    static const Panel panels[5] = {{"Message:", 450}, {"X:", 100}, {"Y:", 100}, {"T:", 120}, {"Date:", 100}};
    for (int i = 0; i < 5; ++i) {
        m_panels[i] = i == 0 ? new HintPanel(panels[i].width, this) : new QLabel(this);
        m_panels[i]->setText(panels[i].text);
        m_panels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (i > 0 && i < 4)
            m_panels[i]->setFixedWidth(panels[i].width);
        else if (i == 4)
            m_panels[i]->setMinimumWidth(panels[i].width);
        // The last panel reaches to the right edge, as the last panel of a status bar does.
        statusBar()->addWidget(m_panels[i], i == 4 ? 1 : 0);
    }
    setPanelText(3, QString()); // the display window writes it
}

void TFrameForm::routeToDisplayWindow(QAction* frameAction, void (display::TDrawForm::*command)())
{
    connect(frameAction, &QAction::triggered, this, [this, command] {
        if (m_drawForm)
            (m_drawForm.data()->*command)();
    });
}

display::TDrawForm* TFrameForm::createDisplayWindow()
{
    if (m_drawForm)
        return m_drawForm;
    auto* form = new display::TDrawForm(*this, m_engine);
    form->setAttribute(Qt::WA_DeleteOnClose);
    m_drawForm = form;
    // ZoomInSpeedButton, ZoomOutSpeedButton and FullPlotSpeedButton share the window's actions, so they
    // follow its enabled and checked states and go with the window.
    form->actions().ZoomIn1->setIcon(zoomIcon(0));
    form->actions().ZoomOut1->setIcon(zoomIcon(1));
    form->actions().ViewFullPlot->setIcon(zoomIcon(2));
    setHint(form->actions().ZoomIn1, "Zoom In|Zoom in the Plot");
    setHint(form->actions().ZoomOut1, "Zoom Out|Zoom Out the Plot");
    setHint(form->actions().ViewFullPlot, "View All|View Plot In Full");
    m_toolBar2->addActions({form->actions().ZoomIn1, form->actions().ZoomOut1, form->actions().ViewFullPlot});
    for (QAction* action : m_toolBar2->actions())
        connect(action, &QAction::hovered, this, [this, action] { setPanelText(0, action->statusTip()); });
    QMdiSubWindow* sub = m_mdiArea->addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // At most one display window: the commands that create one wait until it is gone.
    m_actions.New1->setEnabled(false);
    m_actions.Kelvor2D1->setEnabled(false);
    connect(form, &QObject::destroyed, this, [this] {
        m_actions.New1->setEnabled(true);
        m_actions.Kelvor2D1->setEnabled(true);
        // Its menus went with it; the entries of an active design window stay.
        m_childMenus.removeIf([](const QPointer<QAction>& menu) { return menu.isNull(); });
        if (m_childMenus.isEmpty()) {
            m_fileMenu->menuAction()->setVisible(true);
            m_toolsMenu->menuAction()->setVisible(true);
        }
        m_toolBar3->setVisible(false);
        m_toolBar2->setVisible(false);
        m_fieldToolBar->bind(nullptr);
    });
    sub->showMaximized();
    return form;
}

designer::TModelForm* TFrameForm::createDesignWindow()
{
    m_actions.ModelDesign1->setChecked(true);
    if (m_modelForm)
        return m_modelForm;
    auto* form = new designer::TModelForm(this);
    form->setAttribute(Qt::WA_DeleteOnClose);
    m_modelForm = form;
    m_toolBar4->addActions(form->toolBar4Actions());
    m_toolBar5->addActions(form->toolBar5Actions());
    m_actions.ModelDesign->setEnabled(false);
    m_actions.ModelDesign1->setEnabled(false);
    QMdiSubWindow* sub = m_mdiArea->addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->showMaximized();
    return form;
}

void TFrameForm::designWindowDestroyed()
{
    m_actions.ModelDesign->setEnabled(true);
    m_actions.ModelDesign1->setEnabled(true);
    m_actions.ModelDesign1->setChecked(false);
    m_toolBar4->clear();
    m_toolBar4->setVisible(false);
    m_toolBar5->clear();
    m_toolBar5->setVisible(false);
    // Its menus die with it; another child's menus stay.
    bool itsMenusShown = false;
    for (auto it = m_childMenus.begin(); it != m_childMenus.end();) {
        if (it->isNull() || ((*it)->menu() && (*it)->menu()->parent() == m_modelForm.data())) {
            menuBar()->removeAction(*it);
            it = m_childMenus.erase(it);
            itsMenusShown = true;
        } else {
            ++it;
        }
    }
    if (itsMenusShown) {
        m_fileMenu->menuAction()->setVisible(true);
        m_toolsMenu->menuAction()->setVisible(true);
        m_actions.Print->setVisible(true);
    }
}

void TFrameForm::openFileOnStart(const QString& path)
{
    if (display::TDrawForm* form = createDisplayWindow())
        form->openFileOnStart(path.toStdString());
}

void TFrameForm::subWindowActivated(QMdiSubWindow* window)
{
    for (const QPointer<QAction>& menu : std::as_const(m_childMenus)) {
        if (menu)
            menuBar()->removeAction(menu);
    }
    m_childMenus.clear();
    auto* form = window ? qobject_cast<display::TDrawForm*>(window->widget()) : nullptr;
    auto* design = window ? qobject_cast<designer::TModelForm*>(window->widget()) : nullptr;
    QToolBar* field = m_fieldToolBar->toolBar();
    // The bars of the window that lost the activation hide first, so that placing the others never
    // shows both sets at once.
    if (!form) {
        m_toolBar2->setVisible(false);
        m_toolBar3->setVisible(false);
    }
    if (!design) {
        m_toolBar4->setVisible(false);
        m_toolBar5->setVisible(false);
    }
    m_fieldToolBar->bind(form); // shows tool bar 6 exactly while a display window is active
    if (form) {
        m_actions.Copy->setVisible(true);
        m_actions.Print->setVisible(true);
        for (QToolBar* bar : {m_toolBar1, m_toolBar2, m_toolBar3, field})
            bar->setEnabled(true);
        m_toolBar2->setVisible(true);
        m_toolBar3->setVisible(true);
        placeToolBars(false);
    } else if (design) {
        m_actions.Print->setVisible(false);
        for (QToolBar* bar : {m_toolBar1, m_toolBar4, m_toolBar5})
            bar->setEnabled(true);
        m_toolBar4->setVisible(true);
        m_toolBar5->setVisible(true);
        placeToolBars(true);
        m_actions.Open->setEnabled(true); // the design window's Open, whatever a run allows the display window
        design->RefreshCommands();
    } else {
        m_actions.Print->setVisible(true);
    }
    // Ctrl+M and Ctrl+F are also the display window's "&Model Boundary" and "&Fractures": while a display
    // window is active its menu items own them (as a merged child menu does), and the Tools items show
    // no key they could not fire.
    m_actions.ModelDesign1->setShortcut(form ? QKeySequence() : QKeySequence("Ctrl+M"));
    m_actions.Kelvor2D1->setShortcut(form ? QKeySequence() : QKeySequence("Ctrl+F"));
    m_fileMenu->menuAction()->setVisible(form == nullptr && design == nullptr);
    m_toolsMenu->menuAction()->setVisible(true);
    if (!form && !design)
        return;
    // The child's menus come first, its "&File" in place of the frame's, which lends it "&New" and "E&xit".
    const QList<QMenu*> menus = form ? form->menus() : design->menus();
    if (!menus.isEmpty() && !menus.front()->actions().contains(m_actions.Exit1)) {
        menus.front()->addSeparator();
        menus.front()->addAction(m_actions.New1);
        menus.front()->addAction(m_actions.Exit1);
    }
    // A child's "Tools" takes the frame's place too, and lends it the frame's items.
    for (QMenu* menu : menus) {
        if (menu->title().remove('&') != "Tools")
            continue;
        if (!menu->actions().contains(m_actions.ModelDesign1)) {
            menu->addSeparator();
            menu->addAction(m_actions.Kelvor2D1);
            menu->addAction(m_actions.ModelDesign1);
        }
        m_toolsMenu->menuAction()->setVisible(false);
    }
    QAction* before = m_fileMenu->menuAction();
    for (QMenu* menu : menus)
        m_childMenus.push_back(menuBar()->insertMenu(before, menu));
    if (form)
        form->FormActivate();
}

QAction* TFrameForm::runAction(display::RunButton button) const
{
    switch (button) {
    case display::RunButton::Run:
        return m_actions.Run;
    case display::RunButton::Pause:
        return m_actions.Pause;
    case display::RunButton::Stop:
        return m_actions.Stop;
    }
    return m_actions.Run;
}

bool TFrameForm::isDown(display::RunButton button) const { return runAction(button)->isChecked(); }

void TFrameForm::setDown(display::RunButton button, bool down) { runAction(button)->setChecked(down); }

void TFrameForm::releaseAll()
{
    for (QAction* action : {m_actions.Run, m_actions.Pause, m_actions.Stop})
        action->setChecked(false);
}

bool TFrameForm::isEnabled(display::RunButton button) const { return runAction(button)->isEnabled(); }

void TFrameForm::setEnabled(display::RunButton button, bool enabled) { runAction(button)->setEnabled(enabled); }

void TFrameForm::setPreviousFrameEnabled(bool enabled) { m_actions.PreviousFrame->setEnabled(enabled); }

void TFrameForm::setNextFrameEnabled(bool enabled) { m_actions.NextFrame->setEnabled(enabled); }

void TFrameForm::setOpenEnabled(bool enabled) { m_actions.Open->setEnabled(enabled); }

void TFrameForm::bringToFront()
{
    raise();
    activateWindow();
}

void TFrameForm::setPanelText(int panel, const std::string& text) { setPanelText(panel, QString::fromStdString(text)); }

void TFrameForm::CascadeClick()
{
    // Each child at two thirds of the workspace, one title bar further down and right than the last,
    // so that a cascaded window stays large enough to work in.
    const QList<QMdiSubWindow*> children = m_mdiArea->subWindowList(QMdiArea::StackingOrder);
    const QSize area = m_mdiArea->viewport()->size();
    const QSize size(std::max(area.width() * 2 / 3, 320), std::max(area.height() * 2 / 3, 240));
    const int step = std::max(24, style()->pixelMetric(QStyle::PM_TitleBarHeight));
    int k = 0;
    for (QMdiSubWindow* child : children) {
        if (child->isHidden())
            continue;
        child->showNormal();
        child->setGeometry(QRect(QPoint(k * step, k * step), size));
        child->raise();
        ++k;
    }
}

QList<QMdiSubWindow*> TFrameForm::tiledChildren() const
{
    QList<QMdiSubWindow*> children;
    for (QMdiSubWindow* child : m_mdiArea->subWindowList(QMdiArea::CreationOrder))
        if (!child->isHidden() && !child->isMinimized())
            children.push_back(child);
    return children;
}

void TFrameForm::tile(Qt::Orientation stacking)
{
    // Vertical stacking: every child the workspace's full width, one above the other ("Tile
    // Horizontally"); horizontal: side by side, each the full height ("Tile Vertically").
    const QList<QMdiSubWindow*> children = tiledChildren();
    if (children.isEmpty())
        return;
    const QSize area = m_mdiArea->viewport()->size();
    const int n = int(children.size());
    for (int k = 0; k < n; ++k) {
        QMdiSubWindow* child = children[k];
        child->showNormal();
        if (stacking == Qt::Vertical) {
            const int top = area.height() * k / n;
            child->setGeometry(0, top, area.width(), area.height() * (k + 1) / n - top);
        } else {
            const int left = area.width() * k / n;
            child->setGeometry(left, 0, area.width() * (k + 1) / n - left, area.height());
        }
    }
    ArrangeIconsClick(); // minimised children stay lined up along the bottom
}

void TFrameForm::TileHorizontallyClick() { tile(Qt::Vertical); }

void TFrameForm::TileVerticallyClick() { tile(Qt::Horizontal); }

void TFrameForm::ArrangeIconsClick()
{
    // Minimised children side by side from the bottom left corner, a new row above when one is full.
    const QSize area = m_mdiArea->viewport()->size();
    int left = 0;
    int bottom = area.height();
    int rowHeight = 0;
    for (QMdiSubWindow* child : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (child->isHidden() || !child->isMinimized())
            continue;
        const QSize size = child->size();
        if (left > 0 && left + size.width() > area.width()) {
            left = 0;
            bottom -= rowHeight;
            rowHeight = 0;
        }
        child->move(left, bottom - size.height());
        left += size.width();
        rowHeight = std::max(rowHeight, size.height());
    }
}

QPoint TFrameForm::firstPosition(const QSize& size, Qt::Corner corner) const
{
    constexpr int margin = 16;
    const QRect area(m_mdiArea->mapToGlobal(QPoint(0, 0)), m_mdiArea->size());
    const int left = area.left() + margin;
    const int right = std::max(left, area.right() - margin - size.width());
    const int top = area.top() + margin;
    const int bottom = std::max(top, area.bottom() - margin - size.height());
    switch (corner) {
    case Qt::TopLeftCorner: return {left, top};
    case Qt::TopRightCorner: return {right, top};
    case Qt::BottomLeftCorner: return {left, bottom};
    case Qt::BottomRightCorner: return {right, bottom};
    }
    return {left, top};
}

void TFrameForm::showProgressDialog()
{
    if (!m_progressDialog) {
        m_progressDialog = new TProgressDialog();
        // A saved position, if any, replaces this one when the dialog is shown.
        m_progressDialog->move(firstPosition(m_progressDialog->size(), Qt::TopRightCorner));
        connect(m_progressDialog, &TProgressDialog::frameToFrontRequested, this, &TFrameForm::bringToFront);
        connect(m_progressDialog, &TProgressDialog::progressStatusUnchecked, this, [this] {
            if (m_drawForm)
                m_drawForm->progressDialogClosed();
        });
    }
    m_progressDialog->show();
    m_progressDialog->raise();
}

void TFrameForm::closeProgressDialog()
{
    if (m_progressDialog)
        m_progressDialog->close();
}

bool TFrameForm::progressDialogExists() const { return m_progressDialog != nullptr; }

bool TFrameForm::progressDialogVisible() const { return m_progressDialog && m_progressDialog->isVisible(); }

void TFrameForm::setProgressBar(int bar, int position)
{
    if (m_progressDialog)
        m_progressDialog->setBar(bar, position);
}

void TFrameForm::setPanelText(int panel, const QString& text)
{
    m_panels[std::clamp(panel, 0, 4)]->setText(text);
}

QString TFrameForm::panelText(int panel) const { return m_panels[std::clamp(panel, 0, 4)]->text(); }

intptr_t TFrameForm::copyDataReceived(platform::WindowHandle, const platform::COPYDATASTRUCT& record)
{
    if (record.cbData == 0 || !record.lpData || record.dwData != SABREL_LOG_LINE_KIND)
        return 0;
    // cbData counts the terminating zero; never read past it even if the text is shorter.
    const char* text = static_cast<const char*>(record.lpData);
    m_log.append(std::string(text, strnlen(text, record.cbData - 1)));
    return 1;
}

void TFrameForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow();
    }
}

bool TFrameForm::event(QEvent* event)
{
    // Hints go to panel 0; the status bar's own message line would cover every panel.
    if (event->type() == QEvent::StatusTip) {
        setPanelText(0, static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void TFrameForm::contextMenuEvent(QContextMenuEvent* event)
{
    // While the active display window's magnifier is on, the right button drives the lens.
    if (activeDisplayWindow() && activeDisplayWindow()->pointTools().magnifierChecked()) {
        event->accept();
        return;
    }
    m_popup->popup(event->globalPos());
}

display::TDrawForm* TFrameForm::activeDisplayWindow() const
{
    QMdiSubWindow* active = m_mdiArea->activeSubWindow();
    return active ? qobject_cast<display::TDrawForm*>(active->widget()) : nullptr;
}

void TFrameForm::FormShow()
{
    // From now on every log line of the program and the engine reaches this window.
    InitDllApp(qApp, kCaption);
    m_actions.ViewInfoWindow1->setChecked(kViewInfoWindow.read());
    m_actions.InfoWindowStaysOnTop1->setChecked(kInfoWindowStaysOnTop.read());
    m_actions.InfoWindowStaysOnTop1->setEnabled(m_actions.ViewInfoWindow1->isChecked());
    createDisplayWindow();
    showMessageWindow();
}

void TFrameForm::closeEvent(QCloseEvent* event)
{
    // Children close from the last to the first; a display window with a running calculation asks first.
    const QList<QMdiSubWindow*> children = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (!(*it)->close()) {
            event->ignore();
            return;
        }
    }
    QMainWindow::closeEvent(event);
    kViewInfoWindow.write(m_actions.ViewInfoWindow1->isChecked());
    m_fieldToolBar->saveSettings();
    kInfoWindowStaysOnTop.write(m_actions.InfoWindowStaysOnTop1->isChecked());
    if (m_messageWindow)
        m_messageWindow->close();
    m_help->closeHelp();
}

void TFrameForm::showInfoWindow()
{
    // Triggering toggles the check mark on, as a click on the menu item does.
    if (!m_actions.ViewInfoWindow1->isChecked())
        m_actions.ViewInfoWindow1->trigger();
}

void TFrameForm::ViewInfoWindow1Click()
{
    m_actions.InfoWindowStaysOnTop1->setEnabled(m_actions.ViewInfoWindow1->isChecked());
    showMessageWindow();
}

void TFrameForm::InfoWindowStaysOnTop1Click()
{
    if (m_messageWindow)
        m_messageWindow->setStaysOnTop(m_actions.InfoWindowStaysOnTop1->isChecked());
}

void TFrameForm::showMessageWindow()
{
    if (!m_actions.ViewInfoWindow1->isChecked()) {
        if (m_messageWindow)
            m_messageWindow->close();
        return;
    }
    if (!m_messageWindow) {
        m_messageWindow = new TMessageWindow(m_log);
        m_messageWindow->move(firstPosition(m_messageWindow->size(), Qt::BottomLeftCorner));
        connect(m_messageWindow, &TMessageWindow::closed, this, &TFrameForm::messageWindowClosed);
    }
    m_messageWindow->setStaysOnTop(m_actions.InfoWindowStaysOnTop1->isChecked());
    m_messageWindow->show();
}

void TFrameForm::messageWindowClosed()
{
    m_actions.ViewInfoWindow1->setChecked(false);
    m_actions.InfoWindowStaysOnTop1->setEnabled(false);
}

void TFrameForm::SaveClick()
{
    // With the design window active the Save button is its "Save As".
    if (m_modelForm && m_mdiArea->activeSubWindow() && m_mdiArea->activeSubWindow()->widget() == m_modelForm) {
        m_modelForm->Save1Click();
        return;
    }
    // With a display window active the Save button opens the pop-up menu just below the whole tool-bar
    // band (all its rows), under the button.
    int bandBottom = m_toolBar1->geometry().bottom() + 1;
    for (int n = 1; n <= 6; ++n) {
        QToolBar* bar = toolBar(n);
        if (bar->isVisible() && !bar->isFloating() && toolBarArea(bar) == Qt::TopToolBarArea)
            bandBottom = std::max(bandBottom, bar->geometry().bottom() + 1);
    }
    const int left = m_toolBar1->x() + m_toolBar1->widgetForAction(m_actions.Save)->x();
    m_popup->popup(mapToGlobal(QPoint(left, bandBottom)));
}

void TFrameForm::About1Click()
{
    TAboutDlg dialog(this);
    dialog.exec();
}

void TFrameForm::updateClock()
{
    const std::string now = platform::formatDateTime("hh:nn:ss dd/mm/yyyy", platform::localDateTimeNow());
    setPanelText(4, QString::fromStdString("Time: " + now));
}

} // namespace k2d::app
