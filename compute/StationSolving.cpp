/*
 * Places stations in plan from stations already placed, then settles their heights. ResetStations
 * drives the sequence, and ComputeUnknownStations loops over three ways of placing: hanging legs,
 * then resections and intersections, then assumed starts, each tried only when the one before
 * placed nothing. Results go into the station table through UpdateStation, and the station's
 * status there decides whether later steps may compute from it. Bearings are in radians, with -1
 * for none, and kNoValue stands for an unknown height.
 */
#include "StationSolving.h"

#include "ComputationsDiagram.h"
#include "Means.h"
#include "ReducedValues.h"
#include "StationStatus.h"
#include "TableCells.h"
#include "TraverseSearch.h"
#include "core/Messages.h"
#include "core/ProgressSteps.h"
#include "core/QivAngles.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "mensor/DMensor.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace vn::compute::modVarnelComps {

namespace {

using vn::grid::CellSetting;
using vn::grid::Grid;

StationStatus StatusOf(Computation& c, const std::string& name) {
    return StationStatus(GetStnInfo(c, name).status);
}

bool Placed(Computation& c, const std::string& name) {
    return StatusOf(c, name).IsPlaced();
}

// The bearing text of a gridCONTROL cell without its " (Assumed)" mark.
double BearingCell(const Grid& control, int row) {
    return Qivutils::DMSToRad(WithoutAssumedMark(control.TextView(row, CtlBearing)));
}

// The first matching row in either direction wins. A row observed the other way round is turned by
// half a circle: 30 degrees from B to A serves as 210 from A to B.
double FixedBearingOfControl(Computation& c, const std::string& from, const std::string& to) {
    const Grid& g = c.tables.gridCONTROL;
    for (int r : ControlRowsWithBearing(c)) {
        if (g.TextView(r, CtlFrom) == from && g.TextView(r, CtlTo) == to) return BearingCell(g, r);
        if (g.TextView(r, CtlFrom) == to && g.TextView(r, CtlTo) == from)
            return Normalised(BearingCell(g, r) + Qivutils::kPi);
    }
    // Callers compare with exactly -1, so this value must reach them without being normalised.
    return -1;
}

// Only a row in the asked direction counts here, while FixedBearingOfControl also accepts the
// reverse one.
bool HasControlBearing(Computation& c, const std::string& from, const std::string& to) {
    const Grid& g = c.tables.gridCONTROL;
    for (int r : ControlRowsWithBearing(c))
        if (g.TextView(r, CtlFrom) == from && g.TextView(r, CtlTo) == to) return true;
    return false;
}

// A reference must be placed, since its bearing is worked out from coordinates. With anyReference
// that is enough; otherwise it must also be traverse control or have a control bearing from the
// same station.
bool AcceptableReference(Computation& c, const std::string& from, const std::string& ref, bool anyReference) {
    const StationStatus status = StatusOf(c, ref);
    if (!status.IsPlaced()) return false;
    if (anyReference || status.IsTraverseControl()) return true;
    return HasControlBearing(c, from, ref);
}

// Searches the target rows of one set-up only. Callers tell a missing target by the sign of the
// result.
int TargetRowIn(const Grid& ha, int setup, const std::string& target) {
    for (int t : ChildRows(ha, setup))
        if (ha.TextView(t, HATo) == target) return t;
    return -1;
}

// Takes the number held in the cell's data, so no conversion from degrees, minutes and seconds is
// needed as with the gridCONTROL texts.
double MeanDirectionData(const Grid& ha, int targetRow) {
    return ha.Cell(CellSetting::Data, targetRow, HAValue).AsNumber();
}

// The start bearing: the observation's reduced direction, or StartBrg.
double StartBearing(Computation& c, int targetRow) {
    return c.Settings().StartChkUseHA && targetRow > 0 ? MeanDirectionData(c.tables.VSHA, targetRow)
                                                       : c.Settings().StartBrg;
}

// Places in plan only: the height difference is 0 and the Z computed in the local is dropped,
// kNoValue going to the table instead. Heights are left to ComputeHeights.
void Place(Computation& c, const std::string& name, const StnInfo& from, double distance, double bearing,
           const std::string& status) {
    StnInfo to;
    ComputeStnFromStn(from, to, distance, bearing, 0);
    UpdateStation(c, name, to.E, to.N, kNoValue, status);
}

// One control row towards a placed target: the target's coordinates, then the angles in radians,
// the slope distance and the target height. hasDistance is kept beside SD because it decides how
// many equations the row contributes.
struct Observation {
    double E, N, Z, HA, VA, SD, TH;
    bool hasDistance;
};

// Needs both angles and a placed target; on false, obs is left unset and must not be read. An
// unknown target height becomes 0, so that the kNoValue marker does not enter the resection as a
// real height.
bool ObservationOf(Computation& c, int r, Observation& obs) {
    const Grid& g = c.tables.gridCONTROL;
    if (g.TextView(r, CtlHA).empty() || g.TextView(r, CtlVA).empty()) return false;
    StnInfo target = GetStnInfo(c, g.TextMatrix(r, CtlTo));
    if (!StationStatus(target.status).IsPlaced()) return false;
    obs = {target.E,
           target.N,
           target.Z == kNoValue ? 0 : target.Z,
           Qivutils::DMSToRad(g.TextView(r, CtlHA)),
           Qivutils::DMSToRad(g.TextView(r, CtlVA)),
           CellNumber(g, r, CtlSD),
           CellNumber(g, r, CtlTgtHt),
           !g.TextView(r, CtlSD).empty()};
    return true;
}

// A resection's position, and whether the control found it weak: solved, but with a
// predicted error beyond its limit, good enough as a provisional position.
struct Resected {
    bool solved = false, weak = false;
    double E = 0, N = 0, error = 0;
};

// Adds the rows of one set-up one by one and tries to solve as soon as the count allows. The
// caller must have reset the mensor, because the first observation goes in at index 0.
Resected ResectFrom(Computation& c, const StnInfo& station, int first, const Observation& firstObs) {
    const Grid& g = c.tables.gridCONTROL;
    DMensor& m = *c.mensor;
    m.varnelAddObs(0, firstObs.E, firstObs.N, firstObs.Z, firstObs.HA, firstObs.VA, firstObs.SD, firstObs.TH);
    std::set<std::string> used = {g.TextMatrix(first, CtlTo)};
    // The set-up's unknown orientation uses up one equation, so the first row counts 0 by angle
    // alone or 1 with a distance. Two coordinates need two equations: three targets by angle give
    // 0, 1, 2 and solve at the third, while two targets with distances give 1, 3 and solve at the
    // second.
    int count = 1, equations = firstObs.hasDistance ? 1 : 0;
    Resected weak;
    // The station's rows after the first, in row order.
    const std::vector<int>& rows = ControlRowsFrom(c, station.name);
    // The binary search relies on the rows being in ascending order. The loop stops once 99
    // observations are in.
    for (auto at = std::upper_bound(rows.begin(), rows.end(), first); at != rows.end() && count < 99; ++at) {
        const int r = *at;
        if (!IsTicked(g, r)) continue;
        // Directions can be combined only within one set-up, as they share a single circle
        // orientation.
        if (g.TextView(r, CtlSetup) != g.TextView(first, CtlSetup)) continue;
        std::string target = g.TextMatrix(r, CtlTo);
        Observation obs;
        // A target enters once; a repeated sight to it would raise the equation count without
        // adding a new direction to fix the position.
        if (used.count(target) || !ObservationOf(c, r, obs)) continue;
        m.varnelAddObs(count++, obs.E, obs.N, obs.Z, obs.HA, obs.VA, obs.SD, obs.TH);
        used.insert(target);
        equations += obs.hasDistance ? 2 : 1;
        if (equations <= 1) continue;
        double x = 0, y = 0, z = 0, herr = 0, verr = 0;
        // A result of 1 ends the search. Another non-zero result replaces the weak one before it,
        // so the one finally returned rests on the most observations.
        const std::int32_t result = m.varnelResect(count, x, y, z, herr, verr);
        if (result == 1) return {true, false, x, y, herr};
        // A weak one is kept while more observations may make it strong.
        if (result != 0) weak = {true, true, x, y, herr};
    }
    return weak;
}

// Never below 1, so that a distance multiplied by it cannot become 0 and drop the new station on
// top of its neighbour.
int StationRowsCountingUnk(const Grid& stations) {
    int count = 0;
    for (int r = 1; r < stations.Rows(); ++r)
        if (StationStatus(stations.TextView(r, StnStatus)).IsAssumedInAnyCase()) ++count;
    return std::max(count, 1);
}

// Starts from the first two stations of the route text, which are separated by commas and end at a
// colon: "P1,P2,P3:x" gives P1 and P2. Places at most one station a call.
bool StartFromSelectedRoute(Computation& c) {
    if (c.selectedRoute.empty()) return false;
    std::string stations = c.selectedRoute.substr(0, c.selectedRoute.find(':'));
    std::size_t comma = stations.find(',');
    std::string a = stations.substr(0, comma);
    std::string b = comma == std::string::npos
                        ? ""
                        : stations.substr(comma + 1, stations.find(',', comma + 1) - comma - 1);
    const CompSettings& cs = c.Settings();
    // The first station takes the start coordinates and ends the call; the second waits for a
    // later pass, when the other methods have had their turn again.
    if (!Placed(c, a)) {
        UpdateStation(c, a, cs.StartE, cs.StartN, kNoValue, std::string(StationStatus::kUnk));
        return true;
    }
    if (b.empty() || Placed(c, b)) return false;
    const Grid& ha = c.tables.VSHA;
    // The station placed is b, computed from a, whichever end was observed. The turn corrects a
    // sight from b to a for that computation, while the raw data receives the bearing in the
    // direction observed, without the turn. With no distance, 100 is assumed and the status
    // becomes kUnk instead of kFly.
    auto placeAlong = [&](const std::string& from, const std::string& to, int targetRow, double turn) {
        double distance = GetHD(c, from, to), bearing = StartBearing(c, targetRow);
        std::string status(distance == 0 ? StationStatus::kUnk : StationStatus::kFly);
        if (distance == 0) distance = 100;
        Place(c, b, GetStnInfo(c, a), distance, bearing + turn, status);
        AddBearingToRawData(c, from, to, bearing);
    };
    // A sight from a to b is preferred; the reverse one is used only when no set-up on a has b
    // among its targets.
    for (int setup : SetupRowsAt(c, a))
        if (int t = TargetRowIn(ha, setup, b); t > 0) return placeAlong(a, b, t, 0), true;
    for (int setup : SetupRowsAt(c, b))
        if (int t = TargetRowIn(ha, setup, a); t > 0) return placeAlong(b, a, t, Qivutils::kPi), true;
    return false;
}

// Takes the first sight from a placed station to an unplaced one, assuming whatever is lacking. It
// returns after one station so that hanging legs and resections can go on from it before more is
// assumed.
bool StartFromPlacedStation(Computation& c) {
    const Grid& stations = c.tables.STNGrid;
    const Grid& ha = c.tables.VSHA;
    for (int r = 1; r < stations.Rows(); ++r) {
        std::string a = stations.TextMatrix(r, StnName);
        if (!StationStatus(stations.TextView(r, StnStatus)).IsPlaced()) continue;
        for (int setup : SetupRowsAt(c, a)) {
            for (int t : ChildRows(ha, setup)) {
                std::string b = ha.TextMatrix(t, HATo);
                if (b.empty() || Placed(c, b)) continue;
                std::string ref;
                double bearing = GetFixedBearing(c, a, b, ref, true);
                // Only an assumed bearing is written to the raw data; one derived from control or
                // a reference is used as it is.
                if (bearing == -1) {
                    bearing = StartBearing(c, t);
                    AddBearingToRawData(c, a, b, bearing);
                }
                double distance = GetHD(c, a, b);
                std::string status(StationStatus::kFly);
                // The assumed distance grows with the number of assumed stations, which keeps them
                // apart: with three in the table the next lies 30 away.
                if (distance == 0)
                    distance = 10.0 * StationRowsCountingUnk(stations), status = StationStatus::kUnk;
                Place(c, b, GetStnInfo(c, a), distance, bearing, status);
                return true;
            }
        }
    }
    return false;
}

// Begins a separate network at the first set-up whose station has an empty status, for use when no
// placed station sees an unplaced one.
bool StartNewNetwork(Computation& c) {
    const Grid& ha = c.tables.VSHA;
    if (ha.Rows() <= 3) return false;
    const CompSettings& cs = c.Settings();
    int unknown = 0;
    for (int setup : TopRows(ha)) {
        std::string a = ha.TextMatrix(setup, HAFrom);
        const StationStatus status = StatusOf(c, a);
        // Counts the set-ups on assumed stations ahead of the new one. Each shifts the start by
        // 1000 along the start bearing, so two put the new network 2000 from the start coordinates
        // instead of over an earlier one.
        if (status.IsAssumed()) ++unknown;
        if (!status.IsEmpty()) continue;
        double along = cs.StartChkUseHA ? 0 : cs.StartBrg;
        StnInfo start{a, "", cs.StartE, cs.StartN, cs.StartZ};
        Place(c, a, start, 1000.0 * unknown, along, std::string(StationStatus::kUnk));
        return true;
    }
    return false;
}

} // namespace

