// SPDX-License-Identifier: GPL-3.0-or-later
// The program's help: a Qt help collection ("Kelvor2D.qhc" with its compressed help "Kelvor2D.qch")
// shown in our own help window. Prepared once when the frame is created, closed when it closes.
#pragma once

#include "platform/HelpViewer.h"

#include <QUrl>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QHelpEngine;
class QHelpEngineCore;
class QPoint;
class QSize;
class QWidget;

namespace k2d::app {

class HelpWindow;

// The folders where the help collection is looked for.
struct HelpLocations {
    std::filesystem::path programDirectory; // folder of the running program
    std::filesystem::path homeHelpDirectory; // $KELVOR2D_HOME/help; empty when the variable is not set
    std::filesystem::path systemDirectory;   // the system data folder of the help

    // The running program's folder, $KELVOR2D_HOME/help and "/usr/share/kelvor2d/help".
    static HelpLocations standard();
};

class HelpAccess : public platform::HelpViewer {
public:
    static constexpr const char* kCollectionName = "Kelvor2D.qhc";
    // Namespace and virtual folder of the compressed help; topic URLs are
    // "qthelp://kelvor2d.help/doc/<topic>".
    static constexpr const char* kNamespace = "kelvor2d.help";
    static constexpr const char* kVirtualFolder = "doc";

    explicit HelpAccess(HelpLocations locations = HelpLocations::standard());
    ~HelpAccess() override;
    HelpAccess(const HelpAccess&) = delete;
    HelpAccess& operator=(const HelpAccess&) = delete;

    // The places tried, in order: <program>/help/Kelvor2D.qhc, <program>/Kelvor2D.qhc,
    // $KELVOR2D_HOME/help/Kelvor2D.qhc (only when the variable is set), <system>/Kelvor2D.qhc.
    static std::vector<std::filesystem::path> candidates(const HelpLocations& locations);
    // The first candidate that is a file; empty when there is none.
    static std::filesystem::path locate(const HelpLocations& locations);

    // Prepare help: locate the collection and open it. When none is found, shows "Help file not
    // found: Kelvor2D.qhc\nPlease contact your vendor!"; when the help engine cannot open it, "Help file
    // cannot be opened: Kelvor2D.qhc\nPlease contact your vendor!" (caption "Message", OK). Help then
    // stays unavailable. On success this help answers every window's help requests
    // (platform::showHelpTopic). Only the first call does anything; later ones return its result.
    bool prepare();
    bool isAvailable() const;
    // The collection in use; empty while help is unavailable.
    const std::filesystem::path& collectionPath() const { return m_collectionPath; }

    // Show topic: opens the help window at `topic` (a page path such as "printing.html") and its
    // optional anchor ("#Name" or "Name"); does nothing while help is unavailable. Asked for from a modal
    // dialog, the window is shown above that dialog and takes input beside it until the dialog closes.
    void showTopic(const std::string& topic, const std::string& anchor = {}) override;
    // Where the help window first opens for its size (the frame puts it inside its workspace, clear of
    // the menus); without one, centred on the screen's free area.
    void setPlacement(std::function<QPoint(const QSize&)> placement) { m_placement = std::move(placement); }
    // "&Kelvor2D Help": first the message "For the latest update, please refer to the User's Manual",
    // then, once it is closed, the welcome topic.
    void Help1Click(QWidget* owner = nullptr);
    // Close help: closes the help window and releases the collection; help is unavailable afterwards.
    void closeHelp();

    // The URL of a topic and anchor inside the collection.
    static QUrl topicUrl(const std::string& topic, const std::string& anchor = {});
    // The help window once a topic has been shown, else null.
    HelpWindow* window() const { return m_window.get(); }
    // The opened collection, or null while help is unavailable.
    QHelpEngineCore* engine() const { return m_core.get(); }

private:
    class ModalWatch;
    bool open(const std::filesystem::path& collection);
    void placeFirst();
    // Makes the window one of the active modal dialog's (so that dialog neither hides nor blocks it), or
    // a window of its own again once no dialog is up.
    void followModalDialog();
    void releaseFromDialog();

    HelpLocations m_locations;
    bool m_prepared = false;
    std::filesystem::path m_collectionPath;
    std::unique_ptr<QHelpEngineCore> m_core;
    // The window's engine builds contents and index on threads of its own, so it is made only with
    // the window. The window takes its contents and index widgets and must go before it.
    std::unique_ptr<QHelpEngine> m_viewerEngine;
    std::unique_ptr<HelpWindow> m_window;
    std::function<QPoint(const QSize&)> m_placement;
    std::unique_ptr<ModalWatch> m_watch;
};

} // namespace k2d::app
