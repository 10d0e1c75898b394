// Normal equations of the observation groups, their solution, the corrections and
// the cofactors.
#include <algorithm>
#include <cmath>

#include "LsqGeometry.h"
#include "NetadjConstants.h"
#include "NetadjTexts.h"
#include "NetworkAdjustment.h"
#include "ParallelWork.h"

namespace Netadj {

namespace {

using Equation = PassEngine::Equation;

// Turns each observation group into weighted linear equations at the current coordinates,
// eliminates the group's own parameters and sums the rest into one matrix of point unknowns.
// Absolute terms are computed minus observed, so Iterate subtracts the solution from the
// coordinates. Unknowns are numbered through position_ and order_, so the point order must be
// settled before AllocateMatrix, and the matrix must exist before Iterate. Iterate forms, solves
// and applies corrections once per call and reports whether to go on; ComputeCofactors then
// inverts the matrix as the last solution left it.
Equation& AddEquation(std::vector<Equation>& list, int entry, double absolute, double weight) {
    Equation& eq = list.emplace_back();
    eq.entry = entry;
    eq.absolute = absolute;
    eq.weight = weight;
    return eq;
}

// A negative unknown belongs to an inactive point; leaving it out treats that coordinate as a
// constant in the equation.
void AddUnknown(Equation& eq, int unknown, double coefficient) {
    if (unknown >= 0) eq.unknowns.emplace_back(unknown, coefficient);
}

} // namespace

// Unknowns follow the numbering, not the file: a plan point at position 3 has unknowns 6 (E) and 7
// (N), a level point at position 3 has unknown 3.
int PassEngine::UnknownOf(int point, int axis) const {
    if (!IsActive(point)) return -1;
    return position_[point] * UnknownsPerPoint(kind_) + axis;
}

// Starts from an empty result, so out can be reused from group to group. False means that the
// group cannot determine its own parameters, and the callers give up on the whole matrix.
bool PassEngine::EquationsOf(const Group& group, bool analysisOnly, GroupEquations& out) const {
    out = GroupEquations{};
    bool ok = true;
    switch (group.kind) {
    case GroupKind::KnownLevels:
        KnownLevelEquations(group, out);
        break;
    case GroupKind::KnownPlan:
        KnownPlanEquations(group, out);
        break;
    case GroupKind::SetUp:
        SetUpEquations(group, out);
        break;
    case GroupKind::TrigHeights:
    case GroupKind::Levelling:
    case GroupKind::RegisteredLevels:
        ok = CommonHeightEquations(group, out);
        break;
    case GroupKind::RegisteredPoints:
        ok = RegisteredPointEquations(group, out);
        break;
    }
    if (!ok) return false;
    // An analysis needs only the geometry and the weights. With zero absolute terms the
    // coefficients stay as they are, still taken at the current coordinates.
    if (analysisOnly) {
        for (Equation& eq : out.equations) eq.absolute = 0;
    }
    return true;
}

// Kind 1: provisional level minus known level on the point's unknown.
void PassEngine::KnownLevelEquations(const Group& group, GroupEquations& out) const {
    for (size_t i = 0; i < group.entries.size(); ++i) {
        const Entry& en = group.entries[i];
        if (!IsActive(en.point)) continue;
        Equation& eq =
            AddEquation(out.equations, static_cast<int>(i), run_.points[en.point].z - en.givenZ, en.weight);
        AddUnknown(eq, UnknownOf(en.point, 0), 1);
    }
}

// Kind 2: provisional minus known E and N on the point's two unknowns.
void PassEngine::KnownPlanEquations(const Group& group, GroupEquations& out) const {
    for (size_t i = 0; i < group.entries.size(); ++i) {
        const Entry& en = group.entries[i];
        if (!IsActive(en.point)) continue;
        const Point& p = run_.points[en.point];
        // E and N give two equations with the same entry index and weight.
        AddUnknown(AddEquation(out.equations, static_cast<int>(i), p.e - en.givenE, en.weight),
                   UnknownOf(en.point, 0), 1);
        AddUnknown(AddEquation(out.equations, static_cast<int>(i), p.n - en.givenN, en.weight),
                   UnknownOf(en.point, 1), 1);
    }
}

// Kind 4: directions with the set's orientation as parameter, fixed bearings and
// relative distances, all from the group's station.
void PassEngine::SetUpEquations(const Group& group, GroupEquations& out) const {
    if (group.station < 0) return;
    const auto& pts = run_.points;
    const auto& entries = group.entries;
    const Point& s = pts[group.station];
    // Misclosures of the directions, kept within 200 gon of the first one.
    std::vector<double> m(entries.size(), 0);
    double sumW = 0, sumWm = 0;
    bool first = true;
    double firstM = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& en = entries[i];
        if (en.weight <= 0) continue;
        const Point& t = pts[en.point];
        m[i] = Normalise400(BearingGon(s.e, s.n, t.e, t.n) - en.direction);
        if (en.bearing) continue;
        // The misclosures must lie on one side of the 0/400 step before they are averaged. A first
        // value of 399.9 and a second of 0.1 become 399.9 and 400.1, with mean 400.0 at equal
        // weights; unshifted, the mean would be 200. Fixed bearings take no part.
        if (first) {
            firstM = m[i];
            first = false;
        } else if (m[i] - firstM > 200) {
            m[i] -= 400;
        } else if (m[i] - firstM < -200) {
            m[i] += 400;
        }
        sumW += en.weight;
        sumWm += en.weight * m[i];
    }
    // A set-up with only distances or fixed bearings has no orientation; a parameter for it would
    // give a zero pivot in the elimination.
    out.hasOrientation = sumW > 0;
    out.orientation = out.hasOrientation ? sumWm / sumW : 0;
    out.parameterCount = out.hasOrientation ? 1 : 0;
    auto& eqs = out.equations;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& en = entries[i];
        const Point& t = pts[en.point];
        const double dE = t.e - s.e, dN = t.n - s.n;
        const double d2 = dE * dE + dN * dN;
        // A target on the station itself has no bearing or distance to differentiate, and the
        // divisions below would fail.
        if (d2 == 0) continue;
        const double d = std::sqrt(d2), a = dE / d2, b = dN / d2;
        const int sE = UnknownOf(group.station, 0), sN = UnknownOf(group.station, 1);
        const int tE = UnknownOf(en.point, 0), tN = UnknownOf(en.point, 1);
        if (en.weight > 0 && (en.bearing || out.hasOrientation)) {
            // A fixed bearing is compared directly, so its misclosure is brought to the short way
            // round. A direction is compared with the set's mean orientation, which was averaged
            // from these same shifted values.
            double misclosure = en.bearing ? Normalise200(m[i]) : m[i] - out.orientation;
            Equation& eq = AddEquation(eqs, static_cast<int>(i), misclosure * kRadiansPerGon, en.weight);
            // Derivatives of the bearing in radians, hence the conversion of the misclosure. For a
            // target 100 due north b is 0.01 and a is 0, so moving it 0.01 east turns the bearing
            // by 0.0001. The station's coefficients are the same with opposite sign.
            AddUnknown(eq, tE, b);
            AddUnknown(eq, tN, -a);
            AddUnknown(eq, sE, -b);
            AddUnknown(eq, sN, a);
            if (!en.bearing) eq.parameters[0] = -1;
        }
        if (en.distanceWeight > 0 && en.distance > 0) {
            // Misclosure and coefficients are both divided by d, so distanceWeight applies to the
            // relative error: 200.02 computed against 200.00 measured gives about 0.0001.
            Equation& eq = AddEquation(eqs, static_cast<int>(i), (d - en.distance) / d, en.distanceWeight);
            // A direction and a distance of one entry carry the same index; this flag tells them
            // apart.
            eq.distance = true;
            AddUnknown(eq, tE, a);
            AddUnknown(eq, tN, b);
            AddUnknown(eq, sE, -a);
            AddUnknown(eq, sN, -b);
        }
    }
}