// A control bearing for the line comes first. Otherwise a set-up that saw both the target and an
// acceptable reference gives it: the reference's bearing from coordinates plus the angle to the
// target, so 50 and 70 degrees make 120. ref is written only in this second case and keeps the
// caller's value in the others.
double GetFixedBearing(Computation& c, const std::string& from, const std::string& to, std::string& ref,
                       bool anyReference) {
    return Guarded("GetFixedBearing", 1712, [&] {
        double fixed = FixedBearingOfControl(c, from, to);
        if (fixed != -1) return fixed;
        const Grid& ha = c.tables.VSHA;
        for (int setup : SetupRowsAt(c, from)) {
            if (TargetRowIn(ha, setup, to) < 0) continue;
            for (int t : ChildRows(ha, setup)) {
                std::string candidate = ha.TextMatrix(t, HATo);
                if (candidate == to || !AcceptableReference(c, from, candidate, anyReference)) continue;
                double angle = GetReducedHA(c, from, candidate, to);
                if (angle == -1) continue; // not observed together with both in use
                ref = candidate;
                return Normalised(angle + BearingTweenStns(c, from, candidate));
            }
        }
        return -1.0;
    });
}

// Bearings run from north towards east, hence sine for E and cosine for N: 100 at pi/2 adds 100 to
// E and nothing to N. The name and status of the result are left alone.
void ComputeStnFromStn(const StnInfo& from, StnInfo& to, double distance, double bearing, double heightDiff) {
    Guarded("ComputeStnFromStn", 1718, [&] {
        to.E = from.E + distance * std::sin(bearing);
        to.N = from.N + distance * std::cos(bearing);
        to.Z = from.Z + heightDiff;
    });
}

