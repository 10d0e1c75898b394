#pragma once
// Which shots an edit of the survey acts on. The user picks survey points in
// the drawing (a click, a window, "select"); the grids' selection follows
// what the selection commands choose, but a command may leave rows selected or
// current there that the user never picked (a "find" before a window in the
// drawing). Erase, Keep, Move, Adjust Level, Unerase and the DTM and breakline
// picks therefore all take their shots here, from the drawing's selection
// read through the CAD selection port, so that each acts on the same ones.
//
// An erased point is no longer drawn: it can be picked only in the feature
// tree, so the edit that takes erased points back (Unerase) asks for those
// selected there as well.
#include <string>
#include <vector>

class CadSelectionPort;
class OrlithGrid;

namespace survey {

struct SelectedShot {
    int featureRow = -1; // the point's row of the feature tree
    int rawRow = 0;      // its raw row; 0 when the point names none
    std::string handle;  // its point entity ("" for an erased point)
};

enum class ErasedPoints { Left, Taken };

// The survey points of the drawing's selection, in the order they were
// selected, each once; with ErasedPoints::Taken the erased points selected in
// the feature tree follow them.
std::vector<SelectedShot> SelectedShots(const OrlithGrid& raw, const OrlithGrid& feat,
                                        CadSelectionPort& selection,
                                        ErasedPoints erased = ErasedPoints::Left);

// The feature-tree rows of the shots, in their order.
std::vector<int> FeatureRowsOf(const std::vector<SelectedShot>& shots);

} // namespace survey
