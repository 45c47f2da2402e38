// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/LoadingCommands.h"

#include "display/DisplayHost.h"
#include "display/FieldCommands.h"
#include "platform/qt/Prompts.h"
#include "records/EngineCodes.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <filesystem>

namespace k2d::display {

// Runs the options menu of the display window. The run commands share one path: check that a run
// is active, ask through a replaceable prompt or the file dialog, store the answer in the run
// header or the link's texts, then post a command code. That order matters, since the engine may
// act as soon as the code arrives. Cancelling a prompt leaves header and engine untouched. The
// factor-of-safety command goes to the display's fields instead and needs no run. The remembered
// stress file lives in a function static, so all windows of the process share it.
StressFileMemory& stressFileMemory()
{
    static StressFileMemory memory;
    return memory;
}

LoadingCommands::LoadingCommands(engine::EngineLink& link, records::ResultArrays& arrays, QWidget& window,
                                 DisplayHost& host, FactorOfSafetyFields& fields)
    : QObject(&window), m_link(link), m_arrays(arrays), m_window(window), m_host(host), m_fields(fields)
{
    // An empty set makes setPrompts fill in the real dialogs, so each prompt is callable before
    // any item can fire.
    setPrompts({});
    m_menu = new QMenu("&Options", &window);
    const auto add = [this](const char* caption, const char* name, void (LoadingCommands::*command)()) {
        QAction* a = m_menu->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, command);
        m_items.push_back(a);
    };
    add("&Far-Field Stress", "FarStress1", &LoadingCommands::FarStress1Click);
    add("&Boundary Stress", "BoundaryStress1", &LoadingCommands::BoundaryStress1Click);
    add("Set Stress Changes from a File ...", "SetStressChangesfromaFile1",
        &LoadingCommands::SetStressChangesfromaFile1Click);
    add("Set Parameters for Factor of Safety ...", "SetParametersforFactorofSafety1",
        &LoadingCommands::SetParametersforFactorofSafety1Click);
    add("Set Creep Parameters ...", "SetCreepParameters1", &LoadingCommands::SetCreepParameters1Click);
    // The items start disabled and stay so until the owner calls setEnabled(true).
    setEnabled(false);
}

void LoadingCommands::setEnabled(bool enabled)
{
    for (QAction* a : m_items)
        a->setEnabled(enabled);
}

// Slots left empty get the standard dialog, so a caller can replace one prompt and leave out the
// rest. The whole set is exchanged: a replacement given in an earlier call is lost unless it is
// passed again.
void LoadingCommands::setPrompts(LoadingPrompts p)
{
    QWidget* owner = &m_window;
    if (!p.farField)
        p.farField = [owner](double sxx, double syy, double sxy) { return TFarStressDialog::ask(sxx, syy, sxy, owner); };
    if (!p.boundary)
        p.boundary = [owner] { return TBoundaryStressDialog::ask(owner); };
    if (!p.creep)
        p.creep = [owner](const KELVOR2DRUNHEADER& h) { return TCreepDialog::ask(h, owner); };
    if (!p.fos)
        p.fos = [owner](const plot::FosParameters& f) { return TFOSDlg::ask(f, owner); };
    m_prompts = std::move(p);
}

// Asked at the moment of the click, so a command invoked directly, without the menu, is also
// stopped when no run is active.
bool LoadingCommands::checkRunning()
{
    if (m_host.runActive())
        return true;
    m_host.showMessage("Kelvor is not running!");
    return false;
}

void LoadingCommands::FarStress1Click()
{
    if (!checkRunning())
        return;
    KELVOR2DRUNHEADER& h = m_arrays.header;
    // Values go in and deltas come back in the order Sxx, Syy, Sxy, which is not the row order of
    // the dialog.
    const auto deltas = m_prompts.farField(h.Sxx, h.Syy, h.Sxy);
    if (!deltas)
        return;
    // Every field first: the engine may take the code the moment it is posted.
    h.DeltaSxx = static_cast<float>((*deltas)[0]);
    h.DeltaSyy = static_cast<float>((*deltas)[1]);
    h.DeltaSxy = static_cast<float>((*deltas)[2]);
    m_link.sendCommand(records::CommandFarFieldIncrement);
}

void LoadingCommands::BoundaryStress1Click()
{
    if (!checkRunning())
        return;
    const auto deltas = m_prompts.boundary();
    if (!deltas)
        return;
    // The first value is the Ss delta and the second the Sn delta, in the row order of the dialog.
    // Both must be in the header before the code is posted.
    m_arrays.header.DeltaSs = static_cast<float>((*deltas)[0]);
    m_arrays.header.DeltaSn = static_cast<float>((*deltas)[1]);
    m_link.sendCommand(records::CommandBoundaryIncrement);
}

void LoadingCommands::SetStressChangesfromaFile1Click()
{
    if (!checkRunning())
        return;
    StressFileMemory& memory = stressFileMemory();
    const std::optional<std::string> chosen = platform::Prompts::openFile(
        kStressFileFilter, memory.lastFileName, memory.filterIndex, platform::FileMustExist, &m_window);
    if (!chosen)
        return;
    // Keeps the bare file name without its folder, and does so even when the path is refused
    // below.
    memory.lastFileName = std::filesystem::path(*chosen).filename().string();
    // A non-empty text is the reason for refusal; it is shown and the link's texts stay unchanged.
    if (const std::string refused = engine::enginePathProblem(*chosen); !refused.empty()) {
        m_host.showMessage(refused);
        return;
    }
    m_link.setTexts(*chosen, "");
    m_link.sendCommand(records::CommandStressChangeFile);
}

void LoadingCommands::SetCreepParameters1Click()
{
    if (!checkRunning())
        return;
    KELVOR2DRUNHEADER& h = m_arrays.header;
    // Taken before the prompt opens, so it holds the texts for the header as it was then. The
    // edited texts are later applied together with this snapshot.
    const std::array<std::string, kCreepEdits> shown = creepTexts(h);
    const auto edited = m_prompts.creep(h);
    if (!edited)
        return;
    applyCreepTexts(h, shown, *edited);
    m_link.sendCommand(records::CommandCreep);
}

void LoadingCommands::SetParametersforFactorofSafety1Click()
{
    // No run check and no command code here: the parameters belong to the display, not to the
    // engine. On Cancel the fields are not notified.
    const auto chosen = m_prompts.fos(m_fields.factorOfSafety());
    if (chosen)
        m_fields.factorOfSafetyChanged(*chosen);
}

} // namespace k2d::display
