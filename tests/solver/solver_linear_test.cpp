// SPDX-License-Identifier: GPL-3.0-or-later
// The linear seam: a system matrix filled from a block generator, the bordered system of the Schur
// complement, and the solver's own generator of its matrix.
#include "SolverFixtures.h"

#include "linear/BorderedSystem.h"
#include "linear/DenseSystem.h"

#include <Eigen/LU>
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

using namespace k2d::solver::physics;
using namespace k2d::solver::testing;

namespace {

// A known matrix, handed out block by block.
class KnownMatrix final : public BlockGenerator {
public:
    explicit KnownMatrix(Eigen::MatrixXd a) : m_a(std::move(a)) {}
    bool fill(std::span<const int> rows, std::span<const int> columns, double* block, int ld,
              ProgressGate& gate) const override
    {
        for (std::size_t j = 0; j < columns.size(); ++j)
            for (std::size_t i = 0; i < rows.size(); ++i)
                block[i + j * std::size_t(ld)] = m_a(rows[i], columns[j]);
        return gate.tick();
    }
    const Eigen::MatrixXd& matrix() const { return m_a; }

private:
    Eigen::MatrixXd m_a;
};

// Random, with a heavy diagonal so that every principal block is well conditioned.
Eigen::MatrixXd wellConditioned(int n, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> u(-1, 1);
    Eigen::MatrixXd a(n, n);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            a(i, j) = u(random) + (i == j ? n : 0);
    return a;
}

Eigen::MatrixXd rightHandSides(int n, int columns, unsigned seed) { return wellConditioned(n, seed).leftCols(columns); }

std::vector<int> upTo(int n)
{
    std::vector<int> v(static_cast<std::size_t>(n));
    std::iota(v.begin(), v.end(), 0);
    return v;
}

const ProgressHook go = [] { return true; };

} // namespace

TEST(SolverSystemMatrix, DenseTakesThePrincipalBlockAndSolvesOneAndMany)
{
    const KnownMatrix known(wellConditioned(40, 3));
    // A scrambled principal block: the system's unknown i is the generator's indices[i].
    std::vector<int> indices = upTo(40);
    std::shuffle(indices.begin(), indices.end(), std::mt19937(5));
    indices.resize(25);
    Eigen::MatrixXd block(25, 25);
    for (int j = 0; j < 25; ++j)
        for (int i = 0; i < 25; ++i)
            block(i, j) = known.matrix()(indices[i], indices[j]);

    ProgressGate gate(go);
    DenseSystem system;
    ASSERT_TRUE(system.fill(known, indices, gate));
    EXPECT_EQ(system.order(), 25);
    ASSERT_EQ(system.factorise(gate), SystemMatrix::Result::Ok);
    EXPECT_TRUE(system.valid());
    EXPECT_EQ(system.memoryBytes(), 8 * 25 * 25 + 4 * 25);

    const Eigen::MatrixXd b = rightHandSides(25, 4, 7);
    const Eigen::MatrixXd expected = block.partialPivLu().solve(b);
    Eigen::MatrixXd many = b;
    ASSERT_TRUE(system.solve(many, gate));
    Eigen::VectorXd one = b.col(2);
    system.solve(one);
    EXPECT_LT((many - expected).norm(), 1e-13 * expected.norm());
    EXPECT_LT((one - expected.col(2)).norm(), 1e-13 * expected.norm());

    // A stop during the fill leaves nothing to solve with; a singular block is said so.
    const ProgressHook stop = [] { return false; };
    ProgressGate stopping(stop, std::chrono::steady_clock::duration::zero());
    EXPECT_FALSE(system.fill(known, indices, stopping));
    EXPECT_FALSE(system.valid());
    const KnownMatrix zero(Eigen::MatrixXd::Zero(6, 6));
    ASSERT_TRUE(system.fill(zero, upTo(6), gate));
    EXPECT_EQ(system.factorise(gate), SystemMatrix::Result::Singular);
    EXPECT_FALSE(system.valid());
}

