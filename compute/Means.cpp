/*
 * Averages the ticked observations of distances, height differences and directions, and writes
 * each mean, the deviations from it and the observed-minus-computed differences back into the
 * tables, red where a tolerance is exceeded. A line or set-up is worked on alone: its rows are
 * read into a vector, averaged, then compared with the mean and with the station coordinates.
 * Directions first need the control table, whose row order decides rounds and circle offsets. The
 * level book is instead reduced row by row from a running collimation height. ComputeDummyHeights
 * writes values that ComputeMeanOCVDist averages, so it has to run before those means.
 */
#include "Means.h"

#include "CellValues.h"
#include "SlopeReduction.h"
#include "StationStatus.h"
#include "StationTable.h"
#include "TableCells.h"
#include "core/ProgressSteps.h"
#include "core/QivAngles.h"
#include "core/QivGeometry.h"
#include "core/VbNumber.h"
#include "core/VnError.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace vn::compute::modVarnelComps {

namespace {

using Qivutils::kPi;
using vn::grid::CellSetting;
using vn::grid::Grid;
using vn::grid::GridValue;

double Rad(const Grid& g, int row, int col) {
    return RadiansAt(g, row, col);
}
double Sec(double radians) {
    return Qivutils::RadToSec(radians, 0);
}
// The face is recognised only by the label AssignRounds writes into the To cell, such as P7(2:F2),
// so the text searched for here and the one built there must change together.
bool IsFace2(const Grid& g, int row) {
    return g.TextView(row, HATo).find(":F2)") != std::string_view::npos;
}

// Writes a number into a cell and gives it back as the cell now reads.
double WriteNumber(Grid& g, int row, int col, double value) {
    std::string text = vb::NumberText(value);
    // Parsed before the text is moved into the grid, and returned so that later sums and tolerance
    // checks use the figure the cell holds, not the unrounded one.
    double stored = vb::Val(text);
    g.SetTextMatrix(row, col, std::move(text));
    return stored;
}

// An observation row's direction on the set-up's first circle orientation.
double ReducedDirection(const Grid& g, int row) {
    // The sum is not brought back into one turn: a face 2 reading of 190 degrees with no offset
    // gives 370. Users of the result pass it through SignedAngle or Normalised.
    return Rad(g, row, HAValue) + (IsFace2(g, row) ? kPi : 0) + NumberAt(g, row, HAOffset);
}

// Visits the rows TopRows lists, walking the table once: the subtree of a top-level
// node is stepped over as a whole after its visit (which leaves the outline as it is).
template <class Visit> void ForEachTopRow(const Grid& g, Visit visit) {
    bool seenNode = false;
    for (int row = g.FixedRows(); row < g.Rows();) {
        vn::KeepWindowAlive();
        if (!g.Outline().IsSubTotal(row)) {
            // Plain rows count as top rows only until the first visited node, which covers a table
            // without grouping; after that they are passed over.
            if (!seenNode) visit(row);
            ++row;
            continue;
        }
        int level = g.Outline().Level(row);
        // A deeper node met here lies under no level 1 node. It is passed over without setting
        // seenNode, so plain rows after it can still be visited.
        if (level > 1) {
            ++row;
            continue;
        }
        seenNode = true;
        if (level == 1) {
            // The node's cells are loaded while it is worked on, and the records of as
            // many rows again after it (its subtree walk has just loaded its own).
            int end = g.Outline().NodeSubtreeEnd(row);
            PrefetchCells(g, row, end);
            // Assumes the next node is about as large as this one: a node at row 10 whose subtree
            // ends at 15 asks for rows 15 up to 20.
            PrefetchRows(g, end, end + (end - row));
        }
        visit(row);
        // Only a level 1 node is jumped as a whole. A node above that level advances by one row,
        // so that the level 1 nodes beneath it are still reached.
        row = level == 1 ? g.Outline().NodeSubtreeEnd(row) : row + 1;
    }
}

// Whether a station has a plan position (and, for heights, an elevation).
bool HasPosition(const StnInfo& s) {
    return !s.name.empty() && s.E != kNoValue && s.N != kNoValue;
}
// Plan coordinates are not asked for, so a height line between two stations known only by
// elevation still gets its O-C.
bool HasHeight(const StnInfo& s) {
    return !s.name.empty() && s.Z != kNoValue;
}

// The observation rows under a set-up by Obs No, with their target rows.
struct SetupObservations {
    struct Entry {
        long long obsNo;
        int row, target;
    };
    std::vector<Entry> entries; // by Obs No, the first met first among equal numbers

