// SPDX-License-Identifier: GPL-3.0-or-later
// The magnifier lens: its process-wide parameters ("Magnifier Paras") and the geometry of one lens.
#pragma once

#include "device/Gdi.h"
#include "platform/SettingKey.h"

namespace k2d::plot {

struct MagnifierParas {
    int Width = 200; // lens size, pixels
    int Height = 160;
    int BorderWidth = 3;
    device::COLORREF BorderColor = 255;
    float MagnifyScale = 2;
    int GeometryType = 1; // 0: rectangle, else ellipse
};

inline const platform::SettingKey<int> kMagnifierWidthKey{"Magnifier Paras", "Width", 200};
inline const platform::SettingKey<int> kMagnifierHeightKey{"Magnifier Paras", "Height", 160};
inline const platform::SettingKey<int> kMagnifierBorderWidthKey{"Magnifier Paras", "BorderWidth", 3};
inline const platform::SettingKey<int> kMagnifierBorderColorKey{"Magnifier Paras", "BorderColor", 255};
inline const platform::SettingKey<float> kMagnifyScaleKey{"Magnifier Paras", "MagnifyScale", 2.0f};
inline const platform::SettingKey<int> kMagnifierGeometryTypeKey{"Magnifier Paras", "GeometryType", 1};

// The one record every display window shares; a change applies to all of them at once.
MagnifierParas& magnifierParas();
// Reads the record from the settings (a display window does so when it is created). A lens size below one
// pixel or a scale outside 1 ... 10 read from the file takes the default instead.
void readMagnifierParas();
void writeMagnifierParas();

// Where one lens samples and draws, client pixels.
struct LensGeometry {
    device::Point centre;  // clamped so the source stays inside the plot rectangle
    device::Rect source;   // window pixels shown in the lens
    device::Rect lens;     // where the lens is drawn
};

LensGeometry lensGeometry(const MagnifierParas& paras, const device::Rect& plotRect, device::Point centre);

} // namespace k2d::plot
