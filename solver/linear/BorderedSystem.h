// SPDX-License-Identifier: GPL-3.0-or-later
// A system factorised once and grown at its border without refactorising: the core block C (unknowns
// 0 .. core - 1 of a generator's matrix) is a SystemMatrix of any type, and the border unknowns after it
// are solved through the Schur complement
//   W = A_CC⁻¹ A_CB,   S0 = A_BB - A_BC W,
// so that a change of the border's equations only refactorises the border block S (the caller's S0 with
// its own terms: fillBorder), and new border unknowns (border) only add columns to W and rows and columns
// to S0. A block solve of [A_CC A_CB; A_BC A_BB'] x = b is then
//   z = A_CC⁻¹ b_C (solveCore),  v = b_B - A_BC z (reduce),  x_B = S⁻¹ v (solveBorder),  x_C = z - W x_B.
// The coupling blocks, W and S0 are dense; their size is that of the border times the whole system
// (MemoryNeed.h counts what a solve and a growth step hold).
#pragma once

#include "Namespace.h"

#include "SystemMatrix.h"

#include <Eigen/Core>

#include <memory>

namespace k2d::solver::linear {

class BorderedSystem {
public:
    using Result = SystemMatrix::Result;

    // core: the matrix type of the core block, border: that of S; dense when null.
    explicit BorderedSystem(std::unique_ptr<SystemMatrix> core = {}, std::unique_ptr<SystemMatrix> border = {});

    // Replaces the core's matrix type (dense when null), dropping everything formed so far.
    void setCore(std::unique_ptr<SystemMatrix> core);
    const SystemMatrix& core() const { return *m_coreMatrix; }

    // Most threads the linear algebra may use.
    void setThreads(int threads);

    // Takes the generator's matrix of order core + border: fills and factorises the core block, then forms
    // W and S0. Singular: the core is singular, and nothing else is formed. Any factors of S are dropped.
    Result assemble(const BlockGenerator& generator, int core, int border, ProgressGate& gate);
    // Adds `added` border unknowns, the generator's next indices (core + border onwards), keeping the core's
    // factors: the new columns of W (solves with those factors) and the new rows and columns of the
    // coupling blocks and of S0. Drops the factors of S. False when the gate said stop: assemble anew.
    bool border(const BlockGenerator& generator, int added, ProgressGate& gate);

    int coreOrder() const { return m_core; }
    int borderOrder() const { return m_border; }
    bool coreValid() const { return m_coreMatrix->valid(); }

    // S0 as a generator over the border's indices 0 .. borderOrder() - 1, valid while the system is unchanged.
    class Complement final : public BlockGenerator {
    public:
        explicit Complement(const Eigen::MatrixXd& s0) : m_s0(&s0) {}
        bool fill(std::span<const int> rows, std::span<const int> columns, double* block, int ld,
                  ProgressGate& gate) const override;

    private:
        const Eigen::MatrixXd* m_s0;
    };
    Complement complement() const { return Complement(m_s0); }
    // Fills S from `law` on the border's indices (S0 through complement(), with the caller's terms) and
    // factorises it.
    Result factoriseBorder(const BlockGenerator& law, ProgressGate& gate);
    bool borderValid() const { return m_borderMatrix->valid(); }
    // Lets go of S and its factors.
    void resetBorder() { m_borderMatrix->reset(); }

    // b <- A_CC⁻¹ b (b of the core's order).
    void solveCore(Eigen::VectorXd& b) const;
    // v <- v - A_BC z (z of the core's order, v of the border's).
    void reduce(const Eigen::VectorXd& z, Eigen::VectorXd& v) const;
    // v <- S⁻¹ v.
    void solveBorder(Eigen::VectorXd& v) const;
    // The core part of x (its first core entries, z on entry) less W xBorder.
    void backSubstitute(const Eigen::VectorXd& xBorder, Eigen::VectorXd& x) const;
    // t = [A_BC A_BB] x: the border rows of the generator's matrix times all unknowns x.
    void borderRows(const Eigen::VectorXd& x, Eigen::VectorXd& t) const;

    // Bytes held now: the core, the coupling blocks, W, S0 and S.
    std::int64_t memoryBytes() const;

private:
    std::unique_ptr<SystemMatrix> m_coreMatrix, m_borderMatrix;
    int m_core = 0, m_border = 0;
    int m_threads = 0;
    Eigen::MatrixXd m_borderRows; // A_B: border rows, all columns (core first)
    Eigen::MatrixXd m_w;          // A_CC⁻¹ A_CB
    Eigen::MatrixXd m_s0;         // A_BB - A_BC W
};

} // namespace k2d::solver::linear