    explicit SetupObservations(const Grid& g, int setupRow) {
        for (int target : ChildRows(g, setupRow))
            for (int obs : ChildRows(g, target)) entries.push_back({g.RowData(obs).AsInteger(), obs, target});
        // The sort has to be stable: rows sharing an Obs No keep their table order, and Find then
        // lands on the first of them.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b) { return a.obsNo < b.obsNo; });
    }
    // Relies on the sorted order. With numbers 4, 7, 7, 9, a search for 7 gives the first 7, while
    // 8 stops at 9 and gives null. The pointer is good only as long as this object lives.
    const Entry* Find(long long obsNo) const {
        auto it = std::lower_bound(entries.begin(), entries.end(), obsNo,
                                   [](const Entry& e, long long n) { return e.obsNo < n; });
        return it != entries.end() && it->obsNo == obsNo ? &*it : nullptr;
    }
};

// The reduced directions that AssignRounds works out for the observation rows it
// labels, by row (counted from the set-up row); NaN where it labels none.
using ReducedByRow = std::vector<double>;

// Step 2 of the angle means: rounds, faces and circle offsets of one set-up.
ReducedByRow AssignRounds(Computation& c, int setupRow, const std::vector<int>& controlRows) {
    Grid& g = c.tables.VSHA;
    const Grid& control = c.tables.gridCONTROL;
    SetupObservations observations(g, setupRow);
    ReducedByRow reduced(g.Outline().NodeSubtreeEnd(setupRow) - setupRow,
                         std::numeric_limits<double>::quiet_NaN());
    // A target's reference direction, read once from its HA cell (written here when empty).
    std::unordered_map<int, double> references;
    // Round and offset carry over from one control row to the next, so the rows must come in table
    // order. The first round has offset 0, and each later one keeps its offset until another jump
    // is found.
    int round = 1;
    double offset = 0;
    std::string offsetText = vb::NumberText(offset);
    double offsetValue = vb::Val(offsetText); // the offset as its cell reads
    for (int r : controlRows) {
        const SetupObservations::Entry* found =
            observations.Find(static_cast<long long>(NumberAt(control, r, CtlObsNo)));
        // A control row with no observation under this set-up is skipped before the jump test, so
        // it can neither open a round nor set a target's reference.
        if (!found) continue;
        int obs = found->row, target = found->target;
        // A vertical angle above 180 degrees means face 2, where the horizontal circle reads half
        // a turn away: 210 degrees on face 2 becomes 390, the same direction as 30 on face 1.
        bool face2 = Rad(control, r, CtlVA) > kPi;
        std::string_view HA = control.TextView(r, CtlHA);
        double reading = Qivutils::DMSToRad(HA);
        double d = reading + (face2 ? kPi : 0);
        auto [known, added] = references.try_emplace(target, 0.0);
        // The first sight to a target fixes its reference. ComputeMeanOCHA has emptied the HA cell
        // beforehand, so this sight's own direction fills it, and reading the cell back gives the
        // reference the rounding of the written text.
        if (added) {
            if (g.TextView(target, HAValue).empty())
                g.SetTextMatrix(target, HAValue, Qivutils::RadToDMS(Normalised(d + offset)));
            known->second = Rad(g, target, HAValue);
        }
        double reference = known->second;
        // A jump beyond the tolerance means the circle was turned. With a reference of 30 degrees,
        // offset 0 and a direction of 120, round 2 opens with offset -90; a later face 1 reading
        // of 170 then reduces to 80.
        if (std::abs(SignedAngle(d + offset - reference)) > c.Settings().RedNewRound) {
            ++round;
            offset = reference - d;
            offsetText = vb::NumberText(offset);
            offsetValue = vb::Val(offsetText);
        }
        // The reading and its label mostly stand as the extraction wrote them.
        if (g.TextView(obs, HAValue) != HA) g.SetTextMatrix(obs, HAValue, std::string(HA));
        // A face 1 sight to P7 in the second round becomes P7(2:F1).
        std::string label(control.TextView(r, CtlTo));
        label += '(';
        label += std::to_string(round);
        label += face2 ? ":F2)" : ":F1)";
        // As ReducedDirection would read the row back: its HA, face label and offset.
        bool labelFace2 = label.find(":F2)") != std::string::npos;
        // Uses the offset as parsed from its text, so the result equals what ReducedDirection
        // would get from the cells. If two control rows carry the same Obs No, the later one
        // replaces the earlier one's label, offset and direction.
        reduced[obs - setupRow] = reading + (labelFace2 ? kPi : 0) + offsetValue;
        if (g.TextView(obs, HATo) != label) g.SetTextMatrix(obs, HATo, std::move(label));
        g.SetTextMatrix(obs, HAOffset, offsetText);
    }
    return reduced;
}

// The observations of one set-up, read once after their rounds are assigned: each
// target row with its observation rows, their use boxes and reduced directions.
struct SetupReadings {
    struct Obs {
        int row;
        bool ticked;
        double reduced;
        double range = 0; // the Range cell as written
    };
    struct Target {
        int row;
        // Half-open positions instead of pointers, because obs is still growing while the targets
        // are collected and may move in memory.
        std::size_t first, end; // its observations in obs
        double shownMean = 0;   // the HA cell as written
        double range = 0;       // the Range cell as written
    };
    std::vector<Target> targets;
    std::vector<Obs> obs;

