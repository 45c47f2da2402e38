// SPDX-License-Identifier: GPL-3.0-or-later
// The progress dialog: two bars that show a calculation is alive, dragged by any point of it.
#pragma once

#include <QFrame>
#include <QPoint>

class QProgressBar;
class QPushButton;

namespace k2d::app {

// Top-level, without a parent (the application owns it), borderless but for a raised frame, kept on
// top. Closing it destroys it; "&Close" only hides it.
class TProgressDialog : public QFrame {
    Q_OBJECT
public:
    // Settings section of its "Left" and "Top" (pixels).
    static constexpr const char* kSection = "ProgressDialog";
    static constexpr int kSimulatingBar = 1;
    static constexpr int kPlottingBar = 2;

    TProgressDialog();
    ~TProgressDialog() override;

    // Sets bar 1 ("Simulating") or 2 ("Plotting") to value, clamped to 0..100; other bars are ignored.
    void setBar(int bar, int value);
    // Position of bar 1 or 2; -1 for other bars.
    int barValue(int bar) const;
    QPushButton* closeButton() const { return m_closeButton; }

signals:
    // After a drag and on every mouse button release over the dialog: the frame goes to the front.
    void frameToFrontRequested();
    // "&Close" was pressed: the display window unchecks "Progress Status".
    void progressStatusUnchecked();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void CloseButtonClick();
    void savePosition();
    QProgressBar* barWidget(int bar) const;

    QProgressBar* m_simulating = nullptr;
    QProgressBar* m_plotting = nullptr;
    QPushButton* m_closeButton = nullptr;
    bool m_dragging = false;
    // Pointer position relative to the dialog's top-left when the drag began (pixels).
    QPoint m_dragOffset;
    bool m_shownOnce = false;
};

} // namespace k2d::app
