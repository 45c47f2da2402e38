// SPDX-License-Identifier: GPL-3.0-or-later
// The display window's "&Options" menu: the far-field and boundary increments, stress changes from a
// file and the creep parameters of a paused run (each written completely into the run header or the
// text slots before its command code is posted), and the factor-of-safety parameters of the display.
#pragma once

#include "display/LoadingDialogs.h"
#include "engine/EngineLink.h"
#include "records/ResultArrays.h"

#include <QObject>

#include <functional>
#include <optional>
#include <string>

class QAction;
class QMenu;
class QWidget;

namespace k2d::display {

// The dialogs, replaceable so hosts and tests can script the answers.
struct LoadingPrompts {
    std::function<std::optional<std::array<double, 3>>(double sxx, double syy, double sxy)> farField;
    std::function<std::optional<std::array<double, 2>>()> boundary;
    std::function<std::optional<std::array<std::string, kCreepEdits>>(const KELVOR2DRUNHEADER&)> creep;
    std::function<std::optional<plot::FosParameters>(const plot::FosParameters&)> fos;
};

class DisplayHost;
class FactorOfSafetyFields;

class LoadingCommands : public QObject {
    Q_OBJECT
public:
    // The window is reached through `host`; the factor-of-safety parameters are those of `fields`.
    LoadingCommands(engine::EngineLink& link, records::ResultArrays& arrays, QWidget& window, DisplayHost& host,
                    FactorOfSafetyFields& fields);

    QMenu* menu() const { return m_menu; }
    // Enables the five items alike (the run controller's loading-commands state).
    void setEnabled(bool enabled);
    void setPrompts(LoadingPrompts prompts);

    void FarStress1Click();
    void BoundaryStress1Click();
    void SetStressChangesfromaFile1Click();
    void SetCreepParameters1Click();
    void SetParametersforFactorofSafety1Click();

private:
    bool checkRunning();

    engine::EngineLink& m_link;
    records::ResultArrays& m_arrays;
    QWidget& m_window;
    DisplayHost& m_host;
    FactorOfSafetyFields& m_fields;
    LoadingPrompts m_prompts;
    QMenu* m_menu = nullptr;
    QList<QAction*> m_items;
};

// The last stress-change file name and its filter index, for the whole process.
struct StressFileMemory {
    std::string lastFileName;
    int filterIndex = 1;
};
StressFileMemory& stressFileMemory();

inline constexpr const char* kStressFileFilter =
    "Input Stress Files(*.dat)|*.dat;*.str;*TXT;*ASC|All Files (*.*)|*.*|";

} // namespace k2d::display
