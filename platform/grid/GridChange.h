#pragma once
// A change of a grid kept as the rows it touched. Made when the change starts,
// it watches the grid's rows (GridRowStore.h); Finish keeps what differs: each
// run of rows replaced, removed or added, with its rows before and after, and
// the grid's frame (columns, fixed counts, settings, current cell) before and
// after. Undo puts the rows and frame before back on a grid as the change left
// it, Redo those after on the grid as it was before. A row's selected mark is
// no data of the change: a row keeps the mark it has (a change of marks alone
// is no change), so that no undo of a grid brings back a selection. It holds
// the rows that changed and a pointer for each, never a copy of the grid.
//
// Rows keep their identities, so nodes made before find their rows again.
// The grid's next row identity never goes back: a row made after an undo
// never takes the identity of a row the redo brings back.
#include "Grid.h"

#include <cstddef>
#include <vector>

namespace vn::grid {

class GridChange {
public:
    // Starts watching the grid, which must outlive the watch; changes of a
    // grid may nest.
    explicit GridChange(Grid& grid);
    GridChange(const GridChange&) = delete;
    GridChange& operator=(const GridChange&) = delete;
    ~GridChange();

    // Ends the watch: the runs of rows that differ are kept, the rest let go.
    void Finish();
    // Nothing changed but the current cell and selection range.
    bool Empty() const { return runs_.empty() && !frameChanged_; }
    // Throw std::logic_error when the grid has not the row count the other
    // side left.
    void Undo(Grid& grid) const;
    void Redo(Grid& grid) const;
    // About the memory the change holds: the changed rows and a pointer each.
    std::size_t HeldBytes() const { return heldBytes_; }
    // The rows of the change's runs, before and after it (a row changed in
    // place counts once on each side).
    std::size_t RowsBefore() const;
    std::size_t RowsAfter() const;
    // After Finish, on the grid as the change left it: the rows from firstRow
    // on whose text in columnAfter differs from the text in columnBefore of
    // the row that stood at the same place before (a row past the old end
    // differs; a missing cell reads as empty). Rows the change left in place
    // are not read, so the answer costs what the change touched (and the rows
    // it shifted).
    std::vector<int> RowsWhoseTextDiffers(const Grid& grid, int columnBefore, int columnAfter,
                                          int firstRow) const;
    // After Finish, where the runs stand, in row order: each run's first row
    // and its row count before the change and after it. The rows between
    // runs are the same rows, in the same order, on both sides.
    struct Span {
        std::size_t before = 0, was = 0, after = 0, is = 0;
    };
    std::vector<Span> Spans() const;
    // Whether the frame (columns, fixed counts, settings) differs before and after.
    bool FrameChanged() const { return frameChanged_; }

private:
    struct Run {
        std::size_t before = 0, after = 0; // where the run starts in the rows before and after
        GridRowStore::Rows was, is;
    };
    void addRun(std::size_t i0, std::size_t i1, std::size_t j0, std::size_t j1);
    void resolve(Run& run, std::size_t i0, std::size_t i1);
    void apply(Grid& grid, bool undo) const;
    const GridRow* rowBefore(const GridRowStore& now, std::size_t row) const;
    void stopWatching();

    Grid* watched_;
    RowWatch watch_;
    std::vector<const GridRow*> start_; // the rows when the change started, by address
    Grid frameBefore_, frameAfter_;     // the grid without its rows
    bool frameChanged_ = false;
    std::vector<Run> runs_;
    std::size_t rowsBefore_ = 0, rowsAfter_ = 0;
    std::size_t heldBytes_ = 0;
};

} // namespace vn::grid
