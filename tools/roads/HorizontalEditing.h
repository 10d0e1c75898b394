#pragma once
// The commands of the road editor's horizontal tab on gridHRZ: an alignment
// taken from a drawn string's vertices or from an imported TRD or XGD file,
// "Calc Next Start", "Insert Transistion", editing an element's bearing, length
// or start chainage with the rest of the alignment following, recomputing
// coordinates from the geometry, and the chainage and E,N checks. Numbers are
// written with three decimals, bearings as degrees, minutes and seconds text.
// Questions go through the ask function (an empty reply cancels); messages
// through the message routine, titled "Orlith Varnel".
#include "AlignmentQueries.h"
#include "RoadGrids.h"
#include "VerticalEditing.h"

#include <functional>
#include <string>
#include <vector>

namespace vn::roads {

// The grids from a polyline's vertices ({x, y, z} each, in order): one straight
// per leg with its length and bearing, chainages running from 0, the vertical
// grade between the vertices' levels; the last rows become "End" rows.
void GridsFromVertices(RoadGrids& grids, const std::vector<std::vector<double>>& vertices);

// A polyline vertex with the bulge of the leg that starts there (tan(sweep / 4),
// anticlockwise positive, 0 straight).
struct PolylinePoint {
    double x = 0, y = 0, z = 0, bulge = 0;
};
// As GridsFromVertices, with each bulged leg an "Arc" row: its start tangent
// bearing, its signed radius (negative to the left) and its arc length, so that
// chainages run along the arcs, not their chords.
void GridsFromPolyline(RoadGrids& grids, const std::vector<PolylinePoint>& points);

// A TRD alignment file ("MXDEF" first, then "E,N,chainage,bearing,radius" lines)
// into gridHRZ, consecutive equal straights and arcs merged. The file is read
// whole before gridHRZ changes: why it cannot be taken (naming the file and the
// line), with gridHRZ untouched, or "" when it was.
std::string ImportTrd(vn::grid::Grid& gridHRZ, const std::string& path);

// "Calc Next Start": an "End" row at the end of row's element, appended at the
// bottom. An incomplete row shows "Line Incomplete". True when a row was added.
bool HrzNextStart(vn::grid::Grid& gridHRZ, int row, const std::function<bool()>& applyRoad,
                  AlignmentQueries& queries);

// Every row from row on moves its start chainage (and a transition its origin)
// so that row starts at chainage.
void ShiftChainages(vn::grid::Grid& gridHRZ, int row, double chainage);

// Each row from row on starts where the element before it now ends, worked out
// from the rows themselves; with bearings its start bearing becomes the end
// bearing of the element before too.
void RecomputeCoordinates(vn::grid::Grid& gridHRZ, int row, bool withBearings);

// The editing commands on the selected row; true when the grid changed (the
// caller then reloads the display).
bool InsertTransition(vn::grid::Grid& gridHRZ, int row, const AskFunction& ask);
bool EditBearing(vn::grid::Grid& gridHRZ, int row, const AskFunction& ask);
bool EditLength(vn::grid::Grid& gridHRZ, int row, const AskFunction& ask);
bool EditChainage(vn::grid::Grid& gridHRZ, int row, const AskFunction& ask);
// "Re-Calc From Geometry" after row, on two Yes answers.
bool RecalcFromGeometry(vn::grid::Grid& gridHRZ, int row);
// The same in the shape of the other editing commands (it asks its own questions).
inline bool RecalcFromGeometryEdit(vn::grid::Grid& gridHRZ, int row, const AskFunction&) {
    return RecalcFromGeometry(gridHRZ, row);
}

// "Chn:Off Check" and "E,N Check": the text shown, "" when cancelled.
std::string ChnOffCheck(AlignmentQueries& queries, const AskFunction& ask);
std::string ENCheck(AlignmentQueries& queries, const AskFunction& ask);

} // namespace vn::roads
