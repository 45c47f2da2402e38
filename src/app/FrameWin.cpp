#include "app/FrameWin.h"

#include "bridge/Sabrel.h"
#include "platform/DateFormat.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>
#include <QTimer>

#include <cstring>

namespace k2d::app {

TFrameForm::TFrameForm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("FrameForm");
    setWindowTitle(kCaption);
    resize(1024, 720);

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setBackground(QColor(128, 128, 128));
    setCentralWidget(m_mdiArea);

    static const int widths[5] = {0, 120, 120, 180, 150};
    for (int i = 0; i < 5; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setMinimumWidth(widths[i]);
        if (i == 0)
            statusBar()->addWidget(m_panels[i], 1);
        else
            statusBar()->addPermanentWidget(m_panels[i]);
    }

    m_clock = new QTimer(this);
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &TFrameForm::updateClock);
    m_clock->start();
    updateClock();

    m_registration = platform::WindowRegistry::registerWindow(this, this);
}

TFrameForm::~TFrameForm() = default;

void TFrameForm::setPanelText(int panel, const QString& text)
{
    if (panel >= 0 && panel < 5)
        m_panels[panel]->setText(text);
}

intptr_t TFrameForm::copyDataReceived(platform::WindowHandle, const platform::COPYDATASTRUCT& record)
{
    if (record.dwData != SABREL_LOG_LINE_KIND || !record.lpData || record.cbData == 0)
        return 0;
    // cbData counts the terminating zero; never read past it even if the text is shorter.
    const char* text = static_cast<const char*>(record.lpData);
    m_logLines.emplace_back(text, strnlen(text, record.cbData - 1));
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

void TFrameForm::FormShow()
{
    // From now on every log line of the program and the engine reaches this window.
    InitDllApp(qApp, kCaption);
}

void TFrameForm::updateClock()
{
    const std::string now = platform::formatDateTime("hh:nn:ss dd/mm/yyyy", platform::localDateTimeNow());
    setPanelText(4, QString::fromStdString("Time: " + now));
}

} // namespace k2d::app
