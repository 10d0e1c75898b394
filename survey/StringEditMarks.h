#pragma once
// The string edits of the feature tree (a join, an extension to a point, a
// break, a reversal, an inserted point) kept in the raw grid, so that a build
// of the tree from the raw rows (reprocess, a library change, the computations
// after a stopped import) gives the strings the user made instead of those the
// field codes give.
//
// The marks are the cell data of the shot's point-id cell in the raw grid, one
// entry per feature the raw row makes a point of ("string,place,mark,feature,
// built", ";" between entries): the edited string the point belongs to (a
// number naming it among the project's edited strings), its place in that
// string, the string's mark on its first point only (so that a joined string
// keeps its number and state), the feature of the string, and the feature the
// build gives the point when that differs (a point a string was extended to).
// They are saved with the grid, undone with it and follow the row when rows
// move. A point whose code now names another feature leaves its edited string:
// its mark names the old one. Curve codes a reversal turned are kept as the
// user's Curve cells (TreeEditMarks.h).
#include <vector>

#include "OrlithGrid.h"

namespace survey {

// Marks every point of the strings (rows of the feature grid) as the edit left
// them: each string a new edited string, its points in their order.
void MarkEditedStrings(OrlithGrid& raw, const OrlithGrid& feat, const std::vector<int>& stringRows);

// Before a point moves into a string of another feature (a string extended to
// it): its mark will name the feature the build gives it, the one it has now.
void MarkPointLeavingItsFeature(OrlithGrid& raw, const OrlithGrid& feat, int pointRow);

// After a build of the tree: the points of each edited string go to one string
// of its feature in their marked order (before the points the build added to
// it since), with the string's mark; strings left without points go.
void ApplyStringEdits(const OrlithGrid& raw, OrlithGrid& feat);

} // namespace survey