TEST(SolverBorderedSystem, BorderedSolvesMatchAFreshDenseSolveOfTheBorderedMatrix)
{
    // Core 30 unknowns, border 8, then 6 more border unknowns by bordering.
    const int core = 30, border = 8, added = 6, n = core + border + added;
    const KnownMatrix known(wellConditioned(n, 11));
    ProgressGate gate(go);
    BorderedSystem system;
    ASSERT_EQ(system.assemble(known, core, border, gate), BorderedSystem::Result::Ok);

    // The block solve of the leading core + border unknowns, S being S0 itself.
    auto blockSolve = [&](const Eigen::VectorXd& b) {
        const int m = system.borderOrder();
        Eigen::VectorXd z = b.head(core);
        system.solveCore(z);
        Eigen::VectorXd v = b.tail(m);
        system.reduce(z, v);
        system.solveBorder(v);
        Eigen::VectorXd x(core + m);
        x.head(core) = z;
        x.tail(m) = v;
        system.backSubstitute(v, x);
        return x;
    };
    auto freshSolve = [&](const Eigen::VectorXd& b) {
        const int order = int(b.size());
        return Eigen::VectorXd(known.matrix().topLeftCorner(order, order).partialPivLu().solve(b));
    };

    ASSERT_EQ(system.factoriseBorder(system.complement(), gate), BorderedSystem::Result::Ok);
    const Eigen::VectorXd b = rightHandSides(n, 1, 13).col(0);
    const Eigen::VectorXd before = blockSolve(b.head(core + border));
    EXPECT_LT((before - freshSolve(b.head(core + border))).norm(), 1e-13 * before.norm());
    // What the bordered system holds is what MemoryNeed.h counts for a solve: nr² + 2 nr m + 3 m² doubles
    // and the pivots.
    const std::int64_t nr = core, m = border;
    EXPECT_EQ(system.memoryBytes(), 8 * (nr * nr + 2 * nr * m + 3 * m * m) + 4 * (nr + m));

    ASSERT_TRUE(system.border(known, added, gate));
    EXPECT_EQ(system.borderOrder(), border + added);
    EXPECT_FALSE(system.borderValid()) << "the border block is refactorised after bordering";
    ASSERT_EQ(system.factoriseBorder(system.complement(), gate), BorderedSystem::Result::Ok);
    const Eigen::VectorXd after = blockSolve(b);
    EXPECT_LT((after - freshSolve(b)).norm(), 1e-13 * after.norm());

    // The border rows of the whole matrix times any unknowns.
    Eigen::VectorXd t;
    system.borderRows(after, t);
    const Eigen::VectorXd expected = known.matrix().bottomRows(border + added) * after;
    EXPECT_LT((t - expected).norm(), 1e-13 * expected.norm());

    // A border block of the caller's own (S0 with a term added) is what solveBorder then inverts.
    class Shifted final : public BlockGenerator {
    public:
        explicit Shifted(const BorderedSystem::Complement& s0) : m_s0(s0) {}
        bool fill(std::span<const int> rows, std::span<const int> columns, double* block, int ld,
                  ProgressGate& gate) const override
        {
            if (!m_s0.fill(rows, columns, block, ld, gate))
                return false;
            for (std::size_t j = 0; j < columns.size(); ++j)
                for (std::size_t i = 0; i < rows.size(); ++i)
                    block[i + j * std::size_t(ld)] += rows[i] == columns[j] ? 100.0 : 0.0;
            return true;
        }

    private:
        const BorderedSystem::Complement& m_s0;
    };
    const BorderedSystem::Complement s0 = system.complement();
    ASSERT_EQ(system.factoriseBorder(Shifted(s0), gate), BorderedSystem::Result::Ok);
    Eigen::MatrixXd shifted = known.matrix();
    shifted.bottomRightCorner(border + added, border + added).diagonal().array() += 100.0;
    const Eigen::VectorXd x = blockSolve(b), direct = shifted.partialPivLu().solve(b);
    EXPECT_LT((x - direct).norm(), 1e-13 * direct.norm());
}

namespace {

struct BlocksCase {
    const char* name;
    int symmetry;
};

class SolverBlocks : public ::testing::TestWithParam<BlocksCase> {};

} // namespace

