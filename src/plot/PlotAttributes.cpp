// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/PlotAttributes.h"

#include "platform/TextToNumber.h"
#include "plot/DATAPARAS.h"

#include <algorithm>
#include <cstddef>

namespace k2d::plot {

namespace {

// Moves plot attributes and material colours between the settings store and their records, and
// turns the colour list into text and back. Reading limits line widths and scales, whereas writing
// stores the values as given. The material list starts as a ramp of grays, and the stored text is
// then split into tokens that replace entries by position or extend the list. Text that cannot be
// used is logged and does not stop the reading.
COLORREF colourOf(const platform::SettingKey<int>& key)
{
    return static_cast<COLORREF>(key.read());
}

// Line widths and scales size pens and symbols: a value the setup would not take is kept to its range.
std::int32_t widthOf(const platform::SettingKey<int>& key) { return std::clamp(key.read(), 1, kMaxLineWidth); }

// A NaN fails the comparison and takes the default, while an infinite scale is cut to
// kMaxPlotScale.
float scaleOf(const platform::SettingKey<float>& key)
{
    const float scale = key.read();
    return scale > 0 ? std::min(scale, kMaxPlotScale) : key.defaultValue;
}

void writeColour(const platform::SettingKey<int>& key, COLORREF colour)
{
    key.write(static_cast<int>(colour));
}

// Blanks and line ends count here even when the caller's separators leave them out, so with ","
// alone the text " a,b " still gives "a" and "b".
bool isTrimmed(char c, std::string_view separators)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || separators.find(c) != std::string_view::npos;
}

} // namespace

COLORREF PlotAttributes::lineColor(std::int32_t state) const
{
    switch (state) {
    case 1:
        return OpenLineColor;
    case 2:
        return SlippingLineColor;
    default:
        return ElasticLineColor;
    }
}

std::int32_t PlotAttributes::lineWidth(std::int32_t state) const
{
    switch (state) {
    case 1:
        return OpenLineWidth;
    case 2:
        return SlippingLineWidth;
    default:
        return ElasticLineWidth;
    }
}

PlotAttributes readPlotAttributes()
{
    // OptionByte1 and OptionByte2 are not read below and keep the 1 of their initializers.
    PlotAttributes a;
    a.ElasticLineWidth = widthOf(kElasticLineWidth);
    a.OpenLineWidth = widthOf(kOpenLineWidth);
    a.SlippingLineWidth = widthOf(kSlippingLineWidth);
    a.ElasticLineColor = colourOf(kElasticLineColor);
    a.OpenLineColor = colourOf(kOpenLineColor);
    a.SlippingLineColor = colourOf(kSlippingLineColor);
    a.TensileStressLineWidth = widthOf(kTensileStressLineWidth);
    a.CompressiveStressLineWidth = widthOf(kCompressiveStressLineWidth);
    a.DisplacementLineWidth = widthOf(kDisplacementLineWidth);
    a.TensileStressLineColor = colourOf(kTensileStressLineColor);
    a.CompressiveStressLineColor = colourOf(kCompressiveStressLineColor);
    a.DisplacementLineColor = colourOf(kDisplacementLineColor);
    a.AECurrentColor = colourOf(kAECurrentColor);
    a.AEPreviourColor = colourOf(kAEPreviourColor);
    a.AEScaler = scaleOf(kAEScaler);
    a.WaterShadeColor = colourOf(kWaterShadeColor);
    a.WaterShadeScale = scaleOf(kWaterShadeScale);
    a.StressDispScale = scaleOf(kStressDispScale);
    return a;
}

