// SPDX-License-Identifier: GPL-3.0-or-later
// The "View" switches of the display window that choose what the result plot shows: their captions,
// handlers, groups, shortcuts and settings keys, and the rule that at most one field switch is on.
#pragma once

#include "platform/SettingKey.h"

#include <span>

namespace k2d::plot {

enum class ViewSwitch {
    ModelBoundary,
    Fractures,
    AcousticEmission,
    PrincipalStress,
    MaxShearStress,
    Displacement,
    ShearDisplacement,
    NormalDisplacement,
    Aperture,
    HydraulicConductivity,
    DisplacementStressSymbols,
    FillMaterialBackgrounds
};

// Layer switches are independent; at most one field switch is on; options only repaint.
enum class ViewGroup { Layer, Field, Option };

// Check marks of a new window, before the settings are applied.
struct ViewSwitches {
    bool modelBoundary = true;
    bool fractures = true;
    bool acousticEmission = false;
    bool principalStress = false;
    bool maxShearStress = false;
    bool displacement = true;
    bool shearDisplacement = false;
    bool normalDisplacement = false;
    bool aperture = false;
    bool hydraulicConductivity = false;
    bool displacementStressSymbols = true;
    bool fillMaterialBackgrounds = true;

    bool& operator[](ViewSwitch which);
    bool operator[](ViewSwitch which) const;
};

// "WrokingWndView" keys; read when a display window is created, written when it closes.
inline const platform::SettingKey<bool> kViewBoundary{"WrokingWndView", "ViewBoundary", true};
inline const platform::SettingKey<bool> kViewFracture{"WrokingWndView", "ViewFracture", true};
inline const platform::SettingKey<bool> kViewDisplacement{"WrokingWndView", "ViewDisplacement", true};
inline const platform::SettingKey<bool> kViewAccousticEmmision{"WrokingWndView", "ViewAccousticEmmision", false};
inline const platform::SettingKey<bool> kViewPrincipalStress{"WrokingWndView", "ViewPrincipalStress", false};
inline const platform::SettingKey<bool> kViewMaxShearStress{"WrokingWndView", "ViewMaxShearStress", false};
inline const platform::SettingKey<bool> kShearDisplacement1{"WrokingWndView", "ShearDisplacement1", false};
inline const platform::SettingKey<bool> kNormalDisplacement1{"WrokingWndView", "NormalDisplacement1", false};
inline const platform::SettingKey<bool> kApertureDisplacement1{"WrokingWndView", "ApertureDisplacement1", false};

// One menu item: caption, handler name, group, shortcut ("Ctrl+M"; empty for none) and its settings
// key (null for the switches that are not kept).
struct ViewSwitchInfo {
    ViewSwitch which;
    const char* caption;
    const char* handler;
    ViewGroup group;
    const char* shortcut;
    const platform::SettingKey<bool>* key;
};

// Every switch in menu order.
std::span<const ViewSwitchInfo> viewSwitchTable();
const ViewSwitchInfo& viewSwitchInfo(ViewSwitch which);

// Checks a field switch and unchecks the other field switches (a layer or option switch is just checked).
void checkExclusively(ViewSwitches& switches, ViewSwitch which);
// True when any field switch is on.
bool anyFieldSwitch(const ViewSwitches& switches);
// The frame and axes are drawn only while a boundary, fracture, stress or displacement switch is on.
bool showsFrame(const ViewSwitches& switches);

// The window's start values overlaid with the stored keys.
ViewSwitches readViewSwitches();
// Writes every switch that has a key.
void writeViewSwitches(const ViewSwitches& switches);

} // namespace k2d::plot
