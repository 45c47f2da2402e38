// SPDX-License-Identifier: GPL-3.0-or-later
// The program's main window: a multiple-document frame with the menus, tool bars and status bar, the
// receiver of every log line of the program and the engine.
#pragma once

#include "app/MessageLog.h"
#include "app/MessageWindow.h"
#include "app/ProgressDialog.h"
#include "designer/DesignFrame.h"
#include "designer/ModelWnd.h"
#include "display/FrameControls.h"
#include "display/WorkingWnd.h"
#include "records/ResultArrays.h"
#include "platform/qt/CopyDataReceiver.h"
#include "platform/qt/WindowRegistry.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <string>
#include <vector>

class QAction;
class QActionGroup;
class QLabel;
class QMdiArea;
class QMenu;
class QTimer;
class QMdiSubWindow;
class QToolBar;


namespace k2d::app {

class FieldToolBar;
class HelpAccess;

class TFrameForm : public QMainWindow,
                   public platform::CopyDataReceiver,
                   public display::FrameControls,
                   public designer::DesignFrame {
    Q_OBJECT
public:
    // `engine` is the engine entry that display windows run (none: runs end at once).
    explicit TFrameForm(records::KelvorEntry engine = nullptr, QWidget* parent = nullptr);
    ~TFrameForm() override;

    // Every log line is numbered here, shown in the message window (or kept in its backlog) and written
    // to the information log file.
    const MessageLog& messageLog() const { return m_log; }
    // The message window while it exists.
    TMessageWindow* messageWindow() const { return m_messageWindow; }
    // Writes the text of status bar panel 0..4 (hint, pointer x, pointer y, display window, clock);
    // other indices are clamped into that range.
    void setPanelText(int panel, const QString& text);
    QString panelText(int panel) const;
    QMdiArea* mdiArea() const { return m_mdiArea; }

    intptr_t copyDataReceived(platform::WindowHandle wParam, const platform::COPYDATASTRUCT& record) override;

    // Creates the display window (at most one exists); returns it, or the existing one.
    display::TDrawForm* createDisplayWindow();
    // The display window, or null.
    display::TDrawForm* displayWindow() const { return m_drawForm; }
    // Creates the design window (at most one exists); returns it, or the existing one.
    designer::TModelForm* createDesignWindow();
    // The design window, or null.
    designer::TModelForm* designWindow() const { return m_modelForm; }
    // The drawing tool bar (tool bar 4): the design window's tools, symmetry and colour buttons.
    QToolBar* toolBar4() const { return m_toolBar4; }
    // The edit tool bar (tool bar 5): the design window's undo, clipboard, delete and order buttons.
    QToolBar* toolBar5() const { return m_toolBar5; }
    // DesignFrame
    void designWindowDestroyed() override;

    // Opens a file given on the command line in the display window as "Data/Movie Files" would.
    void openFileOnStart(const QString& path);

    // FrameControls: the run buttons
    bool isDown(display::RunButton button) const override;
    void setDown(display::RunButton button, bool down) override;
    void releaseAll() override;
    bool isEnabled(display::RunButton button) const override;
    void setEnabled(display::RunButton button, bool enabled) override;
    void setPreviousFrameEnabled(bool enabled) override;
    void setNextFrameEnabled(bool enabled) override;
    void setOpenEnabled(bool enabled) override;
    // FrameControls: the status bar, the message window and the frame raised
    void bringToFront() override;
    void setPanelText(int panel, const std::string& text) override;
    void showInfoWindow() override;
    // FrameControls: the progress dialog
    void showProgressDialog() override;
    void closeProgressDialog() override;
    bool progressDialogExists() const override;
    bool progressDialogVisible() const override;
    void setProgressBar(int bar, int position) override;
    TProgressDialog* progressDialog() const { return m_progressDialog; }

    static constexpr const char* kCaption = "Kelvor2D";

    // Frame tool bar 1 and 3 buttons, and the menu commands, for the windows that act on them.
    struct Actions {
        QAction* New1 = nullptr;
        QAction* ModelDesign = nullptr;
        QAction* Open = nullptr;
        QAction* Save = nullptr;
        QAction* Copy = nullptr;
        QAction* Print = nullptr;
        QAction* Run = nullptr;
        QAction* PreviousFrame = nullptr;
        QAction* NextFrame = nullptr;
        QAction* Pause = nullptr;
        QAction* Stop = nullptr;
        QAction* Exit1 = nullptr;
        QAction* Kelvor2D1 = nullptr;
        QAction* ModelDesign1 = nullptr;
        QAction* Help1 = nullptr;
        QAction* About1 = nullptr;
        QAction* SaveRun1 = nullptr;
        QAction* SavePlot1 = nullptr;
        QAction* ViewInfoWindow1 = nullptr;
        QAction* InfoWindowStaysOnTop1 = nullptr;
    };
    const Actions& actions() const { return m_actions; }
    QMenu* popupMenu() const { return m_popup; }
    // Tool bar 6, the field buttons.
    FieldToolBar& fieldToolBar() const { return *m_fieldToolBar; }

    // "&Cascade": the children one above the other, each two thirds of the workspace.
    void CascadeClick();
    // "Tile &Horizontally": the children one above the other, each the workspace's full width.
    void TileHorizontallyClick();
    // "Tile &Vertically": the children side by side, each the workspace's full height.
    void TileVerticallyClick();
    // "&Arrange Icons": the minimised children lined up along the bottom of the workspace.
    void ArrangeIconsClick();
    // Tool bar 1..6; null for other numbers.
    QToolBar* toolBar(int number) const;
    // The display window while it is the active child, else null.
    display::TDrawForm* activeDisplayWindow() const;
    // Where a tool window of `size` first opens, before the user has put it anywhere: inside the
    // workspace at `corner`, clear of the menus, tool bars and status bar.
    QPoint firstPosition(const QSize& size, Qt::Corner corner) const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;

private:
    void createActions();
    void createMenus();
    void createToolBars();
    void createStatusBar();
    void FormShow();
    void updateClock();
    void About1Click();
    void SaveClick();
    void ViewInfoWindow1Click();
    void InfoWindowStaysOnTop1Click();
    void showMessageWindow();
    void messageWindowClosed();
    QAction* runAction(display::RunButton button) const;
    void subWindowActivated(QMdiSubWindow* window);
    void placeToolBars(bool design);
    QList<QMdiSubWindow*> tiledChildren() const;
    void tile(Qt::Orientation stacking);
    void routeToDisplayWindow(QAction* frameAction, void (display::TDrawForm::*command)());

    QMdiArea* m_mdiArea = nullptr;
    QLabel* m_panels[5] = {};
    QTimer* m_clock = nullptr;
    QToolBar* m_toolBar1 = nullptr;
    QToolBar* m_toolBar2 = nullptr; // the display window's zoom buttons, its own actions
    QToolBar* m_toolBar3 = nullptr;
    QToolBar* m_toolBar4 = nullptr;
    QToolBar* m_toolBar5 = nullptr;
    QActionGroup* m_runGroup = nullptr;
    QMenu* m_popup = nullptr;
    QMenu* m_fileMenu = nullptr;
    QMenu* m_toolsMenu = nullptr;
    Actions m_actions;
    bool m_shownOnce = false;
    MessageLog m_log;
    QPointer<TMessageWindow> m_messageWindow;
    QPointer<TProgressDialog> m_progressDialog;
    QPointer<display::TDrawForm> m_drawForm;
    QPointer<designer::TModelForm> m_modelForm;
    // Menu bar entries of the active child; an entry turns null when its child (and menu) is destroyed.
    QList<QPointer<QAction>> m_childMenus;
    records::KelvorEntry m_engine = nullptr;
    platform::WindowRegistry::Registration m_registration;
    std::unique_ptr<HelpAccess> m_help;
    FieldToolBar* m_fieldToolBar = nullptr; // owned by the frame (Qt parent)
};

} // namespace k2d::app
