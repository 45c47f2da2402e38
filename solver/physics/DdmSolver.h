// SPDX-License-Identifier: GPL-3.0-or-later
// The displacement discontinuity solver: constant elements in an infinite plane, plane strain.
//
// Unknowns are the shear and normal discontinuities of every element (u(left) - u(right) in its own
// axes; see ElementResult). Each boundary element gives two collocation equations at its centre by its
// kode, with the rock on its right (the elements are oriented by orientBoundary on construction):
//   kode 1: shear and normal traction = bvs, bvn;   kode 2: shear displacement = bvs, normal traction = bvn;
//   kode 3: shear traction = bvs, normal displacement = bvn;   kode 4: both displacements = bvs, bvn.
// Tractions are those on the rock face, tension positive, shear along (x1,y1)->(x2,y2); bvs, bvn are total
// values, so the far-field part is taken off for the traction equations. Displacements are of the rock
// face, induced only (the far field moves nothing), shear along the element and normal out of the rock.
// Fracture elements follow their joint set: elastic (traction = stiffness x discontinuity), open (no
// traction) or slipping (shear traction at c + |sigma_n| tan(phi), normal elastic); the states are
// iterated to convergence in every solve. Every element that violates its state switches at once until a
// set of states comes round a second time; from then on fewer switch per iteration (half as many at each
// new repeat, the worst violations first, down to one), so an iteration that circles is damped into a
// consistent set. One that still finds no unvisited set, or reaches its cap, has not settled: the solve
// says so and names the elements (unsettled). A kode outside 1..4 counts as 1; elements have a positive
// length.
//
// A closed loop with tractions all round has its three rigid modes (a discontinuity that is a rigid
// motion of the inside relative to the outside, which causes no stress) held at zero by extra equations.
//
// A symmetric model (Symmetry.h) has the unknowns of its drawn elements only: the influence of element j
// is that of j and its images together, with the images' discontinuities the mirror of j's, and every
// field (sampling, the rock region, the chains) is that of the whole model. A loop that its images close
// keeps only the rigid modes that are symmetric themselves: none with both lines, the translation along
// the line with one line, the rotation about the point with the point; a loop of the drawn part keeps
// all three (its images move with it). Drawing a quarter of a model of n elements, the assembly evaluates
// the kernel 4 (n / 4)^2 = n^2 / 4 times, and the matrix is of order n / 2 rather than 2 n: a sixteenth of
// the memory and a sixty-fourth of the factorisation's work.
//
// The equations of the boundary elements do not depend on the fracture states, so their block is
// factorised once and the fracture unknowns are solved through the Schur complement: a state change only
// refactorises the fracture block, and a change of loading only changes right-hand sides. Fracture
// elements added later (growth) border that system (addFractureElements) instead of rebuilding it.
// The linear algebra is a BorderedSystem (solver/linear) with the boundary block as its core and the
// fracture unknowns as its border; it takes the matrix from Blocks, which asks the kernel, and the
// fracture block from the joint laws applied to its Schur complement.
//
// The const functions may be called from several threads at once; the hooks are called on the caller's
// thread only.
#pragma once

#include "Namespace.h"

#include "geometry/BoundaryOrientation.h"
#include "kernel/InfluenceColumn.h"
#include "linear/BlockGenerator.h"
#include "linear/BorderedSystem.h"
#include "linear/CoreSolver.h"
#include "linear/HMatrixSystem.h"
#include "geometry/RockRegion.h"
#include "geometry/SamplePoints.h"
#include "base/SolverTypes.h"
#include "geometry/Symmetry.h"

#include <Eigen/Core>

#include <chrono>
#include <vector>

namespace k2d::solver::physics {

class DdmSolver {
public:
    // Orients the boundary elements (orientBoundary) unless orient is false. joints[m - 1] is property set m;
    // an element whose material has no set uses set 1 (or the defaults when there is none).
    // elements are the drawn part of a symmetric model; symmetry adds their images.
    DdmSolver(const Rock& rock, std::vector<Element> elements, std::vector<JointProperties> joints,
              bool orient = true, const Symmetry& symmetry = {});

