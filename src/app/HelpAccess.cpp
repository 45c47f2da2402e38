// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/HelpAccess.h"

#include "platform/HelpTopics.h"
#include "app/HelpWindow.h"
#include "platform/AppPaths.h"
#include "platform/ReadWholeFile.h"
#include "platform/qt/Prompts.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHelpEngine>
#include <QHelpEngineCore>
#include <QPointer>
#include <QScreen>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include <unistd.h>

namespace k2d::app {

namespace fs = std::filesystem;

namespace {

constexpr const char* kMessageCaption = "Message";

// Looked at through an open descriptor: a pipe or a device at the name is no help file and never blocks.
bool isFile(const fs::path& path)
{
    platform::FileProblem problem = platform::FileProblem::None;
    int error = 0;
    const int fd = platform::openRegularFile(path, problem, error);
    if (fd < 0)
        return problem == platform::FileProblem::CannotOpen && error == EACCES; // there, but not for us
    ::close(fd);
    return true;
}

} // namespace

// Watches the dialog the help window is lent to: when it hides, the window becomes a window of its own
// again (staying open unless the user closed it), before the dialog can take it along when it is freed.
class HelpAccess::ModalWatch : public QObject {
public:
    ModalWatch(HelpAccess& access, QWidget* dialog) : m_access(access), m_dialog(dialog)
    {
        dialog->installEventFilter(this);
    }
    ~ModalWatch() override { detach(); }
    QWidget* dialog() const { return m_dialog; }
    void detach()
    {
        if (m_dialog)
            m_dialog->removeEventFilter(this);
        m_dialog = nullptr;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_dialog && (event->type() == QEvent::Hide || event->type() == QEvent::Close))
            m_access.releaseFromDialog(); // detaches this watch and frees it once the event is done
        return false;
    }

private:
    HelpAccess& m_access;
    QPointer<QWidget> m_dialog;
};

HelpLocations HelpLocations::standard()
{
    HelpLocations locations;
    locations.programDirectory = platform::programDirectory();
    if (const char* home = std::getenv("KELVOR2D_HOME"); home && *home)
        locations.homeHelpDirectory = fs::path(home) / "help";
    locations.systemDirectory = "/usr/share/kelvor2d/help";
    return locations;
}

HelpAccess::HelpAccess(HelpLocations locations) : m_locations(std::move(locations)) {}

HelpAccess::~HelpAccess()
{
    closeHelp();
}

std::vector<fs::path> HelpAccess::candidates(const HelpLocations& locations)
{
    std::vector<fs::path> result;
    result.push_back(locations.programDirectory / "help" / kCollectionName);
    result.push_back(locations.programDirectory / kCollectionName);
    if (!locations.homeHelpDirectory.empty())
        result.push_back(locations.homeHelpDirectory / kCollectionName);
    result.push_back(locations.systemDirectory / kCollectionName);
    return result;
}

fs::path HelpAccess::locate(const HelpLocations& locations)
{
    for (const fs::path& candidate : candidates(locations)) {
        if (isFile(candidate))
            return candidate;
    }
    return {};
}

bool HelpAccess::prepare()
{
    if (m_prepared)
        return isAvailable();
    m_prepared = true;
    const fs::path collection = locate(m_locations);
    if (collection.empty()) {
        platform::Prompts::messageBox(std::string("Help file not found: ") + kCollectionName +
                                          "\nPlease contact your vendor!",
                                      kMessageCaption, platform::MB_OK);
        return false;
    }
    if (!open(collection)) {
        platform::Prompts::messageBox(std::string("Help file cannot be opened: ") + kCollectionName +
                                          "\nPlease contact your vendor!",
                                      kMessageCaption, platform::MB_OK);
        return false;
    }
    platform::setHelpViewer(this);
    return true;
}

bool HelpAccess::open(const fs::path& collection)
{
    auto engine = std::make_unique<QHelpEngineCore>(QString::fromStdString(collection.string()));
    // The collection may sit in a folder the user cannot write to (an installed program).
    engine->setReadOnly(true);
    if (!engine->setupData() || !engine->registeredDocumentations().contains(kNamespace))
        return false;
    // A collection whose compressed help is missing still lists it; only reading a page tells.
    if (engine->fileData(topicUrl(platform::HelpTopics::welcome)).isEmpty())
        return false;
    m_core = std::move(engine);
    m_collectionPath = collection;
    return true;
}

bool HelpAccess::isAvailable() const
{
    return m_core != nullptr;
}

QUrl HelpAccess::topicUrl(const std::string& topic, const std::string& anchor)
{
    QUrl url(QStringLiteral("qthelp://%1/%2/%3")
                 .arg(QLatin1String(kNamespace), QLatin1String(kVirtualFolder), QString::fromStdString(topic)));
    QString fragment = QString::fromStdString(anchor);
    if (fragment.startsWith('#'))
        fragment.remove(0, 1);
    if (!fragment.isEmpty())
        url.setFragment(fragment);
    return url;
}

void HelpAccess::showTopic(const std::string& topic, const std::string& anchor)
{
    if (!m_core)
        return;
    if (!m_window) {
        m_viewerEngine = std::make_unique<QHelpEngine>(QString::fromStdString(m_collectionPath.string()));
        m_viewerEngine->setReadOnly(true);
        m_viewerEngine->setupData();
        m_window = std::make_unique<HelpWindow>(*m_viewerEngine);
        placeFirst();
    }
    followModalDialog();
    m_window->showUrl(topicUrl(topic, anchor));
}

void HelpAccess::placeFirst()
{
    const QSize size = m_window->size();
    if (m_placement) {
        m_window->move(m_placement(size));
        return;
    }
    QWidget* near = QApplication::activeWindow();
    QScreen* screen = near && near->screen() ? near->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    m_window->move(std::max(area.left(), area.center().x() - size.width() / 2),
                   std::max(area.top(), area.center().y() - size.height() / 2));
}

void HelpAccess::followModalDialog()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == m_window.get() || (m_watch && m_watch->dialog() == modal))
        return;
    if (m_watch)
        releaseFromDialog();
    if (!modal)
        return;
    // A window of the dialog's stays above it and is not blocked by it; its place on the screen stays.
    const QPoint at = m_window->pos();
    const QSize size = m_window->size();
    m_window->setParent(modal, Qt::Window);
    m_window->resize(size);
    m_window->move(at);
    m_watch = std::make_unique<ModalWatch>(*this, modal);
}

void HelpAccess::releaseFromDialog()
{
    // Called from the watch's own event filter: it stops watching now and is freed after the event.
    if (m_watch) {
        m_watch->detach();
        m_watch.release()->deleteLater();
    }
    if (!m_window || !m_window->parentWidget())
        return;
    // The dialog's hide event comes before its windows would go with it: the window is open exactly
    // when the user has not closed it.
    const bool open = m_window->isVisible();
    const QPoint at = m_window->pos();
    const QSize size = m_window->size();
    m_window->setParent(nullptr, Qt::Window);
    m_window->resize(size);
    m_window->move(at);
    if (open)
        m_window->show();
}

void HelpAccess::Help1Click(QWidget* owner)
{
    platform::Prompts::showMessage("For the latest update, please refer to the User's Manual", owner);
    showTopic(platform::HelpTopics::welcome);
}

void HelpAccess::closeHelp()
{
    if (platform::helpViewer() == this)
        platform::setHelpViewer(nullptr);
    m_watch.reset();
    m_window.reset();
    m_viewerEngine.reset();
    m_core.reset();
    m_collectionPath.clear();
}

} // namespace k2d::app
