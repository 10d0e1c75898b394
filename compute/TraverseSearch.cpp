/*
 * Finds the traverses of a survey network by two depth-first searches and works out how well each
 * one closes. TravAnalysis runs the steps in a fixed order: stations are weighed and sorted,
 * chains of pass-through stations become rows of VSRoutes, those rows are indexed by their end
 * stations, and the chains are joined into rows of VSTrav. SearchState carries the weights, the
 * row indexes and the limits from step to step. Each step reads what earlier ones left, so their
 * order matters. SelectRoute finally solves the stations again for the first traverse in the list.
 */
#include "TraverseSearch.h"

#include "ComputationsDiagram.h"
#include "ReducedValues.h"
#include "StationSolving.h"
#include "StationStatus.h"
#include "TableCells.h"
#include "core/AppFolders.h"
#include "core/Messages.h"
#include "core/QivAngles.h"
#include "core/QivGeometry.h"
#include "core/VbNumber.h"
#include "core/VnError.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <unordered_map>

namespace vn::compute {

// Any answer but Yes sets the flag. It takes effect at the next FindTraverse call, and
// TravAnalysis clears it when a new search begins.
void TraverseProgress::StopClicked(int found) {
    int answer = VN5::ShowMessage(std::to_string(found) +
                                      " Traverse routes detected.  Continue searching for more routes?",
                                  vb::YesNo, "Varnel Computations");
    if (answer != vb::Yes) stop = true;
}

namespace modVarnelComps {

namespace {

using Qivutils::kPi;
using vn::grid::Grid;

enum RouteCol : int { RtFrom = 0, RtTo, RtVia, RtLength, RtBrg, RtE, RtN, RtZ, RtFromStatus, RtToStatus };
enum TravCol : int { TvFrom = 0, TvTo, TvVia, TvLength, TvAngMisc, TvEMisc, TvNMisc, TvZMisc, TvPrecision };

std::string FixedText(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

// The comma belongs to the item, so lists are built by plain appending. The opening quote keeps a
// search for 'A', from matching inside 'BA',.
std::string Quoted(const std::string& name) {
    return "'" + name + "',";
}

// The part must not be empty: an empty text is found at every position and the loop would not end.
std::string Without(std::string text, const std::string& part) {
    for (std::size_t at; (at = text.find(part)) != std::string::npos;) text.erase(at, part.size());
    return text;
}

// A comma at the end adds no empty name: "'A','B'," gives A and B, and an empty list gives no
// names.
std::vector<std::string> SplitList(const std::string& list) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        names.push_back(Without(list.substr(start, end - start), "'"));
        start = end + 1;
    }
    return names;
}

// Returns -1 when there is no distance. Callers test for that value, or for a distance above 0,
// before they use the leg.
double UsedDistance(Computation& c, const std::string& from, const std::string& to) {
    std::string text = GetReducedDistance(c, from, to);
    return text == "-1" ? -1 : vb::Val(text);
}

// Partial coordinates of a chain of stations in its own frame: the first leg on
// bearing 0, each next leg turned by the angle observed at its station.
struct LegWalk {
    double length = 0, lastBearing = 0, e = 0, n = 0, h = 0;
    bool anglesComplete = true;
};

LegWalk WalkLegs(Computation& c, const std::vector<std::string>& s) {
    LegWalk w;
    double bearing = 0;
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        if (i > 0) {
            // An angle of pi means straight on and leaves the bearing as it was; with an angle of
            // 3/2 pi the bearing grows by a quarter turn.
            double angle = GetReducedHA(c, s[i], s[i - 1], s[i + 1]);
            if (angle == -1) w.anglesComplete = false;
            bearing = Normalised(bearing + angle - kPi);
        }
        // A missing distance comes back as -1 and is raised to 0, so the leg adds nothing instead
        // of shortening the chain.
        double d = std::max(UsedDistance(c, s[i], s[i + 1]), 0.0);
        w.length += d;
        w.e += d * std::sin(bearing);
        w.n += d * std::cos(bearing);
        double dz = GetReducedHtDiff(c, s[i], s[i + 1]);
        // One unknown height difference makes the height of the whole chain unknown; later legs
        // cannot bring it back.
        w.h = (w.h == kNoValue || dz == kNoValue) ? kNoValue : w.h + dz;
    }
    w.lastBearing = bearing;
    return w;
}

struct SearchState {
    SearchState(Computation& computation, TraverseProgress& shown) : c(computation), progress(shown) {}
    Computation& c;
    TraverseProgress& progress;
    std::unordered_map<std::string, int> weight;
    std::set<std::string> routeKeys;
    std::unordered_map<std::string, std::vector<int>> routesFrom, routesTo;
    // The clock starts when the state is built, so the time spent on weights and routes counts
    // towards the time limit too.
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    bool allowLoops = false;
    std::string boundReached;
    // The stations in the route search's `via` text, counted: whether a station is
    // on the route is looked up, not searched for along the text.
    std::unordered_map<std::string, int> onRoute;

