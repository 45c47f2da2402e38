// SPDX-License-Identifier: GPL-3.0-or-later
// Pages of the program's help, one per window or dialog with a "&Help" button. Header only, so that
// the dialogs of every window library can name their topic without linking the program's library;
// they open it with platform::showHelpTopic(topic, anchor).
#pragma once

#include <array>

namespace k2d::platform::HelpTopics {

inline constexpr const char* welcome = "welcome.html";               // "&Kelvor2D Help", the frame
inline constexpr const char* runningModel = "running.html";          // run, pause, continue, stop
inline constexpr const char* movies = "movies.html";                 // movie playback and stepping
inline constexpr const char* displayWindow = "display_window.html";  // views, fields, zoom, tools
inline constexpr const char* farFieldStress = "farfield_stress.html";
inline constexpr const char* boundaryStress = "boundary_stress.html";
inline constexpr const char* factorOfSafety = "factor_of_safety.html";
inline constexpr const char* creepParameters = "creep.html";
inline constexpr const char* printing = "printing.html";             // the shared print dialog
inline constexpr const char* colourMap = "colour_map.html";          // the colour map window
inline constexpr const char* contourSetup = "contour_setup.html";
inline constexpr const char* plotSetup = "plot_setup.html";          // one anchor per page, below
inline constexpr const char* rotation = "rotation.html";
inline constexpr const char* designWindow = "design_window.html";
inline constexpr const char* objectProperties = "object_properties.html";
inline constexpr const char* boundaryConditions = "boundary_conditions.html";
inline constexpr const char* fractureProperties = "fracture_properties.html";
inline constexpr const char* modelSetup = "model_setup.html";

// Anchors of the plot setup topic by page index 0..6 of the dialog.
inline constexpr std::array<const char*, 7> plotSetupAnchors = {
    "#PlotRange", "#AxisSetting", "#PlotAttributes", "#Magnifier", "#MovieLegend", "#AEOptions", "#OtherOptions"};

// The plot setup anchor of a page index; the top of the topic for an index out of range.
constexpr const char* plotSetupAnchor(int pageIndex)
{
    return pageIndex >= 0 && pageIndex < static_cast<int>(plotSetupAnchors.size()) ? plotSetupAnchors[pageIndex] : "";
}

// Every topic above, for checks over the whole help.
inline constexpr std::array<const char*, 18> all = {
    welcome,          runningModel,   movies,       displayWindow,  farFieldStress, boundaryStress,
    factorOfSafety,   creepParameters, printing,    colourMap,      contourSetup,   plotSetup,
    rotation,         designWindow,   objectProperties, boundaryConditions, fractureProperties, modelSetup};

// Where a help context number of a window or menu item leads (context help with F1).
struct ContextTopic {
    int context;
    const char* topic;
    const char* anchor;
};

inline constexpr std::array<ContextTopic, 14> contextTopics = {{
    {1, welcome, ""},
    {1000, displayWindow, ""},
    {5005, designWindow, "#File"},
    {5018, designWindow, "#Edit"},
    {5070, designWindow, "#Edit"},
    {5075, designWindow, "#Edit"},
    {5077, designWindow, "#View"},
    {5080, objectProperties, ""},
    {5090, designWindow, "#Symmetry"},
    {5092, designWindow, "#Setup"},
    {5095, modelSetup, ""},
    {5098, designWindow, "#Setup"},
    {5100, designWindow, "#Symmetry"},
    {5102, designWindow, "#Shapes"},
}};

// The topic of a help context number; context numbers of the design window's menus that have no
// entry of their own (5009 "&New ...", 5105 "Arc", ...) lead to the nearest menu below them, any
// other number to the welcome topic.
constexpr ContextTopic forContext(int context)
{
    if (context >= 5005 && context <= 5110) {
        ContextTopic best = contextTopics[2];
        for (const ContextTopic& entry : contextTopics) {
            if (entry.context >= 5005 && entry.context <= context)
                best = entry;
        }
        return best;
    }
    for (const ContextTopic& entry : contextTopics) {
        if (entry.context == context)
            return entry;
    }
    return {context, welcome, ""};
}

} // namespace k2d::platform::HelpTopics