// Kinds 3, 5 and 7: each entry's value on its point's level gives the common height
// H, a parameter of the group unless a fixed instrument height gives it.
bool PassEngine::CommonHeightEquations(const Group& group, GroupEquations& out) const {
    const auto& pts = run_.points;
    const auto& entries = group.entries;
    const bool registered = group.kind == GroupKind::RegisteredLevels;
    std::vector<double> v(entries.size());
    int marker = -1;
    double sumW = 0, sumWv = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& en = entries[i];
        v[i] = registered ? pts[en.point].z - en.givenZ : en.reading + pts[en.point].z;
        // The marker is not a weight: this entry gives the height outright and stays out of the
        // mean. If several carry it, the last one counts.
        if (en.weight == kFixedHeightMarker) {
            marker = static_cast<int>(i);
        } else if (en.weight > 0) {
            sumW += en.weight;
            sumWv += en.weight * v[i];
        }
    }
    // Without a marker or a positive weight there is no common height to compute, and the mean
    // would divide by zero.
    if (marker < 0 && sumW <= 0) return false;
    out.commonHeight = marker >= 0 ? v[marker] : sumWv / sumW;
    out.parameterCount = marker >= 0 ? 0 : 1;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (static_cast<int>(i) == marker || entries[i].weight <= 0) continue;
        Equation& eq =
            AddEquation(out.equations, static_cast<int>(i), out.commonHeight - v[i], entries[i].weight);
        AddUnknown(eq, UnknownOf(entries[i].point, 0), -1);
        // With a marker each equation is the difference of two points' levels. Marker value 101.50
        // and target value 101.48 give an absolute term of 0.02, with 1 on the marker's unknown
        // and -1 on the target's. Without one, the group's parameter takes the marker's place.
        if (marker >= 0) {
            AddUnknown(eq, UnknownOf(entries[marker].point, 0), 1);
        } else {
            eq.parameters[0] = 1;
        }
    }
    return true;
}

