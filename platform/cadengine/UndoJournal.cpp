#include "UndoJournal.h"

namespace cadengine {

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
