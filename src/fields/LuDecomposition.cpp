// SPDX-License-Identifier: GPL-3.0-or-later
#include "fields/LuDecomposition.h"

#include <cmath>
#include <vector>

namespace k2d::fields {

namespace {

// Works column by column inside a: the multipliers end up below the diagonal, their unit diagonal
// not stored, and the other factor on and above it. The zero-row check runs before the first write
// to a, so a false return leaves the matrix as it was, with indx unset.
template <typename T>
bool decompose(T* a, int n, int* indx, T& parity, const FieldReport& report)
{
    constexpr T tiny = static_cast<T>(1.0e-20);
    std::vector<T> scale(static_cast<std::size_t>(n));
    parity = 1;
    auto at = [&](int r, int c) -> T& { return a[static_cast<std::size_t>(r) * n + c]; };
    for (int i = 0; i < n; ++i) {
        T big = 0;
        for (int j = 0; j < n; ++j)
            big = std::max(big, static_cast<T>(std::fabs(at(i, j))));
        if (big == 0) {
            report.errorLine("Singular matrix in routine ludcmp");
            return false;
        }
        scale[static_cast<std::size_t>(i)] = 1 / big;
    }
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < j; ++i) {
            T sum = at(i, j);
            for (int k = 0; k < i; ++k)
                sum -= at(i, k) * at(k, j);
            at(i, j) = sum;
        }
        T big = 0;
        int imax = j;
        for (int i = j; i < n; ++i) {
            T sum = at(i, j);
            for (int k = 0; k < j; ++k)
                sum -= at(i, k) * at(k, j);
            at(i, j) = sum;
            // Scaling by the row's largest original element keeps a row from winning the pivot
            // just because its equation was multiplied by a large number.
            const T figure = scale[static_cast<std::size_t>(i)] * static_cast<T>(std::fabs(sum));
            if (figure >= big) { // a later row wins a tie
                big = figure;
                imax = i;
            }
        }
        if (j != imax) {
            for (int k = 0; k < n; ++k)
                std::swap(at(imax, k), at(j, k));
            parity = -parity;
            // One-way copy: row j is finished, and later columns only look up the scales of rows
            // below it.
            scale[static_cast<std::size_t>(imax)] = scale[static_cast<std::size_t>(j)];
        }
        indx[j] = imax;
        // Dependent rows end here, not in the false return. With rows {1, 2} and {2, 4} the scaled
        // figures tie at 0.5, row 1 becomes the pivot, the multiplier is 0.5 and the last pivot is
        // 2 - 0.5 * 4 = 0, so tiny replaces it and the result is still true.
        if (at(j, j) == 0)
            at(j, j) = tiny;
        if (j != n - 1) {
            const T inverse = 1 / at(j, j);
            for (int i = j + 1; i < n; ++i)
                at(i, j) *= inverse;
        }
    }
    return true;
}

template <typename T>
void substitute(const T* a, int n, const int* indx, T* b)
{
    auto at = [&](int r, int c) { return a[static_cast<std::size_t>(r) * n + c]; };
    int first = -1; // first non-zero element of the right-hand side
    for (int i = 0; i < n; ++i) {
        const int ip = indx[i];
        T sum = b[ip];
        // Replays the row swaps on b in the order decompose made them, so a and indx must come
        // from the same call.
        b[ip] = b[i];
        if (first >= 0) {
            for (int j = first; j < i; ++j)
                sum -= at(i, j) * b[j];
        } else if (sum != 0) {
            // Leading zeros of b add nothing to the sums, so the inner loop starts at the first
            // non-zero element.
            first = i;
        }
        b[i] = sum;
    }
    for (int i = n - 1; i >= 0; --i) {
        T sum = b[i];
        for (int j = i + 1; j < n; ++j)
            sum -= at(i, j) * b[j];
        b[i] = sum / at(i, i);
    }
}

} // namespace

bool ludcmp(float* a, int n, int* indx, float& parity, const FieldReport& report)
{
    return decompose(a, n, indx, parity, report);
}

bool ludcmp(double* a, int n, int* indx, double& parity, const FieldReport& report)
{
    return decompose(a, n, indx, parity, report);
}

void LuSolve(const float* a, int n, const int* indx, float* b) { substitute(a, n, indx, b); }
void LuSolve(const double* a, int n, const int* indx, double* b) { substitute(a, n, indx, b); }

} // namespace k2d::fields
