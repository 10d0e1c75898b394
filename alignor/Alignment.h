#pragma once
// The horizontal alignment: the records of a "HRZ" file and the geometry on them,
// point from chainage and offset, bearing, and chainage and offset from a point.
//
// An element runs from its record's start chainage to the next record's; the last
// record (normally an end record) starts none. Straights and arcs are exact;
// transitions follow Clothoid.h, and a point is projected onto one by Newton steps
// on chainage and offset until both corrections are below 1e-9 m (or the rounding
// of the coordinates), so chainage, offset and coordinates round-trip to about
// 1e-9 m.
//
// The end record is placed at the last element's own end point and bearing when
// points are searched for: the FRG writer's placeholder end (-1, -1, bearing 0)
// would otherwise hide the last element.
#include <optional>
#include <vector>

#include "Clothoid.h"
#include "ElementRecords.h"

namespace ROADSLib {

struct ChainageOffset {
    double chainage = 0.0;
    double offset = 0.0;
};

class Alignment {
public:
    // Records in chainage order (not checked here; see ValidHorizontalRecords).
    explicit Alignment(std::vector<HrzRecord> records);

    const std::vector<HrzRecord>& Records() const { return records_; }

    // The element holding a chainage; -1 before the first start, at or after the
    // last record's chainage, or on an end record.
    int FindElementAt(double chainage) const;
    // The state at a chainage and offset on an element; nullopt when a transition
    // cannot be evaluated there.
    std::optional<AlignmentState> PointOnElement(int element, double chainage, double offset) const;
    // The element a point belongs to; -1 when none.
    int FindElementNear(double easting, double northing) const;
    // Chainage and offset of a point on one element; nullopt when it cannot be
    // projected (an end record, the centre of an arc, a transition not converging).
    std::optional<ChainageOffset> ChOffOnElement(int element, double easting, double northing) const;
    // The start state of a record as the searches see it (the end record placed at
    // the last element's end).
    AlignmentState SearchStart(int record) const;

    // The interface answers: -1, -1 off the alignment, 0, 0 where a transition
    // cannot be evaluated.
    void ConvertToXY(double chainage, double offset, double& easting, double& northing) const;
    // The bearing at a chainage; -1 off the alignment or where it cannot be evaluated.
    double ConvertToBrg(double chainage) const;
    // presetChainage strictly inside (998, 999.9) projects points lying on no
    // element onto the last one instead of answering -1, -1.
    ChainageOffset ConvertToChOff(double easting, double northing, double presetChainage) const;

private:
    std::optional<AlignmentState> TransitionOrigin(int element) const;
    std::optional<ChainageOffset> ProjectOnStraight(const HrzRecord& r, double e, double n) const;
    std::optional<ChainageOffset> ProjectOnArc(const HrzRecord& r, double e, double n) const;
    std::optional<ChainageOffset> ProjectOnTransition(int element, double e, double n) const;

    std::vector<HrzRecord> records_;
    std::vector<double> chainages_;                      // start chainages, for the search
    std::vector<std::optional<AlignmentState>> origins_; // transitions: their origin state
    std::optional<AlignmentState> closing_;              // where the end record is searched from
};

// The start state of a record: offset 0, its radius or RL.
AlignmentState StartState(const HrzRecord& record);
// The state at a chainage and offset on one record's element, computed from the
// record alone; nullopt for an end record or a transition that cannot be evaluated.
std::optional<AlignmentState> PointOnRecord(const HrzRecord& record, double chainage, double offset);
// True when records can make an alignment: known types, finite values, arcs and
// transitions with a radius or RL, chainages never going back.
bool ValidHorizontalRecords(const std::vector<HrzRecord>& records);

} // namespace ROADSLib