// Kind 8: a four-parameter similarity from the registered (y, x) to the network (E, N).
bool PassEngine::RegisteredPointEquations(const Group& group, GroupEquations& out) const {
    const auto& pts = run_.points;
    const auto& entries = group.entries;
    // Weighted centroids of both systems. Reducing to them separates the shifts from the rotation
    // and scale, so a and b follow from plain sums.
    double sw = 0, yBar = 0, xBar = 0, eBar = 0, nBar = 0;
    for (const Entry& en : entries) {
        sw += en.weight;
        yBar += en.weight * en.givenE;
        xBar += en.weight * en.givenN;
        eBar += en.weight * pts[en.point].e;
        nBar += en.weight * pts[en.point].n;
    }
    if (sw <= 0) return false;
    yBar /= sw, xBar /= sw, eBar /= sw, nBar /= sw;
    double q = 0, sa = 0, sb = 0;
    for (const Entry& en : entries) {
        const double dy = en.givenE - yBar, dx = en.givenN - xBar;
        const Point& p = pts[en.point];
        q += en.weight * (dy * dy + dx * dx);
        // The network coordinates need no reduction here: the weighted dy and dx each sum to zero,
        // so a constant part of E or N drops out.
        sa += en.weight * (p.e * dy + p.n * dx);
        sb += en.weight * (p.n * dy - p.e * dx);
    }
    // Zero when all weighted points coincide, as with a single point; rotation and scale cannot be
    // found then.
    if (q <= 0) return false;
    // Scale times cosine and scale times sine of the rotation: E = a·dy - b·dx + eBar and N = b·dy
    // + a·dx + nBar. Systems that differ by a shift alone give a = 1 and b = 0.
    const double a = sa / q, b = sb / q;
    out.transform[0] = a;
    out.transform[1] = b;
    out.transform[2] = eBar - yBar;
    out.transform[3] = nBar - xBar;
    // The shifts for unreduced coordinates, so that E = a·y - b·x + the first constant and N = b·y
    // + a·x + the second.
    out.transformConstants[0] = eBar - a * yBar + b * xBar;
    out.transformConstants[1] = nBar - b * yBar - a * xBar;
    out.parameterCount = 4;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& en = entries[i];
        const Point& p = pts[en.point];
        const double dy = en.givenE - yBar, dx = en.givenN - xBar;
        Equation& eqE =
            AddEquation(out.equations, static_cast<int>(i), dy * a - dx * b + eBar - p.e, en.weight);
        AddUnknown(eqE, UnknownOf(en.point, 0), -1);
        // Filled in before the N equation is added, since growing the list can move its elements
        // and leave eqE dangling.
        eqE.parameters[0] = dy, eqE.parameters[1] = -dx, eqE.parameters[2] = 1;
        Equation& eqN =
            AddEquation(out.equations, static_cast<int>(i), dx * a + dy * b + nBar - p.n, en.weight);
        AddUnknown(eqN, UnknownOf(en.point, 1), -1);
        eqN.parameters[0] = dx, eqN.parameters[1] = dy, eqN.parameters[3] = 1;
    }
    return true;
}

