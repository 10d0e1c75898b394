// The normal equations of a pass in sparse storage, factorised by Cholesky in a
// fill-reducing order of their own, with the elements of the inverse on the
// factor's pattern for the cofactors.
//
// The pass numbers its unknowns by the point order of the connectivity pass
// (Cuthill-McKee), which fixes the profile, the memory estimate and which couplings
// are allowed. A profile factorisation costs about u b^2 / 2 for u unknowns and a
// band of b, and b grows with the square root of a plan network's size; nested
// dissection of the point graph keeps the factor near n log n. So the factor is
// computed in the dissection order, and the results are handed back in the pass's
// numbering: the same equations, solved the same way (Cholesky, then the Takahashi
// recurrence for the inverse), with only the order of the eliminations changed.
// Columns with the same rows below them are kept together as dense blocks
// (supernodes), so most of the arithmetic runs over contiguous rows.
#pragma once

#include <cstddef>
#include <vector>

namespace Netadj {

class SparseNormals {
public:
    // k unknowns per point (1 levels, 2 plan); point p has unknowns k p .. k p + k - 1
    // and is coupled with the points of coupled[p] (itself included). The unknown
    // after the last one, k n, stands for the absolute terms.
    SparseNormals(int unknownsPerPoint, const std::vector<std::vector<int>>& coupled);

    int Unknowns() const { return u_; }
    // Doubles the factor takes (its supernodes' blocks).
    size_t FactorSize() const { return l_.size(); }

    void Clear();
    // Adds to element (row, column) of the augmented matrix; false for two unknowns
    // of points that are not coupled.
    bool Add(int row, int column, double value);

    enum class FactorResult { Ok, ZeroDivisor, NegativeRoot };
    // A negative value under a root is taken as 0 in the first iteration.
    FactorResult Factorise(bool firstIteration);
    // The solution against the absolute terms, and sqrt(v'Pv) (0 when negative).
    std::vector<double> Solve(double& rootVtPv) const;
    // The elements of the inverse on the factor's pattern; false on a zero diagonal.
    bool Invert();
    // An element of the inverse of two unknowns of one point (after Invert).
    double InverseAt(int row, int column) const;

private:
    void Order(const std::vector<std::vector<int>>& coupled);
    // The factor's pattern in supernodes: consecutive columns with the same rows
    // below them form one supernode, stored as a dense block (its rows by its
    // columns, row by row).
    void Analyse(const std::vector<std::vector<int>>& coupled);
    // Position of element (row, column) of the factor (row >= column), or npos.
    size_t Find(int row, int column) const;

    struct Supernode {
        int first = 0, width = 0;   // its columns
        size_t rows = 0, count = 0; // its rows in rows_: the columns' own, then those below
        size_t block = 0;           // its block in l_ and z_
    };
    // Subtracts a supernode's update (n x n, row by row, lower half) from later supernodes.
    void ScatterUpdate(const Supernode& s, const double* update);

    int k_ = 1;
    int u_ = 0;
    std::vector<int> factorOf_; // pass unknown -> factor unknown
    std::vector<int> passOf_;   // factor unknown -> pass unknown
    std::vector<Supernode> supernodes_;
    std::vector<int> supernodeOf_; // factor column -> supernode
    std::vector<int> rows_;
    std::vector<double> l_; // the assembled matrix, then its factor
    std::vector<double> z_; // the inverse on the same pattern
    std::vector<double> rhs_;
    double constant_ = 0; // v'Pv of the provisional values
};

// Nested dissection of a graph (adjacency lists, a node may list itself): the
// order in which to eliminate the nodes, each part before its separator.
std::vector<int> NestedDissectionOrder(const std::vector<std::vector<int>>& adjacency);

} // namespace Netadj
