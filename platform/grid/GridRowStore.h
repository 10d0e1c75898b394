#pragma once
// The rows of a grid and the cells they hold.
//
// Each row is held by a counted pointer (SharedRow): grids that hold the same
// row (a grid and its copy, a grid and the rows its undo keeps) share it, and
// the row is copied before one of its holders changes it. A copy of a grid
// costs its row pointers, not its rows; inserting, removing, moving and
// sorting rows moves pointers.
//
// A watch (RowWatch, kept by GridChange) on the store sees what a change
// touches: every row that leaves the store or is changed is kept for it as it
// was, and the rows that came in meanwhile are known to it, so that the change
// can be told afterwards from the rows alone, without a copy of the grid.
//
// The store keeps beside its rows which of them are marked selected, a byte a
// row moved with the rows, so that the selected rows of a large grid are found
// without reading every row. A row's mark is set through SetSelected.
//
// It keeps too when each row was last written (a clock that moves with every
// write), and an arrangement number that moves, to a value no store had,
// whenever rows come, leave or move: a reader that keeps what it read of the
// rows (an index of a column) reads again only the rows written since, while
// the arrangement stays.
#include "GridValue.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace vn::grid {

struct CellProps {
    GridValue data;
    std::optional<std::int32_t> backColor;
    std::optional<std::int32_t> foreColor;
    bool bold = false;
    bool italic = false;
    std::int16_t checked = 0;
    bool IsDefault() const { return *this == CellProps{}; }
    bool operator==(const CellProps&) const = default;
};