    // known: the reduced directions already worked out, by row from the set-up row.
    SetupReadings(const Grid& g, int setupRow, const ReducedByRow& known) {
        for (int target : ChildRows(g, setupRow)) {
            std::size_t first = obs.size();
            for (int row : ChildRows(g, target)) {
                std::size_t at = static_cast<std::size_t>(row - setupRow);
                // A row gets no known direction when AssignRounds left it NaN or when the set-up
                // has no control rows at all, in which case known is empty. Its direction is then
                // taken from the cells as they stand.
                double reduced =
                    at < known.size() && !std::isnan(known[at]) ? known[at] : ReducedDirection(g, row);
                obs.push_back({row, IsTicked(g, row), reduced});
            }
            targets.push_back({target, first, obs.size()});
        }
    }
};

// Step 3: the mean direction of a target from its ticked observations.
void MeanDirection(Grid& g, SetupReadings& s, SetupReadings::Target& target) {
    // Averages signed differences from a reference, not the directions themselves, which would
    // fail around north: 359-59-50 and 0-00-10 average to 180 degrees directly, but with the first
    // as reference the differences are 0 and 20 seconds, giving 0-00-00.
    double reference = Rad(g, target.row, HAValue), sum = 0;
    int count = 0;
    for (std::size_t i = target.first; i < target.end; ++i) {
        if (!s.obs[i].ticked) continue;
        sum += SignedAngle(s.obs[i].reduced - reference);
        ++count;
    }
    // With nothing ticked the reference itself stands as the mean, which also keeps the division
    // from running with a count of zero.
    double mean = Normalised(reference + (count ? Normalised(sum / count) : 0));
    std::string text = Qivutils::RadToDMS(mean);
    target.shownMean = Qivutils::DMSToRad(text);
    g.SetTextMatrix(target.row, HAValue, std::move(text));
    // The cell's text carries the mean as degrees, minutes and seconds, while its data keeps the
    // unrounded radians. Both have to be written together to stay in step.
    g.SetCell(CellSetting::Data, target.row, HAValue, target.row, HAValue, GridValue(mean));
}

// Step 4: deviations of each observation from the shown mean, and the target's range.
void DirectionRanges(Grid& g, SetupReadings& s, SetupReadings::Target& target) {
    double range = 0;
    for (std::size_t i = target.first; i < target.end; ++i) {
        SetupReadings::Obs& o = s.obs[i];
        double deviation = Sec(SignedAngle(Normalised(o.reduced) - target.shownMean));
        o.range = WriteNumber(g, o.row, HARange, deviation);
        // The range is the signed deviation farthest from the mean, not the spread between
        // extremes: -8 and 5 give -8. Unticked rows show their deviation but do not count towards
        // it.
        if (o.ticked && std::abs(deviation) > std::abs(range)) range = deviation;
    }
    target.range = WriteNumber(g, target.row, HARange, range);
}

// Steps 5 and 6: observed angle from the first target minus the angle from the
// coordinates, and the tolerance marks of ranges and O-C.
void DirectionOCAndMarks(Computation& c, int setupRow, const SetupReadings& s) {
    Grid& g = c.tables.VSHA;
    // The code below takes the first target as its origin, so a set-up without targets must leave
    // here.
    if (s.targets.empty()) return;
    const StnInfo station = GetStnInfo(c, g.TextMatrix(setupRow, HAFrom)); // read once for every target
    auto bearingTo = [&](int targetRow) {
        StnInfo target = GetStnInfo(c, g.TextMatrix(targetRow, HATo));
        return Qivutils::GetBearing(station.E, station.N, target.E, target.N);
    };
    const SetupReadings::Target& first = s.targets.front();
    double a = bearingTo(first.row);
    double rangeTolerance = Sec(c.Settings().RedHA), ocTolerance = Sec(c.Settings().OCHA);
    for (const SetupReadings::Target& target : s.targets) {
        double b = &target == &first ? a : bearingTo(target.row);
        // Comparing angles instead of directions cancels the unknown orientation of the circle.
        // Means of 10-00-00 and 100-00-05 against bearings of 45 and 135 degrees give 5 seconds.
        // The first target comes out as 0, and an error in its direction shows in the O-C of the
        // others.
        double oc = Sec(SignedAngle((target.shownMean - first.shownMean) - (b - a)));
        double shownOC = WriteNumber(g, target.row, HAOC, oc);
        MarkTolerance(g, target.row, HARange, target.range, rangeTolerance);
        for (std::size_t i = target.first; i < target.end; ++i) {
            const SetupReadings::Obs& o = s.obs[i];
            // The deviation is measured from the target's mean, so adding it to the target's O-C
            // gives the observation's own: 5 and -3 make 2.
            double obsOC = WriteNumber(g, o.row, HAOC, oc + o.range);
            MarkTolerance(g, o.row, HARange, o.range, rangeTolerance);
            MarkTolerance(g, o.row, HAOC, obsOC, ocTolerance);
        }
        MarkTolerance(g, target.row, HAOC, shownOC, ocTolerance);
    }
}

// The observation rows of a line with their use boxes, values and no-distance marks,
// read once; the values of VSVDist in the line's direction From to To.
struct LineReading {
    int row;
    bool ticked;
    double value;
    bool noDistance;
};
std::vector<LineReading> ReadLine(const Grid& g, int line, bool inLineDirection) {
    std::vector<LineReading> rows;
    std::string_view lineFrom = g.TextView(line, LnFrom);
    for (int obs : ChildRows(g, line)) {
        double v = NumberAt(g, obs, LnValue);
        // An observation taken from the other end has the opposite sign: -1.250 observed from B to
        // A counts as 1.250 on a line from A to B.
        if (inLineDirection && g.TextView(obs, LnFrom) != lineFrom) v = -v;
        // The use box cell holds both the tick and the no-distance colour: its properties are read once.
        const vn::grid::CellProps* use = g.CellPropsAt(obs, LnUse);
        // A cell without stored properties counts as unticked and as having a distance.
        bool ticked = use && use->checked == 1;
        bool noDistance = (use && use->backColor ? *use->backColor : 0) == kNoDistanceColour;
        rows.push_back({obs, ticked, v, noDistance});
    }
    return rows;
}

// Passing false restores the default colour and so wipes an earlier mark. Callers clear first and
// then only add red where several checks share a cell.
void SetRed(Grid& g, int row, std::initializer_list<int> cols, bool red) {
    for (int col : cols) SetForeColour(g, row, col, red ? kRed : kDefaultColour);
}

// Keeps the stations as read while the means run: they change no station, and look
// each one up at every line and set-up that meets it.
class StationInfoScope {
public:
    explicit StationInfoScope(Computation& c) : cache_(c.stationInfo), was_(cache_.on) { cache_.on = true; }
    // A scope opened inside another leaves the cache running for the outer one. Only the scope
    // that switched it on empties it, so that stations changed afterwards are read afresh.
    ~StationInfoScope() {
        cache_.on = was_;
        if (!was_) cache_.byName.clear();
    }
    StationInfoScope(const StationInfoScope&) = delete;
    StationInfoScope& operator=(const StationInfoScope&) = delete;

private:
    Computation::StationInfoCache& cache_;
    bool was_;
};

} // namespace

