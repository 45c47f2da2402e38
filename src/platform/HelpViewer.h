// SPDX-License-Identifier: GPL-3.0-or-later
// The one way a window opens its help topic. The program installs its help viewer once the help is
// prepared; without one (no help file, or a test) every help request does nothing, so a dialog's
// "&Help" button needs no check of its own.
#pragma once

#include <string>

namespace k2d::platform {

class HelpViewer {
public:
    virtual ~HelpViewer() = default;
    // Shows `topic` (a page path inside the help, such as "printing.html") scrolled to `anchor`
    // ("#Name" or "Name"; empty = the top of the page).
    virtual void showTopic(const std::string& topic, const std::string& anchor) = 0;
};

// Hands the request to the installed viewer; does nothing when none is installed.
void showHelpTopic(const std::string& topic, const std::string& anchor = {});

// Installs the viewer for the whole process and returns the one before; null uninstalls. The viewer
// must stay alive while it is installed.
HelpViewer* setHelpViewer(HelpViewer* viewer);

// The installed viewer, or null.
HelpViewer* helpViewer();

} // namespace k2d::platform
