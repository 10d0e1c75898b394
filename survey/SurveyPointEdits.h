#pragma once
// The survey side of the drawing's move, erase, unerase and keep, each on the
// shots the user picked (SelectedShots.h). A survey point moves only through
// its row: its RAW XYZ takes the new plan position and its string (or the
// point alone) is drawn again from the grids. Erasing survey points marks them
// erased (italic rows in both grids, deleteFeature) and reprocesses every
// string they touch once; unerase takes the mark off the points picked (every
// raw row when none is) and reprocesses the touched strings. "Keep" removes
// every live shot but those picked from the raw grid.
#include <functional>
#include <string>
#include <vector>

#include "SelectedShots.h"

class CadEntitiesPort;
class frmGrids;

namespace survey {

// Moves the survey point of a feature-grid point row to x,y (its height kept)
// and redraws it with its string and dependants.
void MoveSurveyPoint(frmGrids& grids, int featureRow, double x, double y);

// The points erased, the strings they touch drawn again.
void EraseSurveyPoints(frmGrids& grids, const std::vector<SelectedShot>& points);
// True when any row was un-erased.
bool UneraseSurveyRows(frmGrids& grids, const std::vector<SelectedShot>& points);
// Marks every live shot but those kept "DEL" and removes every "DEL" row of
// the raw grid; the count of rows removed. The raw grid's selection is then
// the shots kept.
int KeepSelectedShots(frmGrids& grids, const std::vector<SelectedShot>& kept);

// Each selected point row takes, as its drawing orientation ("ORIEN", radians
// with 6 decimals), the bearing of the nearest segment (within 9.9) of the
// strings whose StringId begins with the code (any case); a point with no such
// segment keeps its orientation. orient applies the property to a point's
// entity and its dependants, and says whether the entity turned (a point drawn
// without a symbol has no orientation). Error 474.
struct PointsAligned {
    int selected = 0; // selected points
    int near = 0;     // of them, within reach of a matching string
    int turned = 0;   // of those, turned
};
PointsAligned AlignSelectedpointsToString(
    frmGrids& grids, CadEntitiesPort& cad, const std::string& code,
    const std::function<bool(const std::string& handle, const std::string& bearing)>& orient);

} // namespace survey
