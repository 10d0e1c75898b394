// Connectivity pass and the Cuthill-McKee point order.
#include <algorithm>
#include <numeric>

#include "LsqDataFile.h"
#include "LsqSections.h"
#include "NetadjTexts.h"
#include "NetworkAdjustment.h"
#include "ParallelWork.h"
#include "PassSupport.h"

namespace Netadj {

namespace {

// Finds which points are tied together by observations and numbers them so that the profile of the
// normal equations stays small. Connect reads the data file through the walker, turns its index
// pairs into sorted neighbour lists and gives the inactive points their places at the end. It has
// to run before any numbering, because NumberFrom relies on those lists, the degrees and the
// active count. OptimiseOrder tries many starts on copies of the order, and OrderFrom then writes
// the chosen numbering into position_ and order_, which the equations use for their unknowns.
constexpr double kUnusableStart = 1000000.3;
// Negative, so OptimiseOrder can tell it from a memory estimate by its sign; the value for an
// unusable start is positive and does not stop the search.
constexpr double kNetBuildingError = -3.0;

} // namespace

// An empty progress sink is replaced by one that does nothing, so progress_ can be called without
// a test.
PassEngine::PassEngine(PassKind kind, RunPoints& run, Settings& settings, std::string dataPath,
                       ProgressSink progress)
    : kind_(kind), run_(run), settings_(settings), dataPath_(std::move(dataPath)),
      progress_(progress ? std::move(progress) : [](std::string_view) {}) {}

bool PassEngine::HasRunCoordinate(const Point& p) const {
    return kind_ == PassKind::Plan ? p.e > kMissing : IsPresent(p.z);
}

// Three outcomes: true with a usable index; false with undefined set when the record names a point
// the run does not have; false with undefined clear when there is no name or the point lacks this
// pass's coordinate. On false the index is -1.
bool PassEngine::FindTarget(const LsqDataFile& file, int& index, bool& undefined) const {
    bool named = false;
    index = run_.PointOf(file, &named);
    undefined = index < 0 && named;
    if (index < 0 || !HasRunCoordinate(run_.points[index])) {
        index = -1;
        return false;
    }
    return true;
}

// Walks the measurement section and records which points share an observation group.
class PassEngine::ConnectivityWalker {
public:
    explicit ConnectivityWalker(PassEngine& engine) : e_(engine) {}

    // Skips everything up to the measurement title, then feeds each data record to Record under
    // the block heading last seen. A heading closes the open group first, otherwise the last
    // set-up of one block would be coupled with points of the next.
    Failure Walk(FailureDetail& detail) {
        LsqDataFile file;
        if (!e_.run_.OpenData(e_.dataPath_, file)) return detail.failure = Failure::OpenData;
        bool inMeasurement = false;
        Block block = Block::None;
        for (RecordKind kind = file.Next(); kind != RecordKind::End; kind = file.Next()) {
            if (kind != RecordKind::Data) continue;
            if (!inMeasurement) {
                inMeasurement = IsMeasurementTitle(file);
                continue;
            }
            if (file.StartsWith("NET") || file.StartsWith("GEOM") || file.StartsWith("BLOK")) {
                Close();
                block = file.StartsWith("NET")    ? Block::Net
                        : file.StartsWith("GEOM") ? Block::Geom
                                                  : Block::Blok;
                skipSetUp_ = false;
                station_ = -1;
                continue;
            }
            // A record naming a point missing from the provisional list is skipped
            // here; the observation passes report it.
            Record(block, file);
        }
        // The last group has no heading after it to close it.
        Close();
        return Failure::None;
    }

    // Index pairs into the run's points, with duplicates and pairs of a point with itself; Connect
    // makes them symmetric and unique.
    std::vector<std::pair<int, int>> pairs;

private:
    bool plan() const { return e_.kind_ == PassKind::Plan; }

