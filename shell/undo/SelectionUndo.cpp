#include "SelectionUndo.h"

#include <algorithm>

namespace {

SelectionUndoRecorder::Shots Sorted(SelectionUndoRecorder::Shots shots) {
    std::sort(shots.begin(), shots.end());
    shots.erase(std::unique(shots.begin(), shots.end()), shots.end());
    return shots;
}

} // namespace

void SelectionUndoRecorder::settle() {
    seen_ = Sorted(access_.settle(seen_));
}

void SelectionUndoRecorder::put(const Shots& shots) {
    access_.put(shots);
    seen_ = Sorted(access_.settle(shots));
}

void SelectionUndoRecorder::closeGroup() {
    if (group_ == 0) return;
    settle();
    if (seen_ != groupBefore_) changes_[group_] = Change{groupBefore_, seen_};
    group_ = 0;
}

// Every group records, listed or not. A selection made while a redo waits
// is the user's, no step of the undo: the command that made it leaves no
// entry for it (and its change goes with the entry, Withdrawn), unless it
// changed the project too.
void SelectionUndoRecorder::StartUndoGroup(std::int32_t id, bool listed) {
    closeGroup();
    settle(); // the selection as the user left it, a grid row or a point clicked since
    group_ = id;
    listed_ = listed;
    waiting_ = access_.redoWaits();
    groupBefore_ = seen_;
}

// A command that left no entry: what it did to the selection is no step.
void SelectionUndoRecorder::Withdrawn(std::int32_t id) {
    if (group_ == id) {
        settle();
        group_ = 0;
    }
    changes_.erase(id);
}

void SelectionUndoRecorder::EndGroup() {
    closeGroup();
}

bool SelectionUndoRecorder::ChangedInGroup() {
    if (group_ == 0 || !listed_ || waiting_) return false;
    settle();
    return seen_ != groupBefore_;
}

// The group's change puts back the selection before it; a group that changed
// none leaves the selection as it is (put whole again, whatever the other
// recorders replayed: a row's mark, an entity drawn highlighted).
void SelectionUndoRecorder::Undo(std::int32_t id) {
    if (group_ == id) closeGroup(); // a refused command's group, still open
    const auto change = changes_.find(id);
    put(change == changes_.end() ? seen_ : change->second.before);
    replayed_ = seen_;
}

// The selection the group left, unless the user chose another since the
// last undo or redo.
void SelectionUndoRecorder::Redo(std::int32_t id) {
    const auto change = changes_.find(id);
    const bool usersOwn = seen_ != replayed_;
    put(change == changes_.end() || usersOwn ? seen_ : change->second.after);
    if (!usersOwn) replayed_ = seen_;
}

void SelectionUndoRecorder::ResetUndo() {
    changes_.clear();
    group_ = 0;
    settle();
    replayed_ = seen_;
}
