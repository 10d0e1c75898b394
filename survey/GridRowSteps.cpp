#include "GridRowSteps.h"

#include "platform/grid/GridRowWrites.h"

#include <algorithm>

namespace {

// A row of the step's `from` side: where it goes on its `to` side, or -1.
long long MapThrough(const std::vector<vn::grid::GridChange::Span>& spans, long long row) {
    auto after = std::upper_bound(spans.begin(), spans.end(), row, [](long long r, const auto& span) {
        return r < static_cast<long long>(span.before);
    });
    if (after == spans.begin()) return row;
    const auto& span = *std::prev(after);
    const auto before = static_cast<long long>(span.before), was = static_cast<long long>(span.was);
    if (row < before + was) return -1;
    return row - before - was + static_cast<long long>(span.after + span.is);
}

} // namespace

int GridRowSteps::Followed::Map(int row) const {
    auto after = std::upper_bound(pieces_.begin(), pieces_.end(), static_cast<long long>(row),
                                  [](long long r, const Piece& piece) { return r < piece.first; });
    if (after == pieces_.begin()) return -1;
    const Piece& piece = *std::prev(after);
    if (row >= piece.last || piece.shift == kGone) return -1;
    return static_cast<int>(row + piece.shift);
}

void GridRowSteps::Starting(const vn::grid::Grid& grid) {
    const vn::grid::GridRowWrites writes(grid);
    Step step;
    step.from = writes.Arrangement();
    // The rows written since the step before ended, when the rows stood still
    // since: else an index must have read at this clock to follow the step.
    const bool following = !steps_.empty() && steps_.back().to == step.from;
    step.sinceClock = following ? steps_.back().toClock : writes.Clock();
    if (following) step.writtenBefore = writes.Since(step.sinceClock);
    open_ = std::move(step);
}

void GridRowSteps::Ended(const vn::grid::Grid& grid, const vn::grid::GridChange& change, bool undo) {
    if (!open_) return;
    Step step = std::move(*open_);
    open_.reset();
    const vn::grid::GridRowWrites writes(grid);
    if (change.FrameChanged()) { // the columns moved: nothing to follow
        steps_.clear();
        return;
    }
    step.to = writes.Arrangement();
    step.toClock = writes.Clock();
    step.spans = change.Spans();
    if (undo)
        for (Span& span : step.spans) span = {span.after, span.is, span.before, span.was};
    steps_.push_back(std::move(step));
    if (steps_.size() > kStepsKept) steps_.pop_front();
}

// The pieces (rows of the first arrangement) carried through one step, and the
// rows to read again brought to its `to` side with the rows it replaced.
void GridRowSteps::Apply(const Step& step, std::vector<Followed::Piece>& pieces, std::vector<int>& reread) {
    using Piece = Followed::Piece;
    reread.insert(reread.end(), step.writtenBefore.begin(), step.writtenBefore.end());
    std::vector<int> moved;
    moved.reserve(reread.size());
    for (int row : reread)
        if (const long long to = MapThrough(step.spans, row); to >= 0) moved.push_back(static_cast<int>(to));
    // A piece now covers rows of the step's `from` side, [first + shift, last + shift):
    // cut it where the spans begin and end.
    std::vector<Piece> next;
    next.reserve(pieces.size() + 2 * step.spans.size());
    for (const Piece& piece : pieces) {
        if (piece.shift == Followed::kGone) {
            next.push_back(piece);
            continue;
        }
        long long first = piece.first;
        while (first < piece.last) {
            const long long at = first + piece.shift; // on the `from` side
            auto after =
                std::upper_bound(step.spans.begin(), step.spans.end(), at, [](long long r, const Span& s) {
                    return r < static_cast<long long>(s.before);
                });
            long long end = piece.last;
            long long shift = 0;
            bool gone = false;
            if (after != step.spans.end())
                end = std::min(end, static_cast<long long>(after->before) - piece.shift);
            if (after == step.spans.begin()) {
                shift = 0;
            } else {
                const Span& span = *std::prev(after);
                const long long spanEnd = static_cast<long long>(span.before + span.was);
                if (at < spanEnd) {
                    gone = true;
                    end = std::min(end, spanEnd - piece.shift);
                } else {
                    shift = static_cast<long long>(span.after + span.is) - spanEnd;
                }
            }
            next.push_back({first, end, gone ? Followed::kGone : piece.shift + shift});
            first = end;
        }
    }
    pieces = std::move(next);
    for (const Span& span : step.spans) {
        const auto after = static_cast<int>(span.after);
        if (after > 0) moved.push_back(after - 1); // its row below changed
        for (std::size_t i = 0; i < span.is; ++i) moved.push_back(after + static_cast<int>(i));
    }
    reread = std::move(moved);
}

std::optional<GridRowSteps::Followed>
GridRowSteps::Follow(const vn::grid::Grid& grid, std::uint64_t arrangement, std::uint64_t clock) const {
    const vn::grid::GridRowWrites writes(grid);
    // The latest step from the arrangement that knows every write since the
    // look: those before it were seen. A step that knows no writes before it
    // needs a look at the clock it started at.
    std::size_t first = steps_.size();
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        const Step& step = steps_[i];
        const bool knows = step.writtenBefore.empty() ? clock == step.sinceClock : clock >= step.sinceClock;
        if (step.from == arrangement && knows) first = i;
    }
    if (first == steps_.size()) return std::nullopt;
    for (std::size_t i = first + 1; i < steps_.size(); ++i)
        if (steps_[i].from != steps_[i - 1].to || steps_[i].sinceClock != steps_[i - 1].toClock)
            return std::nullopt;
    if (steps_.back().to != writes.Arrangement()) return std::nullopt;
    Followed followed;
    followed.pieces_.push_back({0, static_cast<long long>(1) << 40, 0});
    for (std::size_t i = first; i < steps_.size(); ++i) Apply(steps_[i], followed.pieces_, followed.reread_);
    for (int row : writes.Since(steps_.back().toClock)) followed.reread_.push_back(row);
    std::erase_if(followed.reread_, [&](int row) { return row < 0 || row >= grid.Rows(); });
    std::sort(followed.reread_.begin(), followed.reread_.end());
    followed.reread_.erase(std::unique(followed.reread_.begin(), followed.reread_.end()),
                           followed.reread_.end());
    return followed;
}
