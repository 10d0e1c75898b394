#include "SparseNormals.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <Eigen/Dense>

namespace Netadj {

namespace {

constexpr size_t kNotFound = std::numeric_limits<size_t>::max();
// Parts this small are not dissected further: their nodes are eliminated first,
// in the order given.
constexpr size_t kSmallestPart = 16;

// Breadth-first levels of the nodes marked with a stamp, from a start node.
class LevelWalker {
public:
    explicit LevelWalker(const std::vector<std::vector<int>>& adjacency)
        : adjacency_(adjacency), mark_(adjacency.size(), 0), level_(adjacency.size(), -1),
          visited_(adjacency.size(), 0) {}

    // Marks a set of nodes as the current part.
    int Mark(const std::vector<int>& nodes) {
        ++stamp_;
        for (int v : nodes) mark_[v] = stamp_;
        return stamp_;
    }
    bool InPart(int v) const { return mark_[v] == stamp_; }
    // Whether the last walk reached v.
    bool Reached(int v) const { return visited_[v] == visit_; }
    int Level(int v) const { return level_[v]; }

    // The nodes reached from start within the part, in breadth-first order, with
    // their levels; returns the last node reached.
    std::vector<int> Walk(int start, int& depth) {
        std::vector<int> queue = {start};
        const int seen = ++visit_;
        visited_[start] = seen;
        level_[start] = 0;
        for (size_t i = 0; i < queue.size(); ++i) {
            const int v = queue[i];
            for (int w : adjacency_[v]) {
                if (!InPart(w) || visited_[w] == seen) continue;
                visited_[w] = seen;
                level_[w] = level_[v] + 1;
                queue.push_back(w);
            }
        }
        depth = level_[queue.back()];
        return queue;
    }

private:
    const std::vector<std::vector<int>>& adjacency_;
    std::vector<int> mark_, level_, visited_;
    int stamp_ = 0, visit_ = 0;
};

class Dissection {
public:
    explicit Dissection(const std::vector<std::vector<int>>& adjacency)
        : adjacency_(adjacency), walker_(adjacency) {}

    std::vector<int> Run() {
        std::vector<int> all(adjacency_.size());
        for (size_t v = 0; v < all.size(); ++v) all[v] = static_cast<int>(v);
        std::vector<std::vector<int>> pending = {all};
        // Parts are dissected from a stack; what each leaves is written in reverse
        // (separators first) and the whole order reversed at the end.
        while (!pending.empty()) {
            std::vector<int> part = std::move(pending.back());
            pending.pop_back();
            Split(std::move(part), pending);
        }
        std::reverse(reversed_.begin(), reversed_.end());
        return reversed_;
    }

private:
    void Emit(const std::vector<int>& nodes) {
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) reversed_.push_back(*it);
    }

    void Split(std::vector<int> part, std::vector<std::vector<int>>& pending) {
        if (part.size() <= kSmallestPart) {
            Emit(part);
            return;
        }
        walker_.Mark(part);
        int depth = 0;
        std::vector<int> reached = walker_.Walk(part.front(), depth);
        if (reached.size() < part.size()) {
            // Separate components are independent parts.
            std::vector<int> rest;
            for (int v : part) {
                if (!walker_.Reached(v)) rest.push_back(v);
            }
            pending.push_back(std::move(rest));
            pending.push_back(std::move(reached));
            return;
        }
        // A pseudo-peripheral start: walk again from the farthest node while that
        // makes the structure deeper.
        for (int tries = 0; tries < 3; ++tries) {
            int deeper = 0;
            std::vector<int> again = walker_.Walk(reached.back(), deeper);
            if (deeper <= depth) break;
            depth = deeper;
            reached = std::move(again);
        }
        if (depth < 2) {
            Emit(part);
            return;
        }
        // Walk the structure again from its chosen start so the levels are its own.
        reached = walker_.Walk(reached.front(), depth);
        const int middle = depth / 2;
        std::vector<int> before, after, separator;
        for (int v : reached) {
            const int level = walker_.Level(v);
            if (level < middle) {
                before.push_back(v);
            } else if (level > middle) {
                after.push_back(v);
            } else if (TouchesLevel(v, middle + 1)) {
                separator.push_back(v);
            } else {
                before.push_back(v);
            }
        }
        Emit(separator);
        pending.push_back(std::move(before));
        pending.push_back(std::move(after));
    }

