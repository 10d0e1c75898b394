#include "SparseNormals.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

#include <Eigen/Dense>

#include "Heartbeat.h"
#include "ParallelWork.h"

namespace Netadj {

namespace {

constexpr size_t kNotFound = std::numeric_limits<size_t>::max();
// Parts this small are not dissected further: their nodes are eliminated first,
// in the order given.
constexpr size_t kSmallestPart = 16;
// The elimination tree is cut until no subtree holds more than this share of the
// factorisation's work, so that a few threads can share the subtrees.
constexpr double kSubtreeShare = 1.0 / 32;
// The dense work of a supernode above the subtrees is cut into blocks of this many
// rows or columns, shared out over the threads when the supernode is large enough.
constexpr int kBlock = 64;
constexpr double kParallelWork = 3.0e7;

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
    Partition();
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
        // At most every coupled point's unknowns: room for them at once.
        for (int a = 0; a < k_; ++a)
            columns[factorOf_[static_cast<int>(p) * k_ + a]].reserve(coupled[p].size() * k_);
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
    l_.Allocate(block);
}

// The elimination tree of the supernodes (a supernode's parent holds the first row
// below its columns) is cut from the top: the subtree with the most work (about its
// rows squared by its columns, summed over the subtree) moves its root to the top and
// its children's subtrees take its place, until every subtree is small enough. The
// cut depends on the pattern alone.
void SparseNormals::Partition() {
    const int count = static_cast<int>(supernodes_.size());
    std::vector<int> parent(count, -1);
    std::vector<std::vector<int>> children(count);
    std::vector<double> work(count, 0.0);
    double total = 0;
    for (int i = 0; i < count; ++i) {
        const Supernode& s = supernodes_[i];
        work[i] += static_cast<double>(s.count) * static_cast<double>(s.count) * s.width;
        if (s.count > static_cast<size_t>(s.width)) {
            parent[i] = supernodeOf_[rows_[s.rows + s.width]];
            children[parent[i]].push_back(i);
            work[parent[i]] += work[i];
        } else {
            total += work[i];
        }
    }
    std::priority_queue<std::pair<double, int>> pending;
    for (int i = 0; i < count; ++i) {
        if (parent[i] < 0) pending.emplace(work[i], i);
    }
    std::vector<char> top(count, 0);
    while (!pending.empty() && pending.top().first > total * kSubtreeShare) {
        const int s = pending.top().second;
        pending.pop();
        top[s] = 1;
        for (int c : children[s]) pending.emplace(work[c], c);
    }
    std::vector<int> owner(count, -1);
    std::vector<std::pair<double, int>> roots;
    for (; !pending.empty(); pending.pop()) roots.push_back(pending.top());
    std::sort(roots.begin(), roots.end(), [](auto& a, auto& b) { return a.second < b.second; });
    subtrees_.assign(roots.size(), Subtree{});
    for (size_t k = 0; k < roots.size(); ++k) {
        subtrees_[k].root = roots[k].second;
        owner[roots[k].second] = static_cast<int>(k);
    }
    for (int i = count - 1; i >= 0; --i) {
        if (!top[i] && owner[i] < 0) owner[i] = owner[parent[i]];
    }
    top_.clear();
    for (int i = 0; i < count; ++i) {
        if (owner[i] < 0) {
            top_.push_back(i);
        } else {
            subtrees_[owner[i]].members.push_back(i);
        }
    }
    // The threads take the largest subtrees first.
    subtreeOrder_.resize(roots.size());
    for (size_t k = 0; k < roots.size(); ++k) subtreeOrder_[k] = static_cast<int>(k);
    std::stable_sort(subtreeOrder_.begin(), subtreeOrder_.end(),
                     [&](int a, int b) { return roots[a].first > roots[b].first; });
}

void SparseNormals::Clear() {
    // A block just allocated is zero already; its first touch is its costly part.
    if (!freshBlock_) l_.Fill(0.0);
    freshBlock_ = false;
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
    freshBlock_ = false;
    return true;
}

namespace {

// Four running sums, so that the additions do not wait for each other.
double Dot(const double* a, const double* b, int n) {
    double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        s0 += a[i] * b[i];
        s1 += a[i + 1] * b[i + 1];
        s2 += a[i + 2] * b[i + 2];
        s3 += a[i + 3] * b[i + 3];
    }
    for (; i < n; ++i) s0 += a[i] * b[i];
    return (s0 + s1) + (s2 + s3);
}

using Block = Eigen::Map<Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>>;
using Dense = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

// Calls work(from, to) for [0, n) cut into blocks of blockSize (one block when
// blockSize is 0), on the threads when parallel.
template <class Work> void ForBlocks(int n, int blockSize, bool parallel, Work&& work) {
    const int size = blockSize > 0 ? blockSize : std::max(n, 1);
    const int blocks = (n + size - 1) / size;
    auto task = [&](int k) { work(k * size, std::min(n, (k + 1) * size)); };
    if (parallel) {
        ParallelFor(blocks, task);
    } else {
        for (int k = 0; k < blocks; ++k) task(k);
    }
}

} // namespace

