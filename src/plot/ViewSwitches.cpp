// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/ViewSwitches.h"

#include <array>

namespace k2d::plot {

namespace {

using enum ViewSwitch;

// Ties each view switch to its menu row, its bool in ViewSwitches and its optional settings key.
// Loading, saving and the one-field rule walk kTable, and operator[] turns a row's enum value into
// the matching bool. Rows must stand in enum order, because viewSwitchInfo() uses the enum value
// as the index. A switch added to the enum therefore needs a row here at the same position and a
// case in operator[].
constexpr std::array<ViewSwitchInfo, 12> kTable{{
    {ModelBoundary, "&Model Boundary", "Geometry1Click", ViewGroup::Layer, "Ctrl+M", &kViewBoundary},
    {Fractures, "&Fractures", "Fracture1Click", ViewGroup::Layer, "Ctrl+F", &kViewFracture},
    {AcousticEmission, "&Acoustic Emission", "AcousticEmission1Click", ViewGroup::Layer, "Ctrl+A",
     &kViewAccousticEmmision},
    {PrincipalStress, "&Principal Stress", "PrincipalStress1Click", ViewGroup::Field, "Ctrl+P",
     &kViewPrincipalStress},
    {MaxShearStress, "Max. &Shear Stress", "MaxShearStress1Click", ViewGroup::Field, "Ctrl+S", &kViewMaxShearStress},
    {Displacement, "&Displacement", "Displacement1Click", ViewGroup::Field, "Ctrl+D", &kViewDisplacement},
    {ShearDisplacement, "Shear Displacement", "ShearDisplacement1Click", ViewGroup::Field, "", &kShearDisplacement1},
    {NormalDisplacement, "Normal Displacement", "NormalDisplacement1Click", ViewGroup::Field, "",
     &kNormalDisplacement1},
    {Aperture, "Aperture", "ApertureDisplacement1Click", ViewGroup::Field, "", &kApertureDisplacement1},
    {HydraulicConductivity, "Hydraulic Conductivity", "Conductivity1Click", ViewGroup::Field, "", nullptr},
    {DisplacementStressSymbols, "Displacement/Stress Symbols", "DisplacementStressSymbol1Click", ViewGroup::Option,
     "", nullptr},
    {FillMaterialBackgrounds, "Fill Material Backgrounds", "FillMaterialRegionBackgrounds1Click", ViewGroup::Option,
     "", nullptr},
}};

} // namespace

bool& ViewSwitches::operator[](ViewSwitch which)
{
    switch (which) {
    case ModelBoundary: return modelBoundary;
    case Fractures: return fractures;
    case AcousticEmission: return acousticEmission;
    case PrincipalStress: return principalStress;
    case MaxShearStress: return maxShearStress;
    case Displacement: return displacement;
    case ShearDisplacement: return shearDisplacement;
    case NormalDisplacement: return normalDisplacement;
    case Aperture: return aperture;
    case HydraulicConductivity: return hydraulicConductivity;
    case DisplacementStressSymbols: return displacementStressSymbols;
    case FillMaterialBackgrounds: break;
    }
    // Reached for FillMaterialBackgrounds, and for a value outside the enum, so a reference is
    // returned on every path.
    return fillMaterialBackgrounds;
}

bool ViewSwitches::operator[](ViewSwitch which) const
{
    // The cast lets one switch statement serve both overloads; the bool is only read here and
    // returned by value.
    return const_cast<ViewSwitches&>(*this)[which];
}

std::span<const ViewSwitchInfo> viewSwitchTable()
{
    return kTable;
}

const ViewSwitchInfo& viewSwitchInfo(ViewSwitch which)
{
    // There is no range check, so the argument must be a real enumerator: Displacement has the
    // value 5 and yields the sixth row.
    return kTable[static_cast<std::size_t>(which)];
}

void checkExclusively(ViewSwitches& switches, ViewSwitch which)
{
    if (viewSwitchInfo(which).group == ViewGroup::Field) {
        // Clears the chosen field as well, so it must run before the assignment below. Choosing
        // MaxShearStress while Displacement is on clears Displacement, then sets MaxShearStress;
        // layers and options keep their state.
        for (const ViewSwitchInfo& info : kTable) {
            if (info.group == ViewGroup::Field)
                switches[info.which] = false;
        }
    }
    switches[which] = true;
}

bool anyFieldSwitch(const ViewSwitches& switches)
{
    for (const ViewSwitchInfo& info : kTable) {
        if (info.group == ViewGroup::Field && switches[info.which])
            return true;
    }
    return false;
}

bool showsFrame(const ViewSwitches& s)
{
    // Acoustic emission, joint displacements, aperture and conductivity do not count: with
    // Aperture as the only switch on, the result is false.
    return s.modelBoundary || s.fractures || s.principalStress || s.maxShearStress || s.displacement;
}

ViewSwitches readViewSwitches()
{
    ViewSwitches switches;
    for (const ViewSwitchInfo& info : kTable) {
        // A switch without a key keeps the default from ViewSwitches.
        if (info.key)
            switches[info.which] = info.key->read();
    }
    // A hand-edited file may check several fields; the first one in menu order stays.
    bool fieldSeen = false;
    for (const ViewSwitchInfo& info : kTable) {
        if (info.group != ViewGroup::Field || !switches[info.which])
            continue;
        // If PrincipalStress and Displacement were both loaded as true, PrincipalStress comes
        // first and stays, and Displacement is cleared here.
        if (fieldSeen)
            switches[info.which] = false;
        fieldSeen = true;
    }
    return switches;
}

void writeViewSwitches(const ViewSwitches& switches)
{
    for (const ViewSwitchInfo& info : kTable) {
        if (info.key)
            info.key->write(switches[info.which]);
    }
}

} // namespace k2d::plot
