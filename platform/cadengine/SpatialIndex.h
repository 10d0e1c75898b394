#pragma once
// Spatial index of one layout's entities: a uniform grid in plan (a dense array
// over the extents when it was last sized, hashed cells beyond it), plus a list
// of entities too large for the grid. It also keeps the layout's extents up
// to date: additions grow them at once; a removal or change that touched the
// boundary marks them stale, and only the next read recomputes them (one pass
// over the indexed boxes, not one per change).
#include "Entity.h"
#include "LargeBuffers.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace cadengine {

class SpatialIndex {
public:
    void Insert(Entity* e, const Box& box);
    void Remove(Entity* e);                 // under the box it was inserted with
    void Update(Entity* e, const Box& box); // Remove and Insert
    void Clear();
    size_t Count() const { return count_; }
    // While deferred, entities are only listed (a query walks them all); ending
    // it builds the grid once, sized for everything held. A file read defers
    // it, so the grid is built once rather than again each time it outgrows
    // itself, and its cells hold no spare room from growing.
    void Defer(bool deferred);
    bool Deferred() const { return deferred_; }

    // Calls visit(Entity*) once for every entity whose indexed box overlaps the
    // area in plan. Candidates only: callers test the entity itself.
    template <class Visit> void Query(const Box& area, Visit&& visit) const {
        if (area.IsEmpty()) return;
        const std::uint32_t stamp = ++stamp_;
        auto offer = [&](Entity* e) {
            if (e->queryStamp_ == stamp) return;
            e->queryStamp_ = stamp;
            if (e->indexedBox_.OverlapsPlan(area)) visit(e);
        };
        if (cell_ == 0.0) { // few entities: no grid yet
            for (Entity* e : all_) offer(e);
            return;
        }
        for (Entity* e : large_) offer(e);
        CellRange r = RangeOf(area);
        if (r.Cells() > all_.size()) { // a wide area: every entity is a candidate
            for (Entity* e : all_) offer(e);
            return;
        }
        for (std::int64_t cy = r.y0; cy <= r.y1; ++cy)
            for (std::int64_t cx = r.x0; cx <= r.x1; ++cx)
                if (const auto* list = FindCell(cx, cy))
                    for (Entity* e : *list) offer(e);
    }

    // Extents of everything indexed (empty when nothing is).
    Box Extents() const;
    double CellSize() const { return cell_; }

private:
    struct CellRange {
        std::int64_t x0, y0, x1, y1;
        std::uint64_t Cells() const { return std::uint64_t(x1 - x0 + 1) * std::uint64_t(y1 - y0 + 1); }
    };
    static constexpr std::uint64_t kMaxCellsPerEntity = 64;

    CellRange RangeOf(const Box& box) const;
    static std::uint64_t Key(std::int64_t cx, std::int64_t cy);
    const std::vector<Entity*>* FindCell(std::int64_t cx, std::int64_t cy) const;
    std::vector<Entity*>& MakeCell(std::int64_t cx, std::int64_t cy);
    bool InDense(std::int64_t cx, std::int64_t cy) const {
        return cx >= denseX0_ && cy >= denseY0_ && cx - denseX0_ < denseWidth_ &&
               cy - denseY0_ < denseHeight_;
    }
    template <class Visit> void ForEachCell(const Box& box, Visit&& visit) const {
        const CellRange r = RangeOf(box);
        for (std::int64_t cy = r.y0; cy <= r.y1; ++cy)
            for (std::int64_t cx = r.x0; cx <= r.x1; ++cx) visit(cx, cy);
    }
    bool InGrid(const Box& box) const { return !box.IsEmpty() && RangeOf(box).Cells() <= kMaxCellsPerEntity; }
    void Place(Entity* e);
    void ReserveDenseCells();
    void Unplace(Entity* e);
    void Regrid();
    void CountBounds(const Box& box, int delta) const;
    void Recompute() const;

    double cell_ = 0.0;                       // 0: not chosen yet
    std::vector<std::vector<Entity*>> dense_; // row by row from (denseX0_, denseY0_)
    std::int64_t denseX0_ = 0, denseY0_ = 0, denseWidth_ = 0, denseHeight_ = 0;
    std::unordered_map<std::uint64_t, std::vector<Entity*>> cells_; // outside the dense part
    std::vector<Entity*> large_;
    std::vector<Entity*, LargeAllocator<Entity*>> all_; // every indexed entity, for regridding and extents
    size_t count_ = 0;
    size_t regridAt_ = 64;
    bool deferred_ = false;
    double sizeSum_ = 0.0; // sum of box widths and heights, for the cell size
    mutable Box extents_;
    mutable size_t atBound_[6] = {}; // entities on lo.x, lo.y, lo.z, hi.x, hi.y, hi.z
    mutable bool extentsStale_ = false;
    mutable std::uint32_t stamp_ = 0;
};

} // namespace cadengine
