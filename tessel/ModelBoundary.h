#pragma once
// The model boundary: the border between hidden and visible triangles kept as
// boundary strings across a re-triangulation, the hiding of every triangle outside
// them afterwards, and the extraction of a model's outer points as a point dump.
#include <cstddef>
#include <string>

#include "ModelFileSet.h"

namespace TESSELLib {

struct ModelState;

// Turns every edge between a hidden and a visible triangle of the open model into
// a breakline string segment whose start point records the hidden side (lex/rex),
// adding a one-segment string where no string runs along the edge. False when a
// record cannot be read or written, or an excluded point is met.
bool MarkModelBoundary(ModelState& m);
// How many points marking the boundary of the open model can add at most.
size_t MostBoundaryPoints(const ModelState& m);

// Hides every visible triangle that lies on the recorded hidden side of a boundary
// segment, then spreads the hidden state to every triangle reachable from a hidden
// one without crossing a breakline; without floodFromFrame, not from the frame's
// own triangles (a model triangulated again, whose frame border was not kept).
// False on a record failure, a side mark without a breakline, or a flood deeper
// than 300 triangles.
bool CleanModel(ModelState& m, bool floodFromFrame = true);

// Clears the hidden-side marks from every point of the open model.
bool ClearExteriorFlags(ModelState& m);

// Triangulates an existing model again, keeping the triangles the user hid hidden
// and the frame's round the points that stay (a point that leaves takes the
// triangles round it into a hidden region it touches). False after showing the
// failing step's code.
bool RetriangulateKeepingHidden(ModelState& m, const ModelFileSet& set);

// Writes the model points of every triangle that has a frame vertex as the point
// dump "<newModel>.SRT". False when the model cannot be opened or the dump cannot
// be written.
bool ExtractBoundaryDump(ModelState& m, const ModelFileSet& model, const ModelFileSet& newModel);

} // namespace TESSELLib
