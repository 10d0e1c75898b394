#pragma once
// The user's selection of shots, kept by shot: the raw rows of the survey
// points the drawing shows selected (SelectedShots.h). An edit draws a point
// again under a new handle, and moves rows of the feature tree, but leaves
// the shot in its raw row; so a selection taken here and put back after an
// undo or a redo selects the same shots. The grids follow the drawing: they
// select the rows of its survey points, and nothing else, without recording
// it for undo.
#include <vector>

class CadSelectionPort;
class OrlithGrid;

namespace survey {

class ShotSelection {
public:
    ShotSelection(OrlithGrid& raw, OrlithGrid& feat, CadSelectionPort& selection)
        : raw_(raw), feat_(feat), selection_(selection) {}

    // The raw rows of the survey points selected, in the order selected.
    std::vector<int> Taken() const;
    // The drawing and the grids select the points of the shots that are drawn
    // (not erased); the others are left out.
    void Put(const std::vector<int>& rawRows);
    // The grids select the rows of the survey points the drawing shows
    // selected, the current rows left as they are.
    void GridsFollow();
    // The rows the raw grid selects.
    std::vector<int> GridsSelected() const;

private:
    OrlithGrid& raw_;
    OrlithGrid& feat_;
    CadSelectionPort& selection_;
};

} // namespace survey