// Places targets that have both a bearing and a distance from a placed set-up, and returns how
// many. Station data is read afresh for each set-up, so a target placed early can carry a later
// set-up in the same pass; one whose row came earlier waits for the next pass.
int ComputeHangingLegs(Computation& c) {
    return Guarded("ComputeHangingLegs", 1715, [&] {
        const Grid& ha = c.tables.VSHA;
        int computed = 0;
        if (ha.Rows() <= 3) return computed;
        for (int setup : TopRows(ha)) {
            vn::KeepWindowAlive(); // seconds on a large job: the window's turn between stations
            StnInfo station = GetStnInfo(c, ha.TextMatrix(setup, HAFrom));
            if (!StationStatus(station.status).IsPlaced()) continue;
            for (int t : ChildRows(ha, setup)) {
                std::string target = ha.TextMatrix(t, HATo);
                if (Placed(c, target)) continue;
                std::string ref;
                double bearing = GetFixedBearing(c, station.name, target, ref, true);
                double distance = GetHD(c, station.name, target);
                // A distance of 0 would put the target on the station itself, so the leg is left
                // for another method.
                if (bearing == -1 || distance <= 0) continue;
                Place(c, target, station, distance, bearing, std::string(StationStatus::kFly));
                ++computed;
            }
        }
        return computed;
    });
}

