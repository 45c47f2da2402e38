// SPDX-License-Identifier: GPL-3.0-or-later
// The numerical building blocks: fast functions, the vectorised kernel loops, principal values, the LU.
#include "SolverFixtures.h"

#include "linear/DenseLu.h"
#include "kernel/FastMath.h"
#include "kernel/FieldSum.h"
#include "kernel/InfluenceColumn.h"
#include "physics/Principal.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

using namespace k2d::solver::physics;
using namespace k2d::solver::testing;

TEST(SolverFastMath, MatchesTheLibraryToTheLastFewBits)
{
    // The pairs around 0.7071068 and 1.4142136 straddle sqrt(1/2) and sqrt(2), where a logarithm
    // that splits off the binary exponent commonly changes its reduction. The extremes exercise
    // large exponents of both signs.
    for (double x : {1e-300, 3.7e-200, 1e-10, 0.1, 0.5, 0.70710678, 0.70710679, 0.999999999, 1.0, 1.0000001, 1.41421356,
                     1.41421357, 1.5, 2.0, 2.718281828, 10.0, 12345.678, 1e10, 1e300}) {
        const double expected = std::log(x);
        // The bound is relative, so near 1 it becomes very tight: at 1.0000001 the log is about
        // 1e-7 and the allowed error about 4e-23. The added 1e-300 only matters at x = 1, where
        // the expected value is zero.
        EXPECT_NEAR(fastLog(x), expected, 4e-16 * std::abs(expected) + 1e-300) << x;
    }
    std::mt19937 random(7);
    // The radius is drawn by its exponent, so small and large magnitudes from 1e-12 to 1e12 are
    // equally represented.
    std::uniform_real_distribution<double> angle(-pi, pi), exponent(-12, 12);
    for (int k = 0; k < 20000; ++k) {
        const double r = std::pow(10.0, exponent(random)), t = angle(random);
        const double y = r * std::sin(t), x = r * std::cos(t);
        // The bound is absolute. Doubles between 2 and 4 are 4.4e-16 apart, so near pi the result
        // may be off by one step but not two.
        ASSERT_NEAR(fastAtan2(y, x), std::atan2(y, x), 8e-16) << y << " " << x;
    }
    // Signed zeros decide the side of the cut, as the library's does.
    EXPECT_EQ(fastAtan2(+0.0, -1.0), pi);
    EXPECT_EQ(fastAtan2(-0.0, -1.0), -pi);
    EXPECT_EQ(fastAtan2(+0.0, 2.0), 0.0);
    EXPECT_EQ(fastAtan2(1.0, 0.0), pi / 2);
    EXPECT_EQ(fastAtan2(-1.0, 0.0), -pi / 2);
}

