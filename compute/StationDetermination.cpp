#include "StationDetermination.h"

#include "StationStatus.h"
#include "StationTable.h"
#include "TableCells.h"

#include <algorithm>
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

std::vector<std::string> UndeterminedStations(Computation& c, DeterminationPath path) {
    const Grid& stations = c.tables.STNGrid;
    std::set<std::string> fixed;
    for (int r = 1; r < stations.Rows(); ++r) {
        const std::string name = stations.TextMatrix(r, StnName);
        // A start the traverse adjustment fixed stands on assumed coordinates.
        if (StationStatus(stations.TextView(r, StnStatus)).IsPlanFixed() && !c.assumedStarts.count(name))
            fixed.insert(name);
    }
    std::vector<std::string> undetermined;
    if (fixed.empty()) return undetermined;
    const std::set<std::string> known =
        Determination(Sightings(c.tables.gridCONTROL), fixed, c.mensor != nullptr).Grow(path);
    for (int r = 1; r < stations.Rows(); ++r) {
        const std::string name = stations.TextMatrix(r, StnName);
        if (StationStatus(stations.TextView(r, StnStatus)).IsPlaced() && !known.count(name))
            undetermined.push_back(name);
    }
    return undetermined;
}

std::vector<std::string> StationsLeftWithoutCoordinates(Computation& c) {
    std::vector<std::string> left = UndeterminedStations(c);
    std::unordered_set<std::string> named(left.begin(), left.end());
    for (const std::string& name : c.unplacedStations)
        if (StationRow(c, name) < 0 && named.insert(name).second) left.push_back(name);
    return left;
}

} // namespace vn::compute::modVarnelComps
