// SPDX-License-Identifier: GPL-3.0-or-later
// The cycle step of a growing model: grow the tips that meet the criterion (else advance creep), or
// initiate a fracture in intact rock, then solve with water in the connected fractures, and work out the
// step's emission events. The run protocol (commands, events, records) stays in the engine run.
#pragma once

#include "Namespace.h"

#include "Creep.h"
#include "DdmSolver.h"
#include "Initiation.h"
#include "Propagation.h"
#include "Water.h"

#include <vector>

namespace k2d::solver::physics {

struct GrowthSettings {
    Toughness toughness;
    RockStrength strength;
    InitiationWindow window;  // no initiation when absent
    int elementLimit = 16000; // no growth beyond this many elements in all
};

class GrowthCycle {
public:
    GrowthCycle(DdmSolver& solver, const GrowthSettings& settings);

    void setCreep(const CreepParameters& creep) { m_creep = creep; }
    const CreepParameters& creep() const { return m_creep; }
    // Creep time reached, s (a resumed run sets it back).
    void setCreepTime(double time) { m_creepTime = time; }
    double creepTime() const { return m_creepTime; }
    double creepTimeStep() const { return m_creepStep; }
    double maxCrackVelocity() const { return m_maxVelocity; }

    // One cycle. loadingChanged: the loading or states were changed since the last call, so a solve is due
    // even when nothing grows. changed tells whether there is anything new to show.
    SolveStatus step(const ProgressHook& hook, bool loadingChanged, bool& changed);

    // Of the last step: elements added (grown and initiated), the emission magnitude per element (below -6
    // for none), and the water pressure per element (0: dry).
    int added() const { return m_added; }
    const std::vector<float>& emissions() const { return m_emissions; }
    // The energy of each of those events, J per metre of thickness (0: none).
    const std::vector<double>& emissionEnergies() const { return m_emissionEnergies; }
    const std::vector<double>& water() const { return m_water; }
    const std::vector<FractureTip>& tips() const { return m_tips; }
    // Tips of a resumed run (after its grown elements were added); tips of unknown elements are dropped.
    void setTips(std::vector<FractureTip> tips);
    // True once the element limit stopped a growth.
    bool limitReached() const { return m_limitReached; }

private:
    int grow();
    int initiate();
    SolveStatus solveWithWater(const ProgressHook& hook);

    DdmSolver& m_solver;
    GrowthSettings m_settings;
    CreepParameters m_creep;
    std::vector<FractureTip> m_tips;
    std::vector<Borehole> m_boreholes;
    std::vector<ElementResult> m_before; // results before this step's solve
    std::vector<double> m_growthEnergy;  // per element: energy of its growth, J/m (0 for old ones)
    std::vector<float> m_emissions;
    std::vector<double> m_emissionEnergies;
    std::vector<double> m_water;
    double m_creepTime = 0, m_creepStep = 0, m_maxVelocity = 0;
    double m_initiationLength = 0;
    int m_added = 0;
    bool m_solved = false;
    bool m_limitReached = false;
    bool m_windowChecked = false; // the initiation window was searched since the last solve
};

} // namespace k2d::solver::physics
