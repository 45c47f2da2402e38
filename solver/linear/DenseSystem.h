// SPDX-License-Identifier: GPL-3.0-or-later
// The dense SystemMatrix: every entry in one column-major matrix, factorised by DenseLu (LU with partial
// pivoting on LAPACK/OpenBLAS).
#pragma once

#include "Namespace.h"

#include "DenseLu.h"
#include "SystemMatrix.h"

namespace k2d::solver::linear {

class DenseSystem final : public SystemMatrix {
public:
    explicit DenseSystem(int directLimit = DenseLu::defaultDirectLimit) : m_lu(directLimit) {}

    bool fill(const BlockGenerator& generator, std::span<const int> indices, ProgressGate& gate) override;
    Result factorise(ProgressGate& gate) override;
    void solve(Eigen::VectorXd& b) const override { m_lu.solve(b); }
    bool solve(Eigen::MatrixXd& b, ProgressGate& gate) const override { return m_lu.solve(b, gate); }
    bool valid() const override { return m_lu.valid(); }
    int order() const override { return m_order; }
    void reset() override;
    void setThreads(int threads) override { m_lu.setThreads(threads); }
    std::int64_t memoryBytes() const override;

private:
    int m_order = 0;
    Eigen::MatrixXd m_entries; // filled, not yet factorised
    DenseLu m_lu;
};

} // namespace k2d::solver::linear
