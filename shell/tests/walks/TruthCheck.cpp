/*
 * Measures a project's points against the places a generated site gives them. TruthOfSite takes
 * those places, the tolerance and the readings once, from the project as first made. CheckTruth
 * then holds a later state to that snapshot, using the ids WithoutCoordinates gathered before the
 * step to excuse points that already lacked coordinates. The offsets de, dn and dz are only read
 * here, so they must be set in the Truth before the check.
 */
#include "TruthCheck.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace vn::walks {

namespace {

// The cast matters because isalnum is undefined for a negative char, such as a byte of accented
// text.
bool WordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Whether the text names the point: its id standing as a word of its own.
bool Names(const std::string& text, const std::string& id) {
    // An empty id is found at every position, so without this a point with no set-up could pass as
    // named.
    if (id.empty()) return false;
    // A match inside a longer word does not end the search: for S1 in "S12, S1" the match at 0
    // fails on the 2 after it, and the one at 5 counts.
    for (std::size_t at = text.find(id); at != std::string::npos; at = text.find(id, at + 1)) {
        const std::size_t end = at + id.size();
        if ((at == 0 || !WordChar(text[at - 1])) && (end == text.size() || !WordChar(text[end]))) return true;
    }
    return false;
}

std::string Fixed3(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// Whether the truth still holds for the point: one of the site's, as observed.
bool TheSites(const SurveyPoint& point, const Truth& truth) {
    // The count here is what lets CheckTruth call points.at without a throw.
    if (!point.live || point.handPlaced || !truth.points.count(point.id)) return false;
    const auto observed = truth.observed.find(point.id);
    // A point with no recorded readings is still held to the truth, as there is nothing to show an
    // edit.
    return observed == truth.observed.end() || observed->second == point.observed;
}

} // namespace

Truth TruthOfSite(const vn::test::GeneratedSite& site, const ProjectState& made) {
    Truth truth;
    for (const vn::test::TruePoint& point : vn::test::TruthOf(site)) truth.points.emplace(point.id, point);
    truth.tolerance = site.tolerance;
    truth.undetermined.insert(site.undetermined.begin(), site.undetermined.end());
    for (const SurveyPoint& point : made.points)
        if (truth.points.count(point.id)) truth.observed.emplace(point.id, point.observed);
    return truth;
}

std::set<std::string> WithoutCoordinates(const ProjectState& state) {
    std::set<std::string> without;
    for (const SurveyPoint& point : state.points)
        if (point.xyzText.empty()) without.insert(point.id);
    return without;
}

std::vector<std::string> CheckTruth(const ProjectState& state, const Truth& truth, const std::string& said,
                                    const std::set<std::string>& without, bool made) {
    std::vector<std::string> problems;
    std::set<std::string> seen;
    for (const SurveyPoint& point : state.points) {
        // TheSites runs first, so a row it passes by does not use up the id, and a later row of
        // the same id can still be checked.
        if (!TheSites(point, truth) || !seen.insert(point.id).second) continue;
        const vn::test::TruePoint& at = truth.points.at(point.id);
        const double e = at.e + truth.de, n = at.n + truth.dn, z = at.z + truth.dz;
        const std::string where = "true " + Fixed3(e) + "," + Fixed3(n) + "," + Fixed3(z);
        const bool undetermined = truth.undetermined.count(point.id) > 0;
        if (point.xyzText.empty()) {
            // In a project just made, being named does not excuse a point the observations place;
            // an undetermined one falls through to the naming test below.
            if (made && !undetermined)
                problems.push_back("truth: " + point.id +
                                   " is left without coordinates, though its observations "
                                   "place it (" +
                                   where + ")");
            else if (!Names(said, point.id) && !Names(said, point.setup) && !without.count(point.id))
                problems.push_back("truth: " + point.id + " is left without coordinates and not named" +
                                   (point.setup.empty() ? "" : " (nor its set-up " + point.setup + ")"));
            continue;
        }
        if (made && undetermined) {
            problems.push_back("truth: " + point.id + " is at " + point.place().Text() +
                               ", though no observation places it (" + where + ")");
            continue;
        }
        // Each axis is held on its own and the limit itself passes: with a tolerance of 0.005,
        // 0.004 off in both east and north is accepted, 0.006 off in either is not.
        const bool plan =
            std::abs(point.x - e) <= truth.tolerance && std::abs(point.y - n) <= truth.tolerance;
        // A point without a level fails even when its plan position is right.
        const bool level = point.hasLevel ? std::abs(point.z - z) <= truth.tolerance : false;
        if (!plan || !level)
            problems.push_back("truth: " + point.id + " at " + point.place().Text() +
                               (point.hasLevel ? "" : " without a level") + ", " + where +
                               (point.setup.empty() ? "" : " (observed from " + point.setup + ")"));
    }
    return problems;
}

} // namespace vn::walks