    bool TouchesLevel(int v, int level) const {
        for (int w : adjacency_[v]) {
            if (walker_.InPart(w) && walker_.Level(w) == level) return true;
        }
        return false;
    }

    const std::vector<std::vector<int>>& adjacency_;
    LevelWalker walker_;
    std::vector<int> reversed_;
};

} // namespace

std::vector<int> NestedDissectionOrder(const std::vector<std::vector<int>>& adjacency) {
    return Dissection(adjacency).Run();
}

SparseNormals::SparseNormals(int unknownsPerPoint, const std::vector<std::vector<int>>& coupled)
    : k_(unknownsPerPoint), u_(unknownsPerPoint * static_cast<int>(coupled.size())) {
    Order(coupled);
    Analyse(coupled);
    rhs_.assign(u_, 0.0);
}

void SparseNormals::Order(const std::vector<std::vector<int>>& coupled) {
    const std::vector<int> points = NestedDissectionOrder(coupled);
    factorOf_.assign(u_, 0);
    passOf_.assign(u_, 0);
    for (size_t f = 0; f < points.size(); ++f) {
        for (int axis = 0; axis < k_; ++axis) {
            const int factor = static_cast<int>(f) * k_ + axis, pass = points[f] * k_ + axis;
            factorOf_[pass] = factor;
            passOf_[factor] = pass;
        }
    }
}

// The factor's pattern, column by column: column j holds the couplings of unknown j
// with later ones and the pattern of every column whose first row below the
// diagonal is j (its children in the elimination tree). Column j joins the
// supernode of column j - 1 when j is the first row below the diagonal of j - 1 and
// the two have the same rows below j (one more row for j - 1). Only a supernode's
// first column keeps its rows: a later column's pattern is the same list from its
// own row on. (Joining supernodes further at the price of stored zeros was measured
// and gave nothing on survey networks.)
void SparseNormals::Analyse(const std::vector<std::vector<int>>& coupled) {
    std::vector<std::vector<int>> columns(u_);
    for (size_t p = 0; p < coupled.size(); ++p) {
        for (int q : coupled[p]) {
            for (int a = 0; a < k_; ++a) {
                for (int b = 0; b < k_; ++b) {
                    const int r = factorOf_[q * k_ + b], c = factorOf_[static_cast<int>(p) * k_ + a];
                    if (r >= c) columns[c].push_back(r);
                }
            }
        }
    }
    std::vector<std::vector<int>> children(u_);
    std::vector<int> mark(u_, -1);
    std::vector<int> rows;
    supernodeOf_.assign(u_, 0);
    size_t previousCount = 0;
    int previousParent = -1;
    for (int j = 0; j < u_; ++j) {
        rows.clear();
        auto take = [&](int r) {
            if (mark[r] == j) return;
            mark[r] = j;
            rows.push_back(r);
        };
        take(j);
        for (int r : columns[j]) take(r);
        std::vector<int>().swap(columns[j]);
        for (int child : children[j]) {
            const Supernode& c = supernodes_[supernodeOf_[child]];
            const size_t from = c.rows + static_cast<size_t>(child - c.first) + 1;
            for (size_t q = from; q < c.rows + c.count; ++q) take(rows_[q]);
        }
        std::vector<int>().swap(children[j]);
        std::sort(rows.begin(), rows.end());
        const int parent = rows.size() > 1 ? rows[1] : -1;
        if (parent >= 0) children[parent].push_back(j);
        if (j > 0 && previousParent == j && previousCount == rows.size() + 1) {
            ++supernodes_.back().width;
        } else {
            Supernode s;
            s.first = j;
            s.width = 1;
            s.rows = rows_.size();
            s.count = rows.size();
            rows_.insert(rows_.end(), rows.begin(), rows.end());
            supernodes_.push_back(s);
        }
        supernodeOf_[j] = static_cast<int>(supernodes_.size()) - 1;
        previousCount = rows.size();
        previousParent = parent;
    }
    size_t block = 0;
    for (Supernode& s : supernodes_) {
        s.block = block;
        block += s.count * static_cast<size_t>(s.width);
    }
    l_.assign(block, 0.0);
}

