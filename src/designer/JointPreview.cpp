// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/JointPreview.h"

#include "designer/DesignDrawing.h"
#include "plot/drawTools.h"

namespace k2d::designer {

// Maps the two end points of each joint from model to screen coordinates and draws the line
// between them, with one pen width for all, inside a clip set before the loop and lifted after it.
void paintJointPreview(device::DeviceContext& dc, const std::vector<model::Joint>& joints, const plot::DATAPARAS& view,
                       const Rect& plotRect, double scale)
{
    // Leaves before the clip is selected, so an empty list does not touch the device context.
    if (joints.empty())
        return;
    dc.selectClipRect(designClipRect(plotRect));
    const DesignMapping mapping{view, plotRect};
    const int pen = scaledPenWidth(scale);
    for (const model::Joint& joint : joints) {
        const Point a = mapping.toScreen(joint.x1, joint.y1), b = mapping.toScreen(joint.x2, joint.y2);
        plot::drawLine(dc, a.x, a.y, b.x, b.y, kJointPreviewColour, pen);
    }
    dc.removeClip();
}

} // namespace k2d::designer