    // A listed point without a coordinate also returns true, with index -1, so callers still have
    // to test the index before using it.
    bool Lookup(const LsqDataFile& file, int& index, bool mayBeUndefined = false) {
        bool undefined = false;
        e_.FindTarget(file, index, undefined);
        return !undefined || mayBeUndefined;
    }

    // False when the record names a point that is not in the provisional list.
    bool Record(Block block, const LsqDataFile& file) {
        int index = -1;
        if (block == Block::Net || (block == Block::Geom && !plan())) {
            if (file.StartsWith("OPST")) {
                Close();
                // The level pass accepts a station that is not in the list, since the targets
                // share the instrument's height without it. The plan pass needs the station's
                // coordinate and otherwise skips the set-up's records until the next OPST or
                // heading.
                const bool levels = !plan();
                const bool defined = Lookup(file, index, levels);
                station_ = index;
                setNumber_ = 0;
                skipSetUp_ = plan() && index < 0;
                Role heightRole = block == Block::Geom ? Role::LevelError : Role::Heights;
                // In the level pass the station joins the group only if its record carries the
                // height value; otherwise the targets are coupled among themselves alone.
                if (index >= 0 && (plan() || file.Number(heightRole).state == FieldState::Present)) {
                    members_.push_back(index);
                }
                return defined;
            }
            if (skipSetUp_) return true;
            if (block == Block::Geom) {
                if (!file.StartsWith("NIV")) return true;
                if (!Lookup(file, index)) return false;
                if (index >= 0) members_.push_back(index);
                return true;
            }
            if (file.StartsWith("SATS")) return Observation(file);
            if (file.StartsWith("GYRO") && plan()) {
                if (!Lookup(file, index)) return false;
                // A GYRO bearing involves no orientation shared with other targets, so it ties its
                // target to the station only.
                Pair(index);
            }
            return true;
        }
        if (block == Block::Blok && !file.StartsWith("POL") && !file.StartsWith("OPST")) {
            if (!Lookup(file, index)) return false;
            Role role = plan() ? Role::First : Role::Level;
            if (index >= 0 && file.Number(role).state == FieldState::Present) members_.push_back(index);
        }
        return true;
    }

    bool Observation(const LsqDataFile& file) {
        int index = -1;
        if (!Lookup(file, index)) return false;
        if (plan()) {
            int set = SetNumberOf(file);
            // A higher set number starts a new group, with the station put in again. Station S
            // with A and B in set 1 and C in set 2 gives the groups {S, A, B} and {S, C}. The
            // first set closes nothing, because setNumber_ is 0 after OPST.
            if (set > setNumber_) {
                if (setNumber_ > 0) {
                    Close();
                    if (station_ >= 0) members_.push_back(station_);
                }
                setNumber_ = set;
            }
        }
        // Tested after the set change, so a target without a coordinate still moves the set number
        // on.
        if (index < 0) return true;
        if (!plan()) {
            if (file.Number(Role::Heights).state == FieldState::Present) members_.push_back(index);
            return true;
        }
        if (file.Number(Role::First).state == FieldState::Present) {
            members_.push_back(index);
        } else if (file.Number(Role::Second).state == FieldState::Present ||
                   file.Number(Role::Level).state == FieldState::Present) {
            // A distance or zenith distance without a direction couples only the pair.
            Pair(index);
        }
        return true;
    }

    void Pair(int target) {
        if (target < 0 || station_ < 0) return;
        pairs.emplace_back(station_, target);
    }

    // Couples each member with each, itself included: three members give nine pairs. A group of
    // one gives a pair with itself, which is enough to make that point active.
    void Close() {
        for (int a : members_) {
            for (int b : members_) pairs.emplace_back(a, b);
        }
        members_.clear();
    }

