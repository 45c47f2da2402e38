// The program's main window: a multiple-document frame that receives the log lines of the program
// and the engine.
#pragma once

#include "platform/qt/CopyDataReceiver.h"
#include "platform/qt/WindowRegistry.h"

#include <QMainWindow>

#include <string>
#include <vector>

class QLabel;
class QMdiArea;
class QTimer;

namespace k2d::app {

class TFrameForm : public QMainWindow, public platform::CopyDataReceiver {
    Q_OBJECT
public:
    explicit TFrameForm(QWidget* parent = nullptr);
    ~TFrameForm() override;

    // Log lines received since start, in order (the message window shows them once it exists).
    const std::vector<std::string>& logLines() const { return m_logLines; }
    // Writes the text of status bar panel 0..4 (hint, pointer x, pointer y, display window, clock).
    void setPanelText(int panel, const QString& text);
    QMdiArea* mdiArea() const { return m_mdiArea; }

    intptr_t copyDataReceived(platform::WindowHandle wParam, const platform::COPYDATASTRUCT& record) override;

    static constexpr const char* kCaption = "Kelvor2D";

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void updateClock();

    QMdiArea* m_mdiArea = nullptr;
    QLabel* m_panels[5] = {};
    QTimer* m_clock = nullptr;
    bool m_shownOnce = false;
    std::vector<std::string> m_logLines;
    platform::WindowRegistry::Registration m_registration;
};

} // namespace k2d::app