// A cell's properties, shared by the cells that hold the same (a colour set
// over a range of cells, the cells of a copied grid) and copied out before
// one of them changes. Null while every property has its default.
class SharedCellProps {
public:
    SharedCellProps() = default;
    explicit SharedCellProps(CellProps value) : block_(new Block{{1}, std::move(value)}) {}
    SharedCellProps(const SharedCellProps& other) noexcept : block_(other.block_) { Hold(); }
    SharedCellProps(SharedCellProps&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
    SharedCellProps& operator=(const SharedCellProps& other) noexcept {
        if (block_ != other.block_) SharedCellProps(other).Swap(*this);
        return *this;
    }
    SharedCellProps& operator=(SharedCellProps&& other) noexcept {
        SharedCellProps(std::move(other)).Swap(*this);
        return *this;
    }
    ~SharedCellProps() { Release(); }

    explicit operator bool() const { return block_ != nullptr; }
    const CellProps* get() const { return block_ ? &block_->value : nullptr; }
    const CellProps& operator*() const { return block_->value; }
    const CellProps* operator->() const { return &block_->value; }
    // The properties to change, this cell's own: made when absent, copied
    // when another cell shares them.
    CellProps& Mutable();
    void reset() { SharedCellProps().Swap(*this); }
    bool SharesWith(const SharedCellProps& other) const { return block_ == other.block_; }

private:
    struct Block {
        std::atomic<std::uint32_t> holders;
        CellProps value;
    };
    void Hold() const {
        if (block_) block_->holders.fetch_add(1, std::memory_order_relaxed);
    }
    void Release() {
        if (block_ && block_->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete block_;
        block_ = nullptr;
    }
    void Swap(SharedCellProps& other) noexcept { std::swap(block_, other.block_); }
    Block* block_ = nullptr;
};

struct GridCell {
    std::string text;
    SharedCellProps props;

    GridCell() = default;
    explicit GridCell(std::string t) : text(std::move(t)) {}
    bool operator==(const GridCell& other) const {
        return text == other.text &&
               (props ? *props : CellProps{}) == (other.props ? *other.props : CellProps{});
    }
};

// How many SharedRows hold a row; a copy of a row starts held by none.
class RowHolders {
public:
    RowHolders() = default;
    RowHolders(const RowHolders&) noexcept {}
    RowHolders& operator=(const RowHolders&) noexcept { return *this; }

private:
    friend class SharedRow;
    mutable std::atomic<std::uint32_t> count_{0};
};

struct GridRow {
    std::uint32_t id = 0; // stable identity of the row while it lives (nodes follow it)
    RowHolders holders;
    std::vector<GridCell> cells;
    GridValue data;
    std::string key; // node key
    std::int16_t level = 0;
    bool subTotal = false;
    bool hidden = false;
    bool collapsed = false;
    bool selected = false;
    bool mergeRow = false;
};

// Whether two rows hold the same: cells (a missing cell as an empty one),
// data, key, outline and flags. The identity is not compared.
bool SameRow(const GridRow& a, const GridRow& b);
// The same, the selected mark aside: what the row holds, not whether the
// user has it selected.
bool SameData(const GridRow& a, const GridRow& b);
// About the memory a row takes: the row, its cells and their texts.
std::size_t RowBytes(const GridRow& row);

// A counted pointer to a row, shared by its holders; read through it, and
// written through Own(), which copies the row first when another holds it.
class SharedRow {
public:
    SharedRow() = default;
    explicit SharedRow(std::unique_ptr<GridRow> row) noexcept : row_(row.release()) {
        if (row_) row_->holders.count_.store(1, std::memory_order_relaxed);
    }
    SharedRow(const SharedRow& other) noexcept : row_(other.row_) { hold(); }
    SharedRow(SharedRow&& other) noexcept : row_(std::exchange(other.row_, nullptr)) {}
    SharedRow& operator=(const SharedRow& other) noexcept {
        if (row_ != other.row_) SharedRow(other).swap(*this);
        return *this;
    }
    SharedRow& operator=(SharedRow&& other) noexcept {
        SharedRow(std::move(other)).swap(*this);
        return *this;
    }
    ~SharedRow() { release(); }

    explicit operator bool() const { return row_ != nullptr; }
    const GridRow* get() const { return row_; }
    const GridRow& operator*() const { return *row_; }
    const GridRow* operator->() const { return row_; }
    // The row to change, this holder's own.
    GridRow& Own() {
        if (row_->holders.count_.load(std::memory_order_acquire) > 1)
            *this = SharedRow(std::make_unique<GridRow>(*row_));
        return *row_;
    }
    void swap(SharedRow& other) noexcept { std::swap(row_, other.row_); }

private:
    void hold() const {
        if (row_) row_->holders.count_.fetch_add(1, std::memory_order_relaxed);
    }
    void release() {
        if (row_ && row_->holders.count_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete row_;
        row_ = nullptr;
    }
    GridRow* row_ = nullptr;
};

// What a change did to a store's rows while it was watched: the rows that
// were there before it and left (or were changed: the row as it was), by
// their address, and the addresses of the rows that came in. A row is changed
// in place only when every watch saw it come in.
struct RowWatch {
    std::unordered_map<const GridRow*, SharedRow> left;
    std::unordered_set<const GridRow*> came;
    bool Came(const GridRow* row) const { return came.count(row) > 0; }
    void Arrived(const SharedRow& row) { came.insert(row.get()); }
    // A row that came in meanwhile and leaves again is nothing to the change.
    void Leaves(SharedRow row) {
        if (came.erase(row.get()) == 0) left.emplace(row.get(), std::move(row));
    }
};

// The rows of a grid. Reads give the rows as they are; every change goes
// through the store's own calls, so that a watch sees it.
class GridRowStore {
public:
    using Rows = std::vector<SharedRow>;

    GridRowStore() = default;
    GridRowStore(const GridRowStore& other)
        : rows_(other.rows_), marks_(other.marks_), written_(other.written_), clock_(other.clock_) {}
    GridRowStore(GridRowStore&& other) noexcept
        : rows_(std::move(other.rows_)), marks_(std::move(other.marks_)), written_(std::move(other.written_)),
          clock_(other.clock_) {
        other.marks_.clear();
        other.written_.clear();
        other.arrangement_ = NextArrangement();
    }
    GridRowStore& operator=(const GridRowStore& other) {
        if (this != &other) replace(Rows(other.rows_), other.marks_);
        return *this;
    }
    GridRowStore& operator=(GridRowStore&& other) {
        if (this != &other) replace(std::move(other.rows_), std::move(other.marks_));
        other.rows_.clear();
        other.marks_.clear();
        other.written_.clear();
        other.arrangement_ = NextArrangement();
        return *this;
    }
    ~GridRowStore() = default;

    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    const SharedRow& operator[](std::size_t row) const { return rows_[row]; }
    const SharedRow& back() const { return rows_.back(); }
    Rows::const_iterator begin() const { return rows_.begin(); }
    Rows::const_iterator end() const { return rows_.end(); }
    std::size_t capacity() const { return rows_.capacity(); }
    void reserve(std::size_t count) { rows_.reserve(count); }

    // The row to change: this grid's own, and one a watch has seen as it was.
    GridRow& Mut(std::size_t row);
    void Insert(std::size_t at, SharedRow row);
    void PushBack(SharedRow row) { Insert(rows_.size(), std::move(row)); }
    void PushBack(std::unique_ptr<GridRow> row) { PushBack(SharedRow(std::move(row))); }
    // Removes the rows [first, last).
    void Erase(std::size_t first, std::size_t last);
    // Removes the rows at the positions given, in ascending order, in one pass.
    void EraseRows(const std::vector<std::size_t>& rows);
    void Resize(std::size_t count) { Erase(std::min(count, rows_.size()), rows_.size()); }
    void Clear() { Erase(0, rows_.size()); }
    // The rows become these.
    void Replace(Rows rows);
    // Pieces of the rows replaced, in one pass: each piece's rows in place of
    // `count` rows from `at` (a position in the rows as they are), the pieces
    // in order and apart.
    struct Piece {
        std::size_t at = 0, count = 0;
        const Rows* rows = nullptr;
    };
    void Splice(const std::vector<Piece>& pieces);

    // Moving rows within the store (rows keep what they hold).
    void Rotate(std::size_t first, std::size_t middle, std::size_t last);
    // Rows [first, first + order.size()) in the order given: order lists each
    // of them once, by its position.
    void Reorder(std::size_t first, const std::vector<int>& order);
    template <class Less> void StableSort(std::size_t first, std::size_t last, Less less) {
        std::stable_sort(rows_.begin() + static_cast<std::ptrdiff_t>(first),
                         rows_.begin() + static_cast<std::ptrdiff_t>(last),
                         [&](const SharedRow& a, const SharedRow& b) { return less(*a, *b); });
        markRange(first, last);
        Rearranged();
    }

    // Watches may nest (a change inside another); each is taken off before it goes.
    void Watch(RowWatch* watch) { watches_.push_back(watch); }
    void Unwatch(RowWatch* watch) { std::erase(watches_, watch); }

    // A row marked selected or not (the row's own flag and the store's mark).
    void SetSelected(std::size_t row, bool selected);
    // The positions of the rows marked selected, in row order.
    void SelectedRows(std::vector<int>& rows) const;
    // Moves with every change of which rows are marked or where they stand:
    // a list of the selected rows taken at one count holds while it stays.
    std::uint64_t MarksCount() const { return marksCount_; }

    // Moves, to a number no store had, whenever rows come, leave or move.
    std::uint64_t Arrangement() const { return arrangement_; }
    // Moves with every write of a row.
    std::uint64_t WriteClock() const { return clock_; }
    // The positions of the rows written after the clock read `since`, in row
    // order (a pass over a number a row, not over the rows).
    void RowsWrittenSince(std::uint64_t since, std::vector<int>& rows) const;
    // The rows stay but what they mean moved (columns moved or cut): readers
    // read them again.
    void Rearranged() { arrangement_ = NextArrangement(); }

private:
    using Marks = std::vector<std::uint8_t>;
    void replace(Rows rows, Marks marks);
    static Marks MarksOf(const Rows& rows);
    void markRange(std::size_t first, std::size_t last);
    Rows rows_;
    static std::uint64_t NextArrangement() {
        static std::atomic<std::uint64_t> next{1};
        return next.fetch_add(1, std::memory_order_relaxed);
    }
    void written(std::size_t row) { written_[row] = ++clock_; }
    Marks marks_; // 1 where the row at that position is selected
    std::uint64_t marksCount_ = 0;
    std::vector<std::uint64_t> written_; // the clock when the row at that position was last written
    std::uint64_t clock_ = 0;
    std::uint64_t arrangement_ = NextArrangement();
    void leaves(SharedRow row);
    void arrived(const SharedRow& row);
    std::vector<RowWatch*> watches_; // not copied with the rows
};

} // namespace vn::grid