namespace {

// Adds a group's normal equations through add(row, column, value), row >= column.
template <class Add> bool ScatterGroup(const PassEngine::GroupEquations& group, int u, Add&& add) {
    // With nothing to eliminate, the equations go straight in: unknowns in the lower triangle,
    // absolute terms in row u and their weighted square sum at (u, u).
    if (group.parameterCount == 0) {
        for (const Equation& eq : group.equations) {
            for (auto [r, cr] : eq.unknowns) {
                for (auto [c, cc] : eq.unknowns) {
                    if (c <= r && !add(r, c, eq.weight * cr * cc)) return false;
                }
                if (!add(u, r, eq.weight * cr * eq.absolute)) return false;
            }
            add(u, u, eq.weight * eq.absolute * eq.absolute);
        }
        return true;
    }
    // Local normal equations: the group's parameters first, then its unknowns, then the
    // absolute term; the parameters are eliminated before the rest enters the matrix.
    // Only the couplings the equations make enter it: two unknowns of one equation, or
    // two unknowns of equations that share a parameter (the fill of its elimination).
    // A distance-only line or a fixed bearing in a direction set shares no parameter
    // with the directions, so its target is coupled to the station alone, as the
    // connectivity pass connects it, and the structural zeros between it and the
    // direction targets stay out of the profile.
    std::vector<int> local;
    for (const Equation& eq : group.equations) {
        for (auto [r, c] : eq.unknowns) local.push_back(r);
    }
    std::sort(local.begin(), local.end());
    local.erase(std::unique(local.begin(), local.end()), local.end());
    const int np = group.parameterCount, nl = static_cast<int>(local.size());
    const int size = np + nl + 1;
    const size_t cells = static_cast<size_t>(size) * size;
    std::vector<double> m(cells, 0.0);
    // Kept apart from the values, because a coupled element may happen to be zero and an uncoupled
    // one must not be handed to the matrix at all.
    std::vector<char> coupled(cells, 0);
    std::vector<double> row(size);
    std::vector<char> used(size);
    for (const Equation& eq : group.equations) {
        std::fill(row.begin(), row.end(), 0.0);
        std::fill(used.begin(), used.end(), 0);
        for (int p = 0; p < np; ++p) {
            row[p] = eq.parameters[p];
            // A zero coefficient counts as not using the parameter, which is what keeps a distance
            // line apart from the directions of its set.
            used[p] = eq.parameters[p] != 0;
        }
        for (auto [r, c] : eq.unknowns) {
            const int at =
                np + static_cast<int>(std::lower_bound(local.begin(), local.end(), r) - local.begin());
            // The search always finds r, since local was collected from these same equations.
            row[at] += c;
            used[at] = 1;
        }
        row[size - 1] = eq.absolute;
        used[size - 1] = 1;
        for (int i = 0; i < size; ++i) {
            if (!used[i]) continue;
            for (int j = 0; j < size; ++j) {
                if (!used[j]) continue;
                m[i * size + j] += eq.weight * row[i] * row[j];
                coupled[i * size + j] = 1;
            }
        }
    }
    for (int p = 0; p < np; ++p) {
        const double pivot = m[p * size + p];
        // Written as a negated comparison so that a NaN pivot is refused as well.
        if (!(pivot > 1e-300)) return false;
        for (int i = p + 1; i < size; ++i) {
            if (!coupled[i * size + p]) continue;
            const double f = m[i * size + p] / pivot;
            // Two entries of weight 1 on a common height give pivot 2 and -1 against each level.
            // Elimination leaves 1 - 0.5 = 0.5 on each level's diagonal and -0.5 between them, an
            // element that did not exist before and is therefore marked as coupled.
            for (int j = p + 1; j < size; ++j) {
                if (!coupled[p * size + j]) continue;
                m[i * size + j] -= f * m[p * size + j];
                coupled[i * size + j] = 1;
            }
        }
    }
    // The absolute term's local place is last and maps to row u, below the point unknowns.
    auto global = [&](int i) { return i == size - 1 ? u : local[i - np]; };
    for (int i = np; i < size; ++i) {
        for (int j = np; j <= i; ++j) {
            if (!coupled[i * size + j]) continue;
            const int gi = global(i), gj = global(j);
            if (!add(std::max(gi, gj), std::min(gi, gj), m[i * size + j])) return false;
        }
    }
    return true;
}

} // namespace

