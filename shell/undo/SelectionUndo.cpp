#include "SelectionUndo.h"

#include <algorithm>
#include <iterator>

namespace {

SelectionUndoRecorder::Shots Sorted(SelectionUndoRecorder::Shots shots) {
    std::sort(shots.begin(), shots.end());
    shots.erase(std::unique(shots.begin(), shots.end()), shots.end());
    return shots;
}

// The shots the last look saw selected that are selected no more in the
// drawing but still in the grids: a command drew them again (under new
// handles) without taking them out of the selection.
SelectionUndoRecorder::Shots Redrawn(const SelectionUndoRecorder::Shots& seen,
                                     const SelectionUndoRecorder::Shots& now,
                                     const SelectionUndoRecorder::Shots& grids) {
    SelectionUndoRecorder::Shots lost, redrawn;
    std::set_difference(seen.begin(), seen.end(), now.begin(), now.end(), std::back_inserter(lost));
    std::set_intersection(lost.begin(), lost.end(), grids.begin(), grids.end(), std::back_inserter(redrawn));
    return redrawn;
}

} // namespace

// What changed since the last look is the user's choice: a change of the
// listed group open, else a change of the user's in the group open (a find, a
// window in the drawing, a selection while a redo waits). A point drawn
// again stays selected.
void SelectionUndoRecorder::settle() {
    Shots now = Sorted(access_.taken());
    if (now == seen_) return;
    if (const Shots redrawn = Redrawn(seen_, now, Sorted(access_.gridsSelected())); !redrawn.empty()) {
        Shots whole;
        std::set_union(now.begin(), now.end(), redrawn.begin(), redrawn.end(), std::back_inserter(whole));
        access_.put(whole);
        now = Sorted(access_.taken());
        if (now == seen_) return;
    }
    if (open_ > 0) {
        auto [change, added] = changes_.try_emplace(open_);
        if (added) change->second.before = seen_;
        change->second.after = now;
        if (change->second.before == now) changes_.erase(change);
    } else if (group_ > 0) {
        usersChanges_.insert(group_);
    }
    chosen_ = seen_ = now;
}

void SelectionUndoRecorder::put(const Shots& shots) {
    access_.put(shots);
    seen_ = Sorted(access_.taken());
}

void SelectionUndoRecorder::StartUndoGroup(std::int32_t id, bool listed) {
    settle();
    group_ = id;
    open_ = listed && !access_.redoWaits() ? id : 0;
}

bool SelectionUndoRecorder::ChangedInGroup() {
    settle();
    return open_ > 0 && changes_.count(open_) > 0;
}

// A step's own change puts its selection back; a change of the user's made in
// the group stays, and the grids, which put their rows back, follow it.
void SelectionUndoRecorder::replayed(std::int32_t id, bool undo) {
    const auto change = changes_.find(id);
    if (change == changes_.end()) {
        if (usersChanges_.count(id)) access_.gridsFollow();
        return;
    }
    if (undo && !change->second.usersKept) chosen_ = change->second.before;
    if (!undo) {
        change->second.usersKept = chosen_ != change->second.before;
        if (!change->second.usersKept) chosen_ = change->second.after;
    }
    put(chosen_);
}

void SelectionUndoRecorder::ResetUndo() {
    changes_.clear();
    usersChanges_.clear();
    open_ = 0;
    seen_ = chosen_ = Sorted(access_.taken());
}