TEST_P(SolverBlocks, AnyBlockIsThatPartOfTheWholeMatrix)
{
    // A traction loop (rigid-mode rows), a loop with a prescribed shear displacement, and a crack, drawn
    // whole or by half about the point (1, 0).
    const bool half = GetParam().symmetry != Symmetry::None;
    std::vector<Element> elements;
    divideArc(elements, 1, 0, 1.0, 0, half ? 180 : 360, half ? 12 : 24, boundaryProto(HoleType, 1, 0, 0));
    divideArc(elements, 1, 3, 0.5, 0, 360, 8, boundaryProto(HoleType, 2, 0, 0));
    divideLine(elements, 3.5, -0.5, 4.5, 0.5, 5, fractureProto());
    DdmSolver solver(Rock{}, elements, {JointProperties{}}, true, Symmetry{GetParam().symmetry, 1, 0});
    ASSERT_GT(solver.constrainedLoopCount(), 0);
    const DdmSolver::Blocks blocks = solver.blocks();
    const int n = blocks.order(), nb = solver.boundaryElementCount();
    const int modes = n - 2 * nb - 2 * solver.fractureElementCount();
    ASSERT_GT(modes, 0);

    ProgressGate gate(go);
    const std::vector<int> all = upTo(n);
    Eigen::MatrixXd whole(n, n);
    ASSERT_TRUE(blocks.fill(all, all, whole.data(), n, gate));
    ASSERT_TRUE(whole.allFinite());
    const double size = whole.cwiseAbs().maxCoeff();

    // The element on itself: -4 G c / a per unit discontinuity (scaled by a / G), a prescribed displacement
    // -1/2 (the rock face), plus the images' influence in a symmetric model; the constraints are bordered
    // symmetrically and see the boundary only.
    const double selfTraction = -4.0 * KernelConstants::of(Rock{}.young, Rock{}.poisson).c;
    if (!half) {
        EXPECT_DOUBLE_EQ(whole(0, 0), selfTraction);
        EXPECT_DOUBLE_EQ(whole(2 * nb - 2, 2 * nb - 2), -0.5);
        EXPECT_DOUBLE_EQ(whole(2 * nb - 1, 2 * nb - 1), selfTraction);
    }
    for (int q = 2 * nb; q < 2 * nb + modes; ++q)
        for (int c = 0; c < n; ++c) {
            EXPECT_EQ(whole(q, c), whole(c, q)) << q << " " << c;
            if (c >= 2 * nb) {
                EXPECT_EQ(whole(q, c), 0.0) << q << " " << c;
            }
        }

    // Blocks read straight into place (a run of whole elements) and gathered (scrambled, with repeats,
    // single components, constraint rows and columns) are those entries of the whole matrix.
    std::mt19937 random(3);
    std::vector<std::pair<std::vector<int>, std::vector<int>>> asks;
    asks.push_back({std::vector<int>(all.begin() + 2, all.begin() + 12), std::vector<int>(all.end() - 6, all.end())});
    asks.push_back({std::vector<int>(all.end() - 4, all.end()), std::vector<int>(all.begin(), all.begin() + 2 * nb + modes)});
    for (int k = 0; k < 4; ++k) {
        std::vector<int> rows, columns;
        for (int i = 0; i < n / 2; ++i) {
            rows.push_back(int(random() % unsigned(n)));
            columns.push_back(int(random() % unsigned(n)));
        }
        asks.push_back({rows, columns});
    }
    for (const auto& [rows, columns] : asks) {
        Eigen::MatrixXd part(rows.size() + 3, columns.size()); // a leading dimension beyond the block
        ASSERT_TRUE(blocks.fill(rows, columns, part.data(), int(part.rows()), gate));
        for (std::size_t j = 0; j < columns.size(); ++j)
            for (std::size_t i = 0; i < rows.size(); ++i)
                ASSERT_NEAR(part(i, j), whole(rows[i], columns[j]), 1e-14 * size) << rows[i] << " " << columns[j];
    }
}

INSTANTIATE_TEST_SUITE_P(Models, SolverBlocks,
                         ::testing::Values(BlocksCase{"Whole", Symmetry::None}, BlocksCase{"PointHalf", Symmetry::Point}),
                         [](const ::testing::TestParamInfo<BlocksCase>& info) { return std::string(info.param.name); });