void writePlotAttributes(const PlotAttributes& a)
{
    kElasticLineWidth.write(a.ElasticLineWidth);
    kOpenLineWidth.write(a.OpenLineWidth);
    kSlippingLineWidth.write(a.SlippingLineWidth);
    writeColour(kElasticLineColor, a.ElasticLineColor);
    writeColour(kOpenLineColor, a.OpenLineColor);
    writeColour(kSlippingLineColor, a.SlippingLineColor);
    kTensileStressLineWidth.write(a.TensileStressLineWidth);
    kCompressiveStressLineWidth.write(a.CompressiveStressLineWidth);
    kDisplacementLineWidth.write(a.DisplacementLineWidth);
    writeColour(kTensileStressLineColor, a.TensileStressLineColor);
    writeColour(kCompressiveStressLineColor, a.CompressiveStressLineColor);
    writeColour(kDisplacementLineColor, a.DisplacementLineColor);
    writeColour(kAECurrentColor, a.AECurrentColor);
    writeColour(kAEPreviourColor, a.AEPreviourColor);
    kAEScaler.write(a.AEScaler);
    writeColour(kWaterShadeColor, a.WaterShadeColor);
    kWaterShadeScale.write(a.WaterShadeScale);
    kStressDispScale.write(a.StressDispScale);
}

MaterialColours defaultMaterialColours()
{
    MaterialColours colours;
    // The upper end is included: material 1 gets 220, material 2 gets 210 and material 13 gets
    // 100.
    for (int v = 220; v >= 100; v -= 10)
        colours.push_back(device::rgb(v, v, v));
    return colours;
}

std::vector<std::string> splitTokens(std::string_view text, std::string_view separators, const LayerLog& log)
{
    std::vector<std::string> tokens;
    for (;;) {
        // Trimming at the start of each round swallows whole runs of separators, so "1,,2" gives
        // two tokens and no empty one between them.
        while (!text.empty() && isTrimmed(text.front(), separators))
            text.remove_prefix(1);
        while (!text.empty() && isTrimmed(text.back(), separators))
            text.remove_suffix(1);
        if (text.empty())
            return tokens;

        // A quote counts only at the start of a token; inside one, as in a"b, it is an ordinary
        // character. The pair "" gives an empty token, the one way to get one here.
        if (text.front() == '"') {
            const std::size_t close = text.find('"', 1);
            if (close == std::string_view::npos) {
                logLine(log, "Double quotes not in pair!");
                tokens.emplace_back(text.substr(1));
                return tokens;
            }
            tokens.emplace_back(text.substr(1, close - 1));
            text.remove_prefix(close + 1);
            // Blanks and one separator after the closing quote are dropped. The separator is
            // optional: "a"b gives the tokens a and b.
            while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
                text.remove_prefix(1);
            if (!text.empty() && separators.find(text.front()) != std::string_view::npos)
                text.remove_prefix(1);
            continue;
        }

        // Without a further separator `end` is npos, and substr then takes the whole rest as the
        // last token.
        const std::size_t end = text.find_first_of(separators);
        tokens.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos)
            return tokens;
        text.remove_prefix(end + 1);
    }
}

void applyColorString(MaterialColours& colours, std::string_view text, const LayerLog& log)
{
    const std::vector<std::string> tokens = splitTokens(text, kColorStringSeparators, log);
    // Entries are matched by token position. Over the default grays, "255,x,0" sets entry 0 to
    // 255, leaves entry 1 at gray 210 and sets entry 2 to 0. As empty tokens do not arise between
    // commas, "1,,2" sets entries 0 and 1.
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const platform::ConversionResult<int> value = platform::strToInt(tokens[k]);
        if (!value)
            logLine(log, value.error);
        if (k < colours.size()) {
            if (value)
                colours[k] = static_cast<COLORREF>(value.value);
        } else {
            colours.push_back(value ? static_cast<COLORREF>(value.value) : device::rgb(255, 255, 255));
        }
    }
}

std::string colorStringOf(const MaterialColours& colours)
{
    std::string text;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        if (i > 0)
            text += ',';
        text += std::to_string(static_cast<int>(colours[i]));
    }
    return text;
}

MaterialColours readMaterialColours(const LayerLog& log)
{
    // Starting from the defaults means the result has at least thirteen entries: a stored text of
    // five colours leaves materials 6 to 13 gray.
    MaterialColours colours = defaultMaterialColours();
    applyColorString(colours, kFillColorString.read(), log);
    return colours;
}

void writeMaterialColours(const MaterialColours& colours)
{
    kFillColorString.write(colorStringOf(colours));
}

} // namespace k2d::plot