    // Threads for assembly and sampling, and the most OpenBLAS threads the linear algebra may use.
    void setThreads(int threads);
    int threads() const { return m_threads; }
    // The matrix type of the boundary block (dense unless changed) and the tolerance of the hierarchical
    // one. Drops the system assembled so far: the next solve assembles anew.
    void setCoreSolver(CoreSolver solver, double tolerance = HMatrixSystem::defaultTolerance);
    CoreSolver coreSolver() const { return m_coreSolver; }
    // Bytes the system's matrices hold now (the boundary block, its border and their factors).
    std::int64_t matrixBytes() const { return m_system.memoryBytes(); }
    // Whether solves compute the rock face results of the boundary elements (tractions, us, un; on unless
    // changed). A host that reads only fracture results saves a field sum over all elements per solve.
    void setBoundaryFaceResults(bool on) { m_boundaryFaces = on; }
    // Least time between two calls of the progress hook (20 ms unless changed).
    void setProgressInterval(std::chrono::steady_clock::duration interval) { m_interval = interval; }

    // Far-field stresses, Pa, tension positive.
    void setFarField(const StressTensor& stress);
    void addFarFieldIncrement(double dsxx, double dsyy, double dsxy);
    const StressTensor& farField() const { return m_farField; }

    // Adds dss and dsn to bvs and bvn of every boundary element (each in the unit its kode gives it).
    void addBoundaryIncrement(double dss, double dsn);
    // Sets the prescribed values of one boundary element.
    void setBoundaryValues(int element, double bvs, double bvn);

    // Sets a fracture element's state (and, for Slipping, the sign of the shear traction) ahead of a solve.
    void setState(int element, int state, int slipSign = 1);
    // Fluid pressure on both faces of a fracture element, Pa, compression positive (0: dry). The joint law
    // then acts on the effective normal stress, total + pressure.
    void setFacePressure(int element, double pressure);
    double facePressure(int element) const;

    // Appends fracture elements (type 5 and above; others are ignored) and returns how many were added.
    // Once the system has been assembled this is a bordered update: the boundary factorisation is kept,
    // the new columns of its solve and the new rows and columns of the fracture Schur complement are
    // formed, so k new elements cost O(N^2 k), not a new O(N^3) factorisation. New elements start Elastic.
    int addFractureElements(const std::vector<Element>& added);

    // Solves with the current loading, iterating the fracture states at most maxIterations times. The hook
    // is called every ~20 ms; if it returns false the solve stops and changes nothing.
    SolveStatus solve(const ProgressHook& hook = {}, int maxIterations = 100);
    // A fracture element whose state the last solve could not settle: the state its results are in and the
    // one its joint law asks for.
    struct StateConflict {
        int element = 0;
        int state = Elastic;
        int wanted = Elastic;
    };
    // After a solve that returned NotConverged: the elements that still asked to switch, worst first.
    const std::vector<StateConflict>& unsettled() const { return m_unsettled; }
    // State iterations of the last solve, and factorisations done so far (boundary block and fracture block).
    int iterations() const { return m_iterations; }
    int factorisations() const { return m_factorisations; }
    // Bordered updates done by addFractureElements on an assembled system.
    int borderUpdates() const { return m_borderUpdates; }

