/*
 * Finds the entities near an area by sorting their boxes into square cells, and keeps the extents
 * of them all. Insert stores the box on the entity, lists it in all_ and places it in the cells it
 * covers; Remove finds those cells again from the stored box, so indexedBox_ must not change in
 * between. A cell_ of 0 means there is no grid; the 64th entity or the end of a deferral builds
 * the first one. Regrid places everything in all_ afresh, because a new cell size changes which
 * cells a box covers.
 */
#include "SpatialIndex.h"

#include <algorithm>
#include <cmath>

namespace cadengine {

std::uint64_t SpatialIndex::Key(std::int64_t cx, std::int64_t cy) {
    // cx fills the upper 32 bits and the low half of cy the lower, so (1, -1) gives 0x1FFFFFFFF.
    // RangeOf's limit of 2e9 fits in 32 bits, which keeps the keys of different cells different.
    return (static_cast<std::uint64_t>(cx) << 32) ^ (static_cast<std::uint64_t>(cy) & 0xffffffffULL);
}

const std::vector<Entity*>* SpatialIndex::FindCell(std::int64_t cx, std::int64_t cy) const {
    if (InDense(cx, cy)) return &dense_[(cy - denseY0_) * denseWidth_ + (cx - denseX0_)];
    auto it = cells_.find(Key(cx, cy));
    return it == cells_.end() ? nullptr : &it->second;
}

std::vector<Entity*>& SpatialIndex::MakeCell(std::int64_t cx, std::int64_t cy) {
    if (InDense(cx, cy)) return dense_[(cy - denseY0_) * denseWidth_ + (cx - denseX0_)];
    return cells_[Key(cx, cy)];
}

SpatialIndex::CellRange SpatialIndex::RangeOf(const Box& box) const {
    auto cellOf = [this](double v) {
        const double c = std::floor(v / cell_);
        if (std::isnan(c)) return std::int64_t{0}; // a damaged file's NaN coordinate
        // Clamped while still a double, because converting a value beyond the integer's range is
        // undefined.
        return static_cast<std::int64_t>(std::clamp(c, -2e9, 2e9));
    };
    return {cellOf(box.lo.x), cellOf(box.lo.y), cellOf(box.hi.x), cellOf(box.hi.y)};
}

void SpatialIndex::Place(Entity* e) {
    if (cell_ == 0.0) return;
    const Box& box = e->indexedBox_;
    if (box.IsEmpty()) return; // nothing to find it by: only in all_
    if (!InGrid(box)) {
        large_.push_back(e);
        return;
    }
    ForEachCell(box, [&](std::int64_t cx, std::int64_t cy) { MakeCell(cx, cy).push_back(e); });
}

// Each cell of the dense part sized for what it will hold, before placing.
void SpatialIndex::ReserveDenseCells() {
    std::vector<std::uint32_t> counts(dense_.size(), 0);
    for (const Entity* e : all_)
        if (InGrid(e->indexedBox_))
            ForEachCell(e->indexedBox_, [&](std::int64_t cx, std::int64_t cy) {
                if (InDense(cx, cy))
                    ++counts[static_cast<size_t>((cy - denseY0_) * denseWidth_ + (cx - denseX0_))];
            });
    for (size_t i = 0; i < dense_.size(); ++i) dense_[i].reserve(counts[i]);
}

void SpatialIndex::Defer(bool deferred) {
    if (deferred == deferred_) return;
    deferred_ = deferred;
    if (!deferred) {
        Regrid();
        return;
    }
    cell_ = 0.0; // no grid: queries walk every entity until it is built
    cells_.clear();
    large_.clear();
    dense_.clear();
    denseWidth_ = denseHeight_ = 0;
}

void SpatialIndex::Unplace(Entity* e) {
    if (cell_ == 0.0 || e->indexedBox_.IsEmpty()) return;
    auto drop = [e](std::vector<Entity*>& list) {
        // Searched from the back, where recent additions sit. Order within a cell carries no
        // meaning, so the last entry can fill the gap.
        auto it = std::find(list.rbegin(), list.rend(), e);
        if (it == list.rend()) return;
        *it = list.back();
        list.pop_back();
    };
    const CellRange r = RangeOf(e->indexedBox_);
    if (r.Cells() > kMaxCellsPerEntity) {
        drop(large_);
        return;
    }
    for (std::int64_t cy = r.y0; cy <= r.y1; ++cy)
        for (std::int64_t cx = r.x0; cx <= r.x1; ++cx) {
            if (InDense(cx, cy)) {
                drop(MakeCell(cx, cy));
                continue;
            }
            auto it = cells_.find(Key(cx, cy));
            if (it == cells_.end()) continue;
            drop(it->second);
            if (it->second.empty()) cells_.erase(it);
        }
}

void SpatialIndex::Insert(Entity* e, const Box& box) {
    e->indexedBox_ = box;
    e->indexSlot_ = static_cast<std::uint32_t>(all_.size());
    all_.push_back(e);
    ++count_;
    if (!box.IsEmpty()) sizeSum_ += (box.hi.x - box.lo.x) + (box.hi.y - box.lo.y);
    if (!extentsStale_) CountBounds(box, +1);
    if (deferred_) return;
    // Regrid places everything in all_, e included; calling Place as well would put e in its cells
    // twice.
    if (count_ >= regridAt_)
        Regrid();
    else
        Place(e);
}

void SpatialIndex::Remove(Entity* e) {
    Unplace(e);
    const Box& box = e->indexedBox_;
    if (!box.IsEmpty()) sizeSum_ -= (box.hi.x - box.lo.x) + (box.hi.y - box.lo.y);
    if (!extentsStale_) CountBounds(box, -1);
    // The last entity takes over the freed slot, so nothing shifts, but its indexSlot_ has to
    // follow it.
    Entity* last = all_.back();
    all_[e->indexSlot_] = last;
    last->indexSlot_ = e->indexSlot_;
    all_.pop_back();
    --count_;
    e->indexedBox_ = Box();
}

void SpatialIndex::Update(Entity* e, const Box& box) {
    Remove(e);
    Insert(e, box);
}

void SpatialIndex::Clear() {
    *this = SpatialIndex();
}

namespace {
double& BoundOf(Box& box, int i) {
    Point3& p = i < 3 ? box.lo : box.hi;
    return i % 3 == 0 ? p.x : i % 3 == 1 ? p.y : p.z;
}
} // namespace

// Tracks how many boxes lie on each of the six bounds. With two boxes reaching hi.x = 10, removing
// one leaves a count of 1 and the bound stands; removing the other marks the extents stale, since
// the next lower value is not known here.
void SpatialIndex::CountBounds(const Box& box, int delta) const {
    if (box.IsEmpty()) return;
    Box entity = box;
    for (int i = 0; i < 6; ++i) {
        const double value = BoundOf(entity, i);
        double& bound = BoundOf(extents_, i);
        const bool beyond = i < 3 ? value < bound : value > bound;
        if (delta > 0 && beyond) {
            bound = value;
            atBound_[i] = 1;
        } else if (value == bound) {
            if (delta > 0)
                ++atBound_[i];
            else if (atBound_[i] <= 1)
                extentsStale_ = true; // the last one on this bound left
            else
                --atBound_[i];
        }
    }
}

void SpatialIndex::Recompute() const {
    extents_ = Box();
    std::fill(std::begin(atBound_), std::end(atBound_), 0);
    extentsStale_ = false;
    for (const Entity* e : all_) CountBounds(e->indexedBox_, +1);
}

Box SpatialIndex::Extents() const {
    if (extentsStale_) Recompute();
    return extents_;
}

void SpatialIndex::Regrid() {
    // Cells sized for a few entities each and no smaller than a typical entity.
    const Box extents = Extents();
    const double averageSize = count_ ? sizeSum_ / (2.0 * count_) : 0.0;
    double densityCell = 0.0;
    if (!extents.IsEmpty() && count_) {
        const double area = (extents.hi.x - extents.lo.x) * (extents.hi.y - extents.lo.y);
        // Gives about four evenly spread entities per cell: 100 of them over 100 by 100 units make
        // cells of 20, so 25 cells.
        densityCell = 2.0 * std::sqrt(area / count_);
    }
    cell_ = std::max(averageSize, densityCell);
    // A single point has neither size nor area and would leave 0, which means no grid.
    if (!(cell_ > 0.0) || !std::isfinite(cell_)) cell_ = 1.0;
    cells_.clear();
    large_.clear();
    dense_.clear();
    denseWidth_ = denseHeight_ = 0;
    if (!extents.IsEmpty()) { // a dense array over the extents, when it stays small
        const CellRange r = RangeOf(extents);
        // With 100 entities the array may have up to 1424 cells; above that all cells are hashed.
        if (r.Cells() <= 4 * count_ + 1024) {
            denseX0_ = r.x0;
            denseY0_ = r.y0;
            denseWidth_ = r.x1 - r.x0 + 1;
            denseHeight_ = r.y1 - r.y0 + 1;
            dense_.resize(static_cast<size_t>(denseWidth_ * denseHeight_));
        }
    }
    ReserveDenseCells();
    for (Entity* e : all_) Place(e);
    regridAt_ = std::max<size_t>(count_ * 4, 64);
}

} // namespace cadengine
