// SPDX-License-Identifier: GPL-3.0-or-later
// What a display window needs of the frame window that holds it, in three parts: the run buttons, the
// status bar and the progress dialog. The window hands each helper only the part it uses; the frame and
// the test stand-ins implement all three.
#pragma once

#include "display/StatusBar.h"
#include "display/session/ProgressDisplay.h"
#include "display/session/RunButtons.h"

namespace k2d::display {

class FrameControls : public RunButtons, public StatusBar, public ProgressDisplay {};

} // namespace k2d::display
