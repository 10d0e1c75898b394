#include "UndoJournal.h"

#include "Entities.h"
#include "Tables.h"

#include <algorithm>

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
    return inStep(open_) || std::any_of(done_.begin(), done_.end(), inStep) ||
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
    if (!open_.empty()) done_.push_back(std::move(open_));
    open_.clear();
}

void UndoJournal::Record(JournalRecord record) {
    if (!recording_) return;
    undone_.clear();
    if (depth_ > 0) {
        open_.push_back(std::move(record));
        return;
    }
    JournalStep step;
    step.push_back(std::move(record));
    done_.push_back(std::move(step));
}

void UndoJournal::Reserve(size_t records) {
    if (recording_ && depth_ > 0) open_.reserve(open_.size() + records);
}

void UndoJournal::Clear() {
    done_.clear();
    undone_.clear();
    open_.clear();
    depth_ = 0;
}

bool UndoJournal::TakeUndo(JournalStep& step) {
    depth_ = 0; // undo ends an open group, as "END" would
    CloseOpen();
    if (done_.empty()) return false;
    step = std::move(done_.back());
    done_.pop_back();
    return true;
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
