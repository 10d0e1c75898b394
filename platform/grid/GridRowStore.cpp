#include "GridRowStore.h"

namespace vn::grid {

namespace {

std::ptrdiff_t At(std::size_t position) {
    return static_cast<std::ptrdiff_t>(position);
}

std::size_t TextBytes(const std::string& text) {
    // A short text lives inside its string; a longer one takes its capacity.
    return text.capacity() > sizeof(std::string) ? text.capacity() + 1 : 0;
}

} // namespace

bool SameRow(const GridRow& a, const GridRow& b) {
    static const GridCell empty;
    const std::size_t cells = std::max(a.cells.size(), b.cells.size());
    for (std::size_t c = 0; c < cells; ++c)
        if (!((c < a.cells.size() ? a.cells[c] : empty) == (c < b.cells.size() ? b.cells[c] : empty)))
            return false;
    return a.data == b.data && a.key == b.key && a.level == b.level && a.subTotal == b.subTotal &&
           a.hidden == b.hidden && a.collapsed == b.collapsed && a.selected == b.selected &&
           a.mergeRow == b.mergeRow;
}

std::size_t RowBytes(const GridRow& row) {
    std::size_t bytes = sizeof(GridRow) + row.cells.capacity() * sizeof(GridCell) + TextBytes(row.key);
    if (const std::string* text = row.data.TextPtr()) bytes += TextBytes(*text);
    for (const GridCell& cell : row.cells) {
        bytes += TextBytes(cell.text);
        if (cell.props) bytes += sizeof(CellProps);
    }
    return bytes;
}

void GridRowStore::leaves(SharedRow row) {
    for (RowWatch* watch : watches_) watch->Leaves(row);
}

void GridRowStore::arrived(const SharedRow& row) {
    for (RowWatch* watch : watches_) watch->Arrived(row);
}

GridRow& GridRowStore::Mut(std::size_t row) {
    SharedRow& slot = rows_[row];
    if (watches_.empty()) return slot.Own();
    if (!std::all_of(watches_.begin(), watches_.end(), [&](RowWatch* w) { return w->Came(slot.get()); })) {
        // The row as it was goes to the watches; the store changes a copy.
        SharedRow copy(std::make_unique<GridRow>(*slot));
        leaves(std::move(slot));
        slot = std::move(copy);
        arrived(slot);
        return slot.Own();
    }
    const GridRow* was = slot.get();
    GridRow& own = slot.Own();
    if (&own != was) // a row that came in, shared: its copy is the one that came
        for (RowWatch* watch : watches_) {
            watch->came.erase(was);
            watch->Arrived(slot);
        }
    return own;
}

void GridRowStore::Insert(std::size_t at, SharedRow row) {
    arrived(row);
    rows_.insert(rows_.begin() + At(at), std::move(row));
}

void GridRowStore::Erase(std::size_t first, std::size_t last) {
    if (first >= last) return;
    if (!watches_.empty())
        for (std::size_t row = first; row < last; ++row) leaves(std::move(rows_[row]));
    rows_.erase(rows_.begin() + At(first), rows_.begin() + At(last));
}

void GridRowStore::EraseRows(const std::vector<std::size_t>& rows) {
    if (rows.empty()) return;
    std::size_t kept = rows.front(), next = 0;
    for (std::size_t row = rows.front(); row < rows_.size(); ++row) {
        if (next < rows.size() && rows[next] == row) {
            ++next;
            if (!watches_.empty()) leaves(std::move(rows_[row]));
            continue;
        }
        rows_[kept++] = std::move(rows_[row]);
    }
    rows_.resize(kept);
}

void GridRowStore::Replace(Rows rows) {
    if (!watches_.empty()) {
        for (SharedRow& row : rows_) leaves(std::move(row));
        for (const SharedRow& row : rows) arrived(row);
    }
    rows_ = std::move(rows);
}

void GridRowStore::Splice(const std::vector<Piece>& pieces) {
    const bool inPlace =
        std::all_of(pieces.begin(), pieces.end(), [](const Piece& p) { return p.count == p.rows->size(); });
    auto take = [&](std::size_t row) {
        if (!watches_.empty()) leaves(std::move(rows_[row]));
    };
    auto give = [&](const SharedRow& row) { arrived(row); };
    if (inPlace) { // rows changed where they stand: no other row moves
        for (const Piece& p : pieces)
            for (std::size_t i = 0; i < p.count; ++i) {
                take(p.at + i);
                rows_[p.at + i] = (*p.rows)[i];
                give(rows_[p.at + i]);
            }
        return;
    }
    Rows rows;
    std::size_t size = rows_.size();
    for (const Piece& p : pieces) size = size - p.count + p.rows->size();
    rows.reserve(size);
    std::size_t next = 0;
    for (const Piece& p : pieces) {
        for (; next < p.at; ++next) rows.push_back(std::move(rows_[next]));
        for (std::size_t i = 0; i < p.count; ++i) take(next + i);
        next += p.count;
        for (const SharedRow& row : *p.rows) {
            give(row);
            rows.push_back(row);
        }
    }
    for (; next < rows_.size(); ++next) rows.push_back(std::move(rows_[next]));
    rows_ = std::move(rows);
}

void GridRowStore::Rotate(std::size_t first, std::size_t middle, std::size_t last) {
    std::rotate(rows_.begin() + At(first), rows_.begin() + At(middle), rows_.begin() + At(last));
}

void GridRowStore::Reorder(std::size_t first, const std::vector<int>& order) {
    Rows moved;
    moved.reserve(order.size());
    for (int row : order) moved.push_back(std::move(rows_[static_cast<std::size_t>(row)]));
    std::move(moved.begin(), moved.end(), rows_.begin() + At(first));
}

} // namespace vn::grid