namespace {

// A ragged set of elements: a bent chain with uneven lengths and discontinuities.
struct Scatter {
    std::vector<double> cx, cy, cs, sn, cs2, sn2, half, ds, dn;
    explicit Scatter(int n)
    {
        // The fixed seed and one fixed order of draws per element make the set reproducible.
        // Reordering the pushes below gives different geometry.
        std::mt19937 random(11);
        std::uniform_real_distribution<double> u(-1, 1);
        for (int j = 0; j < n; ++j) {
            const double beta = 3 * u(random);
            cx.push_back(2 * u(random));
            cy.push_back(2 * u(random));
            cs.push_back(std::cos(beta));
            sn.push_back(std::sin(beta));
            cs2.push_back(std::cos(2 * beta));
            sn2.push_back(std::sin(2 * beta));
            // Maps u from [-1, 1) to half lengths from 0.05 up to 0.25, so no element has zero
            // length.
            half.push_back(0.05 + 0.1 * (u(random) + 1));
            ds.push_back(1e-3 * u(random));
            dn.push_back(1e-3 * u(random));
        }
    }
    ElementArrays arrays() const
    {
        // The result holds bare pointers into the vectors, so the Scatter must outlive it and stay
        // unresized. The entries are positional and nearly all of one type, so a swapped pair
        // would still compile.
        return {cx.data(), cy.data(), cs.data(), sn.data(), cs2.data(), sn2.data(), half.data(), ds.data(), dn.data(),
                int(cx.size())};
    }
};

// The field of one element from the plain kernel, in global axes.
void plainField(const Scatter& s, int j, double x, double y, const KernelConstants& k, double out[5])
{
    const double c = s.cs[j], sn = s.sn[j];
    const double dx = x - s.cx[j], dy = y - s.cy[j];
    // Rotation into the element's own axes, with tangent (c, sn) and normal (-sn, c).
    const double lx = dx * c + dy * sn, ly = -dx * sn + dy * c;
    const LocalField f = localField(kernelTerms(lx, ly, s.half[j], k.c), ly, s.ds[j], s.dn[j], k);
    // Rotation of the stress back to global axes. For an element at 90 degrees, c = 0 and sn = 1,
    // so global sxx is the local syy and sxy changes sign.
    out[0] = c * c * f.sxx - 2 * c * sn * f.sxy + sn * sn * f.syy;
    out[1] = sn * sn * f.sxx + 2 * c * sn * f.sxy + c * c * f.syy;
    out[2] = c * sn * (f.sxx - f.syy) + (c * c - sn * sn) * f.sxy;
    out[3] = c * f.ux - sn * f.uy;
    out[4] = sn * f.ux + c * f.uy;
}

} // namespace

TEST(SolverKernelLoops, InducedFieldEqualsThePlainKernelSum)
{
    const Scatter s(37); // not a multiple of the vector width
    const KernelConstants k = KernelConstants::of(3e10, 0.22);
    for (const Point2 p : {Point2{0.3, -0.2}, Point2{5, 7}, Point2{-1.5, 1.1}, Point2{40, -3}}) {
        double expected[5] = {0, 0, 0, 0, 0}, scale[5] = {0, 0, 0, 0, 0};
        for (int j = 0; j < 37; ++j) {
            double f[5];
            plainField(s, j, p.x, p.y, k, f);
            for (int q = 0; q < 5; ++q) {
                expected[q] += f[q];
                // Contributions of opposite sign can cancel, while rounding error follows the size
                // of the terms. The tolerance therefore uses the sum of magnitudes, not the
                // possibly tiny total.
                scale[q] += std::abs(f[q]);
            }
        }
        const InducedField got = inducedField(s.arrays(), k, p.x, p.y);
        const double values[5] = {got.sxx, got.syy, got.sxy, got.ux, got.uy};
        for (int q = 0; q < 5; ++q)
            EXPECT_NEAR(values[q], expected[q], 1e-12 * scale[q]) << "component " << q << " at " << p.x << "," << p.y;
    }
}

