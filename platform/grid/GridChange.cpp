#include "GridChange.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace vn::grid {

// The grid's parts that are not rows, kept and put back by a change.
class GridFrame {
public:
    static void Copy(const Grid& from, Grid& to) {
        // Fewer columns: no row keeps cells past the last (as SetCols leaves them).
        const std::size_t cols = from.cols_.size();
        for (std::size_t row = 0; cols < to.cols_.size() && row < to.rows_.size(); ++row)
            if (to.rows_[row]->cells.size() > cols) to.rows_.Mut(row).cells.resize(cols);
        const auto nextRowId = std::max(to.nextRowId_, from.nextRowId_);
        to.CopyFrameFrom(from);
        to.nextRowId_ = nextRowId;
    }
    // The frames hold the same, the current cell and selection range aside.
    static bool Same(const Grid& a, const Grid& b) {
        return a.cols_ == b.cols_ && a.fixedRows_ == b.fixedRows_ && a.fixedCols_ == b.fixedCols_ &&
               a.settings_ == b.settings_ && a.fontSize_ == b.fontSize_ &&
               a.clipSeparators_ == b.clipSeparators_;
    }
    static GridRowStore& Rows(Grid& grid) { return grid.rows_; }
    static const GridRowStore& Rows(const Grid& grid) { return grid.rows_; }
    static void Restored(Grid& grid) {
        grid.invalidateKeys();
        grid.clampCursor();
        grid.touchLayout();
    }
};

GridChange::GridChange(Grid& grid) : watched_(&grid) {
    GridRowStore& rows = GridFrame::Rows(grid);
    start_.reserve(rows.size());
    for (const SharedRow& row : rows) start_.push_back(row.get());
    GridFrame::Copy(grid, frameBefore_);
    rows.Watch(&watch_);
}

GridChange::~GridChange() {
    stopWatching();
}

void GridChange::stopWatching() {
    if (!watched_) return;
    GridFrame::Rows(*watched_).Unwatch(&watch_);
    watched_ = nullptr;
}

// The rows before and after are compared by address: a row the change did not
// touch is the same row in both. Past the rows alike at both ends, each run of
// rows that came in is matched with the rows before it up to the next row
// that was there before; rows that moved (a sort, a node moved) end the
// matching, and the rest is one run.
void GridChange::Finish() {
    if (!watched_) return;
    const GridRowStore& now = GridFrame::Rows(*watched_);
    const std::size_t n = start_.size(), m = now.size();
    std::size_t p = 0, s = 0;
    while (p < n && p < m && start_[p] == now[p].get()) ++p;
    while (s < n - p && s < m - p && start_[n - 1 - s] == now[m - 1 - s].get()) ++s;
    std::size_t i = p, j = p;
    const std::size_t iEnd = n - s, jEnd = m - s;
    while (i < iEnd || j < jEnd) {
        if (i < iEnd && j < jEnd && start_[i] == now[j].get()) {
            ++i, ++j;
            continue;
        }
        const std::size_t i0 = i, j0 = j;
        while (j < jEnd && watch_.Came(now[j].get())) ++j;
        std::size_t k = iEnd;
        if (j < jEnd)
            for (k = i; k < iEnd && start_[k] != now[j].get();) ++k;
        if (k == iEnd) j = jEnd; // rows moved, or none left: the rest is one run
        i = k;
        addRun(i0, i, j0, j);
    }
    rowsBefore_ = n;
    rowsAfter_ = m;
    GridFrame::Copy(*watched_, frameAfter_);
    frameChanged_ = !GridFrame::Same(frameBefore_, frameAfter_);
    stopWatching();
    watch_ = RowWatch();
    start_ = {};
    std::size_t bytes = sizeof(GridChange) + runs_.capacity() * sizeof(Run);
    for (const Run& run : runs_) {
        bytes += (run.was.size() + run.is.size()) * sizeof(SharedRow);
        std::unordered_set<const GridRow*> kept;
        for (const SharedRow& row : run.was) kept.insert(row.get());
        for (const SharedRow& row : run.is)
            if (!kept.erase(row.get())) bytes += RowBytes(*row);
        for (const SharedRow& row : run.was)
            if (kept.count(row.get())) bytes += RowBytes(*row);
    }
    heldBytes_ = bytes;
}

void GridChange::addRun(std::size_t i0, std::size_t i1, std::size_t j0, std::size_t j1) {
    const GridRowStore& now = GridFrame::Rows(*watched_);
    Run run;
    run.before = i0;
    run.after = j0;
    run.is.assign(now.begin() + static_cast<std::ptrdiff_t>(j0),
                  now.begin() + static_cast<std::ptrdiff_t>(j1));
    resolve(run, i0, i1);
    // Rows copied to be changed and left as they were are no change; a row
    // selected or no longer selected is none either (the mark is no data).
    if (run.was.size() == run.is.size()) {
        bool same = true;
        for (std::size_t r = 0; r < run.was.size() && same; ++r) same = SameData(*run.was[r], *run.is[r]);
        if (same) return;
    }
    runs_.push_back(std::move(run));
}

