#include "BlockPlan.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>

#include "TesselTolerances.h"
#include "WorkPieces.h"

namespace TESSELLib {
namespace {

// Cuts counts[0..n) into at most `parts` runs of about equal sums. `canAdd` says
// whether the next item may join a run holding `sum` toward `target`.
template <class CanAdd>
std::vector<std::pair<int, int>> Cut(const std::vector<int32_t>& counts, int parts, CanAdd canAdd) {
    std::vector<std::pair<int, int>> runs; // first, length
    long long remaining = 0;
    for (int32_t c : counts) remaining += c;
    int n = static_cast<int>(counts.size());
    int i = 0;
    for (int left = parts; i < n; --left) {
        int first = i;
        if (left <= 1) {
            runs.emplace_back(first, n - first);
            break;
        }
        long long target = remaining / left;
        long long sum = 0;
        while (i < n && (i == first || canAdd(sum, counts[i], target))) sum += counts[i++];
        runs.emplace_back(first, i - first);
        remaining -= sum;
    }
    return runs;
}

// The cell of a coordinate, clamped to the grid. Between 0 and the last cell
// truncation is the floor.
int CellOf(double v, double lo, double size, int cells) {
    double c = (v - lo) / size;
    return c >= cells - 1 ? cells - 1 : c > 0 ? static_cast<int>(c) : 0;
}

} // namespace

bool PlanBlocks(const Extents& e, int32_t npts, BlockPlan& plan) {
    double rx = e.xmax - e.xmin;
    double ry = e.ymax - e.ymin;
    // Degenerate or unusable extents (a model file may hold "inf" or "nan" numbers,
    // or coordinates far beyond any survey). Within 2 kMaxCoordinate the ratio of
    // the ranges and every product below stay finite, so each count is a whole
    // number in the int range (a tall thin spread of 1e-9 by 1e300 would make a NaN).
    const double widest = 2 * kMaxCoordinate;
    if (!(rx >= 1e-9) || !(ry >= 1e-9) || !(rx <= widest) || !(ry <= widest)) return false;
    double ratio = ry / rx;
    double s = std::sqrt(ratio * kMaxCells);
    int n = 0;
    if (ratio >= 1) {
        plan.nxcell = std::max(1, static_cast<int>(std::floor(kMaxCells / (s + 1))));
        n = kMaxCells / plan.nxcell;
    } else {
        n = std::max(2, static_cast<int>(std::floor(s)) + 1);
        plan.nxcell = kMaxCells / n;
    }
    plan.nycell = n - 1;
    plan.cellWidth = rx / (plan.nxcell - 0.0001);
    plan.cellHeight = ry / (plan.nycell - 0.0001);
    long long cells = static_cast<long long>(plan.nxcell) * plan.nycell;
    double b = static_cast<double>(std::min<long long>(npts / kPebble, cells));
    double root = std::sqrt(b * ratio);
    plan.nums = std::max(1, static_cast<int>(std::floor(std::min(root, double(plan.nycell)))));
    plan.numb = std::max(1, static_cast<int>(std::floor(std::min(root / ratio, double(plan.nxcell)))));
    return true;
}

namespace {

// Clears the duplicate marks, marks the excluded points, and gives each point to
// mesh its cell (-1 for the others), counting the points of each cell. The points
// are worked in pieces on threads; the records changed are marked afterwards.
std::vector<int32_t> CellsOfPoints(const Extents& e, RecordFile<PointRecord>& points, const BlockPlan& plan,
                                   std::vector<int32_t>& cellCount) {
    const int nx = plan.nxcell, ny = plan.nycell;
    const size_t count = points.Count();
    std::vector<int32_t> cellOfPoint(count, -1);
    if (count == 0) return cellOfPoint;
    PointRecord* records = &points.At(0);
    std::vector<std::vector<int32_t>> pieceCounts(kWorkPieces);
    std::vector<std::vector<size_t>> changed(kWorkPieces);
    ForEachPiece(count, [&](size_t piece, size_t from, size_t to) {
        std::vector<int32_t>& counts = pieceCounts[piece];
        counts.assign(cellCount.size(), 0);
        for (size_t i = from; i < to; ++i) {
            PointRecord& p = records[i];
            if (p.link != 0 || p.agent != 0 || p.Has(kFag)) { // written only when it changes
                changed[piece].push_back(i);
                p.link = 0;
                p.agent = 0;
                p.Set(kFag, false);
            }
            if (p.Has(kNonc) || p.z == kNoLevel) {
                if (!p.Has(kExcl)) changed[piece].push_back(i);
                p.Set(kExcl, true);
                continue;
            }
            int cell =
                CellOf(p.y, e.ymin, plan.cellHeight, ny) * nx + CellOf(p.x, e.xmin, plan.cellWidth, nx);
            cellOfPoint[i] = cell;
            ++counts[static_cast<size_t>(cell)];
        }
    });
    for (size_t piece = 0; piece < kWorkPieces; ++piece) {
        for (size_t i : changed[piece]) points.Touch(i);
        for (size_t c = 0; c < cellCount.size(); ++c) cellCount[c] += pieceCounts[piece][c];
    }
    return cellOfPoint;
}

// Fills plan.order and plan.orderXY: the points block by block, each block in
// descending point number. Each piece of the points fills its own share of every
// block: the lower pieces, with the lower point numbers, the upper end of it.
void FillBlockOrder(const RecordFile<PointRecord>& points, const std::vector<int32_t>& cellOfPoint,
                    const std::vector<int32_t>& blockOfCell, BlockPlan& plan) {
    const size_t blocks = plan.blocks.size();
    std::vector<std::vector<int32_t>> fill(kWorkPieces, std::vector<int32_t>(blocks, 0));
    ForEachPiece(cellOfPoint.size(), [&](size_t piece, size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            if (cellOfPoint[i] >= 0) ++fill[piece][static_cast<size_t>(blockOfCell[size_t(cellOfPoint[i])])];
    });
    for (size_t b = 0; b < blocks; ++b) {
        int32_t end = plan.blockStart[b + 1];
        for (size_t piece = 0; piece < kWorkPieces; ++piece) {
            int32_t share = fill[piece][b];
            fill[piece][b] = end;
            end -= share;
        }
    }
    ForEachPiece(cellOfPoint.size(), [&](size_t piece, size_t from, size_t to) {
        std::vector<int32_t>& next = fill[piece];
        for (size_t i = from; i < to; ++i) {
            if (cellOfPoint[i] < 0) continue;
            int32_t b = blockOfCell[static_cast<size_t>(cellOfPoint[i])];
            auto at = static_cast<size_t>(--next[static_cast<size_t>(b)]);
            const PointRecord& p = points.At(i);
            plan.order[at] = static_cast<int32_t>(i + 1);
            plan.orderXY[at] = {p.x, p.y};
        }
    });
}

// Room in plan.order and plan.orderXY for `points` points, cut to those meshed
// later. The mesh takes the coordinates over and adds the frame points (at most
// two a block and five more) after them: room for those too.
void MakeOrderRoom(size_t points, BlockPlan& plan) {
    const size_t mostBlocks = static_cast<size_t>(plan.nums) * static_cast<size_t>(plan.numb);
    plan.order.assign(points, 0);
    plan.orderXY.clear();
    plan.orderXY.reserve(points + 2 * mostBlocks + 8);
    plan.orderXY.resize(points);
}

} // namespace

namespace {

// Cuts the cells into strips and blocks by their point counts: plan.blocks,
// plan.strips and, when asked, the block of each cell.
void LayOutBlocks(const Extents& e, const std::vector<int32_t>& cellCount, BlockPlan& plan,
                  std::vector<int32_t>* blockOfCell) {
    const int nx = plan.nxcell, ny = plan.nycell;
    std::vector<int32_t> rowCount(static_cast<size_t>(ny), 0);
    for (int r = 0; r < ny; ++r)
        for (int c = 0; c < nx; ++c)
            rowCount[static_cast<size_t>(r)] += cellCount[static_cast<size_t>(r * nx + c)];
    // A row joins a strip while it keeps the strip within its target.
    auto strips = Cut(rowCount, plan.nums,
                      [](long long sum, int32_t count, long long target) { return sum + count <= target; });

    plan.blocks.clear();
    plan.strips = static_cast<int>(strips.size());
    double bottom = e.ymin;
    for (size_t s = 0; s < strips.size(); ++s) {
        auto [firstRow, rows] = strips[s];
        double top = std::min(bottom + rows * plan.cellHeight, e.ymax);
        std::vector<int32_t> columnCount(static_cast<size_t>(nx), 0);
        for (int r = firstRow; r < firstRow + rows; ++r)
            for (int c = 0; c < nx; ++c)
                columnCount[static_cast<size_t>(c)] += cellCount[static_cast<size_t>(r * nx + c)];
        // A column joins a block while the block is empty, the column is empty, or
        // the block stays within its target.
        auto runs = Cut(columnCount, plan.numb, [](long long sum, int32_t count, long long target) {
            return sum == 0 || count == 0 || sum + count <= target;
        });
        double left = e.xmin;
        for (size_t k = 0; k < runs.size(); ++k) {
            auto [firstColumn, columns] = runs[k];
            Block block;
            block.strip = static_cast<int>(s);
            block.firstOfStrip = k == 0;
            block.lastOfStrip = k + 1 == runs.size();
            block.left = left;
            block.right = std::min(left + columns * plan.cellWidth, e.xmax);
            block.bottom = bottom;
            block.top = top;
            for (int r = firstRow; r < firstRow + rows; ++r)
                for (int c = firstColumn; c < firstColumn + columns; ++c) {
                    if (blockOfCell)
                        (*blockOfCell)[static_cast<size_t>(r * nx + c)] =
                            static_cast<int32_t>(plan.blocks.size());
                    block.pointCount += cellCount[static_cast<size_t>(r * nx + c)];
                }
            plan.blocks.push_back(block);
            left = block.right;
        }
        bottom = top;
    }
}

} // namespace

void MakeBlocks(const Extents& e, RecordFile<PointRecord>& points, BlockPlan& plan) {
    const int nx = plan.nxcell, ny = plan.nycell;
    std::vector<int32_t> cellCount(static_cast<size_t>(nx) * ny, 0);
    // The order's room is made, its memory first touched, on another thread while
    // the points are given their cells.
    std::future<void> room = vn::Alongside([&plan, count = points.Count()] { MakeOrderRoom(count, plan); });
    const std::vector<int32_t> cellOfPoint = CellsOfPoints(e, points, plan, cellCount);
    std::vector<int32_t> blockOfCell(cellCount.size(), 0);
    LayOutBlocks(e, cellCount, plan, &blockOfCell);

    plan.blockStart.assign(plan.blocks.size() + 1, 0);
    for (size_t b = 0; b < plan.blocks.size(); ++b)
        plan.blockStart[b + 1] = plan.blockStart[b] + plan.blocks[b].pointCount;
    const size_t count = static_cast<size_t>(plan.blockStart.back());
    room.get();
    plan.order.resize(count);
    plan.orderXY.resize(count);
    FillBlockOrder(points, cellOfPoint, blockOfCell, plan);
}

bool SameFrameWithout(const Extents& e, int32_t npts, const RecordFile<PointRecord>& points,
                      const std::vector<std::pair<int32_t, bool>>& toggled,
                      const std::vector<std::pair<int32_t, PlanPoint>>& moved, double margin,
                      std::vector<int32_t>* blockOfPoint) {
    BlockPlan plan;
    if (!PlanBlocks(e, npts, plan)) return false;
    const int nx = plan.nxcell, ny = plan.nycell;
    auto cellOf = [&](const PointRecord& p) {
        return CellOf(p.y, e.ymin, plan.cellHeight, ny) * nx + CellOf(p.x, e.xmin, plan.cellWidth, nx);
    };
    std::vector<std::vector<int32_t>> pieceCounts(kWorkPieces);
    std::atomic<bool> ringsInCells{true};
    const size_t count = std::min(points.Count(), static_cast<size_t>(std::max(npts, 0)));
    ForEachPiece(count, [&](size_t piece, size_t from, size_t to) {
        std::vector<int32_t>& counts = pieceCounts[piece];
        counts.assign(static_cast<size_t>(nx) * ny, 0);
        bool inCells = true;
        for (size_t i = from; i < to; ++i) {
            const PointRecord& p = points.At(i);
            if (!p.Has(kNonc) && p.z != kNoLevel) ++counts[static_cast<size_t>(cellOf(p))];
            if (p.agent > 0 && static_cast<size_t>(p.agent) <= count)
                inCells = inCells && cellOf(p) == cellOf(points.At(static_cast<size_t>(p.agent - 1)));
            else if (p.agent != 0)
                inCells = false;
        }
        if (!inCells) ringsInCells = false;
    });
    if (!ringsInCells) return false;
    std::vector<int32_t> cellCount(static_cast<size_t>(nx) * ny, 0);
    for (const std::vector<int32_t>& piece : pieceCounts)
        for (size_t c = 0; c < cellCount.size(); ++c) cellCount[c] += piece[c];
    std::vector<int32_t> blockOfCell(cellCount.size(), 0);
    LayOutBlocks(e, cellCount, plan, &blockOfCell);
    const std::vector<FramePoint> now = PlaceFramePoints(e, plan, margin);
    if (blockOfPoint) {
        blockOfPoint->assign(count + 1, -1);
        ForEachPiece(count, [&](size_t, size_t from, size_t to) {
            for (size_t i = from; i < to; ++i) {
                const PointRecord& p = points.At(i);
                if (!p.Has(kNonc) && p.z != kNoLevel)
                    (*blockOfPoint)[i + 1] = blockOfCell[static_cast<size_t>(cellOf(p))];
            }
        });
    }
    for (const auto& [pent, comesIn] : toggled) // as the points were: the other way round
        cellCount[static_cast<size_t>(cellOf(points.At(static_cast<size_t>(pent - 1))))] += comesIn ? -1 : 1;
    for (const auto& [pent, from] : moved) {
        --cellCount[static_cast<size_t>(cellOf(points.At(static_cast<size_t>(pent - 1))))];
        PointRecord was = points.At(static_cast<size_t>(pent - 1));
        was.x = from.x, was.y = from.y;
        ++cellCount[static_cast<size_t>(cellOf(was))];
    }
    LayOutBlocks(e, cellCount, plan, nullptr);
    const std::vector<FramePoint> before = PlaceFramePoints(e, plan, margin);
    return std::equal(now.begin(), now.end(), before.begin(), before.end(),
                      [](const FramePoint& a, const FramePoint& b) { return a.x == b.x && a.y == b.y; });
}

std::vector<FramePoint> PlaceFramePoints(const Extents& e, const BlockPlan& plan, double margin) {
    std::vector<FramePoint> frame;
    const double left = e.xmin - margin, right = e.xmax + margin;
    const double bottom = e.ymin - margin, top = e.ymax + margin;
    frame.push_back({left, e.ymin});
    frame.push_back({e.xmin, bottom});
    FramePoint lowEnd = frame[1];
    FramePoint highEnd = frame[0];
    const int lastStrip = plan.strips - 1;
    for (size_t i = 0; i + 1 < plan.blocks.size(); ++i) {
        const Block& b = plan.blocks[i];
        double midX = (b.left + b.right) / 2;
        double midY = (b.bottom + b.top) / 2;
        if (b.strip == 0 && !b.firstOfStrip) {
            frame.push_back(b.lastOfStrip ? FramePoint{right, bottom} : FramePoint{midX, bottom});
            lowEnd = frame.back();
        } else if (b.strip == 0 && b.lastOfStrip) {
            frame.push_back({right, bottom});
            lowEnd = frame.back();
        } else if (b.lastOfStrip) {
            frame.push_back({right, midY});
            lowEnd = frame.back();
        }
        bool highSide = (b.firstOfStrip || b.strip == lastStrip) && (b.strip != 0 || b.strip == lastStrip);
        if (highSide) {
            if (b.strip == lastStrip)
                frame.push_back(b.firstOfStrip ? FramePoint{left, top} : FramePoint{midX, top});
            else
                frame.push_back({left, midY});
            highEnd = frame.back();
        }
    }
    if (lowEnd.x < right) {
        frame.push_back({right, bottom});
        lowEnd = frame.back();
    }
    if (lowEnd.y < top) frame.push_back({right, top});
    if (highEnd.y < top) frame.push_back({left, top});
    return frame;
}

} // namespace TESSELLib