    PassEngine& e_;
    std::vector<int> members_;
    int station_ = -1;
    int setNumber_ = 0;
    bool skipSetUp_ = false;
};

Failure PassEngine::Connect(FailureDetail& detail) {
    const int n = static_cast<int>(run_.points.size());
    ConnectivityWalker walker(*this);
    if (Failure f = walker.Walk(detail); f != Failure::None) return f;
    neighbours_.assign(n, {});
    // Adding the point itself to its own list makes the degree count it: a point tied to two
    // others has degree 3, and degree 0 means no observation reached it.
    for (auto [a, b] : walker.pairs) {
        neighbours_[a].push_back(b);
        neighbours_[b].push_back(a);
        neighbours_[a].push_back(a);
        neighbours_[b].push_back(b);
    }
    degree_.assign(n, 0);
    active_ = 0;
    for (int p = 0; p < n; ++p) {
        auto& list = neighbours_[p];
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
        degree_[p] = static_cast<int>(list.size());
        active_ += degree_[p] > 0 ? 1 : 0;
    }
    // Neighbours by rising degree, then file order: the order in which they are numbered.
    for (auto& list : neighbours_) {
        // The lists are in index order here, so the stable sort keeps file order among equal
        // degrees. It needs its own loop because it compares degrees of other points, which must
        // all be known.
        std::stable_sort(list.begin(), list.end(), [this](int a, int b) { return degree_[a] < degree_[b]; });
    }
    // The same lists end to end for the order search, which walks them many times.
    firstNeighbour_.assign(n + 1, 0);
    allNeighbours_.clear();
    for (int p = 0; p < n; ++p) {
        allNeighbours_.insert(allNeighbours_.end(), neighbours_[p].begin(), neighbours_[p].end());
        firstNeighbour_[p + 1] = static_cast<int>(allNeighbours_.size());
    }
    position_.assign(n, -1);
    order_.assign(n, -1);
    // Inactive points take the highest positions, the first in file order the highest.
    int next = n - 1;
    for (int p = 0; p < n; ++p) {
        if (degree_[p] == 0) {
            // With five points of which 1 and 3 are inactive, point 1 gets position 4 and point 3
            // position 3, leaving 0 to 2 for the active ones.
            position_[p] = next;
            order_[next--] = p;
        }
    }
    return Failure::None;
}

// A negative start leaves the choice to NumberFrom. An inactive start is turned away before the
// current numbering is touched.
double PassEngine::OrderFrom(int start, int largestGroup) {
    if (start >= 0 && degree_[start] == 0) return kUnusableStart;
    const double estimate = NumberFrom(start, largestGroup, position_, order_);
    if (estimate != kNetBuildingError) orderStart_ = start;
    return estimate;
}

// Cuthill-McKee from a start point into position and order (which hold the inactive
// points' places already); the memory estimate of the profile that order gives.
double PassEngine::NumberFrom(int start, int largestGroup, std::vector<int>& position,
                              std::vector<int>& order) const {
    const int n = static_cast<int>(run_.points.size());
    if (start >= 0 && degree_[start] == 0) return kUnusableStart;
    for (int p = 0; p < n; ++p) {
        if (degree_[p] > 0) position[p] = -1;
    }
    auto smallestUnnumbered = [&]() {
        int best = -1;
        for (int p = 0; p < n; ++p) {
            if (degree_[p] > 0 && position[p] < 0 && (best < 0 || degree_[p] < degree_[best])) best = p;
        }
        return best;
    };
    int numbered = 0, queue = 0;
    int current = start >= 0 ? start : smallestUnnumbered();
    while (numbered < active_) {
        if (current < 0) return kNetBuildingError;
        // The start needs no step of its own, since its list contains it. On a line A-B-C started
        // at B the degrees are 2, 3, 2, so A, C and B get positions 0, 1 and 2.
        for (int q : NeighboursOf(current)) {
            if (position[q] >= 0) continue;
            position[q] = numbered;
            order[numbered++] = q;
        }
        // The order array doubles as the queue. When it runs dry with points left, the network has
        // another separate part, which starts at its unnumbered point of smallest degree.
        if (queue < numbered) {
            current = order[queue++];
        } else if (numbered < active_) {
            current = smallestUnnumbered();
        }
    }
    // The profile: each unknown's row runs from the first unknown of the lowest
    // position its point is connected with; the absolute terms' row is whole.
    const int k = UnknownsPerPoint(kind_);
    const int u = UnknownCount();
    size_t storage = static_cast<size_t>(u) + 1;
    for (int pos = 0; pos < active_; ++pos) {
        int lowest = pos;
        for (int q : NeighboursOf(order[pos])) lowest = std::min(lowest, position[q]);
        // For two unknowns per point, position 5 with lowest neighbour 3 gives rows of 10 - 6 + 1
        // = 5 and then 6 entries.
        for (int axis = 0; axis < k; ++axis) storage += static_cast<size_t>(pos * k + axis - lowest * k + 1);
    }
    return (static_cast<double>(storage) * 8 + (u + 1) * 6.0 + k * (largestGroup + 1) * 10.0) / 1024.0;
}

double PassEngine::OptimiseOrder(int largestGroup, double largestEstimate, bool reportProgress) {
    const int n = static_cast<int>(run_.points.size());
    // Bound the work of the search: every start when the network is small, otherwise
    // the starts of smallest degree (the network's edge), in file order.
    size_t edges = 0;
    for (const auto& list : neighbours_) edges += list.size();
    const double budget = 1.0e8;
    // At least 50 starts, at most all points. With 20000 points and 180000 list entries the budget
    // allows 499.
    const int tries = static_cast<int>(std::min<double>(n, std::max(50.0, budget / (n + edges + 1))));
    std::vector<int> candidates(n);
    std::iota(candidates.begin(), candidates.end(), 0);
    if (tries < n) {
        std::stable_sort(candidates.begin(), candidates.end(), [this](int a, int b) {
            // Inactive points have degree 0 and would otherwise sort first and use up the tries.
            int da = degree_[a] == 0 ? 1 << 30 : degree_[a], db = degree_[b] == 0 ? 1 << 30 : degree_[b];
            return da < db;
        });
        candidates.resize(tries);
        std::sort(candidates.begin(), candidates.end());
    }
    if (reportProgress) progress_(Texts::kOrderSearch);
    // The starts are tried on the threads, each numbering a copy of the order; the
    // progress and the choice then follow the starts in their order.
    std::vector<double> estimates(candidates.size());
    ParallelFor(static_cast<int>(candidates.size()), [&](int i) {
        // NumberFrom overwrites both arrays, so each task needs its own copies, which also bring
        // the inactive points' places along.
        std::vector<int> position = position_, order = order_;
        estimates[i] = NumberFrom(candidates[i], largestGroup, position, order);
    });
    double best = -1;
    int bestStart = -1, dots = 0;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const double estimate = estimates[i];
        if (estimate < 0) return estimate; // net-building error
        ++dots;
        if (reportProgress) progress_(Texts::kOrderTried);
        // Strictly smaller, so among equal estimates the earliest start wins, whatever thread
        // finished first.
        bool newBest = estimate < largestEstimate && (best < 0 || estimate < best);
        if (newBest) {
            best = estimate;
            bestStart = candidates[i];
        }
        if (reportProgress && (newBest || dots % 25 == 0)) {
            progress_(Texts::kOrderMemory + Fixed(estimate, 0, 1) + Texts::kOrderMemoryEnd);
        }
    }
    // The copies are gone, so the winner is numbered again into the members. If no start came
    // below largestEstimate, bestStart is still -1 and the numbering begins at the smallest
    // degree; the returned estimate may then exceed the limit.
    double estimate = OrderFrom(bestStart, largestGroup);
    if (reportProgress) {
        std::string name = bestStart >= 0 ? run_.points[bestStart].name : std::string();
        progress_(Texts::kOrderStart + name + "\r\n");
    }
    return estimate;
}

} // namespace Netadj