// Subtracts, column by column, the update of the rows rows[0..n) from the factor's
// elements it falls on: element (ii, jj) of the update, jj in [from, to), ii >= jj,
// is part[(ii - from) * stride + jj - from].
void SparseNormals::Subtract(const int* rows, int n, const double* part, int from, int to, size_t stride) {
    for (int jj = from; jj < to; ++jj) {
        const int column = rows[jj];
        const Supernode& t = supernodes_[supernodeOf_[column]];
        const int* target = &rows_[t.rows];
        double* tb = &l_[t.block];
        const int kc = column - t.first;
        size_t p = kc;
        const double* source = part + static_cast<size_t>(jj - from) * stride + (jj - from);
        for (int ii = jj; ii < n; ++ii, source += stride) {
            while (target[p] != rows[ii]) ++p;
            tb[p * t.width + kc] -= *source;
        }
    }
}

// Cholesky of the diagonal block (the updates of earlier supernodes are already in),
// then the rows below it by a triangular solve.
SparseNormals::FactorResult SparseNormals::FactorSupernode(const Supernode& s, bool firstIteration,
                                                           bool parallel) {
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
    const Block diagonal(b, w, w);
    const double work = static_cast<double>(n) * n * w;
    ForBlocks(n, parallel ? kBlock : 0, parallel && work > kParallelWork, [&](int from, int to) {
        Block below(b + static_cast<size_t>(w) * w + static_cast<size_t>(from) * w, to - from, w);
        diagonal.transpose().triangularView<Eigen::Upper>().solveInPlace<Eigen::OnTheRight>(below);
    });
    return FactorResult::Ok;
}

// The update the rows below a supernode make (their product with themselves) is
// subtracted from the supernodes those rows belong to. Above the subtrees it is formed
// a block of columns at a time; inside a subtree as one product, with the columns
// beyond the subtree's root summed into its outward update.
void SparseNormals::UpdateFrom(const Supernode& s, Subtree* subtree, std::vector<double>& scratch) {
    const int* rows = &rows_[s.rows];
    const int w = s.width, n = static_cast<int>(s.count) - s.width;
    if (n == 0) return;
    const Block below(&l_[s.block] + static_cast<size_t>(w) * w, n, w);
    if (!subtree) {
        const double work = static_cast<double>(n) * n * w;
        ForBlocks(n, kBlock, work > kParallelWork, [&](int from, int to) {
            const Dense part = below.bottomRows(n - from) * below.middleRows(from, to - from).transpose();
            Subtract(rows + w, n, part.data(), from, to, static_cast<size_t>(to - from));
        });
        return;
    }
    scratch.resize(static_cast<size_t>(n) * n);
    Block update(scratch.data(), n, n);
    update.triangularView<Eigen::Lower>() = below * below.transpose();
    const Supernode& root = supernodes_[subtree->root];
    const int last = root.first + root.width - 1;
    const int beyond = static_cast<int>(std::upper_bound(rows + w, rows + w + n, last) - (rows + w));
    Subtract(rows + w, n, scratch.data(), 0, beyond, static_cast<size_t>(n));
    if (beyond == n) return;
    // The outward rows' places among the root's rows below its columns.
    const int* outwardRows = &rows_[root.rows + root.width];
    const int outwardCount = static_cast<int>(root.count) - root.width;
    std::vector<int> at(n - beyond);
    for (int ii = beyond, p = 0; ii < n; ++ii) {
        while (outwardRows[p] != rows[w + ii]) ++p;
        at[ii - beyond] = p;
    }
    for (int jj = beyond; jj < n; ++jj) {
        double* column = subtree->outward.data() + at[jj - beyond];
        for (int ii = jj; ii < n; ++ii) {
            column[static_cast<size_t>(at[ii - beyond]) * outwardCount] += update(ii, jj);
        }
    }
}

SparseNormals::FactorResult SparseNormals::FactoriseSubtree(Subtree& subtree, bool firstIteration,
                                                            int& failedAt) {
    const Supernode& root = supernodes_[subtree.root];
    const size_t outward = root.count - root.width;
    subtree.outward.assign(outward * outward, 0.0);
    std::vector<double> scratch;
    for (int i : subtree.members) {
        Heartbeat(); // on the caller's thread only: the others have no sink
        const Supernode& s = supernodes_[i];
        if (const FactorResult result = FactorSupernode(s, firstIteration, false);
            result != FactorResult::Ok) {
            failedAt = i;
            return result;
        }
        UpdateFrom(s, &subtree, scratch);
    }
    return FactorResult::Ok;
}