// Each list holds its rows in ascending order, which AssignRounds relies on to follow the rounds.
// A set-up whose rows are split by another still collects them all in one list.
ControlRowsBySetup IndexControlRows(const Grid& control) {
    ControlRowsBySetup rows;
    // Rows of one set-up follow each other: the map is looked up only when the set-up changes.
    std::vector<int>* current = nullptr;
    std::string_view currentSetup;
    for (int r = 1; r < control.Rows(); ++r) {
        std::string_view setup = control.TextView(r, CtlSetup);
        if (!current || setup != currentSetup) {
            // The pointer is replaced at each map access, so an insertion cannot leave an outdated
            // one in use.
            current = &rows[std::string(setup)];
            currentSetup = setup;
        }
        current->push_back(r);
    }
    return rows;
}

void ComputeMeans(Computation& c) {
    Guarded("ComputeMeans", 1683, [&] {
        StationInfoScope stations(c);
        CompTables& t = c.tables;
        if (t.VSHDist.Rows() > 2) ForEachTopRow(t.VSHDist, [&](int row) { ComputeMeanOCHDist(c, row); });
        if (t.VSVDist.Rows() > 2) ForEachTopRow(t.VSVDist, [&](int row) { ComputeMeanOCVDist(c, row); });
        if (t.VSHA.Rows() > 3) {
            // Built once for all set-ups; ComputeMeanOCHA without an index walks the whole control
            // table for each set-up.
            ControlRowsBySetup bySetup = IndexControlRows(t.gridCONTROL);
            ForEachTopRow(t.VSHA, [&](int row) { ComputeMeanOCHA(c, row, &bySetup); });
        }
        ComputeMeanOCLevel(c);
    });
}

