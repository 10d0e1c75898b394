/*
 * Changes a grid's list of shared row pointers and keeps the selection marks, the write stamps and
 * the watches in step with it. Calls that add, drop or move rows end in Rearranged, which sends
 * index readers back to the whole grid; Mut and a size-for-size Splice only stamp the rows they
 * write. A row is reported as leaving before its replacement is reported as arriving. Positions
 * are not checked, so callers must pass ones inside the store.
 */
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
    return a.selected == b.selected && SameData(a, b);
}

bool SameData(const GridRow& a, const GridRow& b) {
    static const GridCell empty;
    // With 2 cells against 5, cells 2 to 4 are still compared, so extra text in the longer row
    // makes the two differ.
    const std::size_t cells = std::max(a.cells.size(), b.cells.size());
    for (std::size_t c = 0; c < cells; ++c)
        if (!((c < a.cells.size() ? a.cells[c] : empty) == (c < b.cells.size() ? b.cells[c] : empty)))
            return false;
    return a.data == b.data && a.key == b.key && a.level == b.level && a.subTotal == b.subTotal &&
           a.hidden == b.hidden && a.collapsed == b.collapsed && a.mergeRow == b.mergeRow;
}

std::size_t RowBytes(const GridRow& row) {
    // The capacity term already covers the string objects, so TextBytes adds only what a text
    // holds outside them. Shared properties count in full for each cell that holds them.
    std::size_t bytes = sizeof(GridRow) + row.cells.capacity() * sizeof(GridCell) + TextBytes(row.key);
    if (const std::string* text = row.data.TextPtr()) bytes += TextBytes(*text);
    for (const GridCell& cell : row.cells) {
        bytes += TextBytes(cell.text);
        if (cell.props) bytes += sizeof(CellProps);
    }
    return bytes;
}

// A watch that keeps the row holds it alive, so its address, the key in left, cannot be reused by
// a new row meanwhile.
void GridRowStore::leaves(SharedRow row) {
    for (RowWatch* watch : watches_) watch->Leaves(row);
}

void GridRowStore::arrived(const SharedRow& row) {
    for (RowWatch* watch : watches_) watch->Arrived(row);
}

GridRow& GridRowStore::Mut(std::size_t row) {
    written(row);
    SharedRow& slot = rows_[row];
    if (watches_.empty()) return slot.Own();
    // One watch that did not see the row come in is enough to force a copy. A watch that did see
    // it only forgets the old address, and then all of them learn the copy's.
    if (!std::all_of(watches_.begin(), watches_.end(), [&](RowWatch* w) { return w->Came(slot.get()); })) {
        // The row as it was goes to the watches; the store changes a copy.
        SharedRow copy(std::make_unique<GridRow>(*slot));
        leaves(std::move(slot));
        slot = std::move(copy);
        arrived(slot);
        // The copy has a single holder, so Own does not copy again and the address just reported
        // stays right.
        return slot.Own();
    }
    const GridRow* was = slot.get();
    GridRow& own = slot.Own();
    if (&own != was) // a row that came in, shared: its copy is the one that came
        for (RowWatch* watch : watches_) {
            // If the old address stayed in place of the new one, a later removal of this copy
            // would be kept in left as a row from before the change.
            watch->came.erase(was);
            watch->Arrived(slot);
        }
    return own;
}

void GridRowStore::Insert(std::size_t at, SharedRow row) {
    arrived(row);
    marks_.insert(marks_.begin() + At(at), row->selected ? 1 : 0);
    // No new clock tick is needed: readers learn of the row from the new arrangement.
    written_.insert(written_.begin() + At(at), clock_);
    rows_.insert(rows_.begin() + At(at), std::move(row));
    ++marksCount_;
    Rearranged();
}

void GridRowStore::Erase(std::size_t first, std::size_t last) {
    if (first >= last) return;
    if (!watches_.empty())
        for (std::size_t row = first; row < last; ++row) leaves(std::move(rows_[row]));
    rows_.erase(rows_.begin() + At(first), rows_.begin() + At(last));
    marks_.erase(marks_.begin() + At(first), marks_.begin() + At(last));
    written_.erase(written_.begin() + At(first), written_.begin() + At(last));
    ++marksCount_;
    Rearranged();
}

// Positions must be ascending, without repeats and inside the store. Erasing 1 and 3 of five rows
// moves row 2 to 1 and row 4 to 2, then cuts the lists to 3.
void GridRowStore::EraseRows(const std::vector<std::size_t>& rows) {
    if (rows.empty()) return;
    std::size_t kept = rows.front(), next = 0;
    for (std::size_t row = rows.front(); row < rows_.size(); ++row) {
        if (next < rows.size() && rows[next] == row) {
            ++next;
            if (!watches_.empty()) leaves(std::move(rows_[row]));
            continue;
        }
        marks_[kept] = marks_[row];
        written_[kept] = written_[row];
        rows_[kept++] = std::move(rows_[row]);
    }
    rows_.resize(kept);
    marks_.resize(kept);
    written_.resize(kept);
    ++marksCount_;
    Rearranged();
}

