/*
 * Keeps a flat list of change records and the index at which each finished step starts, so undo
 * cuts the tail off that list. Record appends, and CloseOpen turns whatever lies past openStart_
 * into a step. Undone steps wait in undone_ until TakeRedo hands them out or a new record drops
 * them. The caller applies each step and gives it back through PutUndone or PutRedone.
 */
#include "UndoJournal.h"

#include "Entities.h"
#include "Tables.h"

#include <algorithm>
#include <iterator>

namespace cadengine {

bool UndoJournal::MentionsBlock(const Block& block) const {
    const auto mentions = [&block](const JournalRecord& record) {
        if (record.list == &block.entities) return true;
        const auto* insert = As<InsertEntity>(record.state.get());
        return insert && NamesEqual(insert->blockName, block.name);
    };
    const auto inStep = [&](const JournalStep& step) {
        return std::any_of(step.begin(), step.end(), mentions);
    };
    // The done steps and the open group's records lie in one flat list.
    return std::any_of(doneRecords_.begin(), doneRecords_.end(), mentions) ||
           std::any_of(undone_.begin(), undone_.end(), inStep);
}

void UndoJournal::Begin() {
    ++depth_;
}

void UndoJournal::End() {
    if (depth_ == 0) return;
    if (--depth_ == 0) CloseOpen();
}

void UndoJournal::CloseOpen() {
    // A group that recorded nothing leaves no start, so undo never meets an empty step from it.
    if (OpenRecords() > 0) doneStarts_.push_back(openStart_);
    openStart_ = doneRecords_.size();
}

void UndoJournal::Record(JournalRecord record) {
    if (!recording_) return;
    undone_.clear();
    doneRecords_.push_back(std::move(record));
    if (depth_ == 0) CloseOpen(); // a step of its own
}

void UndoJournal::Reserve(size_t) {}

void UndoJournal::Clear() {
    doneRecords_.clear();
    doneStarts_.clear();
    openStart_ = 0;
    undone_.clear();
    depth_ = 0;
}

JournalStep UndoJournal::TakeSince(size_t mark) {
    JournalStep taken;
    if (mark >= doneRecords_.size()) return taken;
    const auto first = doneRecords_.begin() + std::ptrdiff_t(mark);
    taken.assign(std::make_move_iterator(first), std::make_move_iterator(doneRecords_.end()));
    doneRecords_.erase(first, doneRecords_.end());
    while (!doneStarts_.empty() && doneStarts_.back() >= mark) doneStarts_.pop_back();
    // With steps starting at 0 and 3 and five records, mark 4 keeps the step at 3 with one record.
    // openStart_ must fall from 5 to 4, or the unsigned subtraction in OpenRecords would wrap.
    openStart_ = std::min(openStart_, mark);
    return taken;
}

bool UndoJournal::TakeUndo(JournalStep& step) {
    depth_ = 0; // undo ends an open group, as "END" would
    CloseOpen();
    if (doneStarts_.empty()) return false;
    const auto first = doneRecords_.begin() + std::ptrdiff_t(doneStarts_.back());
    step.assign(std::make_move_iterator(first), std::make_move_iterator(doneRecords_.end()));
    doneRecords_.erase(first, doneRecords_.end());
    doneStarts_.pop_back();
    openStart_ = doneRecords_.size();
    return true;
}

// Does not go through Record, which would clear undone_ and lose the steps still waiting to be
// redone.
void UndoJournal::PutRedone(JournalStep step) {
    CloseOpen();
    doneStarts_.push_back(doneRecords_.size());
    for (JournalRecord& record : step) doneRecords_.push_back(std::move(record));
    openStart_ = doneRecords_.size();
}

bool UndoJournal::TakeRedo(JournalStep& step) {
    depth_ = 0;
    CloseOpen();
    if (undone_.empty()) return false;
    step = std::move(undone_.back());
    undone_.pop_back();
    return true;
}

} // namespace cadengine