// Tries each ticked row of the station as the first observation, since that choice fixes the
// set-up used. A strong solution ends the search. The station is written only on success, so after
// a failure it can go on to TryIntersection unchanged.
bool TryResection(Computation& c, StnInfo& station) {
    return Guarded("TryResection", 1725, [&] {
        if (!c.mensor) return false;
        const Grid& g = c.tables.gridCONTROL;
        Resected provisional;
        for (int r : ControlRowsFrom(c, station.name)) {
            if (!IsTicked(g, r)) continue;
            // The mensor keeps its observations between calls, so those of the previous attempt
            // must be cleared first.
            c.mensor->resectReset();
            Observation first;
            if (!ObservationOf(c, r, first)) continue;
            const Resected resected = ResectFrom(c, station, r, first);
            // A strong result may replace a weak one, but a later weak one does not replace the
            // first.
            if (!resected.solved || (provisional.solved && resected.weak)) continue;
            provisional = resected;
            if (!resected.weak) break;
        }
        if (!provisional.solved) return false;
        // A weak resection still places the station: the adjustment only needs a
        // provisional position, and the note says how far to trust it.
        if (provisional.weak)
            c.feedback.push_back("Station " + station.name +
                                 " is placed by a weak resection (predicted error " +
                                 vb::FormatFixed(provisional.error, 3) + " m): its position is provisional");
        station.E = provisional.E;
        station.N = provisional.N;
        return true;
    });
}