TEST(SolverKernelLoops, InfluenceColumnEqualsThePlainKernel)
{
    const Scatter s(13);
    const KernelConstants k = KernelConstants::of(5e10, 0.3);
    const int source = 4;
    // Receivers: the others, half with displacement equations.
    std::vector<double> cx, cy, cs, sn, cs2, sn2, scale, sd, nd;
    for (int r = 0; r < 13; ++r) {
        if (r == source)
            continue;
        // Skipping the source closes the gap in the numbering: element 5 becomes receiver 4. The
        // checks below must therefore read these vectors, not the Scatter's, for receiver data.
        cx.push_back(s.cx[r]);
        cy.push_back(s.cy[r]);
        cs.push_back(s.cs[r]);
        sn.push_back(s.sn[r]);
        cs2.push_back(s.cs2[r]);
        sn2.push_back(s.sn2[r]);
        // A different scale for each receiver, so a factor taken from the wrong row shows up.
        scale.push_back(0.5 + r);
        // With the next line this gives every mix of equations: element 0 has displacement in
        // normal only, 1 in shear only, 2 in neither and 3 in both.
        sd.push_back(r % 2);
        nd.push_back(r % 3 == 0);
    }
    const int m = int(cx.size());
    const ReceiverArrays receivers{cx.data(),    cy.data(), cs.data(), sn.data(), cs2.data(), sn2.data(),
                                   scale.data(), sd.data(), nd.data(), m};
    const SourceElement src{s.cx[source], s.cy[source], s.cs[source], s.sn[source],
                            s.cs2[source], s.sn2[source], s.half[source]};
    // Two rows per receiver, shear equation at 2r and normal equation at 2r + 1. One call fills
    // both columns, for a unit shear and a unit normal discontinuity of the source.
    std::vector<double> shear(2 * m), normal(2 * m);
    influenceColumn(src, receivers, k, shear.data(), normal.data());

    for (int r = 0; r < m; ++r) {
        for (int unit = 0; unit < 2; ++unit) {
            // Plain field of the source with a unit discontinuity, projected on the receiver.
            const double c = s.cs[source], sj = s.sn[source];
            const double dx = cx[r] - s.cx[source], dy = cy[r] - s.cy[source];
            const double lx = dx * c + dy * sj, ly = -dx * sj + dy * c;
            const double ds = unit == 0 ? 1.0 : 0.0, dn = unit == 1 ? 1.0 : 0.0;
            const LocalField f = localField(kernelTerms(lx, ly, s.half[source], k.c), ly, ds, dn, k);
            const double gxx = c * c * f.sxx - 2 * c * sj * f.sxy + sj * sj * f.syy;
            const double gyy = sj * sj * f.sxx + 2 * c * sj * f.sxy + c * c * f.syy;
            const double gxy = c * sj * (f.sxx - f.syy) + (c * c - sj * sj) * f.sxy;
            const double ux = c * f.ux - sj * f.uy, uy = sj * f.ux + c * f.uy;
            const double ci = cs[r], si = sn[r];
            // Traction on the receiver, whose tangent is (ci, si) and normal (-si, ci). For a
            // horizontal receiver, ts reduces to gxy and tn to gyy.
            const double ts = (gyy - gxx) * si * ci + gxy * (ci * ci - si * si);
            const double tn = si * si * gxx - 2 * si * ci * gxy + ci * ci * gyy;
            const double us = ux * ci + uy * si, un = -ux * si + uy * ci;
            // Only traction rows carry the scale; displacement rows are compared unscaled.
            const double expectShear = sd[r] ? us : ts * scale[r];
            const double expectNormal = nd[r] ? un : tn * scale[r];
            const std::vector<double>& column = unit == 0 ? shear : normal;
            EXPECT_NEAR(column[2 * r], expectShear, 1e-11 * (std::abs(expectShear) + 1e-12)) << r << " " << unit;
            EXPECT_NEAR(column[2 * r + 1], expectNormal, 1e-11 * (std::abs(expectNormal) + 1e-12)) << r << " " << unit;
        }
    }
}

TEST(SolverPrincipal, ValuesAndDirections)
{
    // Five inputs, then the expected values. sigma1 is the algebraically smaller stress: for (-5,
    // -3, sqrt(3)) the mean is -4 and the radius sqrt(1 + 3) = 2, giving -6 and -2.
    struct Case {
        double sxx, syy, sxy, ux, uy;
        double sigma1, sigma2, angle1, disp, angleDisp;
    } cases[] = {
        {-2, 1, 0, 0, 0, -2, 1, 0, 0, 0},
        {1, -2, 0, 3, 4, -2, 1, -pi / 2, 5, std::atan2(4.0, 3.0)},
        {0, 0, 1, -1, 0, -1, 1, -pi / 4, 1, pi},
        {0, 0, -1, 0, -2, -1, 1, pi / 4, 2, -pi / 2},
        {-5, -3, std::sqrt(3.0), 0, 0, -4 - 2, -4 + 2, -pi / 6, 0, 0},
    };
    for (const Case& c : cases) {
        PointResult p;
        p.sxx = c.sxx;
        p.syy = c.syy;
        p.sxy = c.sxy;
        p.ux = c.ux;
        p.uy = c.uy;
        const PrincipalResult r = principalOf(p);
        EXPECT_NEAR(r.sigma1, c.sigma1, 1e-12);
        EXPECT_NEAR(r.sigma2, c.sigma2, 1e-12);
        // An axis is the same after a half turn, but the comparison is direct, so it also pins
        // which representative is returned: -pi/2, not pi/2, in the second case.
        EXPECT_NEAR(r.angle1, c.angle1, 1e-12) << c.sxx << " " << c.syy << " " << c.sxy;
        EXPECT_NEAR(r.tauMax, (c.sigma2 - c.sigma1) / 2, 1e-12);
        EXPECT_NEAR(r.angleTau, c.angle1 + pi / 4, 1e-12);
        EXPECT_NEAR(r.disp, c.disp, 1e-12);
        EXPECT_NEAR(r.angleDisp, c.angleDisp, 1e-12);
        // sigma1 acts along angle1: n.sigma.n there is sigma1.
        const double cn = std::cos(r.angle1), sn = std::sin(r.angle1);
        EXPECT_NEAR(cn * cn * c.sxx + sn * sn * c.syy + 2 * cn * sn * c.sxy, c.sigma1, 1e-12);
    }
}

