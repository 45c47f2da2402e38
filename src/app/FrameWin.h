// The program's main window: a multiple-document frame with the menus, tool bars and status bar, the
// receiver of every log line of the program and the engine.
#pragma once

#include "app/MessageLog.h"
#include "platform/qt/CopyDataReceiver.h"
#include "platform/qt/WindowRegistry.h"

#include <QMainWindow>
#include <QPointer>

#include <string>
#include <vector>

class QAction;
class QActionGroup;
class QLabel;
class QMdiArea;
class QMenu;
class QTimer;
class QToolBar;

namespace k2d::app {

class TMessageWindow;

class TFrameForm : public QMainWindow, public platform::CopyDataReceiver {
    Q_OBJECT
public:
    explicit TFrameForm(QWidget* parent = nullptr);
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

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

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

    QMdiArea* m_mdiArea = nullptr;
    QLabel* m_panels[5] = {};
    QTimer* m_clock = nullptr;
    QToolBar* m_toolBar1 = nullptr;
    QToolBar* m_toolBar3 = nullptr;
    QActionGroup* m_runGroup = nullptr;
    QMenu* m_popup = nullptr;
    Actions m_actions;
    bool m_shownOnce = false;
    MessageLog m_log;
    QPointer<TMessageWindow> m_messageWindow;
    platform::WindowRegistry::Registration m_registration;
};

} // namespace k2d::app
