// SPDX-License-Identifier: GPL-3.0-or-later
// The preview of a joint network that the "Joint Network" dialog has generated and not yet added: its
// traces over the design picture, in a colour no object has by default.
#pragma once

#include "designer/DesignGeometry.h"
#include "device/DeviceContext.h"
#include "model/JointNetwork.h"
#include "plot/DATAPARAS.h"

#include <vector>

namespace k2d::designer {

inline constexpr device::COLORREF kJointPreviewColour = 0xFF00FF; // magenta

// Each joint as a line from its start to its end, clipped to the plot rectangle (client pixels).
void paintJointPreview(device::DeviceContext& dc, const std::vector<model::Joint>& joints, const plot::DATAPARAS& view,
                       const Rect& plotRect, double scale = 1);

} // namespace k2d::designer
