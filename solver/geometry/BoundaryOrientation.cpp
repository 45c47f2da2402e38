// SPDX-License-Identifier: GPL-3.0-or-later
#include "BoundaryOrientation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <unordered_map>
#include <utility>

namespace k2d::solver::geometry {

namespace {

// Groups boundary elements into chains by merging end points that nearly coincide, decides which
// way each chain should run, and turns the stored elements in place to match. orientBoundary joins
// end points into nodes and elements into groups with two union-finds, then walks each unbranched
// group into a list of steps. Open chains are settled at once, while closed loops wait until all
// are known, because nesting compares them with one another. Steps record direction without
// touching the elements, so a walk can be reversed before any coordinates are swapped.
struct UnionFind {
    std::vector<int> parent;
    explicit UnionFind(int n) : parent(n) { std::iota(parent.begin(), parent.end(), 0); }
    // Halves the path on the way up: with parents 3 to 2 to 1 to 0, find(3) relinks 3 to 1, moves
    // to 1 and returns 0.
    int find(int i)
    {
        while (parent[i] != i) {
            parent[i] = parent[parent[i]];
            i = parent[i];
        }
        return i;
    }
    // The root of b survives, so a set's number is one of its own members; orientBoundary relies
    // on that when it maps a node back to an element.
    void unite(int a, int b) { parent[find(a)] = find(b); }
};

void reverse(Element& e)
{
    std::swap(e.x1, e.x2);
    std::swap(e.y1, e.y2);
}

// One step of a walk: the element and whether it is traversed against its stored direction.
struct Step {
    int element;
    bool against;
};

// Shoelace sum in the direction of the walk, not the stored one, so it gives the area the loop
// will have once the steps marked against are reversed.
double stepArea(const std::vector<Element>& elements, const std::vector<Step>& walk)
{
    double twice = 0;
    for (const Step& s : walk) {
        const Element& e = elements[s.element];
        const double ax = s.against ? e.x2 : e.x1, ay = s.against ? e.y2 : e.y1;
        const double bx = s.against ? e.x1 : e.x2, by = s.against ? e.y1 : e.y2;
        twice += ax * by - bx * ay;
    }
    return twice / 2;
}

// Order and flags must change together: either alone would leave steps that no longer join end to
// end. The result of stepArea changes sign.
void reverseWalk(std::vector<Step>& walk)
{
    std::reverse(walk.begin(), walk.end());
    for (Step& s : walk)
        s.against = !s.against;
}

// Crossing-number test of p against the polygon of the walk's start points.
bool insideWalk(const std::vector<Element>& elements, const std::vector<Step>& walk, double px, double py)
{
    bool inside = false;
    for (const Step& s : walk) {
        const Element& e = elements[s.element];
        const double ax = e.x1, ay = e.y1, bx = e.x2, by = e.y2;
        // An end exactly at py counts as below, so a ray through a shared corner is not counted
        // twice, and horizontal elements are skipped, which keeps by - ay nonzero. From (0,0) to
        // (4,2) with py = 1, x is 2, so the element toggles only for px below 2.
        if ((ay > py) != (by > py)) {
            const double x = ax + (py - ay) * (bx - ax) / (by - ay);
            if (x > px)
                inside = !inside;
        }
    }
    return inside;
}

} // namespace

// Uses the stored directions, so the elements must already follow one another. The unit square run
// counter-clockwise from the origin adds 0, 1, 1 and 0, giving an area of 1.
double signedArea(const std::vector<Element>& elements, const std::vector<int>& loop)
{
    double twice = 0;
    for (int i : loop) {
        const Element& e = elements[i];
        twice += e.x1 * e.y2 - e.x2 * e.y1;
    }
    return twice / 2;
}

BoundaryOrientation orientBoundary(std::vector<Element>& elements)
{
    BoundaryOrientation result;
    std::vector<int> boundary;
    for (int i = 0; i < int(elements.size()); ++i)
        if (elements[i].isBoundary())
            boundary.push_back(i);
    if (boundary.empty())
        return result;

    double xmin = std::numeric_limits<double>::max(), ymin = xmin;
    double xmax = -xmin, ymax = -xmin, shortest = xmin;
    for (int i : boundary) {
        const Element& e = elements[i];
        xmin = std::min({xmin, e.x1, e.x2});
        xmax = std::max({xmax, e.x1, e.x2});
        ymin = std::min({ymin, e.y1, e.y2});
        ymax = std::max({ymax, e.y1, e.y2});
        shortest = std::min(shortest, lengthOf(e));
    }
    // Model files carry six significant digits, so end points that should meet may differ by that much.
    const double tol = std::min(1e-4 * std::hypot(xmax - xmin, ymax - ymin), 0.25 * shortest);
    // A 3 by 4 box has diagonal 5 and gives 0.0005, until the shortest element drops below 0.002
    // and its quarter takes over. That cap keeps the two ends of one element from matching each
    // other directly.
    result.tolerance = tol;

    // End point 2k is the start of boundary element k, 2k+1 its end.
    const int nb = int(boundary.size());
    const int np = 2 * nb;
    // Reads the stored coordinates live, so all matching has to finish before the first element is
    // reversed. Point 5, for example, is the end of boundary element 2.
    auto pointX = [&](int p) { const Element& e = elements[boundary[p / 2]]; return p % 2 ? e.x2 : e.x1; };
    auto pointY = [&](int p) { const Element& e = elements[boundary[p / 2]]; return p % 2 ? e.y2 : e.y1; };
    // Points are hashed into cells of the tolerance's size; matches are looked for in the 3 x 3 cells around.
    const double diagonal = std::hypot(xmax - xmin, ymax - ymin);
    // The tolerance is zero when an element has no length; a positive cell size then still avoids
    // dividing by zero, and only coincident points match.
    const double cell = tol > 0 ? tol : (diagonal > 0 ? 1e-12 * diagonal : 1.0);
    // Unsigned arithmetic: the key may wrap, which only merges cells that the distance test then tells apart.
    auto cellKey = [](long long cx, long long cy) {
        return (static_cast<unsigned long long>(cx) * 73856093ULL) ^ (static_cast<unsigned long long>(cy) * 19349663ULL);
    };
    // A model spanning more cells than a 64-bit index holds shares the outermost cells; the clamp keeps the
    // conversion defined (and a NaN in cell 0).
    auto cellIndex = [cell](double offset) {
        const double index = std::floor(offset / cell);
        // Below the largest 64-bit value of about 9.2e18, so stepping to the neighbouring cells
        // cannot overflow.
        constexpr double limit = 4.0e18;
        return index > -limit && index < limit ? static_cast<long long>(index) : (index > 0 ? 4'000'000'000'000'000'000LL
                                                                                             : (index < 0 ? -4'000'000'000'000'000'000LL : 0LL));
    };
    std::unordered_map<unsigned long long, std::vector<int>> grid;
    grid.reserve(np);
    UnionFind nodes(np);
    for (int p = 0; p < np; ++p) {
        // Points within one cell size of each other differ by at most one index per axis: with
        // tolerance 0.5, offsets 1.2 and 1.6 fall in cells 2 and 3.
        const long long cx = cellIndex(pointX(p) - xmin);
        const long long cy = cellIndex(pointY(p) - ymin);
        for (long long dx = -1; dx <= 1; ++dx) {
            for (long long dy = -1; dy <= 1; ++dy) {
                const auto found = grid.find(cellKey(cx + dx, cy + dy));
                if (found == grid.end())
                    continue;
                for (int q : found->second)
                    if (std::hypot(pointX(p) - pointX(q), pointY(p) - pointY(q)) <= tol)
                        nodes.unite(p, q);
            }
        }
        // Stored after the search, so a point is compared only with earlier ones and not with
        // itself.
        grid[cellKey(cx, cy)].push_back(p);
    }
    std::vector<int> node(np);
    for (int p = 0; p < np; ++p)
        node[p] = nodes.find(p);

    // Elements at each node, and chains as groups of elements sharing nodes.
    std::vector<std::vector<int>> atNode(np);
    for (int p = 0; p < np; ++p)
        atNode[node[p]].push_back(p);
    UnionFind chains(nb);
    // node[p] is itself an end point, so half of it is an element at that node. Linking each
    // element there to this one joins them all: point 5 with node 2 joins elements 2 and 1.
    for (int p = 0; p < np; ++p)
        chains.unite(p / 2, node[p] / 2);

    std::vector<std::vector<int>> members(nb);
    // Ascending k keeps each group in list order, so its front is its lowest element.
    for (int k = 0; k < nb; ++k)
        members[chains.find(k)].push_back(k);

    struct Loop {
        std::vector<Step> walk;
        int arcKind = -1; // type of the first arc element, -1 none
        int depth = 0;
        int container = -1;
        bool decided = false;
        bool rockInside = false;
    };
    std::vector<Loop> loops;

    // Picks by element index rather than walk position, so the answer does not depend on where the
    // walk started or which way it went. Returns -1 for both values when there is no arc.
    auto firstArcType = [&](const std::vector<Step>& walk) {
        int best = -1, type = -1;
        for (const Step& s : walk) {
            const int t = elements[s.element].type;
            if ((t == DiscType || t == HoleType) && (best < 0 || s.element < best)) {
                best = s.element;
                type = t;
            }
        }
        return std::pair(best, type);
    };

    for (int root = 0; root < nb; ++root) {
        const std::vector<int>& group = members[root];
        if (group.empty())
            continue;
        int ends = 0;
        bool branched = false;
        for (int k : group) {
            for (int side = 0; side < 2; ++side) {
                // Degree counts end points, not elements: 1 is a free end, 2 a plain joint, more a
                // branch.
                const std::size_t degree = atNode[node[2 * k + side]].size();
                ends += degree == 1;
                branched = branched || degree > 2;
            }
        }
        // A connected group with no node above degree 2 is either a ring with no free ends or a
        // path with two, and only those have a single traversal.
        if (branched || (ends != 0 && ends != 2)) {
            BoundaryChain chain;
            chain.kind = BoundaryChain::Branched;
            for (int k : group) {
                chain.elements.push_back(boundary[k]);
                if (elements[boundary[k]].type == DiscType) {
                    reverse(elements[boundary[k]]);
                    ++result.flipped;
                }
            }
            result.chains.push_back(std::move(chain));
            continue;
        }

        // Walk from a free end (open chain) or from the group's first element (loop).
        int start = group.front();
        bool against = false;
        if (ends == 2) {
            for (int k : group) {
                if (atNode[node[2 * k]].size() == 1) {
                    start = k;
                    against = false;
                    break;
                }
                if (atNode[node[2 * k + 1]].size() == 1) {
                    start = k;
                    against = true;
                    break;
                }
            }
        }
        std::vector<Step> walk;
        int k = start;
        while (true) {
            walk.push_back({boundary[k], against});
            // Leaves by the end opposite to the one entered. If element 0 is left at point 1 and
            // the node also holds point 5, the walk enters element 2 at its end, runs it backwards
            // and leaves at point 4.
            const int exitPoint = 2 * k + (against ? 0 : 1);
            const std::vector<int>& here = atNode[node[exitPoint]];
            int next = -1;
            for (int p : here)
                if (p != exitPoint)
                    next = p;
            // No other point means the free end of an open chain; coming back to the start means
            // the loop is closed.
            if (next < 0 || next / 2 == start)
                break;
            k = next / 2;
            against = next % 2 == 1; // entering at its end point: traversed backwards
        }

        if (ends == 2) {
            const auto [arc, type] = firstArcType(walk);
            bool reverseIt = false;
            // Arcs are taken as stored counter-clockwise, as divideArc makes them, so a hole arc
            // must be walked along and a disc arc against. A disc arc walked along gives false !=
            // true, and the chain is reversed.
            if (arc >= 0) {
                for (const Step& s : walk)
                    if (s.element == arc)
                        reverseIt = s.against != (type == DiscType);
            } else {
                const auto first = std::min_element(walk.begin(), walk.end(), [](const Step& a, const Step& b) {
                    return a.element < b.element;
                });
                // Without arcs the lowest-numbered element keeps its drawn direction and the
                // others follow it.
                reverseIt = first->against;
            }
            if (reverseIt)
                reverseWalk(walk);
            BoundaryChain chain;
            chain.kind = BoundaryChain::OpenChain;
            for (const Step& s : walk) {
                chain.elements.push_back(s.element);
                if (s.against) {
                    reverse(elements[s.element]);
                    ++result.flipped;
                }
            }
            result.chains.push_back(std::move(chain));
            continue;
        }

        Loop loop;
        loop.walk = std::move(walk);
        loop.arcKind = firstArcType(loop.walk).second;
        loop.decided = loop.arcKind >= 0;
        loop.rockInside = loop.arcKind == DiscType;
        loops.push_back(std::move(loop));
    }

    // Nesting: each loop's containers, tested at the middle of its first element.
    const int nl = int(loops.size());
    std::vector<double> areas(nl);
    for (int i = 0; i < nl; ++i)
        areas[i] = std::abs(stepArea(elements, loops[i].walk));
    // Loop elements are not reversed until the last pass, but insideWalk would give the same
    // answer for either direction.
    for (int i = 0; i < nl; ++i) {
        const Element& e = elements[loops[i].walk.front().element];
        const double px = (e.x1 + e.x2) / 2, py = (e.y1 + e.y2) / 2;
        for (int j = 0; j < nl; ++j) {
            if (j == i || !insideWalk(elements, loops[j].walk, px, py))
                continue;
            ++loops[i].depth;
            // Among nested containers the smallest area is the innermost one.
            if (loops[i].container < 0 || areas[j] < areas[loops[i].container])
                loops[i].container = j;
        }
    }
    bool unboundedRock = false;
    for (const Loop& l : loops)
        unboundedRock = unboundedRock || (l.depth == 0 && l.decided && !l.rockInside);
    std::vector<int> byDepth(nl);
    std::iota(byDepth.begin(), byDepth.end(), 0);
    // For nested loops a container has a smaller depth than its content, so it is decided before
    // the content reads its rockInside. The stable sort keeps equal depths in the order found.
    std::stable_sort(byDepth.begin(), byDepth.end(), [&](int a, int b) { return loops[a].depth < loops[b].depth; });
    for (int i : byDepth) {
        Loop& l = loops[i];
        if (l.decided)
            continue;
        // With no arcs, three nested loops become rock, hole, rock from the outside in; beside an
        // outermost hole arc loop they become hole, rock, hole.
        l.rockInside = l.container < 0 ? !unboundedRock : !loops[l.container].rockInside;
        l.decided = true;
    }

    for (Loop& l : loops) {
        const double area = stepArea(elements, l.walk);
        // Negative area is clockwise, which rock inside requires. A counter-clockwise unit square
        // with rock inside has area 1, so false != true reverses the walk.
        if ((area < 0) != l.rockInside)
            reverseWalk(l.walk);
        BoundaryChain chain;
        chain.kind = BoundaryChain::ClosedLoop;
        chain.rockInside = l.rockInside;
        for (const Step& s : l.walk) {
            chain.elements.push_back(s.element);
            // Swapping the coordinates makes the flag stale, so the walk must not be measured
            // again after this pass.
            if (s.against) {
                reverse(elements[s.element]);
                ++result.flipped;
            }
        }
        result.chains.push_back(std::move(chain));
    }
    return result;
}

} // namespace k2d::solver::geometry