// Crosses the bearings from placed stations that observed this one. At least two different
// stations are needed, as rays from the same point meet only there.
bool TryIntersection(Computation& c, StnInfo& station) {
    return Guarded("TryIntersection", 1724, [&] {
        if (!c.mensor) return false;
        const Grid& g = c.tables.gridCONTROL;
        c.mensor->resectReset();
        std::set<std::string> used;
        for (int r : ControlRowsTo(c, station.name)) {
            StnInfo from = GetStnInfo(c, g.TextMatrix(r, CtlFrom));
            if (!StationStatus(from.status).IsPlaced() || used.count(from.name)) continue;
            std::string ref;
            double bearing = GetFixedBearing(c, from.name, station.name, ref, true);
            if (bearing == -1) continue;
            c.mensor->resectAddObs(from.E, from.N, bearing, 0);
            // Marked only once a bearing was found, so another row from the same station may still
            // be tried after a failure.
            used.insert(from.name);
        }
        double x = 0, y = 0;
        if (used.size() < 2 || c.mensor->resectCalcIntersectionPt(x, y, 0) == 0) return false;
        station.E = x;
        station.N = y;
        return true;
    });
}

// Stops after one station, returning 1, so that the caller runs the hanging legs again from the
// new position before another resection is attempted.
int ComputeInterResections(Computation& c) {
    return Guarded("ComputeInterResections", 1716, [&] {
        const Grid& stations = c.tables.STNGrid;
        for (int r = 1; r < stations.Rows(); ++r) {
            vn::KeepWindowAlive(); // seconds on a large job: the window's turn between stations
            if (StationStatus(stations.TextView(r, StnStatus)).IsPlaced()) continue;
            StnInfo station = GetStnInfo(c, stations.TextMatrix(r, StnName));
            // The intersection is attempted only when the resection fails, and the word chosen
            // becomes the station's status. An empty word means neither worked.
            const std::string_view word = TryResection(c, station)      ? StationStatus::kRes
                                          : TryIntersection(c, station) ? StationStatus::kInt
                                                                        : std::string_view();
            if (word.empty()) continue;
            UpdateStation(c, station.name, station.E, station.N, kNoValue, std::string(word));
            return 1;
        }
        return 0;
    });
}