// The subtrees on the threads, their outward updates subtracted in subtree order,
// then the supernodes above them in order, each one's dense work shared out.
SparseNormals::FactorResult SparseNormals::Factorise(bool firstIteration) {
    std::vector<FactorResult> results(subtrees_.size(), FactorResult::Ok);
    std::vector<int> failedAt(subtrees_.size(), std::numeric_limits<int>::max());
    ParallelFor(static_cast<int>(subtrees_.size()), [&](int k) {
        const int i = subtreeOrder_[k];
        results[i] = FactoriseSubtree(subtrees_[i], firstIteration, failedAt[i]);
    });
    // A failure is reported as the one met first in supernode order.
    const auto first = std::min_element(failedAt.begin(), failedAt.end());
    if (first != failedAt.end() && *first != std::numeric_limits<int>::max()) {
        return results[first - failedAt.begin()];
    }
    for (const Subtree& subtree : subtrees_) {
        const Supernode& root = supernodes_[subtree.root];
        const int n = static_cast<int>(root.count) - root.width;
        Subtract(&rows_[root.rows + root.width], n, subtree.outward.data(), 0, n, static_cast<size_t>(n));
    }
    std::vector<double> scratch;
    for (int i : top_) {
        Heartbeat();
        const Supernode& s = supernodes_[i];
        if (const FactorResult result = FactorSupernode(s, firstIteration, true);
            result != FactorResult::Ok) {
            return result;
        }
        UpdateFrom(s, nullptr, scratch);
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
// and Z(B,B) lies on the factor's pattern, in later supernodes (done first). Only
// the supernode's own block of L is read after that, so Z takes its place.
bool SparseNormals::InvertSupernode(const Supernode& s, bool parallel) {
    double* b = &l_[s.block];
    const int* rows = &rows_[s.rows];
    const int w = s.width, m = static_cast<int>(s.count), n = m - w;
    for (int j = 0; j < w; ++j) {
        if (b[static_cast<size_t>(j) * w + j] == 0.0) return false;
    }
    // Z among the rows below the supernode's columns, from the supernodes they belong to.
    Dense below(n, n);
    for (int jj = 0; jj < n; ++jj) {
        const int c = rows[w + jj];
        const Supernode& t = supernodes_[supernodeOf_[c]];
        const int* target = &rows_[t.rows];
        const double* tz = &l_[t.block];
        const int kc = c - t.first;
        size_t p = kc;
        for (int ii = jj; ii < n; ++ii) {
            while (target[p] != rows[w + ii]) ++p;
            below(ii, jj) = below(jj, ii) = tz[p * t.width + kc];
        }
    }
    const Eigen::Map<const Dense> l11(b, w, w), l21(b + static_cast<size_t>(w) * w, n, w);
    Dense z21(n, w);
    const int blockSize = parallel ? kBlock : 0;
    const bool threads = parallel && static_cast<double>(n) * n * w > kParallelWork;
    ForBlocks(n, blockSize, threads, [&](int from, int to) {
        auto rowsOfZ21 = z21.middleRows(from, to - from);
        rowsOfZ21.noalias() = -(below.middleRows(from, to - from) * l21);
        l11.triangularView<Eigen::Lower>().solveInPlace<Eigen::OnTheRight>(rowsOfZ21);
    });
    Dense inverse = Dense::Identity(w, w);
    l11.triangularView<Eigen::Lower>().solveInPlace(inverse);
    Dense own = inverse.transpose();
    ForBlocks(w, blockSize, threads, [&](int from, int to) {
        auto rowsOfOwn = own.middleRows(from, to - from);
        // A supernode with no rows below (a root) has nothing to subtract, and its
        // empty z21 has no storage to take columns from.
        if (n > 0) rowsOfOwn.noalias() -= z21.middleCols(from, to - from).transpose() * l21;
        l11.triangularView<Eigen::Lower>().solveInPlace<Eigen::OnTheRight>(rowsOfOwn);
    });
    Block(b + static_cast<size_t>(w) * w, n, w) = z21;
    Block(b, w, w).triangularView<Eigen::Lower>() = own;
    return true;
}

// The supernodes above the subtrees first (from the last), then the subtrees on the
// threads, each from its root down; a subtree reads only its own and the top's elements.
bool SparseNormals::Invert() {
    for (auto i = top_.rbegin(); i != top_.rend(); ++i) {
        if (!InvertSupernode(supernodes_[*i], true)) return false;
    }
    std::vector<char> inverted(subtrees_.size(), 1);
    ParallelFor(static_cast<int>(subtrees_.size()), [&](int k) {
        const int i = subtreeOrder_[k];
        const std::vector<int>& members = subtrees_[i].members;
        for (auto s = members.rbegin(); s != members.rend(); ++s) {
            if (!InvertSupernode(supernodes_[*s], false)) {
                inverted[i] = 0;
                return;
            }
        }
    });
    return std::find(inverted.begin(), inverted.end(), 0) == inverted.end();
}

double SparseNormals::InverseAt(int row, int column) const {
    int r = factorOf_[row], c = factorOf_[column];
    if (r < c) std::swap(r, c);
    const size_t at = Find(r, c);
    return at == kNotFound ? 0.0 : l_[at];
}

} // namespace Netadj