// Does the work of ComputeMeans and also lays out the tables: each is resized to its new texts and
// collapsed to the level given in its Pass, with drawing switched off meanwhile.
void ComputeMeanHAHDistVDistLevel(Computation& c) {
    Guarded("ComputeMeanHAHDistVDistLevel", 1730, [&] {
        StationInfoScope stations(c);
        CompTables& t = c.tables;
        ControlRowsBySetup bySetup = IndexControlRows(t.gridCONTROL);
        struct Pass {
            Grid* grid;
            int level;
            void (*compute)(Computation&, int, const ControlRowsBySetup&);
        };
        const Pass passes[] = {
            {&t.VSHDist, 1,
             [](Computation& cc, int row, const ControlRowsBySetup&) { ComputeMeanOCHDist(cc, row); }},
            {&t.VSVDist, 1,
             [](Computation& cc, int row, const ControlRowsBySetup&) { ComputeMeanOCVDist(cc, row); }},
            {&t.VSHA, 2,
             [](Computation& cc, int row, const ControlRowsBySetup& s) { ComputeMeanOCHA(cc, row, &s); }},
        };
        for (const Pass& pass : passes) {
            Grid& g = *pass.grid;
            if (g.Rows() <= 1) continue;
            g.SetSetting(vn::grid::GridSetting::Redraw, 0);
            ForEachTopRow(g, [&](int row) { pass.compute(c, row, bySetup); });
            g.Outline().CollapseToLevel(-1);
            AutoSizeColumns(g, 1, g.Cols() - 1);
            g.Outline().CollapseToLevel(pass.level);
            g.SetSetting(vn::grid::GridSetting::Redraw, 1);
        }
        ComputeMeanOCLevel(c);
    });
}

void ComputeMeanOCHA(Computation& c, int setupRow, const ControlRowsBySetup* bySetup) {
    Guarded("ComputeMeanOCHA", 1684, [&] {
        Grid& g = c.tables.VSHA;
        if (g.Rows() < 3) return;
        std::string setup = g.TextMatrix(setupRow, HASetup);
        // Old means must go before AssignRounds runs. Left in place, they would serve as
        // references, and the rounds and offsets would depend on the previous run.
        for (int target : ChildRows(g, setupRow)) g.SetTextMatrix(target, HAValue, "");
        ControlRowsBySetup own;
        // The local index lives outside the if because the iterator and row list used below point
        // into it.
        if (!bySetup) own = IndexControlRows(c.tables.gridCONTROL), bySetup = &own;
        auto rows = bySetup->find(setup);
        ReducedByRow reduced;
        if (rows != bySetup->end()) {
            // A set-up's control rows follow each other, and the next set-up's mostly follow them.
            const std::vector<int>& controlRows = rows->second;
            int end = controlRows.back() + 1;
            PrefetchCells(c.tables.gridCONTROL, controlRows.front(), end);
            PrefetchRows(c.tables.gridCONTROL, end, end + static_cast<int>(controlRows.size()));
            reduced = AssignRounds(c, setupRow, controlRows);
        }
        SetupReadings readings(g, setupRow, reduced);
        // The order matters: ranges are measured from the shown means, and the O-C step needs the
        // first target's mean as well as the ranges already written.
        for (auto& target : readings.targets) MeanDirection(g, readings, target);
        for (auto& target : readings.targets) DirectionRanges(g, readings, target);
        DirectionOCAndMarks(c, setupRow, readings);
    });
}

