#pragma once
// The survey of a generated site against the site's truth, after a step that
// coordinates it (an import, the computations, a reprocess, a transform): every
// shot and station of the truth stands where the truth puts it, within the
// site's tolerance, or is left without coordinates and named, in what the
// step said (the point or the set-up it was observed from) or before it. A
// point the walk made the user's (its readings or target height edited, placed
// by hand, renamed, erased) is passed by: its truth is no longer the site's.
#include "ProjectState.h"
#include "testsupport/GeneratedSite.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace vn::walks {

struct Truth {
    std::map<std::string, vn::test::TruePoint> points; // by id
    double tolerance = 0.005;
    // The site as the walk moved it (a transform, its control moved): the
    // truth's places moved by so much.
    double de = 0, dn = 0, dz = 0;
    // The readings each point was observed with in the project made of the
    // site ("6|7|8|9"): a point whose readings differ was edited.
    std::map<std::string, std::string> observed;
    // The points no observation places (left without coordinates and named,
    // when the project is made).
    std::set<std::string> undetermined;
};

// The truth of a generated site, the readings as the project made of it holds them.
Truth TruthOfSite(const vn::test::GeneratedSite& site, const ProjectState& made);

// The problems: a point off its truth, one left without coordinates that
// neither the step's words nor an earlier state named, and, when `made`
// (the project just made of the site), a point the observations determine
// left without coordinates or one they do not placed. `without` holds the
// points that had no coordinates before the step.
std::vector<std::string> CheckTruth(const ProjectState& state, const Truth& truth, const std::string& said,
                                    const std::set<std::string>& without, bool made = false);

// The points of a state that have no coordinates.
std::set<std::string> WithoutCoordinates(const ProjectState& state);

} // namespace vn::walks