void SparseNormals::Clear() {
    std::fill(l_.begin(), l_.end(), 0.0);
    std::fill(rhs_.begin(), rhs_.end(), 0.0);
    constant_ = 0;
}

size_t SparseNormals::Find(int row, int column) const {
    const Supernode& s = supernodes_[supernodeOf_[column]];
    const auto begin = rows_.begin() + s.rows, end = begin + s.count;
    const auto at = std::lower_bound(begin, end, row);
    if (at == end || *at != row) return kNotFound;
    return s.block + static_cast<size_t>(at - begin) * s.width + (column - s.first);
}

bool SparseNormals::Add(int row, int column, double value) {
    if (row == u_ && column == u_) {
        constant_ += value;
        return true;
    }
    if (row == u_ || column == u_) {
        rhs_[factorOf_[row == u_ ? column : row]] += value;
        return true;
    }
    int r = factorOf_[row], c = factorOf_[column];
    if (r < c) std::swap(r, c);
    const size_t at = Find(r, c);
    if (at == kNotFound) return false;
    l_[at] += value;
    return true;
}

namespace {

double Dot(const double* a, const double* b, int n) {
    double sum = 0;
    for (int i = 0; i < n; ++i) sum += a[i] * b[i];
    return sum;
}

using Block = Eigen::Map<Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>>;
using Dense = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

} // namespace

// Subtracts a supernode's update (its rows below by the same rows, lower half) from
// the later supernodes those rows belong to.
void SparseNormals::ScatterUpdate(const Supernode& s, const double* update) {
    const int* rows = &rows_[s.rows];
    const int w = s.width, n = static_cast<int>(s.count) - s.width;
    for (int jj = 0; jj < n; ++jj) {
        const int column = rows[w + jj];
        const Supernode& t = supernodes_[supernodeOf_[column]];
        const int* target = &rows_[t.rows];
        double* tb = &l_[t.block];
        const int kc = column - t.first;
        size_t p = kc;
        for (int ii = jj; ii < n; ++ii) {
            while (target[p] != rows[w + ii]) ++p;
            tb[p * t.width + kc] -= update[static_cast<size_t>(ii) * n + jj];
        }
    }
}

// Supernode by supernode: Cholesky of its diagonal block (the updates of earlier
// supernodes are already in), the rows below it by a triangular solve, then the
// update those rows make to later supernodes, formed as one dense product.
SparseNormals::FactorResult SparseNormals::Factorise(bool firstIteration) {
    Dense update;
    for (const Supernode& s : supernodes_) {
        double* b = &l_[s.block];
        const int w = s.width, m = static_cast<int>(s.count), n = m - w;
        for (int j = 0; j < w; ++j) {
            const double* rowJ = b + static_cast<size_t>(j) * w;
            for (int i = j; i < w; ++i) {
                double* rowI = b + static_cast<size_t>(i) * w;
                rowI[j] -= Dot(rowI, rowJ, j);
            }
            double d = b[static_cast<size_t>(j) * w + j];
            if (d < 0) {
                if (!firstIteration) return FactorResult::NegativeRoot;
                d = 0;
            }
            const double ljj = std::sqrt(d);
            if (ljj == 0.0 && j + 1 < m) return FactorResult::ZeroDivisor;
            b[static_cast<size_t>(j) * w + j] = ljj;
            for (int i = j + 1; i < w; ++i) b[static_cast<size_t>(i) * w + j] /= ljj;
        }
        if (n == 0) continue;
        const Block diagonal(b, w, w);
        Block below(b + static_cast<size_t>(w) * w, n, w);
        diagonal.transpose().triangularView<Eigen::Upper>().solveInPlace<Eigen::OnTheRight>(below);
        update.resize(n, n);
        update.triangularView<Eigen::Lower>() = below * below.transpose();
        ScatterUpdate(s, update.data());
    }
    return FactorResult::Ok;
}

