// SPDX-License-Identifier: GPL-3.0-or-later
// The legend box: loading, the largest values of the quantity shown, cycle and creep state, samples of
// the line styles, company and date. Its box is in client pixels and can be dragged.
#pragma once

#include "plot/PlotAttributes.h"
#include "plot/PlotFrame.h"
#include "plot/ViewSwitches.h"
#include "device/DeviceContext.h"
#include "platform/SettingKey.h"

#include <cstdint>
#include <string>

namespace k2d::plot {

struct FieldButtons;

struct LEGENDPARAS {
    float Pxx = 0, Pyy = 0, Pxy = 0; // far-field stresses, Pa
    float MaxDisplacement = 0;
    float MaxCompressiveStress = 0;
    float MaxTensileStress = 0;
    float MaxShearStress = 0;
    float MaxShearDisplacement = 0, MaxNormalDisplacement = 0, MaxAperture = 0;
    float MaxCx = 0, MaxCy = 0, MaxCr = 0, MaxCs = 0;
    device::COLORREF ElasticColor = 0, OpenColor = 0, SlippingColor = 0;
    device::COLORREF CompressiveColor = 0, TensileColor = 0;
    device::COLORREF Background = 0xE1FFFF;
    std::uint8_t Flags = 0; // bit 0 boundary or fractures, 1 principal stress, 2 max shear, 3 displacement,
                            // 4 shear displ., 5 normal displ., 6 aperture, 7 conductivity
    std::string Company = "Ostrel Ltd";
    std::uint8_t ShowDate = 1;
    std::string DateText;
    std::string DateFormat = "dd/mm/yyyy hh:nn:ss";
    std::int32_t LegendLineWidth = 2;
    device::Rect LegendRect{0, 0, 208, 220};
    device::LogFont LegendFont = device::logFontFromPoints("Arial", 8, 96);
    device::COLORREF TextColor = 0;
    std::uint8_t ShowCreepInfo = 0;
};

inline const platform::SettingKey<std::string> kLegendCompanyKey{"Legend Paras", "Company", "Ostrel Ltd"};
inline const platform::SettingKey<bool> kLegendShowDateKey{"Legend Paras", "ShowDate", true};
inline const platform::SettingKey<std::string> kLegendDateFormatKey{"Legend Paras", "DateFormat", "dd/mm/yyyy hh:nn:ss"};
inline const platform::SettingKey<int> kLegendBackgroundKey{"Legend Paras", "Background", 14811135};
inline const platform::SettingKey<bool> kLegendShowCreepInfoKey{"Legend Paras", "ShowCreepInfo", false};
inline const platform::SettingKey<bool> kViewLegendKey{"WorkingWnd", "ViewLegend", true};
inline const platform::SettingKey<bool> kViewColorBarKey{"WorkingWnd", "ViewColorBar", true};

// The legend flags of the view switches.
std::uint8_t legendFlags(const ViewSwitches& view);
// Number of text lines of the box.
int legendLineCount(const LEGENDPARAS& legend, const ViewSwitches& view);
// The values of the latest results, the colours of the attributes and the flags of the switches.
void updateLegendValues(LEGENDPARAS& legend, const records::ResultArrays& arrays, const DataRanges& ranges,
                        const PlotAttributes& attributes, const ViewSwitches& view);
// The box's real right and bottom edges stored in LegendRect, measured with `metrics` (at layout: the
// legend drag and the cursor read them). The box only widens, never narrows, for its longest line.
void layOutLegend(device::DeviceContext& metrics, LEGENDPARAS& legend, const records::ResultArrays& arrays,
                  const ViewSwitches& view, const FieldButtons& buttons);
// Draws the box at LegendRect, widened as layOutLegend widens it.
void drawLegend(device::DeviceContext& dc, const LEGENDPARAS& legend, const records::ResultArrays& arrays,
                const ViewSwitches& view, const FieldButtons& buttons, const PlotAttributes& attributes);
// LegendRect moved by (dx, dy) pixels (a legend drag).
void moveLegend(LEGENDPARAS& legend, int dx, int dy);

} // namespace k2d::plot
