#pragma once
// The orientation check between neighbouring set-ups ("Shuffle"). Each set-up
// observed a stretch of track; neighbouring set-ups overlap. For every
// centre-line point M of a set-up S, the points of other set-ups lying at the
// same distance from S bracket it (B nearer, C farther, neighbouring rows, the
// three distances within 0.5 m); D, the foot of M on the line B-C, is where
// the other set-up puts the centre line there. The angle at S from M to D,
// reduced into -pi..pi, is the set-up's disagreement at that point: half of it
// is proposed as the set-up's orientation error (the other set-up holds the
// other half), and applying the check adds the mean of a set-up's angles
// (rows without one counting 0) to the orientation correction "HA+" of each of
// its orientation rows ("CONTROL"), so that its points turn towards the other
// set-up's.
//
// Columns written (frmDiamond.h): Dist(Stn), Dist(Test), ID_B, ID_C,
// Coords_D, DistOffset, Correction.
#include <string>
#include <vector>

namespace vn::rail {

class frmDiamond;

// One set-up group of the trolley grid: consecutive rows with one ControlRow.
struct SetupGroup {
    int controlRow = 0;
    int firstRow = 0, lastRow = 0;
    double halfAngleSum = 0; // radians
    int counted = 0;
};

// Runs the check over the window's grid: fills the columns, draws M-D lines on
// layer "SHUFFLE", adds a "Delta angle at ..." status line per group that
// counted any row. Returns the groups in grid order.
std::vector<SetupGroup> CheckOrientation(frmDiamond& window);

// Applies the groups' corrections to the raw grid's "HA+" cells (cell text as
// degrees, minutes and seconds with two decimals of the seconds; cell data in
// radians). Returns the correction applied per group (radians).
std::vector<double> ApplyOrientation(frmDiamond& window, const std::vector<SetupGroup>& groups);

// The whole "Shuffle": check, ask "Do you want to apply the changes", and on
// Yes apply, reprocess, rebuild the grid and check again; until No. Returns
// the number of times the corrections were applied.
int RunShuffle(frmDiamond& window);

} // namespace vn::rail
