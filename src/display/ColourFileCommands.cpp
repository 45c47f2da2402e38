// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/ColourFileCommands.h"

#include "display/session/RunSession.h"
#include "plot/ColourFile.h"
#include "platform/SameFile.h"
#include "platform/qt/Prompts.h"

#include <QAction>
#include <QWidget>

#include <filesystem>

namespace k2d::display {

// Saves the plot's material colours to a file and loads them back, each through a menu action
// whose trigger runs the matching Click method. Both methods first ask for a path, offering the
// name from proposedName, and stop without effect if none is chosen. Saving then compares the path
// with the session's open files before it writes. Loading fills a copy of the colours and hands it
// to the plot, with a repaint, only on success. Failures of either are told through the host.
ColourFileCommands::ColourFileCommands(plot::ResultPlot& plot, QWidget& window, DisplayHost& host,
                                       const RunSession& session, const int& openFilterIndex)
    : QObject(&window),
      m_plot(plot),
      m_window(window),
      m_host(host),
      m_session(session),
      m_openFilterIndex(openFilterIndex)
{
    // Both actions carry the same caption, so only the object names tell them apart. The window is
    // their parent and deletes them.
    m_save = new QAction("Material Background Colors", &window);
    m_save->setObjectName("MaterialBackgroundColors1");
    m_load = new QAction("Material Background Colors", &window);
    m_load->setObjectName("LoadMaterialBackgroundColors1");
    connect(m_save, &QAction::triggered, this, &ColourFileCommands::MaterialBackgroundColors1Click);
    connect(m_load, &QAction::triggered, this, &ColourFileCommands::LoadMaterialBackgroundColors1Click);
}

int& ColourFileCommands::saveFilterIndex()
{
    // Being a function-local static, the index starts at 1 and then keeps the last choice across
    // calls and windows.
    static int index = 1;
    return index;
}

std::string ColourFileCommands::proposedName() const
{
    const std::string& current =
        m_session.runController().MovieMode ? m_session.movieFilePath() : m_session.inputFilePath();
    if (current.empty())
        return {};
    // Only the file name is proposed, without its folder: "runs/slope.sav" gives "slope.clr".
    return std::filesystem::path(current).filename().replace_extension(".clr").string();
}

void ColourFileCommands::MaterialBackgroundColors1Click()
{
    // The dialog works on a copy that is stored after a choice, so cancelling leaves the shared
    // index as it was.
    int index = saveFilterIndex();
    const std::optional<std::string> chosen = platform::Prompts::saveFile(
        plot::kColourFileFilter, proposedName(), index, platform::OverwritePrompt, &m_window);
    if (!chosen)
        return;
    saveFilterIndex() = index;
    // This has to come before the write, which would otherwise replace a file the session still
    // has open.
    for (const std::string& open : m_session.openFiles()) {
        if (platform::sameFile(*chosen, open)) {
            m_host.showMessage("The file " + *chosen + " is open in this window; choose another name for the colours.");
            return;
        }
    }
    // A colour scheme that did not reach the disk must not look saved.
    if (plot::writeMaterialColourFile(*chosen, m_plot.materialColours()) != plot::ColourFileStatus::Done)
        m_host.showMessage("Cannot write the file " + *chosen + "!");
}

void ColourFileCommands::LoadMaterialBackgroundColors1Click()
{
    // A local copy, because the window's index is only readable here; a filter picked in this
    // dialog is not kept.
    int index = m_openFilterIndex;
    const std::optional<std::string> chosen = platform::Prompts::openFile(
        plot::kColourFileFilter, proposedName(), index, platform::FileMustExist, &m_window);
    if (!chosen)
        return;
    // Loading into a copy means that a refused file leaves the plot's colours untouched.
    plot::MaterialColours colours = m_plot.materialColours();
    switch (plot::loadMaterialColourFile(*chosen, colours)) {
    case plot::ColourFileStatus::NotColourFile:
        m_host.showMessage(*chosen + " is not a material background color file!");
        return;
    case plot::ColourFileStatus::CannotOpen:
        m_host.showMessage("Cannot read the file " + *chosen + "!");
        return;
    case plot::ColourFileStatus::Done: break;
    }
    m_plot.materialColours() = std::move(colours);
    m_host.repaintNow();
}

} // namespace k2d::display