void GridRowStore::Replace(Rows rows) {
    // Read before the call, because moving the rows into it empties this list.
    Marks marks = MarksOf(rows);
    replace(std::move(rows), std::move(marks));
}

void GridRowStore::replace(Rows rows, Marks marks) {
    if (!watches_.empty()) {
        // All leave before any arrive: for a row in both lists, the other order would let the
        // leave cancel the arrival, and the watch would know nothing of it.
        for (SharedRow& row : rows_) leaves(std::move(row));
        for (const SharedRow& row : rows) arrived(row);
    }
    rows_ = std::move(rows);
    marks_ = std::move(marks);
    written_.assign(rows_.size(), clock_);
    ++marksCount_;
    Rearranged();
}

GridRowStore::Marks GridRowStore::MarksOf(const Rows& rows) {
    Marks marks(rows.size());
    for (std::size_t row = 0; row < rows.size(); ++row) marks[row] = rows[row]->selected ? 1 : 0;
    return marks;
}

void GridRowStore::Splice(const std::vector<Piece>& pieces) {
    // When each piece puts back as many rows as it takes, positions hold, so the arrangement stays
    // and readers read again only the stamped rows.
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
                marks_[p.at + i] = rows_[p.at + i]->selected ? 1 : 0;
                written(p.at + i);
            }
        ++marksCount_;
        return;
    }
    Rows rows;
    Marks marks;
    std::size_t size = rows_.size();
    for (const Piece& p : pieces) size = size - p.count + p.rows->size();
    rows.reserve(size);
    marks.reserve(size);
    std::size_t next = 0;
    auto keep = [&](std::size_t row) {
        rows.push_back(std::move(rows_[row]));
        marks.push_back(marks_[row]);
    };
    // With six rows and a piece of two rows replacing one at 2, rows 0 and 1 are kept, row 2
    // leaves, two arrive, and rows 3 to 5 follow, making seven. A piece starting before next would
    // break this walk.
    for (const Piece& p : pieces) {
        for (; next < p.at; ++next) keep(next);
        for (std::size_t i = 0; i < p.count; ++i) take(next + i);
        next += p.count;
        for (const SharedRow& row : *p.rows) {
            give(row);
            rows.push_back(row);
            marks.push_back(row->selected ? 1 : 0);
        }
    }
    for (; next < rows_.size(); ++next) keep(next);
    rows_ = std::move(rows);
    marks_ = std::move(marks);
    written_.assign(rows_.size(), clock_);
    ++marksCount_;
    Rearranged();
}

void GridRowStore::Rotate(std::size_t first, std::size_t middle, std::size_t last) {
    // The write stamps stay unrotated: none is above the clock, and the new arrangement makes
    // readers start afresh from that clock.
    std::rotate(rows_.begin() + At(first), rows_.begin() + At(middle), rows_.begin() + At(last));
    std::rotate(marks_.begin() + At(first), marks_.begin() + At(middle), marks_.begin() + At(last));
    ++marksCount_;
    Rearranged();
}

void GridRowStore::Reorder(std::size_t first, const std::vector<int>& order) {
    // Moved out first, since writing straight into place would overwrite rows still to be read.
    // With first 3 and order 4, 3, the two rows swap.
    Rows moved;
    moved.reserve(order.size());
    for (int row : order) moved.push_back(std::move(rows_[static_cast<std::size_t>(row)]));
    std::move(moved.begin(), moved.end(), rows_.begin() + At(first));
    markRange(first, first + order.size());
    Rearranged();
}

void GridRowStore::SetSelected(std::size_t row, bool selected) {
    Mut(row).selected = selected;
    marks_[row] = selected ? 1 : 0;
    ++marksCount_;
}

void GridRowStore::RowsWrittenSince(std::uint64_t since, std::vector<int>& rows) const {
    rows.clear();
    // No stamp exceeds the clock, so the pass can be skipped. With since 5 and stamps 5, 7, 6, the
    // rows given are 1 and 2.
    if (since >= clock_) return;
    for (std::size_t row = 0; row < written_.size(); ++row)
        if (written_[row] > since) rows.push_back(static_cast<int>(row));
}

void GridRowStore::SelectedRows(std::vector<int>& rows) const {
    rows.clear();
    const std::uint8_t* const first = marks_.data();
    const std::uint8_t* const end = first + marks_.size();
    // The search matches the exact byte 1, so marks must hold only 0 or 1.
    for (const std::uint8_t* at = first; (at = std::find(at, end, std::uint8_t{1})) != end; ++at)
        rows.push_back(static_cast<int>(at - first));
}

void GridRowStore::markRange(std::size_t first, std::size_t last) {
    // Taken again from the rows' own flags, because sorting and reordering move only the row
    // pointers.
    for (std::size_t row = first; row < last; ++row) marks_[row] = rows_[row]->selected ? 1 : 0;
    ++marksCount_;
}

} // namespace vn::grid