// The rows before of a run: those that left are the watch's; one still in the
// grid (moved) is found there.
void GridChange::resolve(Run& run, std::size_t i0, std::size_t i1) {
    const GridRowStore& now = GridFrame::Rows(*watched_);
    std::unordered_map<const GridRow*, std::size_t> live;
    run.was.reserve(i1 - i0);
    for (std::size_t i = i0; i < i1; ++i) {
        if (auto left = watch_.left.find(start_[i]); left != watch_.left.end()) {
            run.was.push_back(left->second);
            continue;
        }
        if (live.empty())
            for (std::size_t r = 0; r < now.size(); ++r) live.emplace(now[r].get(), r);
        const auto found = live.find(start_[i]);
        if (found == live.end()) throw std::logic_error("a row of the grid went unseen by its change");
        run.was.push_back(now[found->second]);
    }
}

std::size_t GridChange::RowsBefore() const {
    std::size_t rows = 0;
    for (const Run& run : runs_) rows += run.was.size();
    return rows;
}

std::size_t GridChange::RowsAfter() const {
    std::size_t rows = 0;
    for (const Run& run : runs_) rows += run.is.size();
    return rows;
}

namespace {

std::string_view CellText(const GridRow& row, int column) {
    const auto at = static_cast<std::size_t>(column);
    return column >= 0 && at < row.cells.size() ? std::string_view(row.cells[at].text) : std::string_view();
}

} // namespace

// The row that stood at the place before the change: one of a run's rows
// before, or a row the change left alone (now shifted by the runs before it).
const GridRow* GridChange::rowBefore(const GridRowStore& now, std::size_t row) const {
    if (row >= rowsBefore_) return nullptr;
    auto run = std::upper_bound(runs_.begin(), runs_.end(), row,
                                [](std::size_t at, const Run& r) { return at < r.before; });
    if (run == runs_.begin()) return now[row].get();
    --run;
    if (row < run->before + run->was.size()) return run->was[row - run->before].get();
    return now[row + run->after + run->is.size() - run->before - run->was.size()].get();
}

std::vector<int> GridChange::RowsWhoseTextDiffers(const Grid& grid, int columnBefore, int columnAfter,
                                                  int firstRow) const {
    const GridRowStore& now = GridFrame::Rows(grid);
    if (now.size() != rowsAfter_)
        throw std::logic_error("the grid has " + std::to_string(now.size()) + " rows where its change left " +
                               std::to_string(rowsAfter_));
    std::vector<int> rows;
    auto compare = [&](std::size_t from, std::size_t to) {
        for (std::size_t row = std::max(from, static_cast<std::size_t>(std::max(firstRow, 0))); row < to;
             ++row) {
            const GridRow* before = rowBefore(now, row);
            if (!before || CellText(*before, columnBefore) != CellText(*now[row], columnAfter))
                rows.push_back(static_cast<int>(row));
        }
    };
    // Between runs the rows are the ones before; in place, in the same
    // column, they read the same.
    std::size_t at = 0, shift = 0;
    for (const Run& run : runs_) {
        if (shift != 0 || columnBefore != columnAfter) compare(at, run.after);
        compare(run.after, run.after + run.is.size());
        at = run.after + run.is.size();
        shift = at - (run.before + run.was.size());
    }
    if (shift != 0 || columnBefore != columnAfter) compare(at, now.size());
    return rows;
}

void GridChange::Undo(Grid& grid) const {
    apply(grid, true);
}

void GridChange::Redo(Grid& grid) const {
    apply(grid, false);
}

std::vector<GridChange::Span> GridChange::Spans() const {
    std::vector<Span> spans;
    spans.reserve(runs_.size());
    for (const Run& run : runs_) spans.push_back({run.before, run.was.size(), run.after, run.is.size()});
    return spans;
}

void GridChange::apply(Grid& grid, bool undo) const {
    GridRowStore& rows = GridFrame::Rows(grid);
    if (rows.size() != (undo ? rowsAfter_ : rowsBefore_))
        throw std::logic_error("the grid has " + std::to_string(rows.size()) +
                               " rows where its change left " +
                               std::to_string(undo ? rowsAfter_ : rowsBefore_));
    std::vector<GridRowStore::Piece> pieces;
    pieces.reserve(runs_.size());
    for (const Run& run : runs_)
        pieces.push_back(undo ? GridRowStore::Piece{run.after, run.is.size(), &run.was}
                              : GridRowStore::Piece{run.before, run.was.size(), &run.is});
    // The rows' marks are the user's selection, no data of the change: a row
    // put back keeps the mark its identity has now (unmarked when it had none).
    std::unordered_set<std::uint32_t> marked;
    std::vector<int> selected;
    rows.SelectedRows(selected);
    for (int row : selected) marked.insert(rows[static_cast<std::size_t>(row)]->id);
    rows.Splice(pieces);
    std::ptrdiff_t shift = 0;
    for (const GridRowStore::Piece& piece : pieces) {
        const std::size_t first = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(piece.at) + shift);
        for (std::size_t row = first; row < first + piece.rows->size(); ++row)
            if (const bool wanted = marked.count(rows[row]->id) > 0; rows[row]->selected != wanted)
                rows.SetSelected(row, wanted);
        shift += static_cast<std::ptrdiff_t>(piece.rows->size()) - static_cast<std::ptrdiff_t>(piece.count);
    }
    GridFrame::Copy(undo ? frameBefore_ : frameAfter_, grid);
    GridFrame::Restored(grid);
}

} // namespace vn::grid
