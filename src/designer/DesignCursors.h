// SPDX-License-Identifier: GPL-3.0-or-later
// The design window's pointer shapes: the platform's size cursors and the program's own cursors
// 1 "HANDCLOSE", 2 "HANDSTRETCH" and 3 "ARROW".
#pragma once

#include "designer/DesignInteraction.h"

#include <QCursor>

namespace k2d::designer {

// The program's cursor of index 1, 2 or 3 (others: the arrow of the platform).
QCursor customCursor(int index);
// The cursor of a shape the rules ask for.
QCursor designCursor(DesignCursor cursor);

} // namespace k2d::designer