    const std::vector<Element>& elements() const { return m_elements; }
    const Rock& rock() const { return m_rock; }
    const std::vector<JointProperties>& jointSets() const { return m_joints; }
    // The chains of the whole model, each by its drawn elements (chains of images only are left out).
    const BoundaryOrientation& orientation() const { return m_orientation; }
    const Symmetry& symmetry() const { return m_symmetry; }
    // The drawn elements followed by their images (withImages), and their results (the images' mirrored).
    std::vector<Element> imagedElements() const { return withImages(m_elements, m_symmetry); }
    std::vector<ElementResult> imagedResults() const;
    int elementCount() const { return int(m_elements.size()); }
    int boundaryElementCount() const { return int(m_boundary.size()); }
    int fractureElementCount() const { return int(m_fractures.size()); }
    // Unknowns of the boundary block: two per boundary element and the rigid-mode constraints.
    int boundaryUnknowns() const { return boundaryRows(); }
    // Closed loops whose rigid modes are held by extra equations (three rows each).
    int constrainedLoopCount() const { return int(m_rigidModes.size()); }
    // Results of the last successful solve (zeros before it).
    const std::vector<ElementResult>& elementResults() const { return m_results; }
    // Two records per fracture element in element order: first its left face, then its right face. With
    // images: those of imagedElements().
    std::vector<JointResult> jointResults(bool withImages = false) const;

    // Stresses and displacements at a point, m; valid tells whether the point is in the rock and not too
    // close to an element, but the values are computed either way.
    PointResult pointAt(double x, double y) const;
    // Results at many points, in parallel; invalid points get zeros. Returns false when the hook stopped it.
    bool sample(const std::vector<Point2>& points, std::vector<PointResult>& out, const ProgressHook& hook = {}) const;
    // One point per boundary element of imagedElements(), about one element length into the rock (nearer
    // where that point would be too close to another element or out of the rock).
    std::vector<BesidePoint> besideBoundaryPoints() const;

    RockRegion::Where classify(double x, double y) const { return m_region.classify(x, y); }
    bool inRock(double x, double y) const { return m_region.inRock(x, y); }

    // The entries of the system's matrix, block by block (see Blocks below); valid while the solver is
    // unchanged.
    class Blocks;
    Blocks blocks() const;

private:
    void prepareGeometry();
    bool assemble(ProgressGate& gate);
    bool factoriseFractures(ProgressGate& gate);
    void buildRightHandSide(Eigen::VectorXd& bB, Eigen::VectorXd& bF) const;
    void farFieldTraction(int element, double& ts, double& tn) const;
    const JointProperties& joint(int element) const;
    void fractureTractions(const Eigen::VectorXd& xBlock, Eigen::VectorXd& t) const;
    // A switch the joint law asks of one element, with how far its state is violated (Pa).
    struct Switch {
        int element = 0, state = Elastic, sign = 1;
        double excess = 0;
    };
    std::vector<Switch> wantedSwitches(const Eigen::VectorXd& xBlock, const std::vector<int>& states,
                                       const std::vector<int>& signs) const;
    bool storeResults(const Eigen::VectorXd& xBlock, ProgressGate& gate);
    void fieldAt(double x, double y, double& sxx, double& syy, double& sxy, double& ux, double& uy) const;
    void symmetricRigidModes();
    void imageDiscontinuities();
    // Adds the images of source j to its two columns over the receivers (scratch: any buffer).
    void addImageColumns(int j, const ReceiverArrays& receivers, const KernelConstants& k, double* shearColumn,
                         double* normalColumn, std::vector<double>& scratch) const;

    // A chain of the whole model by its members: drawn element and image number (0: the element).
    struct ImageChain {
        BoundaryChain::Kind kind = BoundaryChain::ClosedLoop;
        std::vector<std::pair<int, int>> members;
    };

    Rock m_rock;
    std::vector<Element> m_elements;
    std::vector<JointProperties> m_joints;
    Symmetry m_symmetry;
    std::vector<ImageChain> m_imageChains; // symmetric models only
    BoundaryOrientation m_orientation;
    RockRegion m_region;
    StressTensor m_farField;
    int m_threads = 1;
    bool m_boundaryFaces = true;
    std::chrono::steady_clock::duration m_interval = std::chrono::milliseconds(20);