// The order matters: the user's route first, then an extension of what is placed, and a separate
// network last. Evaluation stops at the first that places a station.
int ComputeArbitraryCoords(Computation& c) {
    return Guarded("ComputeArbitraryCoords", 1717, [&] {
        return StartFromSelectedRoute(c) || StartFromPlacedStation(c) || StartNewNetwork(c) ? 1 : 0;
    });
}

// Repeats the three methods until none places anything, going back to the hanging legs after each
// success. This keeps assumed positions to the cases that the observations cannot settle at that
// point.
void ComputeUnknownStations(Computation& c) {
    Guarded("ComputeUnknownStations", 1714, [&] {
        auto clock = std::chrono::steady_clock::now();
        // The bar counts the stations placed; each pass places one or more.
        int placed = 0;
        for (int r = 1; r < c.tables.STNGrid.Rows(); ++r)
            if (StationStatus(c.tables.STNGrid.TextView(r, StnStatus)).IsPlaced()) ++placed;
        const vn::ProgressSteps bar("Computing stations", std::max(c.tables.STNGrid.Rows() - 1, 1));
        for (;;) {
            int count = ComputeHangingLegs(c);
            if (count == 0) count = ComputeInterResections(c);
            if (count == 0) count = ComputeArbitraryCoords(c);
            if (count <= 0) break;
            placed += count;
            bar.Step(placed);
            // After a yes the clock restarts, so the question returns only when the same interval
            // has passed again.
            if (std::chrono::steady_clock::now() - clock < c.continueQuestionAfter) continue;
            int answer = VN5::ShowMessage(
                "Computing the stations is taking a lot of time\r\nDo you want to continue ?",
                vb::YesNo + vb::Question, "Computations Warning");
            // Stopping here leaves only the loop; the stations without a status are still recorded
            // and removed below.
            if (answer != vb::Yes) break;
            clock = std::chrono::steady_clock::now();
        }
        Grid& stations = c.tables.STNGrid;
        // Runs from the bottom up, because removing a row shifts those beneath it. Each name is
        // noted once in unplacedStations before its row goes, which lets
        // StationsLeftWithoutCoordinates report it.
        for (int r = stations.Rows() - 1; r >= 1; --r) {
            if (!StationStatus(stations.TextView(r, StnStatus)).IsEmpty()) continue;
            const std::string name = stations.TextMatrix(r, StnName);
            auto& unplaced = c.unplacedStations;
            if (std::find(unplaced.begin(), unplaced.end(), name) == unplaced.end()) unplaced.push_back(name);
            stations.RemoveItem(r);
        }
    });
}