void ComputeMeanOCHDist(Computation& c, int line) {
    Guarded("ComputeMeanOCHDist", 1686, [&] {
        Grid& g = c.tables.VSHDist;
        int first = FirstChildRow(g, line);
        if (g.Rows() < 3 || first < 0) return;
        // The end points come from the first observation row, not from the line row, so a line
        // without observations is left untouched above.
        StnInfo from = GetStnInfo(c, g.TextMatrix(first, LnFrom)),
                to = GetStnInfo(c, g.TextMatrix(first, LnTo));
        bool computed = HasPosition(from) && HasPosition(to);
        double distance = computed ? Qivutils::Dist2D(from.E, from.N, to.E, to.N) : 0;
        double sum = 0;
        int count = 0;
        // Distances have no direction, so values observed from either end are taken with their
        // sign unchanged.
        const std::vector<LineReading> readings = ReadLine(g, line, false);
        for (const LineReading& o : readings) {
            SetRed(g, o.row, {LnValue, LnOC}, false);
            if (o.ticked) sum += o.value, ++count;
        }
        double mean = count ? sum / count : 0;
        const CompSettings& cs = c.Settings();
        g.SetTextMatrix(line, LnValue, vb::NumberText(mean));
        g.SetTextMatrix(line, LnRange, "0");
        SetRed(g, line, {LnValue, LnOC}, false);
        g.SetTextMatrix(line, LnOC, computed ? vb::NumberText((mean - distance) * 1000) : "");
        // The line's colours are set from the mean before the observations are looked at, since
        // the loop below may still add red to its O-C.
        if (computed) SetRed(g, line, {LnValue, LnOC}, Exceeds((mean - distance) * 1000, cs.OCHDist));
        double range = 0;
        for (const LineReading& o : readings) {
            int obs = o.row;
            double value = o.value, deviation = (value - mean) * 1000;
            g.SetTextMatrix(obs, LnRange, vb::NumberText(deviation));
            bool ticked = o.ticked;
            if (ticked && std::abs(deviation) > std::abs(range)) range = deviation;
            if (Exceeds(deviation, cs.RedHDist))
                SetRed(g, obs, {LnRange, LnValue}, true);
            else
                SetRed(g, obs, {LnRange}, false);
            g.SetTextMatrix(obs, LnOC, computed ? vb::NumberText((value - distance) * 1000) : "");
            // A ticked observation out of tolerance also reddens the line, even when the mean
            // hides it: O-Cs of 9 and -9 average to 0, yet with a tolerance of 5 the line is
            // marked.
            if (computed && ticked && Exceeds((value - distance) * 1000, cs.OCHDist)) {
                SetRed(g, obs, {LnValue, LnOC}, true);
                SetRed(g, line, {LnOC}, true);
            }
        }
        g.SetTextMatrix(line, LnRange, vb::NumberText(range));
        MarkTolerance(g, line, LnRange, range, cs.RedHDist);
    });
}

