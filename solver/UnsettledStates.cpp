/*
 * Turns the solver's list of state conflicts into one readable warning. Conflicts are first
 * gathered into groups that share a design object and a pair of states, then each group becomes
 * one clause with its element numbers. The clauses are joined by semicolons between a fixed
 * opening and the advice at the end. If no conflict refers to a known element, the bracketed part
 * is left out.
 */
#include "UnsettledStates.h"

#include "model/ModelKinds.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace k2d::solver {

namespace {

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

// Three numbers read "3, 5 and 9". Ten numbers give the first eight separated by commas, then "and
// 2 more"; the "and" before a last number appears only when the whole list is shown.
std::string numberList(const std::vector<int>& numbers)
{
    std::string text;
    const std::size_t shown = std::min(numbers.size(), kListed);
    for (std::size_t k = 0; k < shown; ++k) {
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
    // One group per object and pair of states, in the order the elements come.
    using Group = std::tuple<int, int, int>; // object, lower state, higher state
    std::map<Group, std::vector<int>> groups;
    std::vector<Group> order;
    for (const DdmSolver::StateConflict& c : conflicts) {
        // The index is used to look up the element on the next line, so one outside the list is
        // skipped.
        if (c.element < 0 || c.element >= int(elements.size()))
            continue;
        // Ordering the two states puts open to slipping and slipping to open into the same group.
        const Group g{elements[std::size_t(c.element)].object, std::min(c.state, c.wanted), std::max(c.state, c.wanted)};
        auto [it, added] = groups.try_emplace(g);
        if (added)
            order.push_back(g);
        it->second.push_back(c.element + 1);
    }
    // Tuples compare by object first, so clauses follow the object numbers, and elements without
    // an object, which have a negative index, come first.
    std::sort(order.begin(), order.end());
    std::string parts;
    for (const Group& g : order) {
        std::vector<int>& numbers = groups[g];
        // Besides giving a readable list, sorting puts the lowest number in front; minus 1 it is
        // again the index of an element, whose type names the object. A group is created together
        // with its first number, so it is never empty.
        std::sort(numbers.begin(), numbers.end());
        const auto [object, low, high] = g;
        if (!parts.empty())
            parts += "; ";
        parts += (numbers.size() == 1 ? "element " : "elements ") + numberList(numbers);
        if (object >= 0)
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

} // namespace k2d::solver