// Gives the heights a datum, runs the level adjustment if there is one, then fills the gaps. That
// order lets the adjustment start from the datum and see which heights are still missing.
void ComputeHeights(Computation& c) {
    Guarded("ComputeHeights", 1743, [&] {
        BusyScope busy(c.run);
        Grid& g = c.tables.STNGrid;
        const double startZ = c.Settings().StartZ;
        // A height counts as missing in two forms, the kNoValue marker and an empty cell.
        auto noHeight = [&](int r) {
            return CellNumber(g, r, StnZ) == kNoValue || g.TextView(r, StnZ).empty();
        };
        bool anyFixed = false;
        for (int r = 1; r < g.Rows(); ++r) {
            vn::KeepWindowAlive();
            if (!StationStatus(g.TextView(r, StnStatus)).IsHeightFixed()) continue;
            anyFixed = true;
            if (noHeight(r)) g.SetTextMatrix(r, StnZ, Num(startZ));
        }
        if (!anyFixed && g.Rows() > 1) {
            const auto first = [&g](std::string_view word) {
                for (int r = 1; r < g.Rows(); ++r)
                    if (StationStatus(g.TextView(r, StnStatus)).Is(word)) return r;
                return -1;
            };
            // With no fixed height, one row is chosen to hold StartZ: the first kFixEN, which is
            // raised to kFix, else the first kUnk, else row 1. anyFixed stays false even so, and
            // the last loop depends on that.
            int datum = first(StationStatus::kFixEN);
            if (datum > 0) g.SetTextMatrix(datum, StnStatus, std::string(StationStatus::kFix));
            if (datum < 0) datum = first(StationStatus::kUnk);
            if (datum < 0) datum = 1;
            g.SetTextMatrix(datum, StnZ, Num(startZ));
        }
        if (c.levelAdjustment) c.levelAdjustment(c);
        // Without a fixed height everything hangs from StartZ; with one, a height
        // nothing reached stays unknown rather than reading as a real 0.
        for (int r = 1; r < g.Rows(); ++r) {
            vn::KeepWindowAlive();
            if (noHeight(r)) g.SetTextMatrix(r, StnZ, anyFixed ? Num(kNoValue) : Num(startZ));
        }
    });
}

// Walks upwards because temporary rows may be removed on the way. Rows that stay get their reset
// status and lose their error ellipse, which belonged to the earlier coordinates.
void ResetStationStatuses(Computation& c, bool keepTraverse, bool deleteTemp) {
    BusyScope busy(c.run);
    Grid& g = c.tables.STNGrid;
    for (int r = g.Rows() - 1; r >= 1; --r) {
        const StationStatus status(g.TextView(r, StnStatus));
        if (deleteTemp && status.IsTemporary()) {
            g.RemoveItem(r);
            continue;
        }
        g.SetTextMatrix(r, StnStatus, status.AfterReset(keepTraverse).Text());
        for (int col : {StnEllMaj, StnEllMin, StnEllBrg}) g.SetTextMatrix(r, col, "");
    }
    // Done after the removals, when the row numbers are final.
    if (c.diagram)
        for (int r = 1; r < g.Rows(); ++r) UpdateSTNposition(c, *c.diagram, r);
}

// Recomputes the stations from the beginning. The reset comes first because a placed status left
// over would keep its station from being computed again. ComputeUnknownStations takes only
// stations still unplaced, so whatever the traverse search has placed keeps its position.
void ResetStations(Computation& c, bool keepTraverse) {
    Guarded("ResetStations", 1721, [&] {
        ResetStationStatuses(c, keepTraverse, true);
        ComputeDummyHeights(c);
        // A traverseAnalysis callback replaces the direct search entirely; the steps after it are
        // the same either way.
        if (c.traverseAnalysis) {
            c.traverseAnalysis(c);
        } else {
            // Without the search's window (an import's run) the main window keeps its turn.
            TraverseProgress progress;
            progress.yield = [] { vn::KeepWindowAlive(); };
            TravAnalysis(c, progress);
        }
        ComputeUnknownStations(c);
        // Repeated because the station table may have gained positions and lost rows since the
        // first call.
        ComputeDummyHeights(c);
        ComputeHeights(c);
        ComputeMeanHAHDistVDistLevel(c);
        ResetCircles(c);
    });
}

} // namespace vn::compute::modVarnelComps