void ComputeMeanOCVDist(Computation& c, int line) {
    Guarded("ComputeMeanOCVDist", 1685, [&] {
        Grid& g = c.tables.VSVDist;
        // Cleared on each run, because the no-distance colour is put back below only while a
        // ticked observation still calls for it.
        SetRowBackColour(g, line, kDefaultColour);
        if (g.Rows() < 3) return;
        StnInfo from = GetStnInfo(c, g.TextMatrix(line, LnFrom)),
                to = GetStnInfo(c, g.TextMatrix(line, LnTo));
        bool computed = HasHeight(from) && HasHeight(to);
        // Taken from From to To of the line row, the same sense in which ReadLine turns the
        // observed values.
        double difference = computed ? to.Z - from.Z : 0;
        double sum = 0;
        int count = 0;
        const std::vector<LineReading> readings = ReadLine(g, line, true);
        for (const LineReading& o : readings) {
            if (!o.ticked) continue;
            // One ticked observation without a distance is enough to colour the whole line; an
            // unticked one does not.
            if (o.noDistance) SetRowBackColour(g, line, kNoDistanceColour);
            sum += o.value;
            ++count;
        }
        double mean = count ? sum / count : 0;
        const CompSettings& cs = c.Settings();
        g.SetTextMatrix(line, LnValue, vb::NumberText(mean));
        g.SetTextMatrix(line, LnRange, "0");
        g.SetTextMatrix(line, LnOC, "");
        SetRed(g, line, {LnValue, LnRange, LnOC}, false);
        if (computed) {
            g.SetTextMatrix(line, LnOC, vb::NumberText((mean - difference) * 1000));
            SetRed(g, line, {LnValue, LnOC}, Exceeds((mean - difference) * 1000, cs.OCVDist));
        }
        double range = 0;
        for (const LineReading& o : readings) {
            int obs = o.row;
            double v = o.value;
            bool ticked = o.ticked;
            SetRed(g, obs, {LnOC, LnRange, LnValue}, false);
            if (computed) {
                double oc = (v - difference) * 1000;
                g.SetTextMatrix(obs, LnOC, vb::NumberText(oc));
                bool out = Exceeds(oc, cs.OCVDist);
                SetRed(g, obs, {LnOC}, out);
                // An unticked observation out of tolerance reddens only its own O-C, while a
                // ticked one also marks its value and the line's mean.
                if (out && ticked) SetRed(g, line, {LnValue}, true), SetRed(g, obs, {LnValue}, true);
            }
            double deviation = (v - mean) * 1000;
            g.SetTextMatrix(obs, LnRange, vb::NumberText(deviation));
            if (ticked && std::abs(deviation) > std::abs(range)) range = deviation;
            // Only adds red: clearing here would remove the mark the O-C check may just have put
            // on the value.
            if (Exceeds(deviation, cs.RedVDist)) SetRed(g, obs, {LnRange, LnValue}, true);
        }
        g.SetTextMatrix(line, LnRange, vb::NumberText(range));
        MarkTolerance(g, line, LnRange, range, cs.RedVDist);
    });
}

void ComputeMeanOCLevel(Computation& c) {
    Guarded("ComputeMeanOCLevel", 1740, [&] {
        Grid& book = c.tables.VSLevel;
        const Grid& stations = c.tables.STNGrid;
        for (int row = 1; row < book.Rows(); ++row) {
            // An empty level is how the reduction below recognises a point of unknown height, so
            // the results of the last run have to be removed first.
            book.SetTextMatrix(row, LvLevel, "");
            book.SetTextMatrix(row, LvOC, "");
        }
        if (book.Rows() < 2) return;
        // A point can be booked on several rows, and each of them receives the station's level.
        std::unordered_map<std::string, std::vector<int>> rowsOfPoint;
        for (int row = 1; row < book.Rows(); ++row) rowsOfPoint[book.TextMatrix(row, LvPoint)].push_back(row);
        for (int s = 1; s < stations.Rows(); ++s) {
            std::string level = stations.TextMatrix(s, StnZ);
            // Such a station leaves its book rows empty, so their level is worked out from the
            // readings.
            if (level == vn::kSurveyNoLevelText) continue;
            const bool fixed = StationStatus(stations.TextView(s, StnStatus)).IsHeightFixed();
            auto rows = rowsOfPoint.find(stations.TextMatrix(s, StnName));
            if (rows == rowsOfPoint.end()) continue;
            for (int row : rows->second) {
                book.SetTextMatrix(row, LvLevel, level);
                SetBold(book, row, LvPoint, fixed);
                SetBold(book, row, LvLevel, fixed);
            }
        }
        double collimation = 0;
        for (int row = 1; row < book.Rows(); ++row) {
            for (int sight : {LvInter, LvFore}) {
                if (book.TextView(row, sight).empty()) continue;
                double reading = NumberAt(book, row, sight);
                // A known level is checked, an unknown one filled in. With collimation 101.500 and
                // reading 1.200 the level is 100.300; a station level of 100.298 gives an O-C of
                // 2. If a row has both sights and no level, the fore sight is checked against the
                // level the intermediate one wrote.
                if (!book.TextView(row, LvLevel).empty())
                    book.SetTextMatrix(
                        row, LvOC,
                        vb::NumberText(1000 * (collimation - reading - NumberAt(book, row, LvLevel))));
                else
                    book.SetTextMatrix(row, LvLevel, vb::NumberText(collimation - reading));
            }
            // Must follow the sights: on a change point the fore sight belongs to the old
            // collimation and the back sight starts the new one. A station's level is used where
            // there is one, so the error found at that point is not carried on.
            if (!book.TextView(row, LvBack).empty() && !book.TextView(row, LvLevel).empty())
                collimation = NumberAt(book, row, LvBack) + NumberAt(book, row, LvLevel);
        }
        for (int row = 1; row < book.Rows(); ++row)
            if (!book.TextView(row, LvOC).empty())
                MarkTolerance(book, row, LvOC, NumberAt(book, row, LvOC), c.Settings().OCLevel);
    });
}

