// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModelElements.h"

#include "FractureMouths.h"
#include "geometry/BoundaryOrientation.h"
#include "geometry/Discretisation.h"
#include "model/ModelKinds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace k2d::solver::sim {

namespace {

// Both infinities and NaN fail this test. Range checks such as "length <= 0" are false for NaN and
// would let it through, so buildModelElements calls this before them.
bool finite(std::initializer_list<double> values)
{
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

// Turns the zero-based index in model.Objects into the one-based number shown to the user: index 2
// reads "object 3". Objects of every kind are counted, including those that give no elements.
std::string objectName(std::size_t index, int kind)
{
    return "object " + std::to_string(index + 1) + " (" + model::kindPropertyString(kind) + ")";
}

// "%g" prints six significant digits, the precision of the model files, so 0.25 reads "0.25" and
// 1234567 reads "1.23457e+06". The longest such text is well within the 32 characters.
std::string text(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

// countModelElements and buildModelElements share this test, so the count checked against the
// limit covers the same objects that are divided later. A kind added here also needs its own
// branch in buildModelElements, where whatever is neither a fracture nor an edge is divided as an
// arc.
bool isElementKind(int kind)
{
    return kind == int(model::ModelKind::Fracture) || kind == int(model::ModelKind::Edge)
           || kind == int(model::ModelKind::ArcHole) || kind == int(model::ModelKind::ArcDisc);
}

struct Segment {
    double x1, y1, x2, y2;
};

// Positive when b points to the left of a. Divided by the length of a, it is the signed distance
// of b's tip from the line along a: for a = (4, 0) and b = (1, 2) it is 8, and 8 / 4 = 2.
double cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// True when fracture a passes through boundary element b: a's ends lie on either side of b's line, and b's
// ends on either side of a's line or one of them on it (a boundary vertex that a passes through). A
// fracture that ends on the boundary (an edge crack) does not count. `tol` is a length.
bool crossInside(const Segment& a, const Segment& b, double tol)
{
    const double ax = a.x2 - a.x1, ay = a.y2 - a.y1, bx = b.x2 - b.x1, by = b.y2 - b.y1;
    const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    // Written as a negation so that a NaN length is turned away too; a zero length would be
    // divided by below.
    if (!(la > 0 && lb > 0))
        return false;
    // Signed distances of each segment's ends from the other's line.
    const double b1 = cross(ax, ay, b.x1 - a.x1, b.y1 - a.y1) / la;
    const double b2 = cross(ax, ay, b.x2 - a.x1, b.y2 - a.y1) / la;
    const double a1 = cross(bx, by, a.x1 - b.x1, a.y1 - b.y1) / lb;
    const double a2 = cross(bx, by, a.x2 - b.x1, a.y2 - b.y1) / lb;
    // Both ends must clear the line by more than tol. A fracture starting on the wall has one
    // distance near zero, so it fails here whatever the other two tests say.
    const bool aStraddles = (a1 > tol && a2 < -tol) || (a1 < -tol && a2 > tol);
    const bool bStraddles = (b1 > tol && b2 < -tol) || (b1 < -tol && b2 > tol);
    // Exactly one end may be on a's line. For a fracture from (0, 0) to (10, 0) and an element
    // from (5, 0) to (5, 3), b1 = 0 and b2 = 3, while a1 = 5 and a2 = -5: it crosses. Without this
    // case a fracture through a node would slip between the two elements that meet there.
    const bool bVertexOnA = (std::fabs(b1) <= tol) != (std::fabs(b2) <= tol);
    return aStraddles && (bStraddles || bVertexOnA);
}

// True when the two segments lie on one line and share a stretch longer than `tol`.
bool overlap(const Segment& a, const Segment& b, double tol)
{
    // Distances are measured from a's line only, so the result can depend on the order of the
    // arguments: a short a extended along a long b may miss b's far end by more than tol. The
    // caller therefore tries both orders.
    const double ax = a.x2 - a.x1, ay = a.y2 - a.y1;
    const double la = std::hypot(ax, ay);
    if (!(la > 0))
        return false;
    const double d1 = cross(ax, ay, b.x1 - a.x1, b.y1 - a.y1) / la;
    const double d2 = cross(ax, ay, b.x2 - a.x1, b.y2 - a.y1) / la;
    if (std::fabs(d1) > tol || std::fabs(d2) > tol)
        return false;
    // Positions of b's ends along a, in length units from a's start. With a from 0 to 10 and b
    // from 8 to 15, shared = min(10, 15) - max(0, 8) = 2, an overlap. With b from 10 to 15 it is
    // 0, so fractures joined end to end are accepted.
    const double t1 = ((b.x1 - a.x1) * ax + (b.y1 - a.y1) * ay) / la;
    const double t2 = ((b.x2 - a.x1) * ax + (b.y2 - a.y1) * ay) / la;
    const double shared = std::min(la, std::max(t1, t2)) - std::max(0.0, std::min(t1, t2));
    return shared > tol;
}

// Crossing-number test against the closed polygon through the start points of the loop's elements.
bool insideLoop(const std::vector<Element>& elements, const std::vector<int>& loop, double x, double y)
{
    bool inside = false;
    for (int index : loop) {
        const Element& e = elements[std::size_t(index)];
        // One end counts as above only when strictly above y. A node exactly at height y is thus
        // not counted twice where the loop passes through it, and horizontal elements are skipped,
        // which keeps the division below from dividing by zero.
        if ((e.y1 > y) != (e.y2 > y)) {
            // Where the element meets the horizontal through the point; only crossings to its
            // right toggle the result. For an element from (4, 0) to (6, 2) and y = 1, at = 5: x =
            // 3 toggles, x = 5.5 does not.
            const double at = e.x1 + (y - e.y1) * (e.x2 - e.x1) / (e.y2 - e.y1);
            if (x < at)
                inside = !inside;
        }
    }
    return inside;
}

// Model files carry six significant digits: ends meant to touch may miss by that much of the size of the
// elements' box (grown to take in the point (x, y) where one is given).
double sixDigitTolerance(const std::vector<Element>& elements, const double* x = nullptr, const double* y = nullptr)
{
    // The box starts inverted, so the first point sets all four sides. With neither elements nor a
    // point it stays inverted and the tolerance comes out infinite, so callers must pass at least
    // one of them.
    double xmin = HUGE_VAL, xmax = -HUGE_VAL, ymin = HUGE_VAL, ymax = -HUGE_VAL;
    if (x && y) {
        xmin = xmax = *x;
        ymin = ymax = *y;
    }
    for (const Element& e : elements) {
        xmin = std::min({xmin, e.x1, e.x2});
        xmax = std::max({xmax, e.x1, e.x2});
        ymin = std::min({ymin, e.y1, e.y2});
        ymax = std::max({ymax, e.y1, e.y2});
    }
    // The diagonal sets the scale: a box of 30 by 40 has a diagonal of 50 and gives 5e-5.
    return 1e-6 * std::hypot(xmax - xmin, ymax - ymin);
}

double touchTolerance(const std::vector<Element>& elements) { return sixDigitTolerance(elements); }

// The checks between objects, once every object has been divided: fractures against the boundary, the
// holes, and one another. Fractures are compared as the straight lines they are drawn as.
void checkFracturePlacement(const model::PropertyParams& model, ModelElements& out)
{
    std::vector<std::size_t> fractures;
    for (std::size_t i = 0; i < model.Objects.size(); ++i)
        if (model.Objects[i].Kind == int(model::ModelKind::Fracture))
            fractures.push_back(i);
    if (fractures.empty())
        return;
    const double tol = touchTolerance(out.elements);
    auto segmentOf = [&](std::size_t i) {
        const model::ModelInfo& o = model.Objects[i];
        return Segment{o.X1, o.Y1, o.X2, o.Y2};
    };

    std::vector<Element> boundary;
    for (const Element& e : out.elements)
        if (e.isBoundary())
            boundary.push_back(e);
    // At most one crossing is reported for each fracture, but every fracture is looked at, so the
    // user sees all the offending ones at once.
    for (std::size_t f : fractures) {
        const Segment s = segmentOf(f);
        for (const Element& e : boundary) {
            if (crossInside(s, Segment{e.x1, e.y1, e.x2, e.y2}, tol)) {
                out.errors.push_back(objectName(f, model.Objects[f].Kind) + " crosses the boundary of "
                                     + objectName(std::size_t(e.object), e.type));
                break;
            }
        }
    }
    // The hole test below judges a fracture by its midpoint alone. That speaks for the whole
    // fracture only once none is known to cross the boundary.
    if (!out.errors.empty())
        return;

    if (!boundary.empty()) {
        // Orientation works on a copy, so out.elements keeps its model order and drawn directions.
        // The indices in chain.elements refer to this copy, not to out.elements.
        std::vector<Element> oriented = boundary;
        const BoundaryOrientation orientation = orientBoundary(oriented);
        for (const BoundaryChain& chain : orientation.chains) {
            // A closed loop with the rock outside it is a hole. Open chains and loops that enclose
            // the rock cannot hold a misplaced fracture in this sense.
            if (chain.kind != BoundaryChain::ClosedLoop || chain.rockInside)
                continue;
            for (std::size_t f : fractures) {
                const Segment s = segmentOf(f);
                if (insideLoop(oriented, chain.elements, (s.x1 + s.x2) / 2, (s.y1 + s.y2) / 2))
                    out.errors.push_back(objectName(f, model.Objects[f].Kind) + " lies inside the hole of "
                                         + objectName(std::size_t(oriented[std::size_t(chain.elements.front())].object),
                                                      oriented[std::size_t(chain.elements.front())].type));
            }
        }
    }

    // Sorted by their smaller x, so that only fractures whose x ranges meet are compared.
    std::sort(fractures.begin(), fractures.end(), [&](std::size_t a, std::size_t b) {
        const Segment sa = segmentOf(a), sb = segmentOf(b);
        return std::min(sa.x1, sa.x2) < std::min(sb.x1, sb.x2);
    });
    for (std::size_t i = 0; i < fractures.size(); ++i) {
        const Segment a = segmentOf(fractures[i]);
        const double aRight = std::max(a.x1, a.x2) + tol;
        for (std::size_t j = i + 1; j < fractures.size(); ++j) {
            const Segment b = segmentOf(fractures[j]);
            // Later fractures start no further left than b, so none of them can reach a either.
            // With a ending at x = 10, a b starting at 12 ends the search for a.
            if (std::min(b.x1, b.x2) > aRight)
                break;
            if (overlap(a, b, tol) || overlap(b, a, tol)) {
                // Back to model order, so the message names the later object as lying on the
                // earlier one. The first overlap found ends the check.
                const std::size_t first = std::min(fractures[i], fractures[j]);
                const std::size_t second = std::max(fractures[i], fractures[j]);
                out.errors.push_back(objectName(second, model.Objects[second].Kind) + " lies on "
                                     + objectName(first, model.Objects[first].Kind));
                return;
            }
        }
    }
}

// Far from the part: the box takes in the symmetry point.
double symmetryTolerance(const model::PropertyParams& model, const std::vector<Element>& elements)
{
    // A part of 30 by 40 alone would give 5e-5; with the symmetry point 1000 away the tolerance
    // grows to about 1e-3.
    const double x = model.SymX, y = model.SymY;
    return sixDigitTolerance(elements, &x, &y);
}

// The images meet the drawn part only on the lines it is mirrored in: an element may end on such a line
// (a quarter tunnel's arc ends on both) but not cross it, lie on it (it would be its own image), or lie on
// the far side of it from the rest of the part (its image would lie in the part). For the point, the part
// lies on one side of either line through it and no element passes through the point.
void checkSymmetry(const model::PropertyParams& model, ModelElements& out)
{
    const int code = model.Symmetry;
    const double tol = symmetryTolerance(model, out.elements);
    // The elements of one object follow one another.
    std::vector<std::pair<std::size_t, std::size_t>> objects;
    // Builds half-open index ranges [first, second) into out.elements, one for each object. This
    // relies on buildModelElements appending each object's elements in one go.
    for (std::size_t i = 0; i < out.elements.size(); ++i)
        if (i == 0 || out.elements[i].object != out.elements[i - 1].object)
            objects.push_back({i, i + 1});
        else
            objects.back().second = i + 1;
    auto name = [&](std::size_t first) {
        return objectName(std::size_t(out.elements[first].object), out.elements[first].type);
    };
    if (code == Symmetry::Point) {
        const std::string point = "(" + text(model.SymX) + ", " + text(model.SymY) + ")";
        // The half planes x >= x0, x <= x0, y >= y0, y <= y0 that hold every object so far.
        bool holds[4] = {true, true, true, true};
        // Each object is tested against the four half planes by the ends of its elements, then the
        // result is merged into holds. An object in the quadrant right of and above the point has
        // mine = {1, 0, 1, 0}; one left of and above it has {0, 1, 1, 0}, leaving only y >= y0.
        for (const auto& [first, last] : objects) {
            bool mine[4] = {true, true, true, true};
            int endsAtPoint = 0;
            bool through = false;
            for (std::size_t i = first; i < last; ++i) {
                const Element& e = out.elements[i];
                const double dx[2] = {e.x1 - model.SymX, e.x2 - model.SymX};
                const double dy[2] = {e.y1 - model.SymY, e.y2 - model.SymY};
                int ends = 0;
                for (int end = 0; end < 2; ++end) {
                    mine[0] = mine[0] && dx[end] >= -tol;
                    mine[1] = mine[1] && dx[end] <= tol;
                    mine[2] = mine[2] && dy[end] >= -tol;
                    mine[3] = mine[3] && dy[end] <= tol;
                    ends += std::hypot(dx[end], dy[end]) <= tol ? 1 : 0;
                }
                // One end at the point is allowed: the object starts or stops there. Two mean that
                // elements of the object join at the point, so it runs through.
                endsAtPoint += ends;
                // An element with an end at the point is at distance zero from it anyway, so only
                // elements without such an end are tested for passing through.
                through = through || (ends == 0 && distanceToSegment(e, model.SymX, model.SymY) <= tol);
            }
            // An object through the point overlaps its own image.
            if (through || endsAtPoint > 1) {
                out.errors.push_back(name(first) + " passes through the point of symmetry " + point);
                return;
            }
            // alone says that the object fits some half plane by itself, any that it fits one
            // still open to all objects before it. Failing alone implies failing any, so alone is
            // reported first to give the more exact message.
            bool any = false, alone = false;
            for (int h = 0; h < 4; ++h) {
                any = any || (holds[h] && mine[h]);
                alone = alone || mine[h];
            }
            if (!alone) {
                out.errors.push_back(name(first) + " crosses both symmetry lines through the point " + point);
                return;
            }
            if (!any) {
                out.errors.push_back(name(first) + " lies on the other side of the point of symmetry " + point
                                     + " from the objects before it");
                return;
            }
            for (int h = 0; h < 4; ++h)
                holds[h] = holds[h] && mine[h];
        }
        // The half plane's edge is its own image turned about the point: elements lying along it on both
        // sides of the point would overlap one another's images.
        std::size_t clash = 0;
        // At least one half plane is still held here, and a single one with a clean edge is
        // enough. With the point at the origin, an element from (0, 1) to (0, 2) has its image
        // from (0, -1) to (0, -2), so another element there would clash, while one further up the
        // same side would not.
        for (int h = 0; h < 4; ++h) {
            if (!holds[h])
                continue;
            const bool alongY = h < 2; // the edge x = x0 runs along y
            int side = 0;
            bool clean = true;
            for (std::size_t i = 0; i < out.elements.size() && clean; ++i) {
                const Element& e = out.elements[i];
                const double across[2] = {alongY ? e.x1 - model.SymX : e.y1 - model.SymY,
                                          alongY ? e.x2 - model.SymX : e.y2 - model.SymY};
                if (std::fabs(across[0]) > tol || std::fabs(across[1]) > tol)
                    continue;
                // Which side of the point the element is on, measured along the edge. Elements
                // that pass through the point were rejected above, so the midpoint settles it.
                const double mid = alongY ? 0.5 * (e.y1 + e.y2) - model.SymY : 0.5 * (e.x1 + e.x2) - model.SymX;
                const int here = mid > 0 ? 1 : -1;
                if (side != 0 && here != side) {
                    clean = false;
                    clash = i;
                }
                side = side != 0 ? side : here;
            }
            if (clean)
                return;
        }
        // Reached only when every held half plane failed, so clash has been set by the last of
        // them.
        out.errors.push_back(objectName(std::size_t(out.elements[clash].object), out.elements[clash].type)
                             + " lies on a line through the point of symmetry " + point
                             + " on the other side of it from another object on that line: its image would"
                               " overlap that object");
        return;
    }
    for (int axis = 0; axis < 2; ++axis) {
        const bool vertical = axis == 0;
        // A single mirror line skips the other axis; with both lines neither is skipped and each
        // is checked in turn.
        if (vertical ? code == Symmetry::HorizontalLine : code == Symmetry::VerticalLine)
            continue;
        const double at = vertical ? model.SymX : model.SymY;
        const std::string line = std::string(vertical ? "x = " : "y = ") + text(at);
        std::size_t reference = 0;
        int side = 0;
        for (const auto& [first, last] : objects) {
            int mine = 0;
            for (std::size_t i = first; i < last; ++i) {
                const Element& e = out.elements[i];
                const double d1 = (vertical ? e.x1 : e.y1) - at, d2 = (vertical ? e.x2 : e.y2) - at;
                const bool on1 = std::fabs(d1) <= tol, on2 = std::fabs(d2) <= tol;
                if (on1 && on2) {
                    out.errors.push_back(name(first) + " lies on the symmetry line " + line);
                    return;
                }
                // An end on the line counts as 0 and takes no side, so an object may touch the
                // line. With the line at 0, ends at -1, 0, 0 and 1 give -1, 0, 0 and 1: mine stays
                // -1 through the zeros and the last end is reported as a crossing.
                const int sides[2] = {on1 ? 0 : (d1 > 0 ? 1 : -1), on2 ? 0 : (d2 > 0 ? 1 : -1)};
                for (int end : sides) {
                    if (end != 0 && mine != 0 && end != mine) {
                        out.errors.push_back(name(first) + " crosses the symmetry line " + line);
                        return;
                    }
                    mine = end != 0 ? end : mine;
                }
            }
            // The first object fixes the side for the whole part. Its mine cannot be 0, because an
            // element with both ends on the line has already returned.
            if (side == 0) {
                side = mine;
                reference = first;
            } else if (mine != 0 && mine != side) {
                out.errors.push_back(name(first) + " lies on the other side of the symmetry line " + line + " from "
                                     + name(reference));
                return;
            }
        }
    }
}

} // namespace

// Counts the drawn elements only, without images. The sum is 64-bit so that large counts in
// several objects cannot overflow it. Objects with a count of zero or less add nothing here and
// are reported by buildModelElements.
int64_t countModelElements(const model::PropertyParams& model)
{
    int64_t count = 0;
    for (const model::ModelInfo& object : model.Objects)
        if (isElementKind(object.Kind) && object.nume > 0)
            count += object.nume;
    return count;
}

// Problems are collected in out.errors rather than ending the work at the first, so one call
// reports as many as it can. The later stages need sound elements and run only while that list is
// empty: symmetry first, then the fracture mouths, then fracture placement. A caller must look at
// errors before using the elements, which may be incomplete when there are any.
ModelElements buildModelElements(const model::PropertyParams& model, int64_t elementLimit, FractureMouths mouths)
{
    ModelElements out;
    if (model.Symmetry <= uint8_t(model::SymmetryKind::BothLines))
        out.symmetry = {int(model.Symmetry), model.SymX, model.SymY};
    // The display window holds the images too.
    const int64_t copies = 1 + out.symmetry.images();
    const int64_t requested = countModelElements(model);
    // Dividing the limit avoids overflowing a product. With a limit of 1001 and 4 copies the bound
    // is 250: 250 elements make 1000 and pass, 251 make 1004 and fail. Returning here comes before
    // any element is created.
    if (requested > elementLimit / copies) {
        out.errors.push_back("the model has " + std::to_string(requested * copies) + " elements"
                             + (copies > 1 ? " with its symmetric images" : "") + ", more than the "
                             + std::to_string(elementLimit) + " the display window holds (Other Options)");
        return out;
    }
    // An unknown code was not copied into out.symmetry above, which keeps its default. Mirroring
    // reverses the sign of a shear stress, so only Sxy = 0 is its own mirror image; a half turn
    // about a point leaves Sxy unchanged, hence the exception.
    if (model.Symmetry > uint8_t(model::SymmetryKind::BothLines))
        out.errors.push_back("symmetry code " + std::to_string(int(model.Symmetry)) + " is not known (0 to 4)");
    else if (out.symmetry.active() && out.symmetry.code != Symmetry::Point && model.sxy != 0)
        out.errors.push_back("the far-field shear stress Sxy = " + text(model.sxy)
                             + " is not mirror symmetric; a model mirrored in a line (symmetry code "
                             + std::to_string(int(model.Symmetry)) + ") needs Sxy = 0");
    if (model.Cycles < 1)
        out.errors.push_back("the cycle count (CYCL) must be at least 1 (it is " + std::to_string(model.Cycles) + ")");
    if (!finite({model.xll, model.xur, model.yll, model.yur}))
        out.errors.push_back("the sampling window (SWINDOW) has a value that is not a finite number");
    if (!finite({model.sxx, model.syy, model.sxy}))
        out.errors.push_back("the far-field stresses (STRESSES) have a value that is not a finite number");
    for (std::size_t m = 0; m < model.Fractures.size(); ++m) {
        const model::FractureProperty& set = model.Fractures[m];
        const std::string name = "property set " + std::to_string(m + 1);
        // Zero stiffness is accepted; only negative values are refused.
        if (!finite({set.kn, set.ks, set.coh, set.phi}))
            out.errors.push_back(name + " has a value that is not a finite number");
        else if (set.kn < 0 || set.ks < 0)
            out.errors.push_back(name + " has a negative joint stiffness (kn = " + text(set.kn) + ", ks = "
                                 + text(set.ks) + ")");
    }
    out.rock.young = model.Young;
    out.rock.poisson = model.Poisson;
    if (!(model.Young > 0) || !std::isfinite(model.Young))
        out.errors.push_back("Young's modulus must be positive (it is " + std::to_string(model.Young) + ")");
    // Both limits are excluded. The negated form also catches NaN, for which each comparison is
    // false.
    if (!(model.Poisson > -1.0f && model.Poisson < 0.5f))
        out.errors.push_back("Poisson's ratio must lie between -1 and 0.5 (it is " + std::to_string(model.Poisson) + ")");

    // Kept in the order of the model's property sets, which objects refer to by one-based number.
    for (const model::FractureProperty& set : model.Fractures)
        out.joints.push_back({set.kn, set.ks, set.coh, set.phi});

    for (std::size_t i = 0; i < model.Objects.size(); ++i) {
        const model::ModelInfo& object = model.Objects[i];
        const int kind = object.Kind;
        if (!isElementKind(kind))
            continue;
        const std::string name = objectName(i, kind);
        if (object.nume <= 0) {
            out.errors.push_back(name + " is divided into " + std::to_string(object.nume) + " elements");
            continue;
        }
        if (!finite({object.X1, object.Y1, object.X2, object.Y2, object.Ang1, object.Ang2, object.bvs, object.bvn})) {
            out.errors.push_back(name + " has a value that is not a number");
            continue;
        }
        // The prototype carries what all elements of one object share; divideLine and divideArc
        // supply the coordinates. Its object index is the position in model.Objects, by which the
        // checks find their way back to the drawn object.
        Element proto;
        proto.object = int(i);
        proto.type = kind;
        if (kind == int(model::ModelKind::Fracture)) {
            // Property sets are numbered from 1, so 0 is refused along with numbers past the last
            // set.
            if (object.mat < 1 || object.mat > int(model.Fractures.size())) {
                out.errors.push_back(name + " uses property set " + std::to_string(object.mat) + ", but the model has "
                                     + std::to_string(model.Fractures.size()));
                continue;
            }
            proto.material = object.mat;
        } else {
            if (object.kode < 1 || object.kode > 4) {
                out.errors.push_back(name + " has boundary condition code " + std::to_string(object.kode)
                                     + " (1 to 4 are known)");
                continue;
            }
            proto.kode = object.kode;
            proto.bvs = object.bvs;
            proto.bvn = object.bvn;
            proto.material = 1; // the rock
        }
        int added = 0;
        if (kind == int(model::ModelKind::Fracture) || kind == int(model::ModelKind::Edge)) {
            if (object.lineLength() <= 0) {
                out.errors.push_back(name + " has zero length");
                continue;
            }
            added = divideLine(out.elements, object.X1, object.Y1, object.X2, object.Y2, object.nume, proto);
        } else {
            if (!(object.radius() > 0)) {
                out.errors.push_back(name + " has zero radius");
                continue;
            }
            added = divideArc(out.elements, object.centreX(), object.centreY(), object.radius(), object.Ang1,
                              object.Ang2, object.nume, proto);
        }
        (kind == int(model::ModelKind::Fracture) ? out.fractureCount : out.boundaryCount) += added;
    }
    // When an object was refused, its own message already explains the lack of elements, so this
    // one is left out.
    if (out.elements.empty() && out.errors.empty())
        out.errors.push_back("the model has no elements: it needs at least one edge, arc or fracture");
    // Looks at the elements as drawn, before any mouth is moved or wall element split.
    if (out.errors.empty() && out.symmetry.active())
        checkSymmetry(model, out);
    if (out.errors.empty() && mouths == FractureMouths::OnNodes && !out.elements.empty()) {
        // Only splits change the number of elements: a fracture with a moved end is divided into
        // as many as before, so fractureCount still holds.
        out.mouthSplits = placeFractureMouths(model, out.elements, touchTolerance(out.elements));
        out.boundaryCount += out.mouthSplits;
    }
    // Comes last because it compares fractures with the final boundary elements, including those
    // made by splits.
    if (out.errors.empty())
        checkFracturePlacement(model, out);
    return out;
}

} // namespace k2d::solver::sim
