// SPDX-License-Identifier: GPL-3.0-or-later
// Small pictures of the design tools and symmetry codes for the frame's drawing tool bar.
#pragma once

#include "designer/DesignInteraction.h"

#include <QIcon>

namespace k2d::designer {

// The icon of a drawing tool (none: an empty icon).
QIcon toolIcon(DesignTool tool);
// The icon of a symmetry code 0..4: the mirror lines or point with a small object and its images.
QIcon symmetryIcon(int code);
// The icon of "Change Color".
QIcon colourIcon();

} // namespace k2d::designer