    int WeightOf(const std::string& name) const {
        auto it = weight.find(name);
        return it == weight.end() ? 0 : it->second;
    }
    // The first limit reached is kept as text and answers every later call, so the whole recursion
    // unwinds for the same reason that is reported at the end. Row 0 is the heading, hence the 1
    // taken off the row count.
    bool Bounded() {
        if (!boundReached.empty()) return true;
        if (c.tables.VSTrav.Rows() - 1 >= static_cast<int>(progress.maxTraverses))
            boundReached = "the search stopped after " + std::to_string(progress.maxTraverses) + " traverses";
        else if (std::chrono::steady_clock::now() - started > progress.timeLimit)
            boundReached = "the search stopped at its time limit";
        return !boundReached.empty();
    }
};

// The route selection solves with the busy flag clear, so that the stations it
// places are redrawn, and puts the flag back afterwards.
class NotBusy {
public:
    explicit NotBusy(CompRunState& run) : run_(run), was_(run.bBusy) { run.bBusy = false; }
    ~NotBusy() { run_.bBusy = was_; }
    NotBusy(const NotBusy&) = delete;
    NotBusy& operator=(const NotBusy&) = delete;

private:
    CompRunState& run_;
    bool was_;
};

void AppendStatus(TraverseProgress& p, const std::string& line) {
    p.status += line + "\r\n";
}

void SetProgress(TraverseProgress& p, int value, int max) {
    p.progressMax = max;
    p.progressValue = std::min(value, max);
}

void StoreRoute(SearchState& s, const std::string& from, const std::string& to, const std::string& via,
                double dl) {
    std::string length = FixedText(dl, 5);
    // The ends are put in order, so a route found again from its other end gives the same key: A
    // to B and B to A at 120.5 both give "A|B|120.50000". A loop is keyed by its length alone,
    // which is the same whichever way round it is walked.
    std::string key =
        from == to ? "loop|" + length : std::min(from, to) + "|" + std::max(from, to) + "|" + length;
    if (!s.routeKeys.insert(key).second) return;
    Grid& g = s.c.tables.VSRoutes;
    int row = InsertRow(g);
    g.SetTextMatrix(row, RtFrom, from);
    g.SetTextMatrix(row, RtTo, to);
    g.SetTextMatrix(row, RtVia, via);
    g.SetTextMatrix(row, RtLength, length);
}

// Whether a station's quoted name is in the route text. A name holding a quote
// could also match across two names, so it is searched for in the text as before.
bool OnRoute(const SearchState& s, const std::string& via, const std::string& name) {
    if (name.find('\'') != std::string::npos) return via.find(Quoted(name)) != std::string::npos;
    return s.onRoute.contains(name);
}

// `via` is the route so far, one text for the whole search: each step appends
// its station and takes it off again on the way back. (A copy a step held the
// route once at every depth: a chain of thousands of set-ups took gigabytes.)
int FindRoute(SearchState& s, const std::string& from, const std::string& to, std::string& via, double dl,
              const std::string& last) {
    // Weight 2 marks a station that is merely passed through; any other weight ends the route
    // here. The -1 tells every caller up the chain that an end was reached, so they stop trying
    // other targets, even if StoreRoute dropped the route as a duplicate. 0 means that no way on
    // was found.
    if ((s.allowLoops && to == from) || s.WeightOf(to) != 2) {
        StoreRoute(s, from, to, via, dl);
        return -1;
    }
    const Grid& ha = s.c.tables.VSHA;
    for (int setup : SetupRowsAt(s.c, to)) {
        std::vector<int> targets = ChildRows(ha, setup);
        // A set-up is of use only if it also observed the station the route came from, since the
        // angle is turned from there.
        bool seesLast = false;
        for (int t : targets) seesLast = seesLast || ha.TextView(t, HATo) == last;
        if (!seesLast) continue;
        for (int t : targets) {
            std::string next = ha.TextMatrix(t, HATo);
            if (next == last || OnRoute(s, via, next)) continue;
            if (GetReducedHA(s.c, to, last, next) == -1) continue;
            double d = UsedDistance(s.c, to, next);
            if (d <= 0) continue;
            // The old length is enough to undo the step, because deeper calls restore the text to
            // what they were given. The count in onRoute must go up and down with the text.
            const std::size_t length = via.size();
            via += Quoted(to);
            ++s.onRoute[to];
            const int found = FindRoute(s, from, next, via, dl + d, to);
            // The entry is erased at 0 because OnRoute asks only whether the name is present.
            if (--s.onRoute[to] == 0) s.onRoute.erase(to);
            via.resize(length);
            if (found == -1) return -1;
        }
    }
    return 0;
}

// A traverse ends on a station that is control or already adjusted; a fixed height
// ("(FIX-Z)" behind the word) does not change that, as it does not change the weight.
bool IsControlType(const std::string& status) {
    return StationStatus(status).IsTraverseControl();
}

std::string RowListText(const std::vector<int>& rows) {
    std::string text;
    for (int r : rows) text += (text.empty() ? "" : ",") + std::to_string(r);
    return text;
}

void StoreTraverse(SearchState& s, const std::string& from, const std::string& to, const std::string& via,
                   const std::vector<int>& rows) {
    std::vector<std::string> stations = SplitList(via);
    stations.insert(stations.begin(), from);
    stations.push_back(to);
    // FindRoute checked the angles inside each route. This loop also covers the junctions where
    // two routes meet, and one missing angle drops the traverse.
    for (std::size_t i = 1; i + 1 < stations.size(); ++i)
        if (GetReducedHA(s.c, stations[i], stations[i - 1], stations[i + 1]) == -1) return;
    Grid& g = s.c.tables.VSTrav;
    int row = InsertRow(g);
    g.SetTextMatrix(row, TvFrom, from);
    g.SetTextMatrix(row, TvTo, to);
    g.SetTextMatrix(row, TvVia, via);
    // The angular misclosure column holds the list of route rows for now; ComputeMisclosures
    // overwrites it.
    g.SetTextMatrix(row, TvAngMisc, RowListText(rows));
}

// Extends the chain by one route at a time until it reaches control or, where loops are allowed,
// its own start. The rows used so far carry the direction in their sign: 3,-5 means route 3
// forwards, then route 5 backwards. Data rows start at 1, so the sign is never lost. A chain
// without a station between its ends is not stored.
void FindTraverse(SearchState& s, const std::string& from, const std::string& to, const std::string& via,
                  const std::string& type, std::vector<int>& rows) {
    // The window gets its turn before the flag is read, so a Stop pressed just now already ends
    // this call.
    if (s.progress.yield) s.progress.yield();
    if (s.progress.stop || s.Bounded()) return;
    if ((s.allowLoops && to == from) || IsControlType(type)) {
        if (!via.empty()) StoreTraverse(s, from, to, via, rows);
        return;
    }
    const Grid& routes = s.c.tables.VSRoutes;
    auto used = [&](int r) {
        for (int u : rows)
            if (u == r || u == -r) return true;
        return false;
    };
    auto extend = [&](int r, bool forwards) {
        std::string far = routes.TextMatrix(r, forwards ? RtTo : RtFrom);
        // The start station is not part of via, so a chain can come back to it and close as a
        // loop.
        if (via.find(Quoted(far)) != std::string::npos || used(r)) return;
        std::string routeVia = routes.TextMatrix(r, RtVia);
        rows.push_back(forwards ? r : -r);
        // The junction goes in between the two routes. At B with via 'A1', a route from B to C
        // over 'X','Y', gives 'A1','B','X','Y',; taken from C to B the same route contributes
        // 'Y','X',.
        FindTraverse(s, from, far, via + Quoted(to) + (forwards ? routeVia : ReverseRoute(routeVia)),
                     routes.TextMatrix(r, forwards ? RtToStatus : RtFromStatus), rows);
        rows.pop_back();
    };
    // Looking up a station without routes adds an empty entry, also in the deeper calls. An
    // unordered_map keeps its elements in place when it grows, so the lists being walked stay
    // valid.
    for (int r : s.routesFrom[to]) extend(r, true);
    for (int r : s.routesTo[to]) extend(r, false);
}

// Must run before SearchTraverses, which finds its routes through the two maps and its end
// stations through the statuses written here. The maps hold row numbers, so the rows of VSRoutes
// must not be moved or removed while traverses are being chained.
void ComputeRoutePartials(SearchState& s) {
    Grid& g = s.c.tables.VSRoutes;
    for (int r = 1; r < g.Rows(); ++r) {
        SetProgress(s.progress, r, g.Rows() - 1);
        g.SetTextMatrix(r, RtFromStatus, GetStnInfo(s.c, g.TextMatrix(r, RtFrom)).status);
        std::vector<std::string> stations = SplitList(g.TextMatrix(r, RtVia));
        stations.insert(stations.begin(), g.TextMatrix(r, RtFrom));
        stations.push_back(g.TextMatrix(r, RtTo));
        LegWalk w = WalkLegs(s.c, stations);
        g.SetTextMatrix(r, RtBrg, Num(w.lastBearing));
        g.SetTextMatrix(r, RtE, Num(w.e));
        g.SetTextMatrix(r, RtN, Num(w.n));
        g.SetTextMatrix(r, RtZ, Num(w.h));
        g.SetTextMatrix(r, RtToStatus, GetStnInfo(s.c, g.TextMatrix(r, RtTo)).status);
        s.routesFrom[g.TextMatrix(r, RtFrom)].push_back(r);
        s.routesTo[g.TextMatrix(r, RtTo)].push_back(r);
    }
}

// -1 stands for no orientation, either because the station has no status yet or because
// GetFixedBearing gave none.
double Orientation(Computation& c, const std::string& station, const std::string& towards) {
    if (StationStatus(GetStnInfo(c, station).status).IsEmpty()) return -1;
    std::string ref;
    return GetFixedBearing(c, station, towards, ref, false);
}

// Misclosures of one traverse; false when it is to be dropped.
bool ComputeMisclosures(Computation& c, int row) {
    Grid& g = c.tables.VSTrav;
    std::string from = g.TextMatrix(row, TvFrom), to = g.TextMatrix(row, TvTo);
    std::vector<std::string> via = SplitList(g.TextMatrix(row, TvVia));
    std::vector<std::string> stations = via;
    stations.insert(stations.begin(), from);
    stations.push_back(to);
    LegWalk w = WalkLegs(c, stations);
    bool loop = from == to;
    // front and back need at least one station between the ends; FindTraverse stores no traverse
    // without one.
    double startOri = Orientation(c, from, via.front()), endOri = Orientation(c, to, via.back());
    std::string angular;
    // With both ends oriented, the last leg is turned into the true frame and reversed, then
    // compared with the known bearing at the end. With a start bearing of 30 degrees and a last
    // leg of 45, the way back is 255; a known bearing of 254-59-50 leaves 10 seconds.
    if (startOri != -1 && endOri != -1) {
        angular = Num(Qivutils::RadToSec(SignedAngle(w.lastBearing + startOri + kPi - endOri), 0));
    } else if (!loop) {
        // An open traverse cannot be turned into the true frame without a bearing at its start, so
        // it is dropped. If just the end bearing is missing it stays, with no angular check.
        if (startOri == -1) return false;
        angular = "N/A";
    } else {
        // A loop lacking a bearing is checked on itself: the angle at its start should turn the
        // last leg back onto the first, whose bearing is 0.
        double closing = GetReducedHA(c, from, via.back(), via.front());
        angular =
            closing == -1 ? "N/A" : Num(Qivutils::RadToSec(SignedAngle(w.lastBearing + closing - kPi), 0));
    }
    StnInfo a = GetStnInfo(c, from), b = GetStnInfo(c, to);
    double dE = b.E - a.E, dN = b.N - a.N;
    // The rotation from the chain's own frame to the true one. Only a loop gets to the second
    // choice, and there the angle affects how the misclosure splits into E and N, not its size.
    double theta = startOri != -1
                       ? startOri
                       : Qivutils::GetBearing(a.E, a.N, b.E, b.N) - Qivutils::GetBearing(0, 0, w.e, w.n);
    // Turns the chain by theta: 100 along the first leg with theta at 90 degrees becomes E 100, N
    // 0.
    double e = w.n * std::sin(theta) + w.e * std::cos(theta),
           n = w.n * std::cos(theta) - w.e * std::sin(theta);
    double eMisc = e - dE, nMisc = n - dN;
    double hMisc = w.h == kNoValue || a.Z == kNoValue || b.Z == kNoValue ? kNoValue : w.h - (b.Z - a.Z);
    // Length divided by this gives the precision: 1500 long with 0.05 of misclosure reads
    // "1:30000".
    double linear = std::hypot(eMisc, nMisc);
    g.SetTextMatrix(row, TvLength, FixedText(w.length, 3));
    g.SetTextMatrix(row, TvAngMisc, angular);
    g.SetTextMatrix(row, TvEMisc, FixedText(eMisc, 3));
    g.SetTextMatrix(row, TvNMisc, FixedText(nMisc, 3));
    g.SetTextMatrix(row, TvZMisc, hMisc == kNoValue ? vn::kSurveyNoLevelText : FixedText(hMisc, 3));
    // A traverse that closes exactly has no finite ratio: it is shown as perfect.
    g.SetTextMatrix(row, TvPrecision, linear < 5e-7 ? "perfect" : "1:" + FixedText(w.length / linear, 0));
    return true;
}

// The stations come first and end at the colon, which is where RouteStations cuts: "A,B,C: Length
// 250.000; ...".
std::string RouteText(const Grid& g, int row) {
    std::string text = g.TextMatrix(row, TvFrom) + "," + Without(g.TextMatrix(row, TvVia), "'") +
                       g.TextMatrix(row, TvTo) + ": Length " + g.TextMatrix(row, TvLength) + "; Accuracy  " +
                       g.TextMatrix(row, TvPrecision);
    if (!g.TextView(row, TvAngMisc).empty()) text += "; Ang Misc " + g.TextMatrix(row, TvAngMisc);
    if (g.TextView(row, TvZMisc) != vn::kSurveyNoLevelText) text += "; Ht Misc " + g.TextMatrix(row, TvZMisc);
    return text;
}

void SortStationsByWeight(SearchState& s) {
    Grid& g = s.c.tables.STNGrid;
    // The weights go into an extra column at the end just for the sort, and the column is taken
    // off again afterwards.
    int col = g.Cols();
    g.SetCols(col + 1);
    for (int r = 1; r < g.Rows(); ++r) {
        int w = StationWeight(s.c, r);
        s.weight[g.TextMatrix(r, StnName)] = w;
        g.SetTextMatrix(r, col, std::to_string(w));
    }
    if (g.Rows() > 2) {
        g.Selection().Select(1, col, g.Rows() - 1, col);
        g.Sort(vn::grid::SortNumericDescending);
    }
    std::vector<int> sorted;
    for (int r = 1; r < g.Rows(); ++r) sorted.push_back(s.weight[g.TextMatrix(r, StnName)]);
    g.SetCols(col);
    // Loops count as traverses when fewer than two stations weigh 20 or more.
    s.allowLoops = sorted.size() < 2 || sorted[1] < 20;
    // SearchRoutes starts only from weights above 2. In a plain ring every station may weigh 2, so
    // the first one is raised to 3 to give the search a place to start and end.
    if (!sorted.empty() && sorted[0] < 3) s.weight[g.TextMatrix(1, StnName)] = 3;
    // The sort has moved the station rows, so row numbers remembered from before no longer hold.
    s.c.stationIndex.Invalidate();
}

std::vector<std::string> StationOrder(const Grid& g) {
    std::vector<std::string> names;
    for (int r = 1; r < g.Rows(); ++r) names.push_back(g.TextMatrix(r, StnName));
    return names;
}

void SearchRoutes(SearchState& s, const std::vector<std::string>& order) {
    const Grid& ha = s.c.tables.VSHA;
    int visited = 0;
    for (const std::string& station : order) {
        SetProgress(s.progress, visited++, static_cast<int>(order.size()));
        // The order is by falling weight, so no later station can qualify either.
        if (s.WeightOf(station) <= 2) break;
        for (int setup : SetupRowsAt(s.c, station)) {
            for (int t : ChildRows(ha, setup)) {
                std::string target = ha.TextMatrix(t, HATo);
                double d = UsedDistance(s.c, station, target);
                // Every first leg starts with an empty text, and FindRoute has emptied onRoute
                // again by then.
                std::string via;
                if (d > 0) FindRoute(s, station, target, via, d, station);
            }
        }
    }
}

void SearchTraverses(SearchState& s, const std::vector<std::string>& order) {
    int highest = order.empty() ? 0 : s.WeightOf(order.front());
    const Grid& routes = s.c.tables.VSRoutes;
    for (const std::string& station : order) {
        if (s.progress.stop) {
            AppendStatus(s.progress, "TRAVERSE SEARCH CANCELLED");
            return;
        }
        int w = s.WeightOf(station);
        // If the heaviest station weighs 20 or more, only stations above 20 start a traverse.
        // Otherwise any station that is not passed through may: with a top weight of 4, those of
        // 4, 3 and 1 start, those of 2 do not.
        bool qualifies = highest >= 20 ? w > 20 : w != 2;
        if (!qualifies) continue;
        AppendStatus(s.progress, "Checking for routes from station " + station);
        for (int r : s.routesFrom[station]) {
            if (s.progress.stop || s.Bounded()) break;
            SetProgress(s.progress, r, routes.Rows() - 1);
            std::vector<int> rows = {r};
            FindTraverse(s, station, routes.TextMatrix(r, RtTo), routes.TextMatrix(r, RtVia),
                         routes.TextMatrix(r, RtToStatus), rows);
        }
    }
}

void FinishTraverses(SearchState& s) {
    Computation& c = s.c;
    Grid& trav = c.tables.VSTrav;
    const int found = trav.Rows() - 1;
    // Runs from the last row up, so that removing a row does not shift the ones still to be
    // computed.
    for (int r = trav.Rows() - 1; r >= 1; --r) {
        if (!ComputeMisclosures(c, r)) trav.RemoveItem(r);
        SetProgress(s.progress, found - r + 1, found);
    }
    c.routeList.clear();
    c.selectedRoute.clear(); // nothing stays selected in an emptied list
    c.selectedRouteIndex = -1;
    if (trav.Rows() > 2) {
        trav.Selection().Select(1, TvLength, trav.Rows() - 1, TvLength);
        trav.Sort(vn::grid::SortNumericDescending);
    }
    // Built after the sort, so entry i of the list belongs to row i + 1 of VSTrav.
    for (int r = 1; r < trav.Rows(); ++r) c.routeList.push_back(RouteText(trav, r));
    if (!c.routeList.empty()) SelectRoute(c, 0);
}

} // namespace

