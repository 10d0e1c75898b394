// Symmetric matrix in profile (variable band) storage: each row from its first
// non-zero column to the diagonal. Holds the augmented normal equations (the last row
// and column are the absolute terms), factorised in place by Cholesky.
#pragma once

#include <cstddef>
#include <vector>

namespace Netadj {

class ProfileMatrix {
public:
    // rowStart[r] is the first stored column of row r (at most r).
    explicit ProfileMatrix(std::vector<int> rowStart);

    int Order() const { return static_cast<int>(rowStart_.size()); }
    size_t StorageSize() const { return values_.size(); }
    void Clear();
    bool Contains(int row, int column) const { return column >= rowStart_[row] && column <= row; }
    // Adds to element (row, column), column <= row; false when it lies outside the profile.
    bool Add(int row, int column, double value);
    double At(int row, int column) const;

    enum class FactorResult { Ok, ZeroDivisor, NegativeRoot };
    // Cholesky in place. A negative value under a root is taken as 0 when allowed for
    // that row (the first iteration; always for the absolute-term row).
    FactorResult Factorise(bool firstIteration);
    // After factorising the augmented matrix: the solution of the leading block
    // against the last column, and the last diagonal sqrt(v'Pv).
    std::vector<double> SolveAugmented(double& rootVtPv) const;
    // Takahashi recurrence over the profile of the leading block: the elements of the
    // inverse that lie inside the profile (a matrix of the same shape).
    bool InverseInProfile(ProfileMatrix& inverse) const;

private:
    size_t Index(int row, int column) const { return diag_[row] - (row - column); }

    std::vector<int> rowStart_;
    std::vector<size_t> diag_;
    std::vector<double> values_;
};

} // namespace Netadj
