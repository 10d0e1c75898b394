/*
 * Holds a layout's entities in order and translates between an entity's position and its storage
 * slot; clip planes and the standard line types are here too. Taking an entity out leaves a null
 * hole, so the other slots keep their numbers, and a tree counts the holes by block to keep the
 * translation short. Insertions before the end first call Compact and then Renumber, since each
 * entity's listSlot_ must match its place in items_. While holes_ is 0, position and slot are the
 * same number.
 */
#include "Tables.h"

#include "SpatialIndex.h"
#include "core/VbNumber.h"

#include <iterator>

namespace cadengine {

bool NamesEqual(std::string_view a, std::string_view b) {
    return vb::EqualsNoCase(a, b);
}

std::string NameKey(std::string_view name) {
    return vb::UCase(name);
}

// holeTree_ is a Fenwick tree: node i (from 1) holds the holes of blocks
// (i - lowbit(i), i].
size_t EntityList::HolesBefore(size_t block) const {
    // Clearing the lowest set bit steps past the blocks a node covers: for block 6 this adds node
    // 6 (blocks 4 and 5) and node 4 (blocks 0 to 3).
    size_t holes = 0;
    for (size_t i = block; i > 0; i &= i - 1) holes += holeTree_[i - 1];
    return holes;
}

void EntityList::AddHole(size_t block) const {
    // Adding the lowest set bit climbs to the next node that covers the block: block 4 updates
    // nodes 5, 6, 8 and so on.
    for (size_t i = block + 1; i <= holeTree_.size(); i += i & (~i + 1)) ++holeTree_[i - 1];
}

void EntityList::AddBlock() const {
    const size_t i = holeTree_.size() + 1; // the new node, empty itself
    // The new node may span earlier blocks that already have holes. Node 6 covers blocks 4 and 5,
    // so it starts with HolesBefore(5) - HolesBefore(4), the holes of block 4.
    const size_t covered = HolesBefore(i - 1) - HolesBefore(i - (i & (~i + 1)));
    holeTree_.push_back(static_cast<std::uint32_t>(covered));
}

// Walks down the tree in halving steps, passing over a run of blocks when all its live entities
// come before position. On return, position counts only the live slots within the block found,
// which SlotOf relies on.
size_t EntityList::BlockHolding(size_t& position) const {
    size_t block = 0;
    size_t step = 1;
    while (step * 2 <= holeTree_.size()) step *= 2;
    for (; step > 0; step /= 2) {
        if (block + step > holeTree_.size()) continue;
        const size_t live = step * kBlock - holeTree_[block + step - 1];
        if (live <= position) {
            block += step;
            position -= live;
        }
    }
    return block;
}

size_t EntityList::IndexOf(const Entity* e) const {
    if (!e || e->owner_ != this) return Count();
    const size_t slot = e->listSlot_;
    if (holes_ == 0) return slot;
    size_t holesBefore = HolesBefore(slot / kBlock);
    for (size_t s = slot / kBlock * kBlock; s < slot; ++s) holesBefore += items_[s] ? 0 : 1;
    return slot - holesBefore;
}

size_t EntityList::SlotOf(size_t position) const {
    if (holes_ == 0) return position;
    const size_t block = BlockHolding(position);
    for (size_t s = block * kBlock, before = 0;; ++s)
        if (items_[s] && before++ == position) return s;
}

// Slots from fromSlot on must all be filled, so callers squeeze out holes first.
void EntityList::Renumber(size_t fromSlot) const {
    for (size_t s = fromSlot; s < items_.size(); ++s) items_[s]->listSlot_ = static_cast<std::uint32_t>(s);
}

void EntityList::Compact() const {
    if (holes_ == 0) return;
    std::erase_if(items_, [](const std::unique_ptr<Entity>& e) { return !e; });
    holes_ = 0;
    holeTree_.assign((items_.size() + kBlock - 1) / kBlock, 0);
    Renumber(0);
}

void EntityList::Append(std::unique_ptr<Entity> e) {
    e->owner_ = this;
    e->listSlot_ = static_cast<std::uint32_t>(items_.size());
    items_.push_back(std::move(e));
    if (holeTree_.size() * kBlock < items_.size()) AddBlock();
}

std::vector<std::unique_ptr<Entity>> EntityList::TakeAll() {
    Compact();
    std::vector<std::unique_ptr<Entity>> taken(std::make_move_iterator(items_.begin()),
                                               std::make_move_iterator(items_.end()));
    decltype(items_)().swap(items_); // its memory goes too
    holeTree_.clear();
    // An entity leaving for another document's index must not carry this index's
    // query mark, which that index could take for one of its own queries.
    for (const auto& e : taken) {
        e->owner_ = nullptr;
        e->queryStamp_ = 0;
    }
    return taken;
}

void EntityList::InsertAt(size_t position, std::unique_ptr<Entity> e) {
    // position counts entities, and matches an index into items_ only once the holes are gone.
    Compact();
    if (position >= items_.size()) {
        Append(std::move(e));
        return;
    }
    e->owner_ = this;
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(position), std::move(e));
    if (holeTree_.size() * kBlock < items_.size()) AddBlock();
    Renumber(position);
}

