/*
 * Solves symmetric normal equations stored row by row in one array, where each row ends at its
 * diagonal and diag_ locates that end. Add fills the matrix, Factorise replaces it by its Cholesky
 * factor, and SolveAugmented and InverseInProfile then read that factor, so they must come after a
 * successful factorisation. Clear zeroes the values for a new filling and keeps the shape.
 */
#include "ProfileMatrix.h"

#include <algorithm>
#include <cmath>

namespace Netadj {

ProfileMatrix::ProfileMatrix(std::vector<int> rowStart) : rowStart_(std::move(rowStart)) {
    diag_.resize(rowStart_.size());
    size_t index = 0;
    for (size_t r = 0; r < rowStart_.size(); ++r) {
        // Each row adds its off-diagonal count plus one. Row starts 0, 0, 1 give diagonals at 0, 2
        // and 4, and five values in all.
        index += static_cast<size_t>(static_cast<int>(r) - rowStart_[r]) + (r == 0 ? 0 : 1);
        diag_[r] = index;
    }
    values_.assign(rowStart_.empty() ? 0 : diag_.back() + 1, 0.0);
}

void ProfileMatrix::Clear() {
    std::fill(values_.begin(), values_.end(), 0.0);
}

bool ProfileMatrix::Add(int row, int column, double value) {
    // The matrix is symmetric, so either order of the indices reaches the same stored element.
    if (column > row) std::swap(row, column);
    if (!Contains(row, column)) return false;
    values_[Index(row, column)] += value;
    return true;
}

double ProfileMatrix::At(int row, int column) const {
    if (column > row) std::swap(row, column);
    return Contains(row, column) ? values_[Index(row, column)] : 0.0;
}

ProfileMatrix::FactorResult ProfileMatrix::Factorise(bool firstIteration) {
    const int order = Order();
    for (int r = 0; r < order; ++r) {
        const int rs = rowStart_[r];
        double* rowR = &values_[Index(r, rs)];
        for (int j = rs; j < r; ++j) {
            // The product can start where both rows have stored elements, since anything to the
            // left is zero in one of them.
            const int k0 = std::max(rs, rowStart_[j]);
            const double* a = rowR + (k0 - rs);
            const double* b = &values_[Index(j, k0)];
            double sum = 0;
            for (int k = 0; k < j - k0; ++k) sum += a[k] * b[k];
            const double divisor = values_[diag_[j]];
            // A root taken as 0 does no harm by itself; it fails here once a later row has to
            // divide by it.
            if (divisor == 0.0) return FactorResult::ZeroDivisor;
            rowR[j - rs] = (rowR[j - rs] - sum) / divisor;
        }
        double sum = 0;
        for (int k = 0; k < r - rs; ++k) sum += rowR[k] * rowR[k];
        double d = rowR[r - rs] - sum;
        if (d < 0) {
            if (!firstIteration && r != order - 1) return FactorResult::NegativeRoot;
            d = 0;
        }
        rowR[r - rs] = std::sqrt(d);
    }
    return FactorResult::Ok;
}

std::vector<double> ProfileMatrix::SolveAugmented(double& rootVtPv) const {
    const int u = Order() - 1;
    std::vector<double> x(u, 0.0);
    // The last row holds y with L y = b; back-substitute L^T x = y.
    for (int c = 0; c < u; ++c) x[c] = At(u, c);
    // Going upwards, x[r] is final once divided and is then removed from the earlier unknowns.
    // This reads the factor along its stored rows instead of down its columns.
    for (int r = u - 1; r >= 0; --r) {
        x[r] /= values_[diag_[r]];
        const double xr = x[r];
        const int rs = rowStart_[r];
        const double* row = &values_[Index(r, rs)];
        for (int k = rs; k < r; ++k) x[k] -= row[k - rs] * xr;
    }
    rootVtPv = values_[diag_[u]];
    return x;
}

// The argument must have the same profile as this matrix, as its elements are addressed without a
// check. Its absolute-term row is left as it was. False means a zero diagonal, with the columns
// before it not computed.
bool ProfileMatrix::InverseInProfile(ProfileMatrix& z) const {
    // Takahashi: with N = L L', Z = N^-1 satisfies for j >= i
    //   Z(i,j) = (delta(i,j) / l(i,i) - sum over k > i of l(k,i) Z(k,j)) / l(i,i),
    // and the k with l(k,i) != 0 lie inside the profile, so Z is needed there only.
    const int u = Order() - 1;
    std::vector<int> columnEnd(u, 0); // last row whose profile reaches each column
    for (int k = 0; k < u; ++k) {
        for (int i = rowStart_[k]; i <= k; ++i) columnEnd[i] = k;
    }
    std::vector<double> l, y;
    // Column i needs inverse elements of later rows and columns, so the columns are done from last
    // to first.
    for (int i = u - 1; i >= 0; --i) {
        const double lii = values_[diag_[i]];
        if (lii == 0.0) return false;
        const int end = columnEnd[i], len = end - i;
        l.assign(len, 0.0);
        y.assign(len, 0.0);
        for (int k = i + 1; k <= end; ++k) {
            if (rowStart_[k] <= i) l[k - i - 1] = values_[Index(k, i)];
        }
        // y = Z(C, C) l over the rows C below i that reach column i (symmetric product).
        for (int k = i + 1; k <= end; ++k) {
            if (rowStart_[k] > i) continue;
            const double* row = &z.values_[z.Index(k, i + 1)];
            const double lk = l[k - i - 1];
            const int count = k - i - 1;
            double acc = 0;
            for (int m = 0; m < count; ++m) {
                // Each stored off-diagonal element stands for two of the full matrix, so it
                // contributes to both y[count] and y[m].
                acc += row[m] * l[m];
                y[m] += row[m] * lk;
            }
            y[count] += acc + row[count] * lk;
        }
        double sum = 0;
        for (int k = i + 1; k <= end; ++k) {
            if (rowStart_[k] > i) continue;
            const double zki = -y[k - i - 1] / lii;
            z.values_[z.Index(k, i)] = zki;
            sum += l[k - i - 1] * zki;
        }
        z.values_[z.diag_[i]] = (1.0 / lii - sum) / lii;
    }
    return true;
}

} // namespace Netadj