// Adds up the weight of the status, 10 for each end of a control bearing at the station, and the
// number of distinct stations it observed with a distance, counting ticked rows only. A station
// with no status weight or bearing and two such neighbours gets 2, which FindRoute passes through.
int StationWeight(Computation& c, int row) {
    const Grid& g = c.tables.STNGrid;
    const std::string name = g.TextMatrix(row, StnName);
    int weight = StationStatus(g.TextView(row, StnStatus)).Weight();
    const Grid& control = c.tables.gridCONTROL;
    for (int r : ControlRowsWithBearing(c)) {
        if (control.TextView(r, CtlFrom) == name) weight += 10;
        if (control.TextView(r, CtlTo) == name) weight += 10;
    }
    const Grid& ha = c.tables.VSHA;
    // A set, so a target observed from several set-ups counts once.
    std::set<std::string> targets;
    for (int setup : SetupRowsAt(c, name)) {
        if (!IsTicked(ha, setup)) continue;
        for (int t : ChildRows(ha, setup)) {
            std::string target = ha.TextMatrix(t, HATo);
            if (IsTicked(ha, t) && UsedDistance(c, name, target) != -1) targets.insert(target);
        }
    }
    return weight + static_cast<int>(targets.size());
}

// The items keep their quotes and each gets a comma behind it, so the result can be appended to a
// via text as it is.
std::string ReverseRoute(const std::string& list) {
    return Guarded("ReverseRoute", 1709, [&] {
        std::vector<std::string> items;
        std::size_t start = 0;
        while (start < list.size()) {
            std::size_t end = list.find(',', start);
            if (end == std::string::npos) end = list.size();
            items.push_back(list.substr(start, end - start));
            start = end + 1;
        }
        std::string reversed;
        for (auto it = items.rbegin(); it != items.rend(); ++it) reversed += *it + ",";
        return reversed;
    });
}

