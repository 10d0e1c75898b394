#pragma once
// The feature-tree edits of a point that a rebuild of the tree from the raw
// grid keeps: its Model cell (in or out of the surface model, breakline) and
// its Curve cell as the user set them. The rebuild gives a point the cells its
// field code gives; a point the user changed keeps the user's cells instead.
//
// The marks are the cell data of the shot's code cell in the raw grid, one
// entry per feature the raw row makes a point of ("model,curve,feature", an
// empty cell where the user set only the other, ";" between entries), so they
// are saved with the grid, undone with it and follow the row when rows move.
// A point whose feature changes (its code was edited) takes its new feature's
// cells: the mark names the old one.
#include <string>

#include "OrlithGrid.h"

namespace survey {

enum class TreeEdit { Model, Curve };

// Marks the point row's current Model or Curve cell as set by the user.
void MarkTreeEdit(OrlithGrid& raw, const OrlithGrid& feat, int pointRow, TreeEdit edit);
// The point takes its field code's cell again at the next rebuild.
void ForgetTreeEdit(OrlithGrid& raw, const OrlithGrid& feat, int pointRow, TreeEdit edit);

// The user's Model and Curve cells of the point of a feature the raw row
// makes; a cell the user did not set is left as it is.
void ApplyTreeEdits(const OrlithGrid& raw, int rawRow, const std::string& feature, std::string& model,
                    std::string& curve);

} // namespace survey