// Passes the same reduced terms to a callback, one group after another. On false the callback may
// already have received the terms of earlier groups.
bool PassEngine::AccumulateNormals(const std::function<void(int, int, double)>& add) const {
    GroupEquations eq;
    for (const Group& g : groups_) {
        if (!EquationsOf(g, false, eq)) return false;
        ScatterGroup(eq, UnknownCount(), [&add](int r, int c, double v) {
            add(r, c, v);
            return true;
        });
    }
    return true;
}

// The profile is laid out by position, so a new numbering needs a new matrix. The first active_
// places of order_ hold the active points, whose neighbours are active too.
void PassEngine::AllocateMatrix() {
    std::vector<std::vector<int>> coupled(active_);
    for (int pos = 0; pos < active_; ++pos) {
        coupled[pos].reserve(neighbours_[order_[pos]].size());
        for (int q : neighbours_[order_[pos]]) coupled[pos].push_back(position_[q]);
    }
    matrix_ = std::make_unique<SparseNormals>(UnknownsPerPoint(kind_), coupled);
}

// The groups' equations, reduced by their parameters, are formed on the threads a
// slice of groups at a time, then added to the matrix in group order: the same
// additions in the same order as one thread makes.
Failure PassEngine::FormNormals(bool analysisOnly) {
    matrix_->Clear();
    struct Term {
        int row, column;
        double value;
    };
    // A slice is 4096 groups, which bounds the terms held in memory at one time.
    constexpr int kGroupsPerTask = 64, kTasksPerSlice = 64;
    std::vector<std::vector<Term>> terms(static_cast<size_t>(kGroupsPerTask) * kTasksPerSlice);
    // Chars rather than bools: tasks write neighbouring elements at the same time, and
    // std::vector<bool> packs them into shared words.
    std::vector<char> formed(terms.size());
    const int groups = static_cast<int>(groups_.size()), u = UnknownCount();
    for (int first = 0; first < groups; first += static_cast<int>(terms.size())) {
        const int count = std::min(groups - first, static_cast<int>(terms.size()));
        // Rounded up, so 130 groups make three tasks of 64, 64 and 2.
        ParallelFor((count + kGroupsPerTask - 1) / kGroupsPerTask, [&](int task) {
            GroupEquations eq;
            const int from = task * kGroupsPerTask, to = std::min(count, from + kGroupsPerTask);
            for (int i = from; i < to; ++i) {
                std::vector<Term>& out = terms[i];
                // The buffers serve every slice; clearing removes the previous slice's terms but
                // keeps the storage.
                out.clear();
                formed[i] = EquationsOf(groups_[first + i], analysisOnly, eq) &&
                            ScatterGroup(eq, u, [&out](int r, int c, double v) {
                                out.push_back({r, c, v});
                                return true;
                            });
            }
        });
        // Only this thread touches the matrix. Floating-point sums depend on their order, so
        // adding in group order keeps the result independent of the thread count.
        for (int i = 0; i < count; ++i) {
            if (!formed[i]) return Failure::NormalEquations;
            for (const Term& t : terms[i]) {
                if (!matrix_->Add(t.row, t.column, t.value)) return Failure::NormalEquations;
            }
        }
    }
    return Failure::None;
}

Failure PassEngine::SolveNormals(bool firstIteration, std::vector<double>& solution, double& rootVtPv) {
    if (matrix_->Factorise(firstIteration) != SparseNormals::FactorResult::Ok) return Failure::Inverting;
    solution = matrix_->Solve(rootVtPv);
    return Failure::None;
}