// Each number is a place in the finished list, and they must be ascending without repeats. Putting
// X at 0 and Y at 2 into A B fills the slots from the end with B, Y, A, X, giving X A Y B. The
// slot stays ahead of source by the number left to place, so no entity is overwritten before it
// moves.
void EntityList::InsertMany(std::vector<std::pair<size_t, std::unique_ptr<Entity>>> placed) {
    if (placed.empty()) return;
    Compact();
    size_t source = items_.size(), left = placed.size();
    items_.resize(items_.size() + placed.size());
    for (size_t slot = items_.size(); left > 0;) { // filled from the end: each entity moves once
        --slot;
        if (slot == placed[left - 1].first) {
            items_[slot] = std::move(placed[--left].second);
            items_[slot]->owner_ = this;
        } else {
            items_[slot] = std::move(items_[--source]);
        }
    }
    while (holeTree_.size() * kBlock < items_.size()) AddBlock();
    Renumber(placed.front().first);
}

std::unique_ptr<Entity> EntityList::Take(Entity& e) {
    const size_t slot = e.listSlot_;
    std::unique_ptr<Entity> owned = std::move(items_[slot]);
    ++holes_;
    AddHole(slot / kBlock);
    e.owner_ = nullptr;
    // Squeezing passes over the whole list, so it waits until holes exceed one block's worth and
    // half of all slots.
    if (holes_ > kBlock && holes_ * 2 > items_.size()) Compact(); // mostly holes: squeeze
    return owned;
}

// position counts in the list without e: moving A to 1 in A B C gives B A C.
void EntityList::MoveTo(Entity& e, size_t position) {
    auto owned = Take(e);
    InsertAt(position, std::move(owned));
}

Layout::Layout() : index(std::make_unique<SpatialIndex>()) {
    entities.index_ = index.get();
}
Layout::~Layout() = default;

ClipPlane& Layout::SetClipPlane(std::string_view name, Point3 point, Point3 normal) {
    for (auto& plane : clipPlanes)
        if (NamesEqual(plane.name, name)) {
            plane.point = point;
            plane.normal = normal;
            return plane;
        }
    clipPlanes.push_back({std::string(name), point, normal});
    return clipPlanes.back();
}

const ClipPlane* Layout::FindClipPlane(std::string_view name) const {
    for (const auto& plane : clipPlanes)
        if (NamesEqual(plane.name, name)) return &plane;
    return nullptr;
}

// In the patterns a positive length is a dash, a negative one a gap and 0 a dot. Names such as Dot
// and DOT differ only in letter case, but their patterns agree, so a lookup that ignores case
// draws the same either way.
std::vector<LineType> StandardLineTypes() {
    const double a = 0.5, b = 0.25, c = 0.125;
    return {
        {0, "Solid", "Solid line", {}},
        {1, "Dash", "Dash", {a, -b}},
        {2, "Dot", "Dot", {0, -b}},
        {3, "DashDot", "Dash dot", {a, -b, 0, -b}},
        {4, "DashDotDot", "Dash dot dot", {a, -b, 0, -b, 0, -b}},
        {100, "CENTER", "Center", {1.25, -b, b, -b}},
        {101, "DASHDOT", "Dash dot", {a, -b, 0, -b}},
        {102, "DASHED", "Dashed", {a, -b}},
        {103, "HIDDEN", "Hidden", {b, -c}},
        {104, "HIDDEN2", "Hidden (.5x)", {c, -c / 2}},
        {105, "BORDER", "Border", {a, -b, a, -b, 0, -b}},
        {106, "BORDER2", "Border (.5x)", {b, -c, b, -c, 0, -c}},
        {107, "BORDERX2", "Border (2x)", {1, -a, 1, -a, 0, -a}},
        {108, "CENTER2", "Center (.5x)", {0.75, -c, c, -c}},
        {109, "CENTERX2", "Center (2x)", {2.5, -a, a, -a}},
        {110, "DASHDOT2", "Dash dot (.5x)", {b, -c, 0, -c}},
        {111, "DASHDOTX2", "Dash dot (2x)", {1, -a, 0, -a}},
        {112, "DASHED2", "Dashed (.5x)", {b, -c}},
        {113, "DASHEDX2", "Dashed (2x)", {1, -a}},
        {114, "DIVIDE", "Divide", {a, -b, 0, -b, 0, -b}},
        {115, "DIVIDE2", "Divide (.5x)", {b, -c, 0, -c, 0, -c}},
        {116, "DIVIDEX2", "Divide (2x)", {1, -a, 0, -a, 0, -a}},
        {117, "DOT", "Dot", {0, -b}},
        {118, "DOT2", "Dot (.5x)", {0, -c}},
        {119, "DOTX2", "Dot (2x)", {0, -a}},
        {120, "HIDDENX2", "Hidden (2x)", {a, -b}},
        {121, "PHANTOM", "Phantom", {1.25, -b, b, -b, b, -b}},
        {122, "PHANTOM2", "Phantom (.5x)", {0.625, -c, c, -c, c, -c}},
        {123, "PHANTOMX2", "Phantom (2x)", {2.5, -a, a, -a, a, -a}},
    };
}

} // namespace cadengine
