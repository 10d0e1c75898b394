#pragma once
// Spatial index of one layout's entities: a hashed uniform grid in plan, plus a
// list of entities too large for the grid. It also keeps the layout's extents up
// to date: additions grow them at once; a removal or change that touched the
// boundary marks them stale, and only the next read recomputes them (one pass
// over the indexed boxes, not one per change).
#include "Entity.h"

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
        if (r.Cells() > cells_.size()) { // a wide area: walk the occupied cells instead
            for (const auto& [key, list] : cells_)
                for (Entity* e : list) offer(e);
            return;
        }
        for (std::int64_t cy = r.y0; cy <= r.y1; ++cy)
            for (std::int64_t cx = r.x0; cx <= r.x1; ++cx) {
                auto it = cells_.find(Key(cx, cy));
                if (it == cells_.end()) continue;
                for (Entity* e : it->second) offer(e);
            }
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
    void Place(Entity* e);
    void Unplace(Entity* e);
    void Regrid();
    void CountBounds(const Box& box, int delta) const;
    void Recompute() const;

    double cell_ = 0.0; // 0: not chosen yet
    std::unordered_map<std::uint64_t, std::vector<Entity*>> cells_;
    std::vector<Entity*> large_;
    std::vector<Entity*> all_; // every indexed entity, for regridding and extents
    size_t count_ = 0;
    size_t regridAt_ = 64;
    double sizeSum_ = 0.0; // sum of box widths and heights, for the cell size
    mutable Box extents_;
    mutable size_t atBound_[6] = {}; // entities on lo.x, lo.y, lo.z, hi.x, hi.y, hi.z
    mutable bool extentsStale_ = false;
    mutable std::uint32_t stamp_ = 0;
};

} // namespace cadengine
