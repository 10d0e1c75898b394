// The network adjustment: points of the provisional list, connectivity and point
// order, observation groups, normal equations in profile storage, iteration and
// cofactors. One PassEngine runs a levels or a plan pass over the run's points.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "LsqNetwork.h"
#include "LsqSettings.h"
#include "SparseNormals.h"

namespace Netadj {

using ProgressSink = std::function<void(std::string_view)>;

enum class Failure {
    None,
    OpenData,          // the data file cannot be opened or holds no provisional point
    BadHeader,         // a column header without its closing quote, or an over-long record
    ProvisionalNumber, // an invalid number in the known or provisional list
    BadSetting,        // a setting that makes the geometry impossible
    NetBuilding,       // the point order cannot be built
    BandFile,          // the band file cannot be written
    NormalEquations,   // an element outside the profile, or a singular group
    Inverting,         // the Cholesky factorisation failed
    Cofactors,         // a zero diagonal while computing cofactors
};

struct FailureDetail {
    Failure failure = Failure::None;
    int line = 0;     // physical line of the data file, when known
    std::string what; // the offending text
};

struct ScanResult {
    int knownPoints = 0;
    int provisionalPoints = 0;
    int largestGroup = 0;
};

// The points of a run, shared by the passes of mode 3.
class LsqDataFile;
struct RecordLog;

class RunPoints {
public:
    Failure Scan(const std::string& dataPath, ScanResult& scan, FailureDetail& detail);
    Failure Load(const std::string& dataPath, FailureDetail& detail);
    // Index of a point by its whole trimmed name, or -1.
    int Find(const std::string& name) const;
    // The point a data record names, or -1; named tells whether it names any. A
    // record of the scan's log was looked up once, when the points were loaded.
    int PointOf(const LsqDataFile& file, bool* named = nullptr) const;
    // Opens the data file for a further pass: the records the scan read when it is
    // the same file, so that a run reads and parses its data file once.
    bool OpenData(const std::string& dataPath, LsqDataFile& file) const;

    std::vector<Point> points;

private:
    void LogPoints();
    void ForgetLoggedPoints();

    std::unordered_map<std::string, int> byName_;
    std::string scannedPath_;
    std::shared_ptr<RecordLog> scannedLog_;
    bool pointsLogged_ = false;
};

enum class BuildMode { First, Rebuild, Listing };

// A data line or set-up left out because it names a point missing from the
// provisional list.
struct SkippedRecord {
    int line = 0; // physical line of the data file
    std::string name;
    bool setUp = false; // a set-up, skipped with all its lines
};
// The listing's and the progress's line for it.
std::string SkippedText(const SkippedRecord& skipped);

// Outcome of one iteration.
enum class IterationState { Continue, Converged, Unconverged };

struct IterationResult {
    IterationState state = IterationState::Continue;
    double largestCorrection = 0;
    double sigma0 = 0;
    // What was not a finite number (sigma zero, a point's correction); the run then
    // stops unconverged. Empty when all was finite.
    std::string notFinite;
};

// A setting line or a group, in file order, for the listing.
struct ListingItem {
    int group = -1;      // index into the groups, or -1 for a setting line
    std::string setting; // the setting text after "&_"
    bool blockOpener = false;
};

class PassEngine {
public:
    PassEngine(PassKind kind, RunPoints& run, Settings& settings, std::string dataPath,
               ProgressSink progress);

    PassKind Kind() const { return kind_; }

    // Connectivity pass: the number of active points.
    Failure Connect(FailureDetail& detail);
    int ActivePoints() const { return active_; }
    // Orders the active points from a start point (-1: automatic); returns the memory
    // estimate in KB, 1000000.3 for an unusable start, -3.0 on a net-building error.
    double OrderFrom(int start, int largestGroup);
    // Tries start points for the smallest estimate below largestEstimate; the number
    // of starts tried is bounded so that the search costs at most a fixed amount of
    // work. With no start below the limit the automatic start is used.
    double OptimiseOrder(int largestGroup, double largestEstimate, bool reportProgress);
    int OrderStart() const { return orderStart_; }
    int UnknownCount() const { return active_ * UnknownsPerPoint(kind_); }

    // Observation pass; the band file is written when its path is not empty.
    Failure BuildGroups(BuildMode mode, const std::string& bandFilePath, FailureDetail& detail);
    const std::vector<Group>& Groups() const { return groups_; }
    const std::vector<ListingItem>& ListingItems() const { return listingItems_; }
    const PassCounts& Counts() const { return counts_; }
    const std::vector<SkippedRecord>& Skipped() const { return skipped_; }
    int DegreesOfFreedom() const { return degreesOfFreedom_; }
    int Parameters() const { return parameters_; }

