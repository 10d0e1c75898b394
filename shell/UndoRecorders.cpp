#include "UndoRecorders.h"

#include "core/hosts/CadEntitiesPort.h"
#include "survey/OrlithGrid.h"

#include <vector>

void CadUndoRecorder::StartUndoGroup(std::int32_t id) {
    cad_.StartUndoGroup(id);
}
void CadUndoRecorder::Undo(std::int32_t id) {
    cad_.Undo(id);
}
void CadUndoRecorder::Redo(std::int32_t id) {
    cad_.Redo(id);
}
void CadUndoRecorder::ResetUndo() {
    cad_.ResetUndo();
}
bool CadUndoRecorder::CannotUndo() {
    return cad_.CannotUndo();
}

void GridUndoRecorder::StartUndoGroup(std::int32_t id) {
    grid_.History().StartUndoGroup(id);
    groupStart_ = grid_.History().UndoPosition();
}
namespace {
std::vector<int> SelectedRows(OrlithGrid& grid) {
    std::vector<int> rows;
    for (int row = 0; row < grid.Rows(); ++row)
        if (grid.IsSelected(row)) rows.push_back(row);
    return rows;
}
} // namespace

void GridUndoRecorder::Undo(std::int32_t id) {
    grid_.History().Undo(id);
    undoneSelection_ = SelectedRows(grid_);
}
void GridUndoRecorder::Redo(std::int32_t id) {
    const bool selectionAsUndone = SelectedRows(grid_) == undoneSelection_;
    grid_.History().Redo(id, selectionAsUndone);
    if (selectionAsUndone) undoneSelection_ = SelectedRows(grid_);
}
void GridUndoRecorder::ResetUndo() {
    grid_.History().ResetUndo();
}
bool GridUndoRecorder::CannotUndo() {
    return grid_.History().CannotUndo();
}
void GridUndoRecorder::SetRecording(bool on) {
    grid_.History().SetIsUndoEnabled(on);
}
bool GridUndoRecorder::ChangedInGroup() {
    return grid_.History().ChangedSince(groupStart_);
}
std::int32_t GridUndoRecorder::Forgotten() {
    return grid_.History().Forgotten();
}

// ---- the project's settings ----

// What changed since the last look goes to the listed group open then; what a
// group of no command, or of one that changes no data, changed is only looked at.
void SettingsUndoRecorder::settle() {
    const vn::ProjectSettings& now = settings_();
    if (now == seen_) return;
    if (recording_ && open_ > 0) {
        auto [change, added] = changes_.try_emplace(open_);
        if (added) change->second.first = seen_;
        change->second.second = now;
    }
    seen_ = now;
}

void SettingsUndoRecorder::put(const vn::ProjectSettings& settings) {
    settings_() = settings;
    seen_ = settings;
    if (restored_) restored_();
}

void SettingsUndoRecorder::StartUndoGroup(std::int32_t id, bool listed) {
    settle();
    open_ = listed ? id : 0;
    recording_ = true;
}

void SettingsUndoRecorder::Undo(std::int32_t id) {
    settle();
    open_ = 0;
    if (auto change = changes_.find(id); change != changes_.end()) put(change->second.first);
}

void SettingsUndoRecorder::Redo(std::int32_t id) {
    settle();
    open_ = 0;
    if (auto change = changes_.find(id); change != changes_.end()) put(change->second.second);
}

void SettingsUndoRecorder::ResetUndo() {
    changes_.clear();
    open_ = 0;
    seen_ = settings_();
}

bool SettingsUndoRecorder::ChangedInGroup() {
    settle();
    return open_ > 0 && changes_.count(open_) > 0;
}
