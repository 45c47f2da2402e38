// SPDX-License-Identifier: GPL-3.0-or-later
#include "DdmSolver.h"

#include "base/AvailableCpus.h"
#include "kernel/DdKernel.h"
#include "kernel/FieldSum.h"
#include "base/ParallelFor.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <thread>
#include <unordered_set>

namespace k2d::solver::physics {

namespace {

constexpr double pi = std::numbers::pi;

// Boundary conditions by kode: 2 prescribes the shear displacement, 3 the normal one, 4 both; with
// any other value both components are tractions. The right-hand side, the receivers' flags and the
// rigid modes rest on these two tests.
bool shearIsDisplacement(int kode) { return kode == 2 || kode == 4; }
bool normalIsDisplacement(int kode) { return kode == 3 || kode == 4; }

double angleOf(double x, double y) { return std::atan2(y, x); }

// An element's centre, direction (and its double angle, for the stress transforms) and half-length.
struct ElementFrame {
    double cx, cy, cos, sin, cos2, sin2, half;
};

// An element from (0, 0) to (3, 4) gives cos 0.6, sin 0.8, cos2 -0.28, sin2 0.96 and half 2.5. One
// of zero length is taken to lie along x, so that no division by zero puts NaN in the arrays.
ElementFrame frameOf(const Element& e)
{
    const double dx = e.x2 - e.x1, dy = e.y2 - e.y1;
    const double length = std::hypot(dx, dy);
    const double c = length > 0 ? dx / length : 1.0, s = length > 0 ? dy / length : 0.0;
    return {0.5 * (e.x1 + e.x2), 0.5 * (e.y1 + e.y2), c, s, c * c - s * s, 2.0 * c * s, 0.5 * length};
}

// Items per chunk of a loop whose items each cost one kernel evaluation per element: some 0.2 ms of
// work, so that small models stay on one thread and the gate is ticked often.
int chunkFor(int elements) { return std::max(1, 20000 / std::max(elements, 1)); }

// The chains of the boundary; the elements are turned only when asked to.
BoundaryOrientation chainsOf(std::vector<Element>& elements, bool orient)
{
    if (orient)
        return orientBoundary(elements);
    // orientBoundary turns elements in place, so a caller that keeps its own directions hands over
    // a copy and gets the chains alone.
    std::vector<Element> copy = elements;
    return orientBoundary(copy);
}

// A symmetric model is oriented whole, as its images close the chains that the drawn part leaves open (a
// quarter tunnel is one arc of a hole); the drawn elements take their turn from that.
template <typename ImageChains>
BoundaryOrientation orientWhole(std::vector<Element>& elements, bool orient, const Symmetry& symmetry,
                                ImageChains& imageChains)
{
    if (!symmetry.active())
        return chainsOf(elements, orient);
    const int n = int(elements.size());
    // The drawn elements come first and the images follow in blocks of n, so index f of this list
    // is element f % n in image f / n, image 0 being the drawn part.
    std::vector<Element> all = withImages(elements, symmetry);
    const BoundaryOrientation whole = orientBoundary(all);
    BoundaryOrientation drawn;
    drawn.tolerance = whole.tolerance;
    for (int i = 0; i < n; ++i) {
        const Element& e = all[std::size_t(i)];
        // An element that was turned has its ends swapped, so a changed start point tells it from
        // one left as drawn. The turn is counted even when orient is false and the element stays
        // as it was.
        if (e.x1 != elements[std::size_t(i)].x1 || e.y1 != elements[std::size_t(i)].y1)
            ++drawn.flipped;
        if (orient)
            elements[std::size_t(i)] = e;
    }
    // Each whole chain is recorded twice: with its images in imageChains, which
    // symmetricRigidModes reads, and cut down to its drawn elements in the returned orientation.
    for (const BoundaryChain& chain : whole.chains) {
        typename ImageChains::value_type members;
        members.kind = chain.kind;
        BoundaryChain own = chain;
        own.elements.clear();
        for (int f : chain.elements) {
            // With n = 10, f = 23 is stored as element 3 of image 2.
            members.members.push_back({f % n, f / n});
            if (f < n)
                own.elements.push_back(f);
        }
        imageChains.push_back(std::move(members));
        // A chain made of images alone has nothing drawn to report.
        if (!own.elements.empty())
            drawn.chains.push_back(std::move(own));
    }
    return drawn;
}

} // namespace

// Members are initialised in the order of their declaration, whatever the order written here:
// m_elements, m_symmetry and m_imageChains must exist before orientWhole uses them for
// m_orientation, and m_region must come after it to see the elements as turned.
DdmSolver::DdmSolver(const Rock& rock, std::vector<Element> elements, std::vector<JointProperties> joints,
                     bool orient, const Symmetry& symmetry)
    : m_rock(rock), m_elements(std::move(elements)), m_joints(std::move(joints)), m_symmetry(symmetry),
      m_orientation(orientWhole(m_elements, orient, m_symmetry, m_imageChains)),
      m_region(withImages(m_elements, m_symmetry))
{
    setThreads(availableCpus());
    prepareGeometry();
}

// Rebuilds what is derived from m_elements: frames, slots, receiver arrays, images and rigid
// modes. It also resets states, pressures, discontinuities and results and drops the assembled
// system, so a caller that changes the list of elements and wants to keep those must save them
// first, as addFractureElements does.
void DdmSolver::prepareGeometry()
{
    const int n = elementCount();
    m_cx.resize(n);
    m_cy.resize(n);
    m_cos.resize(n);
    m_sin.resize(n);
    m_cos2.resize(n);
    m_sin2.resize(n);
    m_half.resize(n);
    m_scale.resize(n);
    m_slot.resize(n);
    m_boundary.clear();
    m_fractures.clear();
    const double shearModulus = m_rock.young / (2.0 * (1.0 + m_rock.poisson));
    for (int i = 0; i < n; ++i) {
        const Element& e = m_elements[i];
        const ElementFrame f = frameOf(e);
        m_cx[i] = f.cx;
        m_cy[i] = f.cy;
        m_cos[i] = f.cos;
        m_sin[i] = f.sin;
        m_cos2[i] = f.cos2;
        m_sin2[i] = f.sin2;
        m_half[i] = f.half;
        // Traction equations scaled to the size of displacement ones, for the pivoting.
        m_scale[i] = m_half[i] / shearModulus;
        // Boundary and fracture elements are numbered separately; a slot is the element's place in
        // its own group, and its two unknowns are 2 * slot for shear and 2 * slot + 1 for normal,
        // counted from the start of that group's part of the system.
        if (e.isBoundary()) {
            m_slot[i] = int(m_boundary.size());
            m_boundary.push_back(i);
        } else {
            m_slot[i] = int(m_fractures.size());
            m_fractures.push_back(i);
        }
    }
    m_states.assign(n, Elastic);
    m_signs.assign(n, 1);
    m_pressure.assign(n, 0.0);
    m_results.assign(n, ElementResult{});
    m_ds.assign(n, 0.0);
    m_dn.assign(n, 0.0);
    // Lays a group out as parallel arrays in slot order, so that receiver q is the element in slot
    // q. The two displacement flags are doubles of 0 or 1, and a fracture element has both at 0
    // whatever its kode.
    auto fill = [&](Receivers& r, const std::vector<int>& group) {
        r = Receivers{};
        for (int i : group) {
            r.cx.push_back(m_cx[i]);
            r.cy.push_back(m_cy[i]);
            r.cos.push_back(m_cos[i]);
            r.sin.push_back(m_sin[i]);
            r.cos2.push_back(m_cos2[i]);
            r.sin2.push_back(m_sin2[i]);
            r.scale.push_back(m_scale[i]);
            const bool boundary = m_elements[i].isBoundary();
            r.shearDisplacement.push_back(boundary && shearIsDisplacement(m_elements[i].kode) ? 1.0 : 0.0);
            r.normalDisplacement.push_back(boundary && normalIsDisplacement(m_elements[i].kode) ? 1.0 : 0.0);
        }
    };
    fill(m_boundaryReceivers, m_boundary);
    fill(m_fractureReceivers, m_fractures);

    const int images = m_symmetry.images();
    // Without symmetry these arrays stay empty and fieldAt reads the plain ones. With it, element
    // i of image k sits at k * n + i: for 10 elements and 3 images there are 40 entries, and
    // element 4 of image 2 is number 24.
    for (std::vector<double>* v : {&m_allCx, &m_allCy, &m_allCos, &m_allSin, &m_allCos2, &m_allSin2, &m_allHalf})
        v->assign(std::size_t(images > 0 ? (images + 1) * n : 0), 0.0);
    for (int k = 0; k <= images && images > 0; ++k)
        for (int i = 0; i < n; ++i) {
            const ElementFrame f = frameOf(k == 0 ? m_elements[i] : m_symmetry.element(k, m_elements[i]));
            const std::size_t at = std::size_t(k * n + i);
            m_allCx[at] = f.cx;
            m_allCy[at] = f.cy;
            m_allCos[at] = f.cos;
            m_allSin[at] = f.sin;
            m_allCos2[at] = f.cos2;
            m_allSin2[at] = f.sin2;
            m_allHalf[at] = f.half;
        }
    // Run after m_ds and m_dn were reset, so that the imaged copies get the new size and the same
    // zeros.
    imageDiscontinuities();

    // A closed loop with tractions prescribed all round leaves the rigid motions of its inside relative
    // to its outside free: a uniform or rigidly rotating discontinuity along it causes no stress anywhere.
    // Those three modes are held at zero by bordering the system (Lagrange multipliers); otherwise the
    // discretisation error excites them without bound and drowns the results in round-off.
    m_rigidModes.clear();
    m_modeRows = 0;
    // With symmetry the chains of m_orientation hold just the drawn elements, too little for a
    // centroid or a rotation of the whole loop, so the modes are built from m_imageChains instead.
    if (m_symmetry.active()) {
        symmetricRigidModes();
        m_assembled = false;
        m_luSValid = false;
        return;
    }
    const int nb = int(m_boundary.size());
    for (const BoundaryChain& chain : m_orientation.chains) {
        if (chain.kind != BoundaryChain::ClosedLoop || chain.elements.size() < 2)
            continue;
        // One element with a prescribed displacement is enough to hold the loop in place, so its
        // modes are then not free and must not be constrained.
        bool tractions = true;
        double length = 0, x0 = 0, y0 = 0;
        for (int i : chain.elements) {
            const int kode = m_elements[i].kode;
            tractions = tractions && !shearIsDisplacement(kode) && !normalIsDisplacement(kode);
            length += 2 * m_half[i];
            // The centroid is weighted by length, so that a finely divided stretch of the loop
            // does not pull it over.
            x0 += 2 * m_half[i] * m_cx[i];
            y0 += 2 * m_half[i] * m_cy[i];
        }
        if (!tractions || !(length > 0))
            continue;
        x0 /= length;
        y0 /= length;
        // The farthest centre from the centroid scales the rotation, which keeps its jumps no
        // larger than 1, the size of the two translations.
        double size = 0;
        for (int i : chain.elements)
            size = std::max(size, std::hypot(m_cx[i] - x0, m_cy[i] - y0));
        const double mean = length / double(chain.elements.size());
        Eigen::MatrixXd modes = Eigen::MatrixXd::Zero(2 * nb, 3);
        for (int i : chain.elements) {
            const int r = 2 * m_slot[i];
            // The weight is the element's length over the mean length: lengths of 1 and 3 get 0.5
            // and 1.5. The constraint row thus sums the jump over the length of the loop, not over
            // the number of its elements.
            const double w = 2 * m_half[i] / mean, c = m_cos[i], sn = m_sin[i];
            // Global displacement jumps (1, 0), (0, 1) and a rotation about the centroid, in element axes.
            const double rx = -(m_cy[i] - y0) / size, ry = (m_cx[i] - x0) / size;
            // A global jump (gx, gy) has the shear part gx c + gy sn and the normal part -gx sn +
            // gy c; the three columns put (1, 0), (0, 1) and (rx, ry) through this.
            modes(r, 0) = w * c;
            modes(r + 1, 0) = -w * sn;
            modes(r, 1) = w * sn;
            modes(r + 1, 1) = w * c;
            modes(r, 2) = w * (rx * c + ry * sn);
            modes(r + 1, 2) = w * (-rx * sn + ry * c);
        }
        m_rigidModes.push_back(std::move(modes));
        m_modeRows += 3;
    }
    // Slots, scales and modes may have changed, so factors made before are void.
    // addFractureElements sets m_assembled again once it has bordered the old system.
    m_assembled = false;
    m_luSValid = false;
}

// Appends to m_rigidModes and m_modeRows, which prepareGeometry clears beforehand, and reads the
// m_all arrays that it has filled by then.
void DdmSolver::symmetricRigidModes()
{
    // As above over the whole loop; a mode is kept when every image member moves as the mirror of its
    // element, and is then held on the drawn members alone.
    const int n = elementCount(), nb = int(m_boundary.size());
    for (const ImageChain& chain : m_imageChains) {
        if (chain.kind != BoundaryChain::ClosedLoop || chain.members.size() < 2)
            continue;
        bool tractions = true;
        double length = 0, x0 = 0, y0 = 0;
        // Marks the elements whose drawn copy belongs to this chain; an image member can only be
        // tied to its element if that one is in the loop too.
        std::vector<char> drawn(std::size_t(n), 0);
        for (const auto& [i, k] : chain.members) {
            const int kode = m_elements[i].kode;
            const std::size_t at = std::size_t(k * n + i);
            tractions = tractions && !shearIsDisplacement(kode) && !normalIsDisplacement(kode);
            length += 2 * m_allHalf[at];
            x0 += 2 * m_allHalf[at] * m_allCx[at];
            y0 += 2 * m_allHalf[at] * m_allCy[at];
            if (k == 0)
                drawn[std::size_t(i)] = 1;
        }
        // A loop with no drawn member has no unknowns of its own in the system to constrain.
        if (!tractions || !(length > 0) || std::find(drawn.begin(), drawn.end(), 1) == drawn.end())
            continue;
        x0 /= length;
        y0 /= length;
        double size = 0;
        for (const auto& [i, k] : chain.members) {
            const std::size_t at = std::size_t(k * n + i);
            size = std::max(size, std::hypot(m_allCx[at] - x0, m_allCy[at] - y0));
        }
        if (!(size > 0))
            continue;
        // Mode q of the element (i, k) in its own axes.
        auto mode = [&](int q, int i, int k, double& vs, double& vn) {
            const std::size_t at = std::size_t(k * n + i);
            const double c = m_allCos[at], sn = m_allSin[at];
            const double rx = -(m_allCy[at] - y0) / size, ry = (m_allCx[at] - x0) / size;
            // Mode 0 is the jump (1, 0), mode 1 is (0, 1) and mode 2 the rotation about the
            // centroid of the whole loop.
            const double gx = q == 0 ? 1.0 : (q == 1 ? 0.0 : rx), gy = q == 0 ? 0.0 : (q == 1 ? 1.0 : ry);
            vs = gx * c + gy * sn;
            vn = -gx * sn + gy * c;
        };
        std::vector<Eigen::VectorXd> kept;
        for (int q = 0; q < 3; ++q) {
            bool symmetric = true;
            for (const auto& [i, k] : chain.members) {
                if (k == 0)
                    continue;
                double vs, vn, ws, wn;
                mode(q, i, k, vs, vn);
                mode(q, i, 0, ws, wn);
                // The unknowns of an image are those of its element, the shear with its sign, so a
                // mode fits the model only if it obeys the same rule. With one mirror about a
                // vertical line through the loop, the jump along y passes while the jump along x
                // and the rotation do not. The entries are no larger than about 1, so 1e-6 is well
                // above round-off.
                symmetric = symmetric && drawn[std::size_t(i)]
                            && std::abs(vs - m_symmetry.shearSign(k) * ws) < 1e-6 && std::abs(vn - wn) < 1e-6;
            }
            if (!symmetric)
                continue;
            Eigen::VectorXd column = Eigen::VectorXd::Zero(2 * nb);
            for (const auto& [i, k] : chain.members) {
                if (k != 0)
                    continue;
                double vs, vn;
                mode(q, i, 0, vs, vn);
                // The same weight as in the model without symmetry, with the mean length taken
                // over the whole loop, images included.
                const double w = 2 * m_half[i] / (length / double(chain.members.size()));
                column(2 * m_slot[i]) = w * vs;
                column(2 * m_slot[i] + 1) = w * vn;
            }
            kept.push_back(std::move(column));
        }
        // Two mirrors at right angles can rule out all three modes; the loop then needs no
        // constraint.
        if (kept.empty())
            continue;
        Eigen::MatrixXd modes(2 * nb, int(kept.size()));
        for (std::size_t q = 0; q < kept.size(); ++q)
            modes.col(int(q)) = kept[q];
        m_modeRows += int(kept.size());
        m_rigidModes.push_back(std::move(modes));
    }
}

// Copies the solved discontinuities to the images, the shear with the sign of the image and the
// normal part unchanged. With symmetry fieldAt reads these copies, so a change of m_ds or m_dn
// must be followed by this call, or the field still shows the old ones.
void DdmSolver::imageDiscontinuities()
{
    const int n = elementCount(), images = m_symmetry.images();
    m_allDs.assign(std::size_t(images > 0 ? (images + 1) * n : 0), 0.0);
    m_allDn.assign(m_allDs.size(), 0.0);
    for (int k = 0; k <= images && images > 0; ++k) {
        const double sign = k == 0 ? 1.0 : m_symmetry.shearSign(k);
        for (int i = 0; i < n && i < int(m_ds.size()); ++i) {
            m_allDs[std::size_t(k * n + i)] = sign * m_ds[std::size_t(i)];
            m_allDn[std::size_t(k * n + i)] = m_dn[std::size_t(i)];
        }
    }
}

// Adds the influence of element j's images to the two columns of j itself. Images have no unknowns
// of their own, so the system keeps the size of the drawn part. As it adds, it must run after the
// columns were written, the entries of the element on itself included; Blocks::fill keeps that
// order.
void DdmSolver::addImageColumns(int j, const ReceiverArrays& receivers, const KernelConstants& k,
                                double* shearColumn, double* normalColumn, std::vector<double>& scratch) const
{
    const int images = m_symmetry.images(), n = elementCount(), rows = 2 * receivers.count;
    if (images == 0 || rows == 0)
        return;
    // The first half takes the image's shear column, the second its normal column; the buffer is
    // the caller's, so that one thread can use it again for its next element.
    scratch.resize(std::size_t(2 * rows));
    double* s = scratch.data();
    double* nn = s + rows;
    for (int image = 1; image <= images; ++image) {
        const std::size_t at = std::size_t(image * n + j);
        const SourceElement source{m_allCx[at],   m_allCy[at],   m_allCos[at], m_allSin[at],
                                   m_allCos2[at], m_allSin2[at], m_allHalf[at]};
        influenceColumn(source, receivers, k, s, nn);
        // A unit shear of the drawn element is a shear of this sign on the image, while the normal
        // discontinuity has the same sign on both.
        const double sign = m_symmetry.shearSign(image);
        for (int r = 0; r < rows; ++r) {
            shearColumn[r] += sign * s[r];
            normalColumn[r] += nn[r];
        }
    }
}

// Pointers into the vectors, no copy: they hold until the next prepareGeometry fills the receivers
// anew.
ReceiverArrays DdmSolver::Receivers::view() const
{
    return {cx.data(),    cy.data(),    cos.data(), sin.data(), cos2.data(), sin2.data(),
            scale.data(), shearDisplacement.data(), normalDisplacement.data(), int(cx.size())};
}

void DdmSolver::setThreads(int threads)
{
    m_threads = std::max(1, threads);
    m_system.setThreads(m_threads);
}

// A new core matrix has no factors, so the next solve assembles from scratch. The stored boundary
// solve came from the old core and is dropped with it; states, loads and results stay.
void DdmSolver::setCoreSolver(CoreSolver solver, double tolerance)
{
    m_coreSolver = solver;
    m_system.setCore(makeCoreMatrix(solver, tolerance));
    m_assembled = false;
    m_luSValid = false;
    m_zRhs.resize(0);
}

// The far field enters the right-hand side alone, so the factors stay good. pointAt and sample add
// the new stress at once while the discontinuities are still those of the last solve, so solve
// before reading the field.
void DdmSolver::setFarField(const StressTensor& stress) { m_farField = stress; }

void DdmSolver::addFarFieldIncrement(double dsxx, double dsyy, double dsxy)
{
    m_farField.sxx += dsxx;
    m_farField.syy += dsyy;
    m_farField.sxy += dsxy;
}

// Changes the stored boundary values, which buildRightHandSide reads at the next solve; no
// refactorisation is needed.
void DdmSolver::addBoundaryIncrement(double dss, double dsn)
{
    for (int i : m_boundary) {
        m_elements[i].bvs += dss;
        m_elements[i].bvn += dsn;
    }
}

void DdmSolver::setBoundaryValues(int element, double bvs, double bvn)
{
    if (element < 0 || element >= elementCount() || !m_elements[element].isBoundary())
        return;
    m_elements[element].bvs = bvs;
    m_elements[element].bvn = bvn;
}

// Sets the state from which the next solve starts its iteration, not one that it must keep.
// Boundary elements, indices out of range and unknown states are ignored, and a slip sign of 0
// counts as positive.
void DdmSolver::setState(int element, int state, int slipSign)
{
    if (element < 0 || element >= elementCount() || m_elements[element].isBoundary())
        return;
    if (state != Elastic && state != Open && state != Slipping)
        return;
    m_states[element] = state;
    m_signs[element] = slipSign < 0 ? -1 : 1;
}

// The pressure acts through the normal equation of the fracture and takes effect with the next
// solve. A value that is not finite is ignored, as it would spread through the right-hand side to
// every unknown.
void DdmSolver::setFacePressure(int element, double pressure)
{
    if (element < 0 || element >= elementCount() || m_elements[element].isBoundary() || !std::isfinite(pressure))
        return;
    m_pressure[element] = pressure;
}

double DdmSolver::facePressure(int element) const
{
    return element >= 0 && element < elementCount() ? m_pressure[element] : 0.0;
}

// Materials count from 1: with two joints, material 2 is m_joints[1], while 0 or 5 fall back on
// the first. The element index is not checked here, so callers pass a valid one.
const JointProperties& DdmSolver::joint(int element) const
{
    static const JointProperties defaults;
    if (m_joints.empty())
        return defaults;
    const int m = m_elements[element].material;
    return m >= 1 && m <= int(m_joints.size()) ? m_joints[m - 1] : m_joints.front();
}

// Resolves the far-field stress on the element's own axes: an element along x (c = 1, s = 0) gets
// ts = sxy and tn = syy, one along y (c = 0, s = 1) gets ts = -sxy and tn = sxx.
void DdmSolver::farFieldTraction(int i, double& ts, double& tn) const
{
    const double c = m_cos[i], s = m_sin[i];
    const StressTensor& f = m_farField;
    ts = (f.syy - f.sxx) * s * c + f.sxy * (c * c - s * s);
    tn = s * s * f.sxx - 2.0 * s * c * f.sxy + c * c * f.syy;
}

bool DdmSolver::assemble(ProgressGate& gate)
{
    // The boundary block is factorised here and now, then the Schur complement of the fracture block.
    ++m_factorisations;
    // The stored solve of the boundary loading belongs to the factors about to be replaced.
    m_zRhs.resize(0);
    m_luSValid = false;
    switch (m_system.assemble(blocks(), boundaryRows(), 2 * int(m_fractures.size()), gate)) {
    case BorderedSystem::Result::Cancelled:
        // Leaves before m_assembled is set, so that a stopped assembly is begun again by the next
        // solve.
        return false;
    case BorderedSystem::Result::Singular: // solve() reports it
    case BorderedSystem::Result::Ok:
        break;
    }
    m_assembled = true;
    return true;
}

// Refactorises the fracture block for the states in m_luStates and m_luSigns, which the caller
// must set first. The boundary factors are untouched, so a change of state costs a system of order
// 2 nf. The return value is false only when the gate stopped it; a singular block returns true
// with m_luSValid false, and the caller has to look at both.
bool DdmSolver::factoriseFractures(ProgressGate& gate)
{
    // Stiffness and slip terms per state on the Schur complement S0: S = T S0 + K.
    class JointLaws final : public BlockGenerator {
    public:
        JointLaws(const DdmSolver& solver, const BorderedSystem::Complement& s0) : m_solver(solver), m_s0(s0) {}
        bool fill(std::span<const int> rows, std::span<const int> columns, double* block, int ld,
                  ProgressGate& gate) const override
        {
            const DdmSolver& d = m_solver;
            // The entries of S0 come first; the loop below then changes them row by row according
            // to the state of each element.
            if (!m_s0.fill(rows, columns, block, ld, gate))
                return false;
            // Finds the block column of an unknown, or -1 when this block does not contain it: a
            // block off the diagonal may lack the entry that a stiffness belongs to.
            std::vector<int> columnOf(std::size_t(2 * d.m_fractures.size()), -1);
            for (int j = 0; j < int(columns.size()); ++j)
                columnOf[std::size_t(columns[std::size_t(j)])] = j;
            std::vector<double> below(columns.size());
            for (int p = 0; p < int(rows.size()); ++p) {
                // Even rows are shear and odd rows normal: row 7 is the normal equation of
                // fracture slot 3.
                const int row = rows[std::size_t(p)], r = row / 2, i = d.m_fractures[std::size_t(r)];
                const JointProperties& j = d.joint(i);
                const double scale = d.m_scale[i];
                const int diagonal = columnOf[std::size_t(row)];
                double* at = block + p;
                switch (d.m_luStates[i]) {
                case Elastic:
                    // An elastic joint carries a traction of stiffness times discontinuity. Moved
                    // to the left side this is a subtraction on the diagonal, scaled like the rest
                    // of the row.
                    if (diagonal >= 0)
                        at[std::size_t(diagonal) * ld] -= (row % 2 == 0 ? j.ks : j.kn) * scale;
                    break;
                case Slipping:
                    if (row % 2 == 0) {
                        // The shear row takes tan(phi) times the normal row of S0, signed by the slip.
                        const int normal = row + 1;
                        // The normal row is fetched on its own, since the rows asked for need not
                        // include it, and from S0 rather than the block, where the normal
                        // stiffness may already be in it.
                        if (!m_s0.fill(std::span<const int>(&normal, 1), columns, below.data(), 1, gate))
                            return false;
                        const double t = d.m_luSigns[i] * std::tan(j.phi * pi / 180);
                        for (std::size_t c = 0; c < columns.size(); ++c)
                            at[c * ld] += t * below[c];
                    } else if (diagonal >= 0) {
                        // A slipping joint still resists closing, so its normal equation is the
                        // elastic one.
                        at[std::size_t(diagonal) * ld] -= j.kn * scale;
                    }
                    break;
                // An open joint carries no load between its faces, so the rows of S0 stand as they
                // are.
                default:
                    break;
                }
            }
            return true;
        }

    private:
        const DdmSolver& m_solver;
        const BorderedSystem::Complement& m_s0;
    };
    // JointLaws keeps a reference to this object, which therefore has to live until
    // factoriseBorder is done.
    const BorderedSystem::Complement s0 = m_system.complement();
    ++m_factorisations;
    const BorderedSystem::Result result = m_system.factoriseBorder(JointLaws(*this, s0), gate);
    m_luSValid = result == BorderedSystem::Result::Ok;
    return result != BorderedSystem::Result::Cancelled;
}

// The loads of the boundary (bB) and fracture (bF) equations. The discontinuities have to make up
// what the far field leaves: a free wall (bvn = 0) under a far-field tn of -10 gets +10 times its
// scale.
void DdmSolver::buildRightHandSide(Eigen::VectorXd& bB, Eigen::VectorXd& bF) const
{
    // The rows after the boundary elements' own are the rigid-mode constraints; they stay zero,
    // which holds those modes at zero.
    bB = Eigen::VectorXd::Zero(boundaryRows());
    bF.resize(2 * m_fractures.size());
    for (int r = 0; r < int(m_boundary.size()); ++r) {
        const int i = m_boundary[r];
        const Element& e = m_elements[i];
        double ts, tn;
        farFieldTraction(i, ts, tn);
        // Displacement rows take the prescribed value as it is; traction rows take off the far
        // field and are scaled like their matrix rows.
        bB(2 * r) = shearIsDisplacement(e.kode) ? e.bvs : (e.bvs - ts) * m_scale[i];
        bB(2 * r + 1) = normalIsDisplacement(e.kode) ? e.bvn : (e.bvn - tn) * m_scale[i];
    }
    for (int r = 0; r < int(m_fractures.size()); ++r) {
        const int i = m_fractures[r];
        double ts, tn;
        farFieldTraction(i, ts, tn);
        bF(2 * r) = -ts * m_scale[i];
        // Fluid in the joint carries part of the load: the joint law sees total + pressure.
        bF(2 * r + 1) = -(tn + m_pressure[i]) * m_scale[i];
    }
}

// Total tractions on the fractures: the matrix rows times the solution give the scaled traction
// that the discontinuities induce, so the scale is divided out and the far field added. The fluid
// pressure is not included; wantedSwitches adds it for the effective stress.
void DdmSolver::fractureTractions(const Eigen::VectorXd& xBlock, Eigen::VectorXd& t) const
{
    const int nf = int(m_fractures.size());
    m_system.borderRows(xBlock, t);
    if (nf == 0)
        return;
    for (int r = 0; r < nf; ++r) {
        const int i = m_fractures[r];
        double ts, tn;
        farFieldTraction(i, ts, tn);
        t(2 * r) = t(2 * r) / m_scale[i] + ts;
        t(2 * r + 1) = t(2 * r + 1) / m_scale[i] + tn;
    }
}

// Checks the solution against the law of each joint and lists the elements whose state does not
// fit, without changing anything. Tension is positive. Open goes back to Elastic, Elastic goes to
// Open or Slipping, Slipping to Open or Elastic; a reversal of slip therefore passes through
// Elastic.
std::vector<DdmSolver::Switch> DdmSolver::wantedSwitches(const Eigen::VectorXd& xBlock, const std::vector<int>& states,
                                                        const std::vector<int>& signs) const
{
    const int nf = int(m_fractures.size()), nr = boundaryRows();
    Eigen::VectorXd t;
    fractureTractions(xBlock, t);
    std::vector<Switch> switches;
    const double stressTol = 1e-9 * m_stressScale;
    for (int r = 0; r < nf; ++r) {
        const int i = m_fractures[r];
        const JointProperties& j = joint(i);
        const double ds = xBlock(nr + 2 * r), dn = xBlock(nr + 2 * r + 1);
        const double ts = t(2 * r), tn = t(2 * r + 1) + m_pressure[i]; // effective normal stress
        const double tanPhi = std::tan(j.phi * pi / 180);
        // Compression adds friction and tension adds nothing: with cohesion 1, phi 30 degrees and
        // tn = -10 the limit is 1 + 10 * 0.577 = 6.77.
        const double limit = j.cohesion - std::min(tn, 0.0) * tanPhi;
        // A little hysteresis between the states keeps elements at a limit from flipping back and forth.
        const double band = 1e-7 * std::max({limit, std::abs(ts), std::abs(tn)}) + stressTol;
        int state = states[i], sign = signs[i];
        double excess = 0;
        switch (state) {
        case Open:
            // The faces of an open joint overlap; the tolerance, relative to the element's size,
            // lets round-off pass.
            if (dn < -1e-12 * m_half[i]) {
                state = Elastic;
                excess = -dn / m_scale[i]; // the stress of that overlap in the rock
            }
            break;
        case Elastic:
            // Tension is tested before shear, because a joint that opens can carry no shear and
            // the friction limit no longer matters.
            if (tn > stressTol) {
                state = Open;
                excess = tn;
            } else if (std::abs(ts) > limit + band) {
                state = Slipping;
                // The joint slips the way the shear traction pushes it.
                sign = ts < 0 ? -1 : 1;
                excess = std::abs(ts) - limit;
            }
            break;
        case Slipping:
            if (tn > stressTol) {
                state = Open;
                excess = tn;
            } else if (sign * j.ks * ds < limit - band) {
                // The slip has become so small that the shear spring alone would carry less than
                // the limit: with limit 5, ks = 1000 and ds = 0.004 it carries 4, so the joint
                // sticks again with an excess of 1.
                state = Elastic;
                excess = limit - sign * j.ks * ds;
            }
            break;
        }
        if (state != states[i] || (state == Slipping && sign != signs[i]))
            switches.push_back({i, state, sign, excess});
    }
    // Worst first, so that a damped iteration switches the clearest violations.
    std::stable_sort(switches.begin(), switches.end(),
                     [](const Switch& a, const Switch& b) { return a.excess > b.excess; });
    return switches;
}

// Finds discontinuities and joint states that agree: solve with the states as assumed, ask
// wantedSwitches which do not fit, switch those and solve again. Boundary factors and the boundary
// solve of the loading are kept between calls where they still hold. States and results are
// replaced only at the end, so a cancelled or singular solve leaves the previous ones; one that
// does not converge stores its last iteration and lists the open cases in m_unsettled.
SolveStatus DdmSolver::solve(const ProgressHook& hook, int maxIterations)
{
    m_iterations = 0;
    m_unsettled.clear();
    maxIterations = std::max(maxIterations, 1);
    if (m_elements.empty())
        return SolveStatus::Empty;
    ProgressGate gate(hook, m_interval);
    if (!m_assembled && !assemble(gate))
        return SolveStatus::Cancelled;
    const int nb = int(m_boundary.size()), nf = int(m_fractures.size()), nr = boundaryRows();
    // assemble lets a singular boundary block pass, so it is caught here, before anything is
    // solved with it.
    if (nb > 0 && !m_system.coreValid())
        return SolveStatus::Singular;

    // The largest stress in play sets the tolerance of wantedSwitches: a far field of 5e6 gives
    // 5e-3. The floor of 1 keeps it above zero in an unloaded model.
    m_stressScale = std::max({std::abs(m_farField.sxx), std::abs(m_farField.syy), std::abs(m_farField.sxy), 1.0});
    for (int i : m_boundary) {
        const Element& e = m_elements[i];
        if (!shearIsDisplacement(e.kode))
            m_stressScale = std::max(m_stressScale, std::abs(e.bvs));
        if (!normalIsDisplacement(e.kode))
            m_stressScale = std::max(m_stressScale, std::abs(e.bvn));
    }

    Eigen::VectorXd bB, bF;
    buildRightHandSide(bB, bF);
    // The boundary solve of the loading alone does not change when fractures grow: a solve after growth
    // reuses it while the boundary right-hand side is the same.
    if (m_zRhs.size() != bB.size() || m_zRhs != bB) {
        // solveCore overwrites its argument, so the loading is copied into m_z and kept beside it
        // in m_zRhs as the key for reuse.
        m_z = bB;
        m_system.solveCore(m_z);
        m_zRhs = bB;
    }
    const Eigen::VectorXd& z = m_z;
    // The fracture equations less the boundary unknowns they would see without fracture unknowns.
    Eigen::VectorXd v = bF;
    m_system.reduce(z, v);

    // The iteration works on copies; m_states and m_signs change once a solution has been stored.
    std::vector<int> states = m_states, signs = m_signs;
    // Order of the unknowns: boundary elements, rigid-mode multipliers, then fractures from nr on.
    Eigen::VectorXd xBlock(nr + 2 * nf);
    bool converged = nf == 0;
    std::vector<int> usedStates = states, usedSigns = signs;
    if (nf == 0)
        xBlock = z;
    // The sets of states tried so far, one byte per fracture element (the sign counts only when slipping:
    // the others solve alike with either), and how many of the elements that ask to switch may do so in one
    // iteration (all of them until a set comes round again).
    auto key = [&](const std::vector<int>& st, const std::vector<int>& sg) {
        std::string k(std::size_t(nf), '\0');
        for (int r = 0; r < nf; ++r) {
            const int i = m_fractures[r];
            // State times two plus one bit for negative slip, so that sets differing only in the
            // unused sign of a joint that is not slipping count as the same.
            k[std::size_t(r)] = char(st[i] * 2 + (st[i] == Slipping && sg[i] < 0 ? 1 : 0));
        }
        return k;
    };
    std::unordered_set<std::string> tried;
    if (nf > 0)
        tried.insert(key(states, signs));
    std::size_t share = std::size_t(nf);
    std::vector<Switch> pending;
    for (int iteration = 0; iteration < maxIterations && !converged; ++iteration) {
        // The factors serve again while states and slip signs match those they were made for. When
        // m_luSValid is false the test below is already decided and m_luStates, possibly still
        // empty, is not read.
        bool refactor = !m_luSValid;
        for (int i : m_fractures)
            refactor = refactor || states[i] != m_luStates[i] || (states[i] == Slipping && signs[i] != m_luSigns[i]);
        if (refactor) {
            // Set before the factorisation, because JointLaws reads the states from these members.
            m_luStates = states;
            m_luSigns = signs;
            if (!factoriseFractures(gate))
                return SolveStatus::Cancelled;
            if (!m_luSValid)
                return SolveStatus::Singular;
        }
        Eigen::VectorXd rhs(2 * nf);
        for (int r = 0; r < nf; ++r) {
            const int i = m_fractures[r];
            rhs(2 * r) = v(2 * r);
            rhs(2 * r + 1) = v(2 * r + 1);
            if (states[i] == Slipping) {
                const JointProperties& j = joint(i);
                const double tanPhi = std::tan(j.phi * pi / 180);
                // Slip means ts + sign tan(phi) tn = sign cohesion. The matrix row holds the
                // combined left side, so the right side combines v the same way and adds the
                // scaled cohesion.
                rhs(2 * r) += signs[i] * (tanPhi * v(2 * r + 1) + j.cohesion * m_scale[i]);
            }
        }
        m_system.solveBorder(rhs);
        xBlock.tail(2 * nf) = rhs;
        // The head starts as the boundary solution without fractures; backSubstitute then corrects
        // it for the fracture unknowns, so both parts have to be in place before that call.
        xBlock.head(nr) = z;
        m_system.backSubstitute(rhs, xBlock);
        ++m_iterations;
        // Remembers the states this solution belongs to, since states moves on below and the loop
        // may end right after that.
        usedStates = states;
        usedSigns = signs;
        if (!gate.tick())
            return SolveStatus::Cancelled;
        pending = wantedSwitches(xBlock, states, signs);
        converged = pending.empty();
        if (converged)
            break;
        // The worst `take` switch together; a set met before halves the share, and with single switches
        // the worst one that leads somewhere new is taken. None left: these states cannot settle.
        auto applied = [&](std::size_t begin, std::size_t end, std::vector<int>& st, std::vector<int>& sg) {
            // Each trial starts again from the current states, so a smaller share does not keep
            // switches of the larger one.
            st = states;
            sg = signs;
            for (std::size_t k = begin; k < end; ++k) {
                st[pending[k].element] = pending[k].state;
                sg[pending[k].element] = pending[k].sign;
            }
        };
        std::vector<int> nextStates, nextSigns;
        // With 8 switches pending and a share of 20, 8 are tried; if that set has been met, 4,
        // then 2, then 1. The reduced share carries over to later iterations and does not grow
        // back.
        std::size_t take = std::min(share, pending.size());
        applied(0, take, nextStates, nextSigns);
        // insert both asks whether the set is new and records it, so that no set is solved twice
        // and the iteration cannot go round in circles.
        bool found = tried.insert(key(nextStates, nextSigns)).second;
        while (!found && take > 1) {
            take = std::max<std::size_t>(1, take / 2);
            share = take;
            applied(0, take, nextStates, nextSigns);
            found = tried.insert(key(nextStates, nextSigns)).second;
        }
        // Starts at 1 because the worst switch alone was tried just before.
        for (std::size_t k = 1; k < pending.size() && !found; ++k) {
            applied(k, k + 1, nextStates, nextSigns);
            found = tried.insert(key(nextStates, nextSigns)).second;
        }
        if (!found)
            break;
        states = std::move(nextStates);
        signs = std::move(nextSigns);
    }
    m_unsettled.clear();
    // Reports each element that still asks to switch with the state it was solved in and the state
    // it wants; pending and usedStates both belong to the last solution.
    if (!converged)
        for (const Switch& s : pending)
            m_unsettled.push_back({s.element, usedStates[s.element], s.state});
    // Tested before anything is stored, so that NaN or infinity does not replace good results.
    if (!xBlock.allFinite())
        return SolveStatus::Singular;
    if (!storeResults(xBlock, gate))
        return SolveStatus::Cancelled;
    m_states = usedStates;
    m_signs = usedSigns;
    for (int i : m_fractures)
        m_results[i].state = m_states[i];
    return converged ? SolveStatus::Converged : SolveStatus::NotConverged;
}

// Turns the solution vector into results per element and makes it the current solution. False
// means that the gate stopped it, and the former discontinuities and results are then in place
// again.
bool DdmSolver::storeResults(const Eigen::VectorXd& xBlock, ProgressGate& gate)
{
    const int n = elementCount(), nb = int(m_boundary.size()), nr = boundaryRows();
    std::vector<double> ds(n), dn(n);
    for (int i = 0; i < n; ++i) {
        // The multipliers lie between the two groups and are skipped: with 10 boundary elements
        // and 3 mode rows nr is 23, and fracture slot 2 starts at 27.
        const int base = m_elements[i].isBoundary() ? 2 * m_slot[i] : nr + 2 * m_slot[i];
        ds[i] = xBlock(base);
        dn[i] = xBlock(base + 1);
    }
    // Field evaluation reads m_ds/m_dn: keep the old ones if the gate stops us half-way.
    std::swap(m_ds, ds);
    std::swap(m_dn, dn);
    // The images must follow the new values before the first call of fieldAt below.
    imageDiscontinuities();
    std::vector<ElementResult> results(n);
    for (int i = 0; i < n; ++i) {
        results[i].ds = m_ds[i];
        results[i].dn = m_dn[i];
    }
    Eigen::VectorXd t;
    fractureTractions(xBlock, t);
    for (int r = 0; r < int(m_fractures.size()); ++r) {
        results[m_fractures[r]].shearTraction = t(2 * r);
        results[m_fractures[r]].normalTraction = t(2 * r + 1);
    }
    // The rock face results of the boundary cost a field sum over every element at every boundary element.
    const int faces = m_boundaryFaces ? nb : 0;
    // Images cost a kernel evaluation like drawn elements, so they count towards the size of the
    // chunks.
    const int sources = n * (1 + m_symmetry.images());
    const bool done = parallelFor(faces, chunkFor(sources), m_threads, gate, [&](int begin, int end) {
        for (int r = begin; r < end; ++r) {
            // Each boundary element writes its own entry of results and the loop otherwise only
            // reads, so the threads need no lock.
            const int i = m_boundary[r];
            double sxx, syy, sxy, ux, uy;
            fieldAt(m_cx[i], m_cy[i], sxx, syy, sxy, ux, uy);
            sxx += m_farField.sxx;
            syy += m_farField.syy;
            sxy += m_farField.sxy;
            const double c = m_cos[i], s = m_sin[i];
            ElementResult& res = results[i];
            // The same projection as in farFieldTraction, here for the total stress at the
            // element's centre.
            res.shearTraction = (syy - sxx) * s * c + sxy * (c * c - s * s);
            res.normalTraction = s * s * sxx - 2.0 * s * c * sxy + c * c * syy;
            // fieldAt reads the element's own contribution on its left face; the rock face is D behind.
            res.us = ux * c + uy * s - m_ds[i];
            res.un = -ux * s + uy * c - m_dn[i];
        }
    });
    // After the swaps above ds and dn hold the former values; swapping again restores them, and
    // the images are brought back in line. m_results has not been touched yet.
    if (!done) {
        std::swap(m_ds, ds);
        std::swap(m_dn, dn);
        imageDiscontinuities();
        return false;
    }
    m_results = std::move(results);
    return true;
}

// Stress and displacement that the discontinuities alone cause at a point, images included. The
// far field is not part of it; callers add its stress themselves.
void DdmSolver::fieldAt(double x, double y, double& sxx, double& syy, double& sxy, double& ux, double& uy) const
{
    const ElementArrays arrays =
        m_symmetry.active()
            ? ElementArrays{m_allCx.data(),   m_allCy.data(),   m_allCos.data(), m_allSin.data(),
                            m_allCos2.data(), m_allSin2.data(), m_allHalf.data(), m_allDs.data(),
                            m_allDn.data(),   int(m_allCx.size())}
            : ElementArrays{m_cx.data(),   m_cy.data(),   m_cos.data(), m_sin.data(), m_cos2.data(),
                            m_sin2.data(), m_half.data(), m_ds.data(),  m_dn.data(),  elementCount()};
    const InducedField f = inducedField(arrays, KernelConstants::of(m_rock.young, m_rock.poisson), x, y);
    sxx = f.sxx;
    syy = f.syy;
    sxy = f.sxy;
    ux = f.ux;
    uy = f.uy;
}

// Total stress at one point, computed even outside the rock, where valid is false; sample instead
// leaves out the computation for such points.
PointResult DdmSolver::pointAt(double x, double y) const
{
    PointResult p;
    p.x = x;
    p.y = y;
    fieldAt(x, y, p.sxx, p.syy, p.sxy, p.ux, p.uy);
    p.sxx += m_farField.sxx;
    p.syy += m_farField.syy;
    p.sxy += m_farField.sxy;
    p.valid = m_region.inRock(x, y);
    return p;
}

// Evaluates many points in parallel, out[p] belonging to points[p]. When the gate stops it the
// result is false and out, already at full size, is filled only in part.
bool DdmSolver::sample(const std::vector<Point2>& points, std::vector<PointResult>& out, const ProgressHook& hook) const
{
    ProgressGate gate(hook, m_interval);
    out.assign(points.size(), PointResult{});
    const int sources = elementCount() * (1 + m_symmetry.images());
    return parallelFor(int(points.size()), chunkFor(sources), m_threads, gate, [&](int begin, int end) {
        for (int p = begin; p < end; ++p) {
            PointResult& r = out[p];
            r.x = points[p].x;
            r.y = points[p].y;
            r.valid = m_region.inRock(r.x, r.y);
            // No field sum for a point outside the rock: it keeps its coordinates and the default
            // values.
            if (!r.valid)
                continue;
            fieldAt(r.x, r.y, r.sxx, r.syy, r.sxy, r.ux, r.uy);
            r.sxx += m_farField.sxx;
            r.syy += m_farField.syy;
            r.sxy += m_farField.sxy;
        }
    });
}

std::vector<BesidePoint> DdmSolver::besideBoundaryPoints() const
{
    const std::vector<Element> all = imagedElements();
    // Both lists come from the same elements, so entry k of one matches entry k of the other. A
    // point is replaced by its nearer twin only when it lies outside the rock and the twin inside,
    // as can happen in a narrow pillar; if neither is inside, the first stays.
    std::vector<BesidePoint> points = geometry::besideBoundaryPoints(all, 1.0);
    const std::vector<BesidePoint> nearer = geometry::besideBoundaryPoints(all, 0.6);
    for (std::size_t k = 0; k < points.size(); ++k) {
        if (!m_region.inRock(points[k].point.x, points[k].point.y) &&
            m_region.inRock(nearer[k].point.x, nearer[k].point.y))
            points[k] = nearer[k];
    }
    return points;
}

// The drawn results first, then one block per image: the same k * n + i order as the m_all arrays.
std::vector<ElementResult> DdmSolver::imagedResults() const
{
    std::vector<ElementResult> all = m_results;
    for (int k = 1; k <= m_symmetry.images(); ++k)
        for (const ElementResult& r : m_results)
            all.push_back(m_symmetry.result(k, r));
    return all;
}

// Two entries for each fracture element, left face then right face, giving sizes as positive
// numbers and directions as angles. With images the index runs over the m_all arrays, otherwise
// over the drawn elements.
std::vector<JointResult> DdmSolver::jointResults(bool withImages) const
{
    const bool images = withImages && m_symmetry.active();
    const int copies = images ? m_symmetry.images() + 1 : 1, n = elementCount();
    std::vector<JointResult> joints;
    joints.reserve(2 * m_fractures.size() * std::size_t(copies));
    for (int index = 0; index < copies * n; ++index) {
        const int i = index % n;
        if (m_elements[i].isBoundary())
            continue;
        const double c = images ? m_allCos[index] : m_cos[i], s = images ? m_allSin[index] : m_sin[i];
        const double ds = images ? m_allDs[index] : m_ds[i], dn = images ? m_allDn[index] : m_dn[i];
        // The left face moves by +D/2 in the element's axes, the right face by -D/2.
        for (int face = 0; face < 2; ++face) {
            const double sign = face == 0 ? 1.0 : -1.0;
            JointResult j;
            j.x = images ? m_allCx[index] : m_cx[i];
            j.y = images ? m_allCy[index] : m_cy[i];
            // The way this face moves along the element's axes: the sign of the face times the
            // sign of the discontinuity, with zero counted as positive.
            const double ms = sign * (ds < 0 ? -1.0 : 1.0), mn = sign * (dn < 0 ? -1.0 : 1.0);
            j.shearDisp = 0.5 * std::abs(ds);
            j.shearAngle = angleOf(ms * c, ms * s);
            j.normalDisp = 0.5 * std::abs(dn);
            // The normal axis is (-s, c). For an element along x with dn = 2e-3 the left face
            // moves 1e-3 at +pi/2 and the right face 1e-3 at -pi/2.
            j.normalAngle = angleOf(-mn * s, mn * c);
            // Half the opening goes to each face, and overlapping faces give zero. The angle
            // points to the face's own side whatever the sign of dn, unlike normalAngle.
            j.aperture = 0.5 * std::max(dn, 0.0);
            j.apertureAngle = angleOf(-sign * s, sign * c);
            joints.push_back(j);
        }
    }
    return joints;
}

} // namespace k2d::solver::physics
