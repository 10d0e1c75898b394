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
//
// The work runs on a few threads: the elimination tree is cut into independent
// subtrees and the supernodes above them, and the large dense products are cut into
// blocks of columns. The cuts follow the tree alone, and each subtree's updates to
// the supernodes above it are summed apart and subtracted in subtree order, so the
// numbers do not depend on the thread count.
#pragma once

#include <cstddef>
#include <vector>

#include "LargeBuffer.h"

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
    // The elements of the inverse on the factor's pattern, in the factor's place (the
    // factor is gone after it); false on a zero diagonal.
    bool Invert();
    // An element of the inverse of two unknowns of one point (after Invert).
    double InverseAt(int row, int column) const;

private:
    void Order(const std::vector<std::vector<int>>& coupled);
    // The factor's pattern in supernodes: consecutive columns with the same rows
    // below them form one supernode, stored as a dense block (its rows by its
    // columns, row by row).
    void Analyse(const std::vector<std::vector<int>>& coupled);
    // Cuts the elimination tree of the supernodes into subtrees and the top above them.
    void Partition();
    // Position of element (row, column) of the factor (row >= column), or npos.
    size_t Find(int row, int column) const;

    struct Supernode {
        int first = 0, width = 0;   // its columns
        size_t rows = 0, count = 0; // its rows in rows_: the columns' own, then those below
        size_t block = 0;           // its block in l_
    };
    // A subtree of the elimination tree, worked on by one thread: its supernodes in
    // rising order (the root last), and the sum of its updates to the supernodes above
    // it, on the root's rows below its columns.
    struct Subtree {
        int root = 0;
        std::vector<int> members;
        std::vector<double> outward; // rows below the root by the same rows, lower half
    };
    // Cholesky of a supernode's diagonal block and the triangular solve of its rows below.
    FactorResult FactorSupernode(const Supernode& s, bool firstIteration, bool parallel);
    // Subtracts a supernode's update from the later supernodes it reaches (above the
    // subtrees when subtree is null); inside a subtree, updates to columns beyond its
    // root go to the subtree's outward sum instead.
    void UpdateFrom(const Supernode& s, Subtree* subtree, std::vector<double>& scratch);
    // Subtracts the update of the rows rows[0..n), its columns [from, to), from the
    // supernodes they belong to.
    void Subtract(const int* rows, int n, const double* part, int from, int to, size_t stride);
    // false with failedAt on the supernode whose factorisation failed.
    FactorResult FactoriseSubtree(Subtree& subtree, bool firstIteration, int& failedAt);
    // The inverse's elements of one supernode's columns, from those of later supernodes.
    bool InvertSupernode(const Supernode& s, bool parallel);

    int k_ = 1;
    int u_ = 0;
    std::vector<int> factorOf_; // pass unknown -> factor unknown
    std::vector<int> passOf_;   // factor unknown -> pass unknown
    std::vector<Supernode> supernodes_;
    std::vector<int> supernodeOf_; // factor column -> supernode
    std::vector<int> rows_;
    std::vector<Subtree> subtrees_; // by rising root
    std::vector<int> subtreeOrder_; // the subtrees by falling work
    std::vector<int> top_;          // the supernodes above the subtrees, rising
    LargeBuffer l_;                 // the assembled matrix, its factor, then the inverse
    bool freshBlock_ = true;        // l_ as allocated, all zero
    std::vector<double> rhs_;
    double constant_ = 0; // v'Pv of the provisional values
};

// Nested dissection of a graph (adjacency lists, a node may list itself): the
// order in which to eliminate the nodes, each part before its separator.
std::vector<int> NestedDissectionOrder(const std::vector<std::vector<int>>& adjacency);

} // namespace Netadj
