#pragma once
// A fixture track for the rail tests: an alignment of a 50 m straight, a 40 m
// entry transition and a 60 m right-hand arc of radius 200 (design level
// 50 + 1% of the chainage), answered by numerical integration of its curvature
// independently of the road alignment control; and trolley points planted on
// it with known centre-line offsets and lifts, observed from set-ups of the
// survey grids.
#include "core/QivPoints.h"
#include "survey/frmGrids.h"
#include "tools/roads/AlignmentQueries.h"

#include <string>
#include <vector>

namespace vn::rail::test {

class TestTrack : public vn::roads::AlignmentQueries {
public:
    static constexpr double kStraight = 50, kTransition = 40, kArc = 60, kRadius = 200;
    TestTrack();
    double Length() const { return kStraight + kTransition + kArc; }
    static double DesignLevel(double chainage) { return 50 + 0.01 * chainage; }
    Qivutils::pt3d At(double chainage, double offset) const;
    double BearingAt(double chainage) const;

    bool QuickGetXY(double c, double o, double& x, double& y, double& z, double& b) override;
    bool QuickGetChnOff(double x, double y, double& c, double& o, double& z, bool extendEnds) override;
    bool QuickGetVRT(double c, double& z, double& gradient) override;
    double QuickGetTotalLen() override { return Length(); }
    bool IsHzLoaded() override { return loaded; }
    bool CurrentRadius(double chainage, double& radius) override;
    bool loaded = true;

private:
    double Curvature(double chainage) const;
    std::vector<Qivutils::pt3d> table_; // x, y, bearing every kStep
};

// A trolley point as planted: where the centre line is and how it lies.
struct PlantedPoint {
    std::string id;
    double chainage;
    double clOffset; // metres, whole millimetres
    double lift;     // design level minus the right rail's level, whole millimetres
    double gauge, cant, paddle;
    bool prismRight; // the prism right of the alignment (its rails then swap)
};

// Points every `spacing` m from chainage `from` to `to` with offsets and lifts
// varying along the track (the same for every pass over it), and
// gauge and paddle varying from point to point; the cant follows the
// transition onto the arc; ids from `firstId`.
std::vector<PlantedPoint> PlantedTrack(double from, double to, double spacing, bool prismRight,
                                       int firstId = 1);

// The prism position that gives the planted point.
Qivutils::pt3d PrismPosition(TestTrack& track, const PlantedPoint& point);

// The trolley record attribute of a reading (millimetres, tab-separated).
std::string TrolleyAttribute(double gauge, double cant, double paddle);

// One set-up of the survey: its place beside the track, the points it
// observed and the error of its orientation (radians, the orientation
// correction it carries while its observations were made without one).
struct SetupObservations {
    double chainage, offset;
    std::vector<PlantedPoint> points;
    double orientationError = 0;
};

// Two set-ups beside the track: the first at chainage 20 sees 10 to 44, the
// second at chainage 60 sees 36.1 to 70 and carries the orientation error.
// Neither sees points on its far side at the overlap's distances from it, so
// the orientation check pairs only the overlap.
std::vector<SetupObservations> TwoSetupSurvey(double orientationError);

// Survey grids holding the observations under "Diamond Features", with each
// set-up's raw rows (set-up, orientation, shots); the shots are coordinated.
void BuildTrackGrids(frmGrids& grids, TestTrack& track, const std::vector<SetupObservations>& setups);

} // namespace vn::rail::test
