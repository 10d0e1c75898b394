#include "TriangleCells.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "DrawingStream.h"
#include "ModelFiles.h"
#include "ModelState.h"
#include "WorkPieces.h"

namespace TESSELLib {
namespace {

constexpr int32_t kTrianglesPerCell = 8;
constexpr int32_t kMostCellsASide = 4096;
// Above this share of the model the cells save nothing over reading it all.
constexpr int32_t kMostShare = 4; // a quarter

// The cells a triangle's plan box covers: first and last column, first and last row.
using CellSpan = std::array<uint16_t, 4>;

bool Finite(const ContourVertex& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// The cell of a coordinate along one axis, kept within the grid. It never falls
// as the coordinate rises, so a box's cells are those from its low edge's to its
// high edge's, and two boxes that meet share a cell.
int32_t CellAlong(double at, double origin, double width, int32_t count) {
    const double cell = std::floor((at - origin) / width);
    return static_cast<int32_t>(std::clamp(cell, 0.0, static_cast<double>(count - 1)));
}

// The grid over the surveyed points' extents with about kTrianglesPerCell
// triangles a cell. A vertex outside it (a frame point) falls in an edge cell.
void PlaceGrid(const ModelState& m, TriangleCells& cells) {
    double xmin = 1e300, xmax = -1e300, ymin = 1e300, ymax = -1e300;
    const size_t points = std::min(static_cast<size_t>(std::max(m.npts, 0)), m.bxy.Count());
    for (size_t i = 0; i < points; ++i) {
        const PointRecord& p = m.bxy.At(i);
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        xmin = std::min(xmin, p.x), xmax = std::max(xmax, p.x);
        ymin = std::min(ymin, p.y), ymax = std::max(ymax, p.y);
    }
    if (xmin > xmax) xmin = xmax = ymin = ymax = 0.0;
    const double width = std::max(xmax - xmin, 1e-6), height = std::max(ymax - ymin, 1e-6);
    const double wanted = std::max(1.0, static_cast<double>(m.ntri) / kTrianglesPerCell);
    const double side = std::sqrt(wanted * width / height);
    cells.columns = static_cast<int32_t>(std::clamp(std::round(side), 1.0, double{kMostCellsASide}));
    cells.rows =
        static_cast<int32_t>(std::clamp(std::round(wanted / cells.columns), 1.0, double{kMostCellsASide}));
    cells.x0 = xmin;
    cells.y0 = ymin;
    cells.cellWidth = width / cells.columns;
    cells.cellHeight = height / cells.rows;
}

CellSpan SpanOf(const TriangleCells& c, const PlanBox& box) {
    return {static_cast<uint16_t>(CellAlong(box.xmin, c.x0, c.cellWidth, c.columns)),
            static_cast<uint16_t>(CellAlong(box.xmax, c.x0, c.cellWidth, c.columns)),
            static_cast<uint16_t>(CellAlong(box.ymin, c.y0, c.cellHeight, c.rows)),
            static_cast<uint16_t>(CellAlong(box.ymax, c.y0, c.cellHeight, c.rows))};
}

// The cells each triangle covers, worked out on threads; false when a triangle or
// one of its vertices cannot be read or a vertex is not a finite point.
bool SpanTriangles(const ModelState& m, const TriangleCells& cells, std::vector<CellSpan>& spans) {
    spans.resize(static_cast<size_t>(m.ntri));
    bool readable[kWorkPieces] = {};
    ForEachPiece(spans.size(), [&](size_t piece, size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            TriangleRecord t;
            ContourVertex v[3];
            if (!PeekTriangle(m, static_cast<int32_t>(i + 1), t) || !PeekVertices(m, t, v) || !Finite(v[0]) ||
                !Finite(v[1]) || !Finite(v[2]))
                return;
            const PlanBox box{std::min({v[0].x, v[1].x, v[2].x}), std::max({v[0].x, v[1].x, v[2].x}),
                              std::min({v[0].y, v[1].y, v[2].y}), std::max({v[0].y, v[1].y, v[2].y})};
            spans[i] = SpanOf(cells, box);
        }
        readable[piece] = true;
    });
    return std::all_of(std::begin(readable), std::end(readable), [](bool r) { return r; });
}

// Files every triangle under the cells it covers, in rising order within each.
void FileTriangles(const std::vector<CellSpan>& spans, TriangleCells& cells) {
    const size_t count = static_cast<size_t>(cells.columns) * static_cast<size_t>(cells.rows);
    auto eachCell = [&](const CellSpan& s, auto visit) {
        for (uint32_t row = s[2]; row <= s[3]; ++row)
            for (uint32_t column = s[0]; column <= s[1]; ++column)
                visit(row * static_cast<uint32_t>(cells.columns) + column);
    };
    cells.cellStart.assign(count + 1, 0);
    for (const CellSpan& s : spans) eachCell(s, [&](uint32_t c) { ++cells.cellStart[c + 1]; });
    for (size_t c = 0; c < count; ++c) cells.cellStart[c + 1] += cells.cellStart[c];
    cells.byCell.resize(cells.cellStart[count]);
    std::vector<uint32_t> next(cells.cellStart.begin(), cells.cellStart.end() - 1);
    for (size_t i = 0; i < spans.size(); ++i)
        eachCell(spans[i], [&](uint32_t c) { cells.byCell[next[c]++] = static_cast<int32_t>(i + 1); });
}

// Starts the cells afresh for the records as they stand: the grid placed, no
// triangle filed yet.
void PlaceCells(ModelState& m, TriangleCells& cells) {
    cells = TriangleCells{};
    cells.made = true;
    cells.triangleContent = m.tri.CurrentContent();
    cells.pointContent = m.bxy.CurrentContent();
    cells.frameContent = m.fra.CurrentContent();
    cells.ntri = m.ntri;
    cells.npts = m.npts;
    PlaceGrid(m, cells);
}

void FileCells(const ModelState& m, TriangleCells& cells) {
    cells.filed = true;
    if (m.ntri <= 0 || m.tri.Count() < static_cast<size_t>(m.ntri)) return;
    std::vector<CellSpan> spans;
    if (!SpanTriangles(m, cells, spans)) return;
    FileTriangles(spans, cells);
    cells.usable = true;
}

bool Current(ModelState& m, const TriangleCells& cells) {
    return cells.made && cells.ntri == m.ntri && cells.npts == m.npts &&
           cells.triangleContent == m.tri.CurrentContent() && cells.pointContent == m.bxy.CurrentContent() &&
           cells.frameContent == m.fra.CurrentContent();
}

} // namespace

bool TrianglesNearWindow(ModelState& m, const PlanBox& window, std::vector<int32_t>& out) {
    out.clear();
    if (m.ntri < std::max(m.cellTriangles, 1)) return false;
    if (!std::isfinite(window.xmin) || !std::isfinite(window.xmax) || !std::isfinite(window.ymin) ||
        !std::isfinite(window.ymax))
        return false;
    TriangleCells& cells = m.triangleCells;
    if (!Current(m, cells)) PlaceCells(m, cells);
    const CellSpan s = SpanOf(cells, window);
    // A window over most of the grid reads every triangle anyway: the triangles are
    // filed only once a smaller one is drawn.
    const size_t spanned = size_t{s[1] - s[0] + 1u} * size_t{s[3] - s[2] + 1u};
    if (spanned * kMostShare > static_cast<size_t>(cells.columns) * static_cast<size_t>(cells.rows))
        return false;
    if (!cells.filed) FileCells(m, cells);
    if (!cells.usable) return false;
    size_t filed = 0;
    for (uint32_t row = s[2]; row <= s[3]; ++row) {
        const uint32_t first = row * static_cast<uint32_t>(cells.columns);
        filed += cells.cellStart[first + s[1] + 1] - cells.cellStart[first + s[0]];
    }
    if (filed > static_cast<size_t>(m.ntri / kMostShare)) return false;
    out.reserve(filed);
    for (uint32_t row = s[2]; row <= s[3]; ++row) {
        const uint32_t first = row * static_cast<uint32_t>(cells.columns);
        out.insert(out.end(), cells.byCell.begin() + cells.cellStart[first + s[0]],
                   cells.byCell.begin() + cells.cellStart[first + s[1] + 1]);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return true;
}

} // namespace TESSELLib