    // Allocates the normal equations for the current order (the points coupled by the
    // connectivity pass; the profile of that order bounds them).
    void AllocateMatrix();
    size_t MatrixStorage() const { return matrix_ ? matrix_->FactorSize() : 0; }
    // Forms and solves the normal equations, applies the corrections and decides.
    Failure Iterate(int iteration, bool analysisOnly, IterationResult& result);
    // The two halves of an iteration's arithmetic, for timing them apart: the normal
    // equations of the groups, then their solution and sqrt(v'Pv).
    Failure FormNormals(bool analysisOnly);
    Failure SolveNormals(bool firstIteration, std::vector<double>& solution, double& rootVtPv);
    Failure ComputeCofactors();
    void ReleaseMatrix() { matrix_.reset(); }

    // The normal equations of the current groups through add(row, column, value),
    // row >= column, the absolute terms in row UnknownCount() (for an independent solver).
    bool AccumulateNormals(const std::function<void(int, int, double)>& add) const;
    // The point at an order position.
    int PointAt(int position) const { return order_[position]; }

    double Sigma0() const { return sigma0_; }
    bool IsActive(int point) const { return point >= 0 && position_[point] < active_; }
    int Position(int point) const { return position_[point]; }

    // Coordinate of the run's kind present (E in plan, level in levels).
    bool HasRunCoordinate(const Point& p) const;
    // Grid correction of a direction from point 1 to point 2, gon.
    double GridCorrection(const Point& from, const Point& to) const;

    // Equations of one group at the current coordinates, for the normal equations
    // and the listing's residuals.
    struct Equation {
        double absolute = 0;
        double weight = 0;
        int entry = -1; // the group entry it belongs to
        bool distance = false;
        std::vector<std::pair<int, double>> unknowns; // global unknown, coefficient
        double parameters[4] = {0, 0, 0, 0};
    };
    struct GroupEquations {
        std::vector<Equation> equations;
        int parameterCount = 0;
        // Per-group results for the listing.
        bool hasOrientation = false;
        double orientation = 0;             // gon
        double commonHeight = 0;            // kinds 3, 5, 7
        double transform[4] = {0, 0, 0, 0}; // a, b, E-bar - y-bar, N-bar - x-bar
        double transformConstants[2] = {0, 0};
    };
    bool EquationsOf(const Group& group, bool analysisOnly, GroupEquations& out) const;

private:
    struct Member;
    class ConnectivityWalker;
    class GroupWalker;

    int UnknownOf(int point, int axis) const;
    double NumberFrom(int start, int largestGroup, std::vector<int>& position, std::vector<int>& order) const;
    // The point a record names when it has this pass's coordinate (else -1); undefined
    // when the record names a point missing from the provisional list.
    bool FindTarget(const LsqDataFile& file, int& index, bool& undefined) const;
    // The equations of each group kind.
    void KnownLevelEquations(const Group& group, GroupEquations& out) const;
    void KnownPlanEquations(const Group& group, GroupEquations& out) const;
    void SetUpEquations(const Group& group, GroupEquations& out) const;
    bool CommonHeightEquations(const Group& group, GroupEquations& out) const;
    bool RegisteredPointEquations(const Group& group, GroupEquations& out) const;
    void SetKnownStatus(Point& p, double error, bool first);

    PassKind kind_;
    RunPoints& run_;
    Settings& settings_;
    std::string dataPath_;
    ProgressSink progress_;

    std::vector<std::vector<int>> neighbours_; // sorted, the point itself included
    // The neighbour lists end to end: point p's are [firstNeighbour_[p], firstNeighbour_[p + 1]).
    std::vector<int> allNeighbours_, firstNeighbour_;
    std::span<const int> NeighboursOf(int point) const {
        return {allNeighbours_.data() + firstNeighbour_[point],
                static_cast<size_t>(firstNeighbour_[point + 1] - firstNeighbour_[point])};
    }
    std::vector<int> degree_;
    std::vector<int> position_;
    std::vector<int> order_; // position -> point
    int active_ = 0;
    int orderStart_ = -1;

    std::vector<Group> groups_;
    std::vector<ListingItem> listingItems_;
    std::vector<SkippedRecord> skipped_;
    PassCounts counts_;
    int degreesOfFreedom_ = 0;
    int parameters_ = 0;

    std::unique_ptr<SparseNormals> matrix_;
    double sigma0_ = 0;
};

} // namespace Netadj