// Gives observations without a measured distance a height difference, using the plan distance
// between the station coordinates and the observed vertical angle. The no-distance colour stays on
// the use box, so a later run works the value out again from changed coordinates.
void ComputeDummyHeights(Computation& c) {
    Guarded("ComputeDummyHeights", 1742, [&] {
        Grid& g = c.tables.VSVDist;
        const Grid& control = c.tables.gridCONTROL;
        for (int row = 2; row < g.Rows(); ++row) {
            vn::KeepWindowAlive();
            if (g.Outline().IsSubTotal(row) || g.Outline().Level(row) != 2) continue;
            if (BackColour(g, row, LnUse) != kNoDistanceColour) continue;
            int r = static_cast<int>(NumberAt(g, row, LnObsNo));
            // Tries the control row whose index equals the Obs No first and searches the column
            // only if that row does not exist or carries another number.
            if (r < 1 || r >= control.Rows() || control.TextView(r, CtlObsNo) != g.TextView(row, LnObsNo))
                r = control.FindRow(g.TextView(row, LnObsNo), 1, CtlObsNo, true);
            if (r < 0) continue;
            std::string VA = control.TextMatrix(r, CtlVA), ih = control.TextMatrix(r, CtlInstHt),
                        th = control.TextMatrix(r, CtlTgtHt);
            if (VA.empty() || ih.empty() || th.empty()) continue;
            StnInfo from = GetStnInfo(c, g.TextMatrix(row, LnFrom)),
                    to = GetStnInfo(c, g.TextMatrix(row, LnTo));
            if (!HasPosition(from) || !HasPosition(to)) continue; // no plan distance to reduce from
            double plan = Qivutils::Dist2D(from.E, from.N, to.E, to.N), zenith = Qivutils::DMSToRad(VA);
            double sine = std::sin(zenith);
            // Turns the plan distance into a slope distance: 86.6 at a zenith angle of 60 degrees
            // gives 100. On face 2 the sine is negative, hence the absolute value, and a sine of 0
            // would divide by zero.
            double slope = sine == 0 ? plan : std::abs(plan / sine);
            g.SetTextMatrix(row, LnValue, vb::NumberText(VertDist(slope, zenith, ih, th)));
        }
    });
}

void ResetCircles(Computation& c) {
    Guarded("ResetCircles", 1741, [&] {
        BusyScope busy(c.run);
        Grid& g = c.tables.gridCONTROL;
        std::string current;
        // A correction is worked out only where the set-up number exceeds all those used so far,
        // and the following rows repeat it. For set-ups 1, 1, 2 that is the first and third row.
        long highest = 0;
        for (int r = 1; r < g.Rows(); ++r) {
            std::string from = g.TextMatrix(r, CtlFrom), to = g.TextMatrix(r, CtlTo),
                        HA = g.TextMatrix(r, CtlHA);
            std::string setup = g.TextMatrix(r, CtlSetup);
            long number = static_cast<long>(vb::ClampedInt(vb::Val(setup)));
            if (from.empty() || to.empty() || setup == "0" || HA.empty()) {
                // An incomplete row drops the running correction, so the rows after it stay empty
                // until a higher set-up number comes.
                current.clear();
            } else if (number > highest) {
                highest = number;
                std::string VA = g.TextMatrix(r, CtlVA);
                // The correction is what must be added to the face 1 direction to get the bearing.
                // A reading of 200 degrees on face 2 makes 380; with a bearing of 50 the
                // difference of -330 is normalised to 30.
                double d = Qivutils::DMSToRad(HA) + (!VA.empty() && Qivutils::DMSToRad(VA) > kPi ? kPi : 0);
                current = Qivutils::RadToDMS(Normalised(BearingTweenStns(c, from, to) - d));
            }
            g.SetTextMatrix(r, CtlCircleCorrection, current);
        }
    });
}

} // namespace vn::compute::modVarnelComps