namespace {

Eigen::MatrixXd randomMatrix(int n, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> u(-1, 1);
    Eigen::MatrixXd a(n, n);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            a(i, j) = u(random);
    return a;
}

} // namespace

class SolverDenseLu : public ::testing::TestWithParam<int> {}; // direct limit

TEST_P(SolverDenseLu, SolvesLikeDgesvAndStopsWhenAsked)
{
    const int n = 700;
    const Eigen::MatrixXd a = randomMatrix(n, 3);
    // The temporary matrix dies at the end of this statement; the explicit MatrixXd type copies
    // the three columns out, where auto would keep a dangling view.
    Eigen::MatrixXd b = randomMatrix(n, 5).leftCols(3);

    // dgesv overwrites the matrix with its factors and the right-hand sides with the solution,
    // hence the copies.
    Eigen::MatrixXd reference = a, x = b;
    std::vector<lapack_int> pivots(n);
    ASSERT_EQ(LAPACKE_dgesv(LAPACK_COL_MAJOR, n, 3, reference.data(), n, pivots.data(), x.data(), n), 0);

    const ProgressHook go = [] { return true; };
    ProgressGate gate(go, std::chrono::steady_clock::duration::zero());
    DenseLu lu(GetParam());
    // Factorises a copy, because a is needed again for the cancelled run.
    ASSERT_EQ(lu.factorise(Eigen::MatrixXd(a), gate), DenseLu::Result::Ok);
    Eigen::MatrixXd several = b;
    ASSERT_TRUE(lu.solve(several, gate));
    Eigen::VectorXd one = b.col(1);
    lu.solve(one);
    EXPECT_LT((several - x).norm(), 1e-9 * x.norm());
    EXPECT_LT((one - x.col(1)).norm(), 1e-9 * x.norm());

    int calls = 0;
    const ProgressHook stop = [&] { return ++calls, false; };
    ProgressGate stopping(stop, std::chrono::steady_clock::duration::zero());
    // The object still holds the good factorisation here, so this also checks that a cancelled run
    // leaves it invalid. The hook must not be asked again after its first refusal.
    EXPECT_EQ(lu.factorise(Eigen::MatrixXd(a), stopping), DenseLu::Result::Cancelled);
    EXPECT_FALSE(lu.valid());
    EXPECT_EQ(calls, 1);

    ProgressGate again(go);
    // A zero matrix offers no usable pivot in any column.
    EXPECT_EQ(lu.factorise(Eigen::MatrixXd::Zero(n, n), again), DenseLu::Result::Singular);
    EXPECT_FALSE(lu.valid());
}

// Test names must be unique within a suite, and every non-zero limit is named Direct, so adding
// another one needs a different naming rule.
INSTANTIATE_TEST_SUITE_P(Paths, SolverDenseLu, ::testing::Values(DenseLu::defaultDirectLimit, 0),
                         [](const auto& info) { return info.param ? std::string("Direct") : std::string("Blocked"); });
