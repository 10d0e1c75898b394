/*
 * Compares the boxes' style at a group's opening with that at its closing and, only when the two
 * differ, keeps the pair under the group's id for Undo and Redo to put back.
 */
#include "CurrentStyleUndo.h"

void CurrentStyleUndoRecorder::closeGroup() {
    if (group_ == 0) return;
    if (Style now = access_.taken(); now != groupBefore_)
        changes_[group_] = Change{groupBefore_, std::move(now)};
    group_ = 0;
}

void CurrentStyleUndoRecorder::StartUndoGroup(std::int32_t id, bool listed) {
    // The group before must close first, as its comparison needs the groupBefore_ that is
    // overwritten below.
    closeGroup();
    group_ = id;
    listed_ = listed;
    waiting_ = access_.redoWaits && access_.redoWaits();
    groupBefore_ = access_.taken();
}

// A style chosen while a redo waits is no step of its own.
bool CurrentStyleUndoRecorder::ChangedInGroup() {
    return group_ != 0 && listed_ && !waiting_ && access_.taken() != groupBefore_;
}

void CurrentStyleUndoRecorder::Withdrawn(std::int32_t id) {
    // Cleared without closeGroup, so a style picked in the withdrawn group is not filed.
    if (group_ == id) group_ = 0;
    changes_.erase(id);
}

void CurrentStyleUndoRecorder::Undo(std::int32_t id) {
    // Closing files the change, so the lookup below finds it.
    if (group_ == id) closeGroup(); // a refused command's group, still open
    if (const auto change = changes_.find(id); change != changes_.end()) access_.put(change->second.before);
}

void CurrentStyleUndoRecorder::Redo(std::int32_t id) {
    if (const auto change = changes_.find(id); change != changes_.end()) access_.put(change->second.after);
}

void CurrentStyleUndoRecorder::ResetUndo() {
    changes_.clear();
    group_ = 0;
}
