#pragma once
// The cell grid and the blocks of the triangulation: the data extents are cut into
// at most 32,767 cells, whole cell rows form strips (bottom to top) and whole cell
// columns of a strip form blocks (left to right), each holding about the same
// number of points. Blocks are visited in that order; the frame points round the
// data are placed by the block layout.
#include <cstdint>
#include <utility>
#include <vector>

#include "ModelState.h"
#include "SharedRoutines.h"

namespace TESSELLib {

struct Block {
    int strip = 0;
    bool firstOfStrip = false;
    bool lastOfStrip = false;
    double left = 0, right = 0, bottom = 0, top = 0;
    int32_t pointCount = 0;
};

struct BlockPlan {
    int nxcell = 0, nycell = 0;
    double cellWidth = 0, cellHeight = 0;
    int nums = 0, numb = 0; // strips and blocks per strip as planned
    int strips = 0;         // strips made
    std::vector<Block> blocks;
    // The points to mesh, block by block in visiting order; within a block in
    // descending point number (the order the blocks' chains hold them).
    std::vector<int32_t> order;
    std::vector<PlanPoint> orderXY;  // the plan coordinates of `order`, read in one pass
    std::vector<int32_t> blockStart; // blocks.size() + 1 offsets into order
};

inline constexpr int kMaxCells = 32767;
inline constexpr int kPebble = 15;

// Sizes the cell grid and the number of strips and blocks. False when the extents
// are degenerate (all points on one line in x or in y, or no points) or wider than
// twice kMaxCoordinate.
bool PlanBlocks(const Extents& e, int32_t npts, BlockPlan& plan);

// Marks excluded points (no level or not to be modelled), clears the duplicate
// marks, and fills the blocks with the points to mesh.
void MakeBlocks(const Extents& e, RecordFile<PointRecord>& points, BlockPlan& plan);

struct FramePoint {
    double x, y;
};

// The frame points in the order they are numbered (1,000,000 downward).
std::vector<FramePoint> PlaceFramePoints(const Extents& e, const BlockPlan& plan, double margin);

// Whether a triangulation of the points as they stand places the frame where
// it does with each point of `toggled` (point number, whether it comes into
// the mesh) the other way round and each point of `moved` (point number, its
// place before) back where it was, and every duplicate ring lies in one cell (so
// that the blocks, whichever way they are cut, hold each ring whole). The
// points in the mesh are those to be modelled that have a level.
// `blockOfPoint`, when given, takes the block each point of the mesh falls in
// as the points stand (-1 for the others): the blocks' order is the order the
// triangulation puts the points in.
bool SameFrameWithout(const Extents& e, int32_t npts, const RecordFile<PointRecord>& points,
                      const std::vector<std::pair<int32_t, bool>>& toggled,
                      const std::vector<std::pair<int32_t, PlanPoint>>& moved, double margin,
                      std::vector<int32_t>* blockOfPoint = nullptr);

} // namespace TESSELLib
