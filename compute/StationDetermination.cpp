#include "StationDetermination.h"

#include "StationStatus.h"
#include "StationTable.h"
#include "TableCells.h"

#include <algorithm>
#include <functional>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace vn::compute::modVarnelComps {

namespace {

using vn::grid::Grid;

// One used control observation as the determination reads it.
struct Sighting {
    std::string from, to, setup;
    bool angle = false;    // a horizontal reading
    bool distance = false; // a slope distance
};

std::vector<Sighting> Sightings(const Grid& g) {
    std::vector<Sighting> sightings;
    for (int r = 1; r < g.Rows(); ++r) {
        if (!IsTicked(g, r)) continue;
        Sighting s{g.TextMatrix(r, CtlFrom), g.TextMatrix(r, CtlTo), g.TextMatrix(r, CtlSetup)};
        if (s.from.empty() || s.to.empty() || s.from == s.to) continue;
        s.angle = !g.TextView(r, CtlHA).empty();
        s.distance = !g.TextView(r, CtlSD).empty();
        sightings.push_back(std::move(s));
    }
    return sightings;
}

// The determined set grown from the fixed stations until nothing more follows.
class Determination {
public:
    // Without the resection control the solving resects and intersects nothing.
    Determination(std::vector<Sighting> sightings, std::set<std::string> fixed, bool resects)
        : sightings_(std::move(sightings)), known_(std::move(fixed)), resects_(resects) {
        for (const Sighting& s : sightings_)
            if (s.distance) measured_.insert(Line(s.from, s.to));
    }

    // Each station is taken up once, when it becomes determined, with the
    // sightings from it and to it: a long traverse determines one station a
    // round, and rounds over every sighting would cost the square of its
    // length. Where a set-up's sightings name more than one station the
    // resection's count depends on which of them are known, so the rounds are
    // kept there.
    const std::set<std::string>& Grow(DeterminationPath path = DeterminationPath::Fastest) {
        if (path == DeterminationPath::Rounds || (resects_ && SetupsWithSeveralStations())) {
            while (Pass()) {
            }
            return known_;
        }
        return GrowFromEachStation();
    }

private:
    static std::pair<std::string, std::string> Line(const std::string& a, const std::string& b) {
        return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
    }
    bool Known(const std::string& station) const { return known_.count(station) > 0; }

    bool SetupsWithSeveralStations() const {
        std::unordered_map<std::string, const std::string*> stationOf;
        for (const Sighting& s : sightings_) {
            if (!s.angle) continue;
            auto [at, added] = stationOf.emplace(s.setup, &s.from);
            if (!added && *at->second != s.from) return true;
        }
        return false;
    }

    const std::set<std::string>& GrowFromEachStation() {
        std::unordered_map<std::string, std::vector<const Sighting*>> from, to;
        for (const Sighting& s : sightings_) {
            if (!s.angle) continue;
            from[s.from].push_back(&s);
            if (resects_) to[s.to].push_back(&s);
        }
        std::unordered_map<std::string, std::set<std::string>> rays; // target: determined stations seeing it
        std::unordered_map<std::string, std::map<std::string, int>> weights; // set-up: target, weight
        std::unordered_map<std::string, int> equations; // set-up: the weights' sum less one
        std::vector<std::string> pending(known_.begin(), known_.end());
        auto learn = [&](const std::string& station) {
            if (known_.insert(station).second) pending.push_back(station);
        };
        while (!pending.empty()) {
            const std::string station = std::move(pending.back());
            pending.pop_back();
            if (auto at = from.find(station); at != from.end())
                for (const Sighting* s : at->second) {
                    if (Known(s->to)) continue;
                    if (measured_.count(Line(s->from, s->to))) learn(s->to);
                    std::set<std::string>& seenFrom = rays[s->to];
                    seenFrom.insert(s->from);
                    if (resects_ && seenFrom.size() >= 2) learn(s->to); // an intersection
                }
            if (auto at = to.find(station); at != to.end())
                for (const Sighting* s : at->second) {
                    if (Known(s->from)) continue;
                    int& weight = weights[s->setup][s->to];
                    const int more = std::max(weight, s->distance ? 2 : 1) - weight;
                    weight += more;
                    int& count = equations.emplace(s->setup, -1).first->second;
                    count += more;
                    if (count > 1) learn(s->from); // a resection
                }
        }
        return known_;
    }

    bool Pass() {
        std::set<std::string> found;
        std::map<std::string, std::set<std::string>> rays;            // target: determined stations seeing it
        std::map<std::string, std::map<std::string, int>> resections; // set-up: target, weight
        std::map<std::string, std::string> stationOf;                 // set-up: its station
        for (const Sighting& s : sightings_) {
            // A polar leg: an angle from a set-up on a determined station (its
            // circle as the observations to determined stations orient it, or as
            // read), the line's distance measured either way.
            if (Known(s.from) && s.angle && !Known(s.to)) {
                if (measured_.count(Line(s.from, s.to))) found.insert(s.to);
                rays[s.to].insert(s.from);
            }
            if (resects_ && !Known(s.from) && Known(s.to) && s.angle) {
                int& weight = resections[s.setup][s.to];
                weight = std::max(weight, s.distance ? 2 : 1);
                stationOf[s.setup] = s.from;
            }
        }
        for (const auto& [target, from] : rays)
            if (resects_ && from.size() >= 2) found.insert(target); // an intersection
        // A resection: one equation less than the angles and distances give.
        for (const auto& [setup, targets] : resections) {
            int equations = -1;
            for (const auto& [target, weight] : targets) equations += weight;
            if (equations > 1) found.insert(stationOf[setup]);
        }
        const std::size_t before = known_.size();
        known_.insert(found.begin(), found.end());
        return known_.size() > before;
    }

