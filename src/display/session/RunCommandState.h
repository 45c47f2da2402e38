// SPDX-License-Identifier: GPL-3.0-or-later
// Enabled and checked states of a display window's run-related commands, as the run controller decides
// them; the window mirrors them in its menu items.
#pragma once

namespace k2d::display {

struct RunCommandState {
    bool runEnabled = true;      // "&Run"
    bool pauseEnabled = false;   // "&Pause"
    bool pauseChecked = false;
    bool stopEnabled = false;    // "&Stop"
    bool progressStatusChecked = false; // "Progress Status"
    bool dataMovieFilesEnabled = true;  // "Data/Movie Files"
    // "&Far-Field Stress", "&Boundary Stress", "Set Stress Changes from a File ...", "Set Parameters for
    // Factor of Safety ..." and "Set Creep Parameters ...": always enabled alike.
    bool loadingCommandsEnabled = false;

    bool operator==(const RunCommandState&) const = default;
};

} // namespace k2d::display
