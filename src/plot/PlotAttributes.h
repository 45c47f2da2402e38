// SPDX-License-Identifier: GPL-3.0-or-later
// The line colours and widths of the result plot, the symbol colours and scales, and the material
// background colour list, with the settings keys that fill them. Colours are 0x00BBGGRR, widths pixels.
#pragma once

#include "plot/LayerLog.h"
#include "device/Gdi.h"
#include "platform/SettingKey.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace k2d::plot {

using device::COLORREF;

struct PlotAttributes {
    COLORREF ElasticLineColor = device::rgb(0, 0, 255);
    COLORREF OpenLineColor = device::rgb(255, 0, 0);
    COLORREF SlippingLineColor = device::rgb(0, 128, 0);
    std::int32_t ElasticLineWidth = 1;
    std::int32_t OpenLineWidth = 1;
    std::int32_t SlippingLineWidth = 1;
    COLORREF TensileStressLineColor = device::rgb(255, 0, 0);
    std::int32_t TensileStressLineWidth = 1;
    COLORREF CompressiveStressLineColor = device::rgb(0, 0, 255);
    std::int32_t CompressiveStressLineWidth = 1; // stored and edited; every cross arm uses the tensile width
    COLORREF DisplacementLineColor = device::rgb(0, 0, 255);
    std::int32_t DisplacementLineWidth = 1;
    COLORREF AECurrentColor = device::rgb(255, 0, 0);
    COLORREF AEPreviourColor = 0;
    float AEScaler = 1;
    COLORREF WaterShadeColor = 0x808080;
    float WaterShadeScale = 1;
    float StressDispScale = 1;
    std::uint8_t OptionByte1 = 1;
    std::uint8_t OptionByte2 = 1;

    // Element colour and width by state (0 elastic, 1 open, 2 slipping); other states draw as elastic.
    COLORREF lineColor(std::int32_t state) const;
    std::int32_t lineWidth(std::int32_t state) const;
};

// "Plot Attributes" keys; read when a display window is created, written by "Save As Defaults".
inline const platform::SettingKey<int> kElasticLineWidth{"Plot Attributes", "ElasticLineWidth", 1};
inline const platform::SettingKey<int> kOpenLineWidth{"Plot Attributes", "OpenLineWidth", 1};
inline const platform::SettingKey<int> kSlippingLineWidth{"Plot Attributes", "SlippingLineWidth", 1};
inline const platform::SettingKey<int> kElasticLineColor{"Plot Attributes", "ElasticLineColor", 16711680};
inline const platform::SettingKey<int> kOpenLineColor{"Plot Attributes", "OpenLineColor", 255};
inline const platform::SettingKey<int> kSlippingLineColor{"Plot Attributes", "SlippingLineColor", 32768};
inline const platform::SettingKey<int> kTensileStressLineWidth{"Plot Attributes", "TensileStressLineWidth", 1};
inline const platform::SettingKey<int> kCompressiveStressLineWidth{"Plot Attributes", "CompressiveStressLineWidth",
                                                                    1};
inline const platform::SettingKey<int> kDisplacementLineWidth{"Plot Attributes", "DisplacementLineWidth", 1};
inline const platform::SettingKey<int> kTensileStressLineColor{"Plot Attributes", "TensileStressLineColor", 255};
inline const platform::SettingKey<int> kCompressiveStressLineColor{"Plot Attributes", "CompressiveStressLineColor",
                                                                    16711680};
inline const platform::SettingKey<int> kDisplacementLineColor{"Plot Attributes", "DisplacementLineColor", 16711680};
inline const platform::SettingKey<int> kAECurrentColor{"Plot Attributes", "AECurrentColor", 255};
inline const platform::SettingKey<int> kAEPreviourColor{"Plot Attributes", "AEPreviourColor", 0};
inline const platform::SettingKey<float> kAEScaler{"Plot Attributes", "AEScaler", 1.0f};
inline const platform::SettingKey<int> kWaterShadeColor{"Plot Attributes", "WaterShadeColor", 8421504};
inline const platform::SettingKey<float> kWaterShadeScale{"Plot Attributes", "WaterShadeScale", 1.0f};
inline const platform::SettingKey<float> kStressDispScale{"Plot Attributes", "StressDispScale", 1.0f};

// Most a symbol or shade scale may enlarge its symbols (a thousand times their size).
inline constexpr float kMaxPlotScale = 1000;

// The record from the "Plot Attributes" section (defaults for missing keys); line widths are kept to
// 1 ... kMaxLineWidth, scales to (0, kMaxPlotScale] (the default for one not above 0).
PlotAttributes readPlotAttributes();
// Writes every key of the section from the record.
void writePlotAttributes(const PlotAttributes& attributes);

// Background colour of material m at entry m - 1.
using MaterialColours = std::vector<COLORREF>;

// "ColorString" of "FillColorDefaults": the material colour list joined with ",".
inline const platform::SettingKey<std::string> kFillColorString{"FillColorDefaults", "ColorString", ""};

// Thirteen grays RGB(v, v, v) for v = 220, 210, ..., 100.
MaterialColours defaultMaterialColours();
// The program's token splitter: tokens end at any of `separators`; a token opened with a double quote
// runs to the next one, separators included. An unpaired quote logs "Double quotes not in pair!" and
// the rest of the text becomes the last token.
std::vector<std::string> splitTokens(std::string_view text, std::string_view separators, const LayerLog& log = {});
// Separators of "ColorString": space, comma, carriage return, line feed, tab.
inline constexpr std::string_view kColorStringSeparators{" ,\r\n\t"};
// Token k replaces entry k, or is appended beyond the list's end. A token that is no integer is logged
// with the conversion error and leaves its entry as it was (beyond the end: white, so that later
// entries keep their material numbers).
void applyColorString(MaterialColours& colours, std::string_view text, const LayerLog& log = {});
// Decimal colours joined with ",".
std::string colorStringOf(const MaterialColours& colours);
// The defaults overlaid with the stored "ColorString".
MaterialColours readMaterialColours(const LayerLog& log = {});
void writeMaterialColours(const MaterialColours& colours);

} // namespace k2d::plot
