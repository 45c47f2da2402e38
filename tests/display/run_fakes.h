// SPDX-License-Identifier: GPL-3.0-or-later
// Stand-ins for the frame window and a display window's event loop in the run tests.
#pragma once

#include "display/FrameControls.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QElapsedTimer>
#include <QThread>

#include <array>
#include <chrono>
#include <string>
#include <vector>

namespace k2d::testing {

// The frame's run buttons and progress dialog, kept in memory with the frame's rules.
class FakeFrame : public display::FrameControls {
public:
    using RunButton = display::RunButton;

    bool isDown(RunButton button) const override { return m_down[index(button)]; }
    void setDown(RunButton button, bool down) override
    {
        if (down)
            m_down = {};
        m_down[index(button)] = down;
    }
    void releaseAll() override { m_down = {}; }
    bool isEnabled(RunButton button) const override { return m_enabled[index(button)]; }
    void setEnabled(RunButton button, bool enabled) override { m_enabled[index(button)] = enabled; }

    void setPreviousFrameEnabled(bool enabled) override { previousFrameEnabled = enabled; }
    void setNextFrameEnabled(bool enabled) override { nextFrameEnabled = enabled; }
    void setOpenEnabled(bool enabled) override { openEnabled = enabled; }
    void bringToFront() override { ++broughtToFront; }
    void setPanelText(int panel, const std::string& text) override { panels[std::size_t(panel)] = text; }

    void showInfoWindow() override { ++infoWindowShown; }
    void showProgressDialog() override { dialogExists = dialogVisible = true; }
    void closeProgressDialog() override { dialogExists = dialogVisible = false; }
    bool progressDialogExists() const override { return dialogExists; }
    bool progressDialogVisible() const override { return dialogVisible; }
    void setProgressBar(int bar, int position) override
    {
        if (dialogExists)
            (bar == 1 ? simulatingBar : plottingBar).push_back(position);
    }

    bool previousFrameEnabled = true;
    bool nextFrameEnabled = true;
    bool openEnabled = true;
    int broughtToFront = 0;
    int infoWindowShown = 0;
    std::array<std::string, 5> panels;
    bool dialogExists = false;
    bool dialogVisible = false;
    std::vector<int> simulatingBar;
    std::vector<int> plottingBar;

private:
    static std::size_t index(RunButton button) { return std::size_t(button); }
    std::array<bool, 3> m_down{};
    std::array<bool, 3> m_enabled{true, false, false};
};

// Runs the UI thread's events until `done` holds; false after `timeout`.
template <typename Predicate>
bool waitUntil(Predicate done, std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeout.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// Runs the UI thread's events for a while.
inline void pumpEvents(std::chrono::milliseconds period)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < period.count()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

// Counts the paint events a widget receives (install it as the widget's event filter).
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace k2d::testing
