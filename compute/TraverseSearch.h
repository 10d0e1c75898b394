#pragma once
// The traverse search: the network is cut into routes between junction stations
// (VSRoutes), routes are chained into traverses that start and end on control or
// close on themselves (VSTrav), and every traverse gets its length and its
// angular, linear and height misclosures. The route list (routeList) holds one
// text per traverse, longest first; selecting one re-solves the stations from it.
//
// The search is bounded: besides the Stop button it ends after maxTraverses
// traverses or timeLimit, and says so in the status text and the feedback, so a
// dense network cannot hold the program.
#include "Computation.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace vn::compute {

// The logic of the "Traverse Analysis" progress window: what the window shows
// (status text, progress bar, whether Stop may be pressed) and the stop flag it sets.
struct TraverseProgress {
    std::string status;       // txtStatus
    bool stop = false;        // set by the Stop prompt
    bool stopEnabled = false; // btnStop: only while traverses are chained
    int progressMax = 0;      // ProgressBar1 runs from 0 to progressMax
    int progressValue = 0;
    std::size_t maxTraverses = 2000;
    std::chrono::steady_clock::duration timeLimit = std::chrono::seconds(4);
    std::function<void()> yield; // lets the window show the above and process the Stop button
    // The Stop button: asks whether to go on, with the number found so far.
    void StopClicked(int found);
};

namespace modVarnelComps {

// Station weights as the search uses them (Part of the search's data).
int StationWeight(Computation& c, int stationRow);
// "'A','B'," -> "'B','A',"; "" for "".
std::string ReverseRoute(const std::string& list);
// The whole search; fills VSRoutes, VSTrav and c.routeList and selects the first route.
void TravAnalysis(Computation& c, TraverseProgress& progress);
// The route selection: clears assumed bearings and computed statuses (keeping
// traverse results) and solves the stations from the selected route.
void SelectRoute(Computation& c, int index);
// The station list of a route text (the text before ":", split at commas, apostrophes dropped).
std::vector<std::string> RouteStations(const std::string& routeText);

} // namespace modVarnelComps
} // namespace vn::compute
