// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ModelInfo.h"

#include <algorithm>
#include <cmath>

namespace k2d::model {

// Measures and fills design object coordinates and builds new objects. setArcBox puts Y2 below Y1,
// so diameter takes absolute differences: centre (1, 2) with r 3 gives the box -2, 5, 4, -1 and
// diameter 6.
float ModelInfo::diameter() const
{
    return std::min(std::fabs(X2 - X1), std::fabs(Y2 - Y1));
}

void ModelInfo::setArcBox(float xcen, float ycen, float r)
{
    X1 = xcen - r;
    Y1 = ycen + r;
    X2 = xcen + r;
    Y2 = ycen - r;
}

double ModelInfo::lineLength() const
{
    // Widened before subtracting, so neither the differences nor their squares can overflow as
    // they could in float.
    const double dx = double(X2) - double(X1);
    const double dy = double(Y2) - double(Y1);
    return std::sqrt(dx * dx + dy * dy);
}

ModelInfo makeFreshObject()
{
    return ModelInfo{};
}

ModelInfo makeDrawnObject(ModelKind kind)
{
    ModelInfo object;
    object.Kind = static_cast<std::uint8_t>(kind);
    object.Selected = 1;
    object.nume = 10;
    switch (kind) {
    case ModelKind::Fracture:
        object.Colour = 0xFF0000;
        break;
    case ModelKind::Edge:
        object.Colour = 0x008000;
        break;
    case ModelKind::ArcDisc:
    case ModelKind::ArcHole:
        object.Ang1 = 90;
        object.Ang2 = 180;
        break;
    default:
        break;
    }
    return object;
}

} // namespace k2d::model