    // The collocation points of one group of elements as arrays for the vectorised assembly.
    struct Receivers {
        std::vector<double> cx, cy, cos, sin, cos2, sin2, scale, shearDisplacement, normalDisplacement;
        ReceiverArrays view() const;
    };

    // Element geometry as arrays (centre, direction cosines, half-length) for vectorisable loops.
    std::vector<double> m_cx, m_cy, m_cos, m_sin, m_cos2, m_sin2, m_half;
    std::vector<int> m_boundary;  // element indices of the boundary elements, in order
    std::vector<int> m_fractures; // element indices of the fracture elements, in order
    std::vector<int> m_slot;      // element -> position within its group
    std::vector<double> m_scale;  // element -> factor applied to its traction equations (half / G)
    Receivers m_boundaryReceivers, m_fractureReceivers;

    // Rows of the boundary block: two per boundary element and one per rigid-mode constraint.
    int boundaryRows() const { return 2 * int(m_boundary.size()) + m_modeRows; }
    std::vector<Eigen::MatrixXd> m_rigidModes; // per constrained loop: 2 nb x (3, or fewer by symmetry) mode shapes
    int m_modeRows = 0;
    // Element and image arrays (image k of element i at k n + i) of a symmetric model, for the field sums.
    std::vector<double> m_allCx, m_allCy, m_allCos, m_allSin, m_allCos2, m_allSin2, m_allHalf, m_allDs, m_allDn;

    bool m_assembled = false;
    // Core: the boundary rows and unknowns; border: the fracture ones, whose factorised block is that of
    // m_luStates and m_luSigns.
    BorderedSystem m_system;
    CoreSolver m_coreSolver = CoreSolver::Dense;
    Eigen::VectorXd m_zRhs, m_z; // the boundary right-hand side last solved with the core, and its solution
    std::vector<int> m_luStates, m_luSigns;
    bool m_luSValid = false;

    std::vector<int> m_states, m_signs; // per element (boundary elements stay Elastic)
    std::vector<double> m_pressure;     // per element: fluid pressure on the faces, Pa
    double m_stressScale = 1;           // typical stress of the loading, Pa, for the state tolerances
    std::vector<ElementResult> m_results;
    std::vector<StateConflict> m_unsettled;
    std::vector<double> m_ds, m_dn;     // per element, for field evaluation

    int m_iterations = 0;
    int m_factorisations = 0;
    int m_borderUpdates = 0;
};

// The matrix of the system, of order boundaryRows + 2 fracture elements: the boundary elements' two
// equations (rows) and discontinuities (columns) in element order, then the rigid-mode constraints of the
// closed loops, then the fracture elements' two equations and discontinuities. The fracture rows are
// pure tractions (the joint laws are applied to the Schur complement). Any rows by any columns: a block of
// whole runs of elements reads the kernel straight into the block, others gather their receivers.
//
// liftRigidModes adds P = sum over the modes of m m^T / (m^T m) to the boundary rows and columns: the
// constraint rows hold m^T x = 0, so P x = 0 and the solution is the same, but the boundary block itself
// is no longer singular (a rigid motion of a traction loop causes no traction): a factorisation that
// cannot pivot across the whole matrix (the hierarchical one) then needs no pivot from the constraints.
class DdmSolver::Blocks final : public BlockGenerator {
public:
    explicit Blocks(const DdmSolver& solver, bool liftRigidModes = false)
        : m_solver(&solver), m_lift(liftRigidModes)
    {
    }
    int order() const { return m_solver->boundaryRows() + 2 * m_solver->fractureElementCount(); }
    bool fill(std::span<const int> rows, std::span<const int> columns, double* block, int ld,
              ProgressGate& gate) const override;
    // An element's unknowns sit at its collocation point (its centre); the rigid-mode constraints, which
    // have no place of their own (each acts on a whole loop), have none (NaN).
    bool positions(std::span<const int> indices, double* xy) const override;

private:
    const DdmSolver* m_solver;
    bool m_lift;
};

} // namespace k2d::solver::physics