    std::vector<Sighting> sightings_;
    std::set<std::pair<std::string, std::string>> measured_;
    std::set<std::string> known_;
    bool resects_;
};

} // namespace

namespace {

std::set<std::string> FixedStations(Computation& c) {
    const Grid& stations = c.tables.STNGrid;
    std::set<std::string> fixed;
    for (int r = 1; r < stations.Rows(); ++r) {
        const std::string name = stations.TextMatrix(r, StnName);
        // A start the traverse adjustment fixed stands on assumed coordinates.
        if (StationStatus(stations.TextView(r, StnStatus)).IsPlanFixed() && !c.assumedStarts.count(name))
            fixed.insert(name);
    }
    return fixed;
}

// The placed stations of the table not in the determined set, in table order.
std::vector<std::string> NotIn(Computation& c, const std::set<std::string>& known) {
    const Grid& stations = c.tables.STNGrid;
    std::vector<std::string> undetermined;
    for (int r = 1; r < stations.Rows(); ++r) {
        const std::string name = stations.TextMatrix(r, StnName);
        if (StationStatus(stations.TextView(r, StnStatus)).IsPlaced() && !known.count(name))
            undetermined.push_back(name);
    }
    return undetermined;
}

std::string Listed(const std::set<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

// What one group of undetermined stations lacks, from the observations that
// touch it: the known stations it is joined to, and the count of what the
// observations give (a distance a line, the angles of a set-up less its
// orientation) against two coordinates a station.
std::string WhyGroupUndetermined(const std::set<std::string>& group, const std::set<std::string>& known,
                                 const std::vector<Sighting>& sightings) {
    std::set<std::string> joined;
    std::set<std::pair<std::string, std::string>> lines;
    std::map<std::string, std::set<std::string>> angles; // set-up: its targets by angle
    bool angleOnly = false;
    for (const Sighting& s : sightings) {
        const bool from = group.count(s.from) > 0, to = group.count(s.to) > 0;
        if (!from && !to) continue;
        if (!from && known.count(s.from)) joined.insert(s.from);
        if (!to && known.count(s.to)) joined.insert(s.to);
        if (s.distance) lines.insert(s.from < s.to ? std::pair{s.from, s.to} : std::pair{s.to, s.from});
        if (s.angle) angles[s.setup].insert(s.to);
        angleOnly = angleOnly || (s.angle && !s.distance && !from && known.count(s.from));
    }
    std::size_t equations = lines.size();
    for (const auto& [setup, targets] : angles) equations += targets.size() - 1;
    if (joined.empty()) return "joined to no fixed station";
    if (joined.size() >= 2 && equations >= 2 * group.size())
        return "determined by its observations as a whole between the known stations " + Listed(joined) +
               " (a traverse without an orientation at its ends), but no polar leg, resection or "
               "intersection from known stations reaches it, and the computations place stations by these "
               "one at a time";
    if (angleOnly) return "seen by an angle without a distance";
    if (joined.size() == 1)
        return "tied to one known station only (" + Listed(joined) + "): it could stand anywhere round it";
    return "too few observations to fix it to the known stations " + Listed(joined);
}

} // namespace

std::vector<std::string> UndeterminedStations(Computation& c, DeterminationPath path) {
    const std::set<std::string> fixed = FixedStations(c);
    if (fixed.empty()) return {};
    return NotIn(c, Determination(Sightings(c.tables.gridCONTROL), fixed, c.mensor != nullptr).Grow(path));
}

std::vector<UndeterminedGroup> WhyUndetermined(Computation& c) {
    const std::set<std::string> fixed = FixedStations(c);
    if (fixed.empty()) return {};
    const std::vector<Sighting> sightings = Sightings(c.tables.gridCONTROL);
    const std::set<std::string> known = Determination(sightings, fixed, c.mensor != nullptr).Grow();
    const std::vector<std::string> undetermined = NotIn(c, known);
    // The groups: undetermined stations joined by an observation between them.
    std::map<std::string, std::string> groupOf;
    std::function<std::string(const std::string&)> find = [&](const std::string& name) {
        std::string& parent = groupOf[name];
        if (parent.empty() || parent == name) return parent = name;
        return parent = find(parent);
    };
    for (const std::string& name : undetermined) find(name);
    for (const Sighting& s : sightings)
        if (groupOf.count(s.from) && groupOf.count(s.to)) groupOf[find(s.from)] = find(s.to);
    std::vector<UndeterminedGroup> groups;
    std::map<std::string, std::size_t> groupIndex;
    for (const std::string& name : undetermined) {
        const auto [at, added] = groupIndex.emplace(find(name), groups.size());
        if (added) groups.push_back({});
        groups[at->second].stations.push_back(name);
    }
    for (UndeterminedGroup& group : groups)
        group.why = WhyGroupUndetermined(std::set<std::string>(group.stations.begin(), group.stations.end()),
                                         known, sightings);
    return groups;
}

std::vector<std::string> StationsOnAssumedStart(Computation& c) {
    if (!FixedStations(c).empty()) return {};
    return NotIn(c, {});
}

std::vector<std::string> StationsLeftWithoutCoordinates(Computation& c) {
    std::vector<std::string> left = UndeterminedStations(c);
    std::unordered_set<std::string> named(left.begin(), left.end());
    for (const std::string& name : c.unplacedStations)
        if (StationRow(c, name) < 0 && named.insert(name).second) left.push_back(name);
    return left;
}

} // namespace vn::compute::modVarnelComps
