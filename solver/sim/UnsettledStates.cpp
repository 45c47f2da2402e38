// SPDX-License-Identifier: GPL-3.0-or-later
#include "UnsettledStates.h"

#include "model/ModelKinds.h"

#include <algorithm>
#include <limits>
#include <map>
#include <tuple>

namespace k2d::solver::sim {

namespace {

// Builds the error sentence for a run whose fracture states did not settle. unsettledStatesText
// sorts the conflicts into groups by object and pair of states, then writes one phrase for each
// group with the help of numberList and stateName. Conflicts hold 0-based element indexes; the
// groups hold them with 1 added, ready to print.
const char* stateName(int state)
{
    switch (state) {
    case Open: return "open";
    case Slipping: return "slipping";
    default: return "elastic";
    }
}

// At most this many element numbers per group; a long list helps no one.
constexpr std::size_t kListed = 8;

std::string numberList(const std::vector<int>& numbers)
{
    std::string text;
    const std::size_t shown = std::min(numbers.size(), kListed);
    for (std::size_t k = 0; k < shown; ++k) {
        // The comparison is with the full count, so a shortened list keeps its commas: three
        // numbers give "4, 5 and 6", ten give eight with commas and then "and 2 more".
        if (k > 0)
            text += k + 1 == numbers.size() ? " and " : ", ";
        text += std::to_string(numbers[k]);
    }
    if (numbers.size() > shown)
        text += " and " + std::to_string(numbers.size() - shown) + " more";
    return text;
}

} // namespace

std::string unsettledStatesText(int cycle, const std::vector<DdmSolver::StateConflict>& conflicts,
                                const std::vector<Element>& elements)
{
    // One group per object and pair of states, in object order; elements initiated in the rock last.
    using Group = std::tuple<int, int, int>; // object (initiated: the largest), lower state, higher state
    std::map<Group, std::vector<int>> groups;
    for (const DdmSolver::StateConflict& c : conflicts) {
        // An index outside elements cannot be looked up and is dropped; if none remains, the
        // bracketed part of the message is left out.
        if (c.element < 0 || c.element >= int(elements.size()))
            continue;
        const int object = elements[std::size_t(c.element)].object;
        // Ordering the two states puts elastic to open and open to elastic in the same group.
        groups[{object < 0 ? std::numeric_limits<int>::max() : object, std::min(c.state, c.wanted),
                std::max(c.state, c.wanted)}]
            .push_back(c.element + 1);
    }
    std::string parts;
    for (auto& [group, numbers] : groups) {
        std::sort(numbers.begin(), numbers.end());
        const auto [object, low, high] = group;
        if (!parts.empty())
            parts += "; ";
        parts += (numbers.size() == 1 ? "element " : "elements ") + numberList(numbers);
        // The kind shown is that of the group's lowest-numbered element, whose printed number is
        // turned back into an index.
        if (object != std::numeric_limits<int>::max())
            parts += " of object " + std::to_string(object + 1) + " ("
                     + model::kindPropertyString(elements[std::size_t(numbers.front() - 1)].type) + ")";
        else
            parts += " (initiated in the rock)";
        parts += numbers.size() == 1 ? " switches" : " switch";
        parts += std::string(" between ") + stateName(low) + " and " + stateName(high);
    }
    std::string text = "the fracture states did not settle in cycle " + std::to_string(cycle);
    if (!parts.empty())
        text += " (" + parts + ")";
    return text + "; a fracture that stops just short of the wall or another element cannot settle: end it on "
                  "that element or keep it an element length clear, or divide the fracture into more elements";
}

} // namespace k2d::solver::sim