std::vector<double> SparseNormals::Solve(double& rootVtPv) const {
    std::vector<double> y = rhs_;
    for (const Supernode& s : supernodes_) {
        const double* b = &l_[s.block];
        const int* rows = &rows_[s.rows];
        const int w = s.width, m = static_cast<int>(s.count);
        for (int j = 0; j < w; ++j) {
            const double yj = y[s.first + j] /= b[static_cast<size_t>(j) * w + j];
            for (int i = j + 1; i < m; ++i) y[rows[i]] -= b[static_cast<size_t>(i) * w + j] * yj;
        }
    }
    double sum = 0;
    for (double v : y) sum += v * v;
    const double d = constant_ - sum;
    rootVtPv = d < 0 ? 0.0 : std::sqrt(d); // NaN stays NaN
    for (auto s = supernodes_.rbegin(); s != supernodes_.rend(); ++s) {
        const double* b = &l_[s->block];
        const int* rows = &rows_[s->rows];
        const int w = s->width, m = static_cast<int>(s->count);
        for (int j = w - 1; j >= 0; --j) {
            double v = y[s->first + j];
            for (int i = j + 1; i < m; ++i) v -= b[static_cast<size_t>(i) * w + j] * y[rows[i]];
            y[s->first + j] = v / b[static_cast<size_t>(j) * w + j];
        }
    }
    std::vector<double> x(u_);
    for (int i = 0; i < u_; ++i) x[i] = y[factorOf_[i]];
    return x;
}

// Takahashi: with N = L L' and Z = N^-1, Z L = L'^-1, which is upper triangular. For
// a supernode's columns J with the rows B below them, L11 = L(J,J), L21 = L(B,J):
//   Z(B,J) = -Z(B,B) L21 L11^-1,   Z(J,J) = (L11'^-1 - Z(B,J)' L21) L11^-1,
// and Z(B,B) lies on the factor's pattern, in later supernodes (done first).
bool SparseNormals::Invert() {
    z_.assign(l_.size(), 0.0);
    Dense below, own, inverse;
    for (auto s = supernodes_.rbegin(); s != supernodes_.rend(); ++s) {
        const double* b = &l_[s->block];
        double* z = &z_[s->block];
        const int* rows = &rows_[s->rows];
        const int w = s->width, m = static_cast<int>(s->count), n = m - w;
        for (int j = 0; j < w; ++j) {
            if (b[static_cast<size_t>(j) * w + j] == 0.0) return false;
        }
        // Z among the rows below the supernode's columns, from the supernodes they belong to.
        below.resize(n, n);
        for (int jj = 0; jj < n; ++jj) {
            const int c = rows[w + jj];
            const Supernode& t = supernodes_[supernodeOf_[c]];
            const int* target = &rows_[t.rows];
            const double* tz = &z_[t.block];
            const int kc = c - t.first;
            size_t p = kc;
            for (int ii = jj; ii < n; ++ii) {
                while (target[p] != rows[w + ii]) ++p;
                below(ii, jj) = below(jj, ii) = tz[p * t.width + kc];
            }
        }
        const Eigen::Map<const Dense> l11(b, w, w), l21(b + static_cast<size_t>(w) * w, n, w);
        Block z21(z + static_cast<size_t>(w) * w, n, w);
        z21.noalias() = -(below * l21);
        l11.triangularView<Eigen::Lower>().solveInPlace<Eigen::OnTheRight>(z21);
        inverse.setIdentity(w, w);
        l11.triangularView<Eigen::Lower>().solveInPlace(inverse);
        own = inverse.transpose();
        own.noalias() -= z21.transpose() * l21;
        l11.triangularView<Eigen::Lower>().solveInPlace<Eigen::OnTheRight>(own);
        Block(z, w, w).triangularView<Eigen::Lower>() = own;
    }
    return true;
}

double SparseNormals::InverseAt(int row, int column) const {
    int r = factorOf_[row], c = factorOf_[column];
    if (r < c) std::swap(r, c);
    const size_t at = Find(r, c);
    return at == kNotFound ? 0.0 : z_[at];
}

} // namespace Netadj
