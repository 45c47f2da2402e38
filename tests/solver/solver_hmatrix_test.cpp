// SPDX-License-Identifier: GPL-3.0-or-later
// The boundary block as hierarchical matrices: the verification cases agree with the dense solve, and the
// choice of matrix type by size or by $KELVOR2D_SOLVER.
#include "SolverFixtures.h"

#include "geometry/Discretisation.h"
#include "linear/CoreSolver.h"
#include "linear/HMatrixSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace k2d::solver::physics;
using namespace k2d::solver::testing;

namespace {

struct Solved {
    std::vector<ElementResult> elements;
    std::vector<PointResult> points;
};

// Solves the model with the given boundary matrix type and samples it at the points.
Solved solveWith(CoreSolver core, const std::vector<Element>& elements, const StressTensor& farField,
                 const std::vector<Point2>& points)
{
    DdmSolver solver(Rock{}, elements, {});
    solver.setThreads(2);
    solver.setCoreSolver(core);
    solver.setFarField(farField);
    EXPECT_EQ(solver.solve(), SolveStatus::Converged);
    Solved solved{solver.elementResults(), {}};
    EXPECT_TRUE(solver.sample(points, solved.points));
    return solved;
}

// Largest difference of the values got from the dense ones, relative to the largest dense value.
double relativeDifference(const std::vector<double>& dense, const std::vector<double>& got)
{
    double largest = 0, difference = 0;
    for (std::size_t i = 0; i < dense.size(); ++i) {
        largest = std::max(largest, std::abs(dense[i]));
        difference = std::max(difference, std::abs(got[i] - dense[i]));
    }
    return difference / largest;
}

std::vector<double> discontinuities(const Solved& s)
{
    std::vector<double> v;
    for (const ElementResult& r : s.elements) {
        v.push_back(r.ds);
        v.push_back(r.dn);
    }
    return v;
}

std::vector<double> stresses(const Solved& s)
{
    std::vector<double> v;
    for (const PointResult& p : s.points) {
        v.push_back(p.sxx);
        v.push_back(p.syy);
        v.push_back(p.sxy);
    }
    return v;
}

} // namespace

// A Kirsch hole (a closed traction loop with its rigid-mode constraints) and a Griffith crack drawn as a
// traction-free boundary line, 800 elements each, with the default tolerance: the discontinuities and the
// stresses around agree with the dense solve to 1e-6, and with the closed forms as the dense solve does.
TEST(SolverHMatrix, VerificationCasesAgreeWithTheDenseSolve)
{
    const double a = 1.0, p = -10e6, q = -25e6;
    std::vector<Point2> ring;
    for (double r : {1.3, 2.0, 5.0})
        for (double theta = 0; theta < 360; theta += 22.5)
            ring.push_back({r * a * std::cos(theta * pi / 180), r * a * std::sin(theta * pi / 180)});
    const std::vector<Element> hole = circularHole(a, 800);
    const Solved kirschDense = solveWith(CoreSolver::Dense, hole, {p, q, 0}, ring);
    const Solved kirschH = solveWith(CoreSolver::Hierarchical, hole, {p, q, 0}, ring);
    EXPECT_LT(relativeDifference(discontinuities(kirschDense), discontinuities(kirschH)), 1e-6);
    EXPECT_LT(relativeDifference(stresses(kirschDense), stresses(kirschH)), 1e-6);
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const double r = std::hypot(ring[i].x, ring[i].y), theta = std::atan2(ring[i].y, ring[i].x);
        const StressTensor s = toCartesian(kirsch(p, q, a, r, theta), theta);
        EXPECT_NEAR(kirschH.points[i].sxx, s.sxx, 0.02 * std::abs(q)) << i;
        EXPECT_NEAR(kirschH.points[i].syy, s.syy, 0.02 * std::abs(q)) << i;
    }

    const Rock rock;
    const double sigma = 5e6;
    std::vector<Element> crack;
    divideLine(crack, -a, 0, a, 0, 800, boundaryProto(EdgeType, 1, 0, 0));
    const Solved griffithDense = solveWith(CoreSolver::Dense, crack, {0, sigma, 0}, {});
    const Solved griffith = solveWith(CoreSolver::Hierarchical, crack, {0, sigma, 0}, {});
    EXPECT_LT(relativeDifference(discontinuities(griffithDense), discontinuities(griffith)), 1e-6);
    const double factor = 4 * (1 - rock.poisson * rock.poisson) * sigma / rock.young;
    for (std::size_t i = 0; i < crack.size(); ++i) {
        const double x = (crack[i].x1 + crack[i].x2) / 2;
        if (std::abs(x) > 0.8 * a)
            continue;
        const double expected = factor * std::sqrt(a * a - x * x);
        EXPECT_NEAR(std::abs(griffith.elements[i].dn), expected, 0.02 * expected) << "x " << x;
    }
}

TEST(SolverHMatrix, ChosenBySizeOrByTheVariable)
{
    using k2d::solver::linear::coreSolverOf;
    const int64_t crossover = k2d::solver::linear::kHierarchicalCrossover;
    EXPECT_EQ(coreSolverOf(std::nullopt, crossover - 1).solver, CoreSolver::Dense);
    EXPECT_EQ(coreSolverOf(std::nullopt, crossover).solver, CoreSolver::Hierarchical);
    EXPECT_EQ(coreSolverOf(std::string(""), crossover).solver, CoreSolver::Hierarchical);
    EXPECT_EQ(coreSolverOf(std::string("dense"), 10 * crossover).solver, CoreSolver::Dense);
    EXPECT_EQ(coreSolverOf(std::string("hmatrix"), 10).solver, CoreSolver::Hierarchical);
    for (const char* bad : {"Dense", "hmat", "lu", " dense"}) {
        const auto choice = coreSolverOf(std::string(bad), 10);
        EXPECT_FALSE(choice.ok()) << bad;
        EXPECT_NE(choice.error.find("KELVOR2D_SOLVER"), std::string::npos) << choice.error;
        EXPECT_NE(choice.error.find(bad), std::string::npos) << choice.error;
    }
    EXPECT_EQ(k2d::solver::linear::coreSolverText(CoreSolver::Hierarchical, 1e-8),
              "hierarchical matrices (tolerance 1e-08)");
    EXPECT_EQ(k2d::solver::linear::coreSolverText(CoreSolver::Dense, 1e-8), "dense LU");
}
