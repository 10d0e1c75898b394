#pragma once
// The user's selection of survey points: one set of shots, its home the raw
// grid's selected rows. A shot keeps its raw row whatever rows of the feature
// tree move and whatever points are drawn again under new handles, and the
// grids keep their marks in the saved project. The feature tree's marks and
// the drawing's selection set "Click" show it; Put makes the three say the
// same. The exports, printdata and the setting-out order read the raw rows;
// the edits read the drawing's selection (SelectedShots.h), which Settle
// keeps equal to them at every command's start and end, so that what is
// shown selected is what every command acts on. The grids' undo never
// records a row's mark: the undo puts back a selection by shot, through Put
// (shell/undo/SelectionUndo.h).
#include <vector>

class CadSelectionPort;
class OrlithGrid;

namespace survey {

class ShotSelection {
public:
    ShotSelection(OrlithGrid& raw, OrlithGrid& feat, CadSelectionPort& selection)
        : raw_(raw), feat_(feat), selection_(selection) {}

    // The raw rows selected: the shots, in row order.
    std::vector<int> Shots() const;
    // The raw rows of the survey points the drawing shows selected, in row order.
    std::vector<int> Shown() const;
    // The raw grid, the tree and the drawing made to say the same; the shots
    // then selected. seen: the shots at the last settle. When the raw grid's
    // selection changed since (a command selected there), the others show it;
    // else the drawing's changed: when it only lost shots the grids still
    // hold (points drawn again under new handles), it shows them again, and
    // otherwise the user picked in the drawing and the grids follow it.
    std::vector<int> Settle(const std::vector<int>& seen);
    // These shots selected: the raw rows marked (and no other), the tree's live
    // points of them marked, and their entities in "Click" with what else it
    // holds that is no survey point (a string, a text, a triangle).
    void Put(const std::vector<int>& rawRows);
    // The grids select the survey points the drawing shows selected, and
    // nothing else; the current rows stay.
    void GridsFollow();

private:
    // The tree's live point rows of the shots, each with its entity's handle.
    std::vector<int> LivePointRows(const std::vector<int>& rawRows) const;
    // The raw rows of the tree's selected point rows, in row order.
    std::vector<int> TreeShots() const;

    OrlithGrid& raw_;
    OrlithGrid& feat_;
    CadSelectionPort& selection_;
};

} // namespace survey
