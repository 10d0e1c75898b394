#pragma once
// The survey's control as the raw grid holds it: whether the survey has any
// (a point of known coordinates: a station file's, a raw file's coordinate
// record, a station fixed before an import), where its known points and
// placed set-ups stand by point id, and the stations of its network given
// coordinates since the survey was last computed. The coordination of the
// shots reads it to place a shot only where the observations and the control
// put it; the reprocess, to compute the survey again first.
//
// Reads the raw grid once, when made; changes nothing.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "OrlithGrid.h"
#include "core/QivPoints.h"

class SurveyControl {
public:
    explicit SurveyControl(const OrlithGrid& raw);

    // Whether any point of the survey has known coordinates (given, not computed).
    bool HasControl() const { return hasControl_; }
    // Where a point stands by its id: its known coordinates (a station file's or
    // a coordinate record's), else those of a set-up on it; none when neither.
    std::optional<Qivutils::pt3d> PlaceOf(const std::string& id) const;
    // The stations of the network (a set-up, or a target of a control
    // observation) whose known coordinates were given after the survey was last
    // computed (a station file imported since): the coordinates computed from
    // the earlier control no longer go with them. Each once, in grid order.
    const std::vector<std::string>& GivenSinceComputed() const { return givenSinceComputed_; }

private:
    bool hasControl_ = false;
    std::unordered_map<std::string, Qivutils::pt3d> known_, setups_;
    std::vector<std::string> givenSinceComputed_;
};
