#pragma once
// The triangles of the open model filed by the cells of a grid over their plan
// boxes, so that the drawing of a small window reads only the triangles near it.
// Made from the records as they stand and kept in the state while the triangle and
// point records are unchanged (RecordFile::CurrentContent).
#include <cstdint>
#include <vector>

namespace TESSELLib {

struct ModelState;

// A plan box, edges included.
struct PlanBox {
    double xmin, xmax, ymin, ymax;
};

struct TriangleCells {
    // The records the grid was placed for (made = false until it was), and whether
    // the triangles were filed under it.
    bool made = false;
    bool filed = false;
    uint64_t triangleContent = 0, pointContent = 0, frameContent = 0;
    int32_t ntri = 0, npts = 0;
    // false when a triangle or vertex could not be read or a coordinate is not a
    // finite number: the drawing then reads every triangle, as it always did.
    bool usable = false;
    double x0 = 0.0, y0 = 0.0, cellWidth = 1.0, cellHeight = 1.0;
    int32_t columns = 0, rows = 0;
    // The triangles of cell c (row * columns + column), rising:
    // byCell[cellStart[c] .. cellStart[c + 1]).
    std::vector<uint32_t> cellStart;
    std::vector<int32_t> byCell;
};

// The numbers of the triangles whose plan box may meet the window, rising, into
// `out`: every triangle that meets it is among them. False when the cells cannot
// tell or would name most of the model, and every triangle is to be read.
// Models of fewer than m.cellTriangles triangles are never filed: reading them
// all is as quick.
bool TrianglesNearWindow(ModelState& m, const PlanBox& window, std::vector<int32_t>& out);

} // namespace TESSELLib