std::vector<std::string> RouteStations(const std::string& routeText) {
    // Without a colon, find gives npos and the whole text is taken as the list.
    return SplitList(routeText.substr(0, routeText.find(':')));
}

void TravAnalysis(Computation& c, TraverseProgress& progress) {
    Guarded("TravAnalysis", 1055, [&] {
        progress.stop = false;
        progress.stopEnabled = false;
        AppendStatus(progress, "Traverse Analysis started at " + vn::DateTimeText());
        // With fewer than two stations the search ends here and the earlier routes and traverses
        // stay as they are.
        if (c.tables.STNGrid.Rows() - 1 < 2) return;
        BusyScope busy(c.run);
        // One row is left, the heading.
        c.tables.VSTrav.SetRows(1);
        c.tables.VSRoutes.SetRows(1);
        AppendStatus(progress, "Initialising Traverse Routine");
        SearchState s{c, progress};
        SortStationsByWeight(s);
        std::vector<std::string> order = StationOrder(c.tables.STNGrid);
        SearchRoutes(s, order);
        AppendStatus(progress, "Computing Partial Coordinates");
        ComputeRoutePartials(s);
        progress.stopEnabled = true;
        SearchTraverses(s, order);
        progress.stopEnabled = false;
        // A search cut short, by a limit or by Stop, still goes on to the misclosures, so what was
        // found up to then is listed.
        if (!s.boundReached.empty()) {
            AppendStatus(progress, "TRAVERSE SEARCH STOPPED: " + s.boundReached);
            c.feedback.push_back("Traverse search: " + s.boundReached);
        }
        AppendStatus(progress, "Computing Traverse MisClosures");
        FinishTraverses(s);
        progress.status += "Finishing...";
    });
}

void SelectRoute(Computation& c, int index) {
    Guarded("lstRoutes_Click_Handler", 1751, [&] {
        // An index outside the list changes nothing, and the earlier selection stays.
        if (index < 0 || index >= static_cast<int>(c.routeList.size())) return;
        c.selectedRouteIndex = index;
        c.selectedRoute = c.routeList[index];
        {
            // The inner block limits this scope to the clearing of old results; it has to end
            // before the stations are solved below.
            BusyScope busy(c.run);
            Grid& control = c.tables.gridCONTROL;
            for (int r = 1; r < control.Rows(); ++r) {
                if (IsAssumedBearing(control.TextView(r, CtlBearing)))
                    control.SetTextMatrix(r, CtlBearing, "");
            }
            ResetStationStatuses(c, true, false);
        }
        NotBusy solving(c.run); // also inside the search that selects the first route
        ComputeUnknownStations(c);
        if (c.diagram) c.diagram->ZoomExtents();
    });
}

} // namespace modVarnelComps
} // namespace vn::compute
