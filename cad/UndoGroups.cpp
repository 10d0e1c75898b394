#include "UndoGroups.h"

#include "core/VnError.h"
#include "platform/cadengine/Document.h"

#include <iterator>
#include <string>

namespace cad {

namespace {
void Log(std::string text) {
    text = "Drawing undo: " + text;
    vn::GetProgramLog().WriteLog(text);
}
} // namespace

// An open group's engine group ends with it: left open, the journal would
// keep every later change in one step, and undo would go back past them all.
void UndoGroups::SetDocument(cadengine::Document& document) {
    if (open_) doc_->UndoCommand("END");
    doc_ = &document;
    open_ = false;
    rows_.assign(1, Row{});
    waiting_.clear();
    current_ = 0;
    baseDepth_ = doc_->Journal().UndoCount();
    cannotUndo_ = false;
}

// A group that changed no entity while undone rows wait for redo goes, its
// view steps with it (a zoom is no change), and the undone rows come back: a
// command that changed nothing never ends the redo. One that changed something
// ends it, as the engine's journal dropped their steps.
void UndoGroups::CloseGroup() {
    if (!open_) return;
    doc_->UndoCommand("END");
    const std::size_t depth = doc_->Journal().UndoCount();
    rows_[current_].engineSteps = depth > openBase_ ? depth - openBase_ : 0;
    open_ = false;
    if (waiting_.empty()) return;
    if (rows_[current_].engineSteps > 0) {
        waiting_.clear();
        return;
    }
    rows_.pop_back();
    --current_;
    std::move(waiting_.begin(), waiting_.end(), std::back_inserter(rows_));
    waiting_.clear();
}

std::size_t UndoGroups::DepthBelow(std::size_t row) const {
    std::size_t depth = 0;
    for (std::size_t r = 1; r <= row && r < rows_.size(); ++r) depth += rows_[r].engineSteps;
    return depth;
}

void UndoGroups::StartUndoGroup(std::int32_t& id) {
    if (id != 0)
        lastId_ = id;
    else
        id = lastId_;
    CloseGroup();
    // Rows undone before wait aside: the new group drops them only once it
    // changes the drawing.
    waiting_.assign(std::make_move_iterator(rows_.begin() + std::ptrdiff_t(current_) + 1),
                    std::make_move_iterator(rows_.end()));
    rows_.resize(current_ + 1);
    rows_.push_back(Row{id, 0, {}});
    ++current_;
    openBase_ = doc_->Journal().UndoCount();
    doc_->UndoCommand("BEGIN");
    open_ = true;
}

void UndoGroups::ReopenEngineGroup() {
    if (open_) doc_->UndoCommand("BEGIN");
}

void UndoGroups::AddViewStep(std::function<void()> undo, std::function<void()> redo) {
    if (!open_) return;
    rows_[current_].views.push_back({std::move(undo), std::move(redo)});
}

std::int32_t UndoGroups::UndoStepCount() const {
    if (!open_) return 0;
    return UndoChangeCount() + std::int32_t(rows_[current_].views.size());
}

std::int32_t UndoGroups::UndoChangeCount() const {
    return open_ && doc_->Journal().UndoCount() > openBase_ ? 1 : 0; // the open group is one engine step
}

void UndoGroups::Undo(std::int32_t id) {
    lastEngineSteps_ = 0;
    CloseGroup();
    std::size_t first = 0;
    for (std::size_t r = 1; r <= current_ && first == 0; ++r)
        if (rows_[r].id == id) first = r;
    if (first == 0) return;
    if (doc_->Journal().UndoCount() != baseDepth_ + DepthBelow(current_)) {
        cannotUndo_ = true;
        Log("the drawing's history no longer matches the undo groups; undo of " + std::to_string(id) +
            " refused");
        return;
    }
    for (; current_ >= first; --current_) {
        Row& row = rows_[current_];
        for (auto v = row.views.rbegin(); v != row.views.rend(); ++v) v->undo();
        lastEngineSteps_ += std::int32_t(doc_->Undo(row.engineSteps));
    }
}

void UndoGroups::Redo(std::int32_t id) {
    lastEngineSteps_ = 0;
    CloseGroup();
    while (current_ + 1 < rows_.size() && rows_[current_ + 1].id == id) {
        Row& row = rows_[++current_];
        const std::size_t done = doc_->Redo(row.engineSteps);
        lastEngineSteps_ += std::int32_t(done);
        if (done < row.engineSteps) { // the history was cut by a later change
            cannotUndo_ = true;
            Log("redo of " + std::to_string(id) + " found fewer steps than it recorded");
        }
        for (auto& v : row.views) v.redo();
    }
}

void UndoGroups::ResetUndo() {
    const bool wasOpen = open_;
    if (open_) {
        doc_->UndoCommand("END");
        open_ = false;
        doc_->ClearUndo();
    }
    rows_.assign(1, Row{});
    waiting_.clear();
    current_ = 0;
    baseDepth_ = wasOpen ? 0 : doc_->Journal().UndoCount(); // history kept below the stack
    cannotUndo_ = false;
}

} // namespace cad
