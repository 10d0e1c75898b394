#pragma once
// The model following a few points that left it, came back or moved (an erased
// shot, one taken out of the surface or put back in it, one moved) without a
// triangulation of the whole: a point that leaves takes its triangles with it
// and the hole is knitted again; a point that comes back takes the triangles
// whose circles hold it (not across a breakline) and is joined to their border;
// a point that moves leaves from where it was and comes back where it is. The
// triangles round a point are found by walking the neighbour links to it. The
// mesh is the one a whole triangulation makes of the same points and
// breaklines, up to the diagonal taken between points on one circle, and the
// files are written as that triangulation writes them: the points marked, the
// triangles, and the report with its duplicate and crossing findings.
//
// It applies only where the whole triangulation would change nothing else: the
// points changed are no duplicates, end no breakline and lie off the frame; a
// point moved stays inside the survey's extents; no triangle knitted along a
// breakline is taken, and no breakline's edge would stop being one the mesh
// makes of itself; the frame and the blocks stay as they are; no triangle
// carries a property or a hidden mark the user gave it; the model has no edit
// script. Anywhere else the caller triangulates the whole model.
#include <cstdint>

#include "ModelFileSet.h"

namespace TESSELLib {

struct ModelState;

// Notes point `pent` of the open model before a point setting changes it, for
// the next triangulation of the model of `set`.
void NotePointChange(ModelState& m, const ModelFileSet& set, int32_t pent);
// Forgets the changes noted: the model was triangulated, or changed otherwise.
void ForgetPointChanges(ModelState& m);

enum class LocalResult { kDone, kWhole };

// Makes the model of `set` follow the point changes noted since its last
// triangulation. kWhole (the reason in m.wholeBecause) when the model must be
// triangulated whole instead; the files may then have been opened and changed
// in part, which the whole triangulation makes afresh.
LocalResult RetriangulateLocally(ModelState& m, const ModelFileSet& set);

} // namespace TESSELLib
