#pragma once
// A large mesh built in bands on threads and stitched. Each band of blocks is
// meshed on its own inside the frame corners; a band triangle whose circumcircle
// lies between the other bands' points and inside the frame is Delaunay for all
// the points, so it is kept as it is. The points of the other triangles (along the
// seams and round the border) and the frame points are then meshed together on
// one thread, and the part of that mesh outside the kept triangles fills the rest.
// The bands are fixed by the data, never by the threads, so the result is the same
// on every machine and every run; it has the triangles of the mesh built in one
// piece, up to the diagonal taken between co-circular points.
#include <cstdint>
#include <utility>
#include <vector>

#include "Mesh.h"

namespace TESSELLib {

struct BlockPlan;

inline constexpr int kMeshBands = 8;

// Which band each block joins: bands of whole strips when there are enough strips
// (they lie one above the other), else, when the strips are long, bands of the
// blocks whose middles fall between cuts across them (side by side); each band
// holds about the same number of points. Empty (one piece) when there are fewer
// than `bandPoints` points or neither way gives bands.
struct BandPlan {
    bool sideBySide = false;
    std::vector<uint8_t> bandOfBlock;
};
BandPlan PlanBands(const BlockPlan& plan, size_t points, size_t bandPoints);

struct BandJob {
    using VertexRun = std::pair<const int32_t*, const int32_t*>;
    std::vector<VertexRun> blocks;  // the vertices each block inserts, in order
    BandPlan bands;                 // from PlanBands
    std::vector<int32_t> corners;   // the frame corners the mesh started from
    std::vector<int32_t> sideFrame; // the other frame points, inserted last
    int32_t modelVertices = 0;      // vertices below this are data points
};

enum class BandResult { Built, InsertFailed, NotStitched };

// Builds the mesh of the job's points into `mesh`, which holds every vertex's
// coordinates and the triangles of the frame corners. NotStitched (co-circular
// points across a seam taken apart differently) leaves the mesh to be started
// afresh; InsertFailed means a point could not be added.
BandResult BuildInBands(Mesh& mesh, const BandJob& job);

} // namespace TESSELLib
