// SPDX-License-Identifier: GPL-3.0-or-later
// The help window: contents and index of the help collection beside the page on show. A top-level
// window of its own, so it stays open beside the dialog that asked for it.
#pragma once

#include <QUrl>
#include <QWidget>

class QHelpContentWidget;
class QHelpEngine;
class QTabWidget;

namespace k2d::app {

class HelpBrowser;

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Kelvor2D Help";

    // `engine` must outlive the window; the window takes over its contents and index widgets, so
    // only one window may be made per engine.
    explicit HelpWindow(QHelpEngine& engine, QWidget* parent = nullptr);

    // Shows the page of `url` (scrolled to its fragment) and brings the window to the front.
    void showUrl(const QUrl& url);
    // The page on show, with its fragment.
    QUrl currentUrl() const;
    HelpBrowser* browser() const { return m_browser; }

private:
    HelpBrowser* m_browser = nullptr;
    QTabWidget* m_navigation = nullptr;
    QHelpContentWidget* m_contents = nullptr;
};

} // namespace k2d::app