Failure PassEngine::Iterate(int iteration, bool analysisOnly, IterationResult& result) {
    if (Failure f = FormNormals(analysisOnly); f != Failure::None) return f;
    double root = 0;
    std::vector<double> x;
    if (Failure f = SolveNormals(iteration == 1, x, root); f != Failure::None) return f;
    const int f = degreesOfFreedom_;
    // Without redundancy there is nothing to estimate sigma zero from; it is set to 0 instead of
    // dividing by zero.
    sigma0_ = f > 0 ? root / std::sqrt(static_cast<double>(f)) : 0.0;
    result.largestCorrection = 0;
    // An analysis ends here after one pass: no coordinate moves, and the factorised matrix stays
    // behind for the cofactors.
    if (analysisOnly) {
        sigma0_ = 1.0;
        result.sigma0 = sigma0_;
        result.state = IterationState::Converged;
        return Failure::None;
    }
    const bool plan = kind_ == PassKind::Plan;
    // Nothing that is not a finite number may pass as converged (std::max would keep
    // the old largest correction past a NaN): such a run stops unconverged.
    if (!std::isfinite(sigma0_)) {
        result.sigma0 = sigma0_;
        result.notFinite = Texts::kSigmaZeroName;
        result.state = IterationState::Unconverged;
        return Failure::None;
    }
    // All corrections are checked before the first is applied, so a bad one leaves every
    // coordinate as it was.
    for (int pos = 0; pos < active_; ++pos) {
        const Point& p = run_.points[order_[pos]];
        const bool finite =
            plan ? std::isfinite(x[2 * pos]) && std::isfinite(x[2 * pos + 1]) : std::isfinite(x[pos]);
        if (!finite) {
            result.sigma0 = sigma0_;
            result.notFinite = Texts::kCorrectionOf + p.name;
            result.state = IterationState::Unconverged;
            return Failure::None;
        }
    }
    for (int pos = 0; pos < active_; ++pos) {
        Point& p = run_.points[order_[pos]];
        // A point with status F keeps its coordinate, and its correction does not count towards
        // convergence.
        if ((plan ? p.planStatus : p.levelStatus) == 'F') continue;
        if (plan) {
            const double dE = x[2 * pos], dN = x[2 * pos + 1];
            p.e -= dE;
            p.n -= dN;
            result.largestCorrection = std::max(result.largestCorrection, std::hypot(dE, dN));
        } else {
            // A provisional level of 10.03 against a known 10.00 gives a correction of 0.03, and
            // subtracting it brings the level to 10.00.
            p.z -= x[pos];
            result.largestCorrection = std::max(result.largestCorrection, std::fabs(x[pos]));
        }
    }
    result.sigma0 = sigma0_;
    // The first pass never ends the run, however small its corrections, so a result rests on at
    // least two passes.
    if (iteration == 1) {
        result.state = IterationState::Continue;
    } else if (sigma0_ == 0 || result.largestCorrection < kConvergedCorrection) {
        // A sigma zero of 0 also ends the run here whatever the size of the corrections, as
        // happens without redundancy from the second pass on.
        result.state = IterationState::Converged;
    } else if (iteration >= kLastIteration) {
        result.state = IterationState::Unconverged;
    } else {
        result.state = IterationState::Continue;
    }
    return Failure::None;
}

Failure PassEngine::ComputeCofactors() {
    // Needs the matrix as factorised by Iterate; forming the normals again in between would
    // replace it.
    if (!matrix_->Invert()) return Failure::Cofactors;
    const SparseNormals& inverse = *matrix_;
    const bool plan = kind_ == PassKind::Plan;
    for (int pos = 0; pos < active_; ++pos) {
        Point& p = run_.points[order_[pos]];
        if (plan) {
            p.qEE = inverse.InverseAt(2 * pos, 2 * pos);
            // Row above column, the same lower triangle in which the terms were added. Inactive
            // points are not visited and keep the cofactors they had.
            p.qEN = inverse.InverseAt(2 * pos + 1, 2 * pos);
            p.qNN = inverse.InverseAt(2 * pos + 1, 2 * pos + 1);
        } else {
            p.qZZ = inverse.InverseAt(pos, pos);
        }
    }
    return Failure::None;
}

} // namespace Netadj
