#pragma once
// The steps by which a recording grid's undo history last rearranged its rows:
// a whole-grid change as it ended, its undo and its redo. Each step names the
// arrangement it started from and the one it left (GridRowWrites.h), the runs
// of rows it replaced, and the rows written between the step before it and
// this one. An index of the grid's rows read at one arrangement and clock
// follows the steps to the grid as it is (Follow): each row it holds goes to
// where the steps put it, or is gone, and the rows to read again are named,
// so that the index reads what the steps touched instead of every row. Where
// the steps do not lead from the index's arrangement to the grid's (a change
// made outside them, an older arrangement than the steps kept), there is
// nothing to follow and the index reads the grid whole.
#include "platform/grid/Grid.h"
#include "platform/grid/GridChange.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

class GridRowSteps {
public:
    // Where the rows of an arrangement stand now: pieces of the old rows,
    // each moved by a shift, or gone.
    class Followed {
    public:
        // The row now of a row then; -1 when it went (a row replaced is gone:
        // the row in its place is among Reread).
        int Map(int row) const;
        // The rows now that came or changed, or whose row below did, in row order.
        const std::vector<int>& Reread() const { return reread_; }

    private:
        friend class GridRowSteps;
        struct Piece {
            long long first = 0, last = 0; // rows then, [first, last)
            long long shift = 0;           // added to a row then; kGone when the rows went
        };
        static constexpr long long kGone = -(1LL << 40);
        std::vector<Piece> pieces_; // in row order, covering every row then
        std::vector<int> reread_;
    };

    // From the rows read at the arrangement and clock, to the grid as it is.
    std::optional<Followed> Follow(const vn::grid::Grid& grid, std::uint64_t arrangement,
                                   std::uint64_t clock) const;

    // A step starts on the grid as it is; it ends having made the change, its
    // undo (undo) or its redo.
    void Starting(const vn::grid::Grid& grid);
    void Ended(const vn::grid::Grid& grid, const vn::grid::GridChange& change, bool undo);

    static constexpr std::size_t kStepsKept = 16;

private:
    using Span = vn::grid::GridChange::Span;
    struct Step {
        std::uint64_t from = 0, to = 0;
        std::uint64_t sinceClock = 0, toClock = 0; // written before it: since sinceClock
        std::vector<int> writtenBefore;            // rows at `from`
        std::vector<Span> spans;                   // from `from` to `to`
    };
    static void Apply(const Step& step, std::vector<Followed::Piece>& pieces, std::vector<int>& reread);
    std::deque<Step> steps_;
    std::optional<Step> open_;
};
