// SPDX-License-Identifier: GPL-3.0-or-later
#include "GrowthCycle.h"

#include "Emission.h"

#include <algorithm>
#include <cmath>

namespace k2d::solver::physics {

namespace {

// A tip on a line the model is mirrored in (or at its point) meets its own image there: it grows no more.
void arrestAtMirror(const DdmSolver& solver, std::vector<FractureTip>& tips)
{
    for (FractureTip& tip : tips) {
        const Element& e = solver.elements()[std::size_t(tip.element)];
        const Point2 p = tipPoint(e, tip.atEnd);
        if (solver.symmetry().onMirror(p.x, p.y, 0.05 * lengthOf(e)))
            tip.arrested = true;
    }
}

// The lines of a mirror symmetry as long elements, so that a tip growing towards its image ends on the
// line between them.
std::vector<Element> mirrorLines(const Symmetry& symmetry, const std::vector<Element>& elements)
{
    std::vector<Element> lines;
    if (symmetry.code == Symmetry::Point || !symmetry.active())
        return lines;
    double reach = 1;
    for (const Element& e : elements)
        reach = std::max({reach, std::abs(e.x1 - symmetry.x0), std::abs(e.x2 - symmetry.x0),
                          std::abs(e.y1 - symmetry.y0), std::abs(e.y2 - symmetry.y0)});
    reach *= 100;
    Element line;
    line.type = FractureType;
    if (symmetry.code != Symmetry::HorizontalLine) {
        line.x1 = line.x2 = symmetry.x0;
        line.y1 = symmetry.y0 - reach;
        line.y2 = symmetry.y0 + reach;
        lines.push_back(line);
    }
    if (symmetry.code != Symmetry::VerticalLine) {
        line.y1 = line.y2 = symmetry.y0;
        line.x1 = symmetry.x0 - reach;
        line.x2 = symmetry.x0 + reach;
        lines.push_back(line);
    }
    return lines;
}

} // namespace

GrowthCycle::GrowthCycle(DdmSolver& solver, const GrowthSettings& settings)
    : m_solver(solver), m_settings(settings), m_tips(findTips(solver.elements())),
      m_boreholes(findBoreholes(solver.elements(), solver.orientation()))
{
    // Initiated elements are as long as the model's fracture elements, or a twentieth of the window.
    std::vector<double> lengths;
    for (const Element& e : solver.elements())
        if (!e.isBoundary())
            lengths.push_back(lengthOf(e));
    if (!lengths.empty()) {
        std::nth_element(lengths.begin(), lengths.begin() + lengths.size() / 2, lengths.end());
        m_initiationLength = lengths[lengths.size() / 2];
    } else if (settings.window.present()) {
        m_initiationLength =
            std::min(settings.window.xmax - settings.window.xmin, settings.window.ymax - settings.window.ymin) / 20;
    }
    arrestAtMirror(solver, m_tips);
}

void GrowthCycle::setTips(std::vector<FractureTip> tips)
{
    std::erase_if(tips, [&](const FractureTip& t) {
        return t.element < 0 || t.element >= m_solver.elementCount()
               || m_solver.elements()[std::size_t(t.element)].isBoundary();
    });
    m_tips = std::move(tips);
}

SolveStatus GrowthCycle::step(const ProgressHook& hook, bool loadingChanged, bool& changed)
{
    changed = false;
    m_added = 0;
    m_creepStep = 0;
    const double timeBefore = m_creepTime;
    m_before = m_solver.elementResults(); // of the elements before this cycle's growth
    if (m_solved) {
        m_added = grow();
        if (m_added == 0)
            m_added = initiate();
    }
    m_growthEnergy.resize(std::size_t(m_solver.elementCount()), 0.0);
    if (m_added == 0 && !loadingChanged && m_solved) {
        // Nothing to solve; creep time may still have moved on.
        changed = m_creepTime != timeBefore;
        m_emissions.assign(std::size_t(m_solver.elementCount()), kNoEmission);
        m_emissionEnergies.assign(m_emissions.size(), 0.0);
        return SolveStatus::Converged;
    }
    const SolveStatus status = solveWithWater(hook);
    if (status == SolveStatus::Cancelled || status == SolveStatus::Singular || status == SolveStatus::Empty)
        return status;
    // The first solve finds the in-situ equilibrium, the state every later event is measured from.
    if (m_solved)
        m_emissions = stepEmissions(m_solver.elements(), m_before, m_solver.elementResults(), m_growthEnergy,
                                    &m_emissionEnergies);
    else {
        m_emissions.assign(std::size_t(m_solver.elementCount()), kNoEmission);
        m_emissionEnergies.assign(m_emissions.size(), 0.0);
    }
    std::fill(m_growthEnergy.begin(), m_growthEnergy.end(), 0.0);
    m_solved = true;
    m_windowChecked = false;
    changed = true;
    return status;
}

SolveStatus GrowthCycle::solveWithWater(const ProgressHook& hook)
{
    // Water enters through open elements, which it helps to open: a few rounds settle it.
    SolveStatus status = SolveStatus::Converged;
    for (int round = 0; round < 6; ++round) {
        const std::vector<double> pressure =
            waterPressures(m_solver.elements(), m_solver.elementResults(), m_boreholes);
        bool same = round > 0;
        for (int i = 0; i < m_solver.elementCount(); ++i) {
            same = same && m_solver.facePressure(i) == pressure[std::size_t(i)];
            m_solver.setFacePressure(i, pressure[std::size_t(i)]);
        }
        if (same)
            break;
        status = m_solver.solve(hook);
        if (status != SolveStatus::Converged && status != SolveStatus::NotConverged)
            return status;
        if (m_boreholes.empty())
            break;
    }
    m_water.assign(std::size_t(m_solver.elementCount()), 0.0);
    for (int i = 0; i < m_solver.elementCount(); ++i)
        m_water[std::size_t(i)] = m_solver.facePressure(i);
    return status;
}

int GrowthCycle::grow()
{
    struct Candidate {
        std::size_t tip;
        TipState state;
    };
    std::vector<Candidate> critical, subcritical;
    for (std::size_t t = 0; t < m_tips.size(); ++t) {
        if (m_tips[t].arrested)
            continue;
        const TipState state = evaluateTip(m_solver, m_settings.toughness, m_tips[t]);
        (state.best.ratio >= 1.0 ? critical : subcritical).push_back({t, state});
    }
    std::vector<Candidate> growing = critical;
    if (critical.empty() && m_creep.active() && !subcritical.empty()) {
        std::vector<double> velocities, lengths;
        for (const Candidate& c : subcritical) {
            velocities.push_back(creepVelocity(m_creep, m_settings.toughness, c.state.gI, c.state.gII));
            lengths.push_back(c.state.length);
        }
        const CreepStep step = creepStep(m_creep, m_creepTime, velocities, lengths);
        m_maxVelocity = step.maxVelocity;
        if (step.dt > 0) {
            m_creepTime += step.dt;
            m_creepStep = step.dt;
            for (std::size_t c = 0; c < subcritical.size(); ++c) {
                FractureTip& tip = m_tips[subcritical[c].tip];
                tip.creepAdvance += velocities[c] * step.dt;
                // At most one element per step; a step held at its minimum loses the rest.
                if (tip.creepAdvance >= subcritical[c].state.length * (1.0 - 1e-9)) {
                    tip.creepAdvance = 0;
                    growing.push_back(subcritical[c]);
                }
            }
        }
    }
    // Against the images and the mirror lines too; the drawn elements keep their indices at the front.
    const Symmetry& symmetry = m_solver.symmetry();
    std::vector<Element> whole = m_solver.imagedElements();
    const std::vector<Element> lines = mirrorLines(symmetry, whole);
    whole.insert(whole.end(), lines.begin(), lines.end());
    std::vector<Element> added;
    std::vector<std::size_t> owners;
    std::vector<bool> arrested;
    std::vector<double> energy;
    const int room = m_settings.elementLimit - m_solver.elementCount();
    for (const Candidate& c : growing) {
        if (int(added.size()) >= room) {
            m_limitReached = true;
            break;
        }
        FractureTip& tip = m_tips[c.tip];
        const double theta = c.state.best.theta * (tip.grown ? kKinkRelaxation : 1.0);
        // Against this cycle's new elements too: tips growing into each other stop at the first one.
        std::vector<Element> around;
        const std::vector<Element>* elements = &whole;
        if (!added.empty()) {
            around = whole;
            around.insert(around.end(), added.begin(), added.end());
            for (int k = 1; k <= symmetry.images(); ++k)
                for (const Element& e : added)
                    around.push_back(symmetry.element(k, e));
            elements = &around;
        }
        const Extension ext = extendTip(*elements, tip, theta, c.state.length);
        if (!ext.valid) {
            tip.arrested = true;
            continue;
        }
        added.push_back(ext.element);
        owners.push_back(c.tip);
        arrested.push_back(ext.arrested);
        energy.push_back(growthEnergy(c.state.gI, c.state.gII, lengthOf(ext.element)));
    }
    if (added.empty())
        return 0;
    const int first = m_solver.elementCount();
    const int count = m_solver.addFractureElements(added);
    m_growthEnergy.resize(std::size_t(m_solver.elementCount()), 0.0);
    for (int q = 0; q < count; ++q) {
        FractureTip& tip = m_tips[owners[std::size_t(q)]];
        tip.element = first + q;
        tip.grown = true;
        tip.arrested = arrested[std::size_t(q)];
        m_growthEnergy[std::size_t(first + q)] = energy[std::size_t(q)];
    }
    return count;
}

int GrowthCycle::initiate()
{
    // The stresses only change with a solve: a window that held no failure holds none until then.
    if (!m_settings.window.present() || m_solver.elementCount() >= m_settings.elementLimit || m_windowChecked)
        return 0;
    m_windowChecked = true;
    std::optional<Element> e =
        initiationElement(m_solver, m_settings.strength, m_settings.window, m_initiationLength, 1);
    if (!e)
        return 0;
    // The stresses are symmetric, so the most overstressed point may be an image's: the drawn part takes
    // the element that lies on its own side (nearest the middle of its elements).
    const Symmetry& symmetry = m_solver.symmetry();
    if (symmetry.active()) {
        double mx = 0, my = 0;
        for (const Element& d : m_solver.elements()) {
            mx += 0.5 * (d.x1 + d.x2);
            my += 0.5 * (d.y1 + d.y2);
        }
        mx /= double(m_solver.elementCount());
        my /= double(m_solver.elementCount());
        auto distance = [&](const Element& c) {
            return std::hypot(0.5 * (c.x1 + c.x2) - mx, 0.5 * (c.y1 + c.y2) - my);
        };
        Element best = *e;
        for (int k = 1; k <= symmetry.images(); ++k)
            if (const Element c = symmetry.element(k, *e); distance(c) < distance(best))
                best = c;
        e = best;
    }
    const int first = m_solver.elementCount();
    if (m_solver.addFractureElements({*e}) != 1)
        return 0;
    addElementTips(m_solver.elements(), first, m_tips);
    arrestAtMirror(m_solver, m_tips);
    m_growthEnergy.resize(std::size_t(m_solver.elementCount()), 0.0);
    // The energy of breaking intact rock over the new element's length.
    m_growthEnergy[std::size_t(first)] = m_settings.toughness.gic * lengthOf(*e);
    return 1;
}

} // namespace k2d::solver::physics
