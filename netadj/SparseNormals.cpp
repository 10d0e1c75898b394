#include "SparseNormals.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
    l_.assign(rowIndex_.size(), 0.0);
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

// The factor's pattern: column j holds the couplings of unknown j with later ones
// and the pattern of every column whose first row below the diagonal is j (its
// children in the elimination tree).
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
    columnStart_.assign(u_ + 1, 0);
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
            for (size_t q = columnStart_[child] + 1; q < columnStart_[child + 1]; ++q) take(rowIndex_[q]);
        }
        std::sort(rows.begin(), rows.end());
        if (rows.size() > 1) children[rows[1]].push_back(j);
        rowIndex_.insert(rowIndex_.end(), rows.begin(), rows.end());
        columnStart_[j + 1] = rowIndex_.size();
    }
}

void SparseNormals::Clear() {
    std::fill(l_.begin(), l_.end(), 0.0);
    std::fill(rhs_.begin(), rhs_.end(), 0.0);
    constant_ = 0;
}

size_t SparseNormals::Find(int row, int column) const {
    const auto begin = rowIndex_.begin() + columnStart_[column],
               end = rowIndex_.begin() + columnStart_[column + 1];
    const auto at = std::lower_bound(begin, end, row);
    return at != end && *at == row ? static_cast<size_t>(at - rowIndex_.begin()) : kNotFound;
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

// Left-looking Cholesky: column j takes the updates of every earlier column that
// has a row j, found through lists linked by each column's next row.
SparseNormals::FactorResult SparseNormals::Factorise(bool firstIteration) {
    std::vector<double> work(u_, 0.0);
    std::vector<int> head(u_, -1), next(u_, -1);
    std::vector<size_t> cursor(u_, 0);
    for (int j = 0; j < u_; ++j) {
        const size_t begin = columnStart_[j], end = columnStart_[j + 1];
        for (size_t q = begin; q < end; ++q) work[rowIndex_[q]] = l_[q];
        for (int k = head[j]; k >= 0;) {
            const int following = next[k];
            const size_t p = cursor[k], stop = columnStart_[k + 1];
            const double ljk = l_[p];
            for (size_t q = p; q < stop; ++q) work[rowIndex_[q]] -= l_[q] * ljk;
            cursor[k] = p + 1;
            if (p + 1 < stop) {
                const int r = rowIndex_[p + 1];
                next[k] = head[r];
                head[r] = k;
            }
            k = following;
        }
        double d = work[j];
        if (d < 0) {
            if (!firstIteration) return FactorResult::NegativeRoot;
            d = 0;
        }
        const double ljj = std::sqrt(d);
        if (ljj == 0.0 && end - begin > 1) return FactorResult::ZeroDivisor;
        l_[begin] = ljj;
        work[j] = 0;
        for (size_t q = begin + 1; q < end; ++q) {
            l_[q] = work[rowIndex_[q]] / ljj;
            work[rowIndex_[q]] = 0;
        }
        cursor[j] = begin + 1;
        if (begin + 1 < end) {
            const int r = rowIndex_[begin + 1];
            next[j] = head[r];
            head[r] = j;
        }
    }
    return FactorResult::Ok;
}

std::vector<double> SparseNormals::Solve(double& rootVtPv) const {
    std::vector<double> y = rhs_;
    double sum = 0;
    for (int j = 0; j < u_; ++j) {
        const size_t begin = columnStart_[j], end = columnStart_[j + 1];
        y[j] /= l_[begin];
        for (size_t q = begin + 1; q < end; ++q) y[rowIndex_[q]] -= l_[q] * y[j];
        sum += y[j] * y[j];
    }
    const double d = constant_ - sum;
    rootVtPv = d < 0 ? 0.0 : std::sqrt(d); // NaN stays NaN
    for (int j = u_ - 1; j >= 0; --j) {
        const size_t begin = columnStart_[j], end = columnStart_[j + 1];
        double v = y[j];
        for (size_t q = begin + 1; q < end; ++q) v -= l_[q] * y[rowIndex_[q]];
        y[j] = v / l_[begin];
    }
    std::vector<double> x(u_);
    for (int i = 0; i < u_; ++i) x[i] = y[factorOf_[i]];
    return x;
}

// Takahashi: with N = L L', Z = N^-1 satisfies for the rows i below j of column j
//   Z(i,j) = -(sum over the rows k below j of l(k,j) Z(i,k)) / l(j,j),
//   Z(j,j) = (1 / l(j,j) - sum over the rows k below j of l(k,j) Z(k,j)) / l(j,j),
// and every Z(i,k) needed lies on the factor's pattern: column j's rows below any of
// its rows k are rows of column k too.
bool SparseNormals::Invert() {
    z_.assign(l_.size(), 0.0);
    std::vector<double> sum;
    for (int j = u_ - 1; j >= 0; --j) {
        const size_t begin = columnStart_[j], end = columnStart_[j + 1];
        const double ljj = l_[begin];
        if (ljj == 0.0) return false;
        const size_t count = end - begin - 1;
        sum.assign(count, 0.0);
        // Pairs of rows a <= b of column j: Z(row b, row a) lies in column row a.
        for (size_t a = 0; a < count; ++a) {
            const int ra = rowIndex_[begin + 1 + a];
            const double la = l_[begin + 1 + a];
            size_t q = columnStart_[ra];
            const size_t stop = columnStart_[ra + 1];
            sum[a] += la * z_[q]; // the diagonal Z(ra, ra)
            for (size_t b = a + 1; b < count; ++b) {
                const int rb = rowIndex_[begin + 1 + b];
                while (rowIndex_[q] < rb && q + 1 < stop) ++q;
                const double zba = z_[q];
                sum[a] += l_[begin + 1 + b] * zba;
                sum[b] += la * zba;
            }
        }
        double diagonal = 1.0 / ljj;
        for (size_t a = 0; a < count; ++a) {
            z_[begin + 1 + a] = -sum[a] / ljj;
            diagonal -= l_[begin + 1 + a] * z_[begin + 1 + a];
        }
        z_[begin] = diagonal / ljj;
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
