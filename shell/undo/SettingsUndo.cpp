#include "SettingsUndo.h"

namespace {

// What the display shows of the surface model, from one settings into another.
void ShownFrom(const vn::ModelSettings& from, vn::ModelSettings& into) {
    into.bTRI = from.bTRI;
    into.bTRIhidden = from.bTRIhidden;
    into.bCont = from.bCont;
    into.bContAnno = from.bContAnno;
    into.bBanding = from.bBanding;
    into.bSingleDatum = from.bSingleDatum;
    into.dSingleDatum = from.dSingleDatum;
    into.bMaterialView = from.bMaterialView;
    into.iFlow = from.iFlow;
    into.iSurface = from.iSurface;
    into.iIsoEdges = from.iIsoEdges;
}

} // namespace

vn::ProjectSettings WithoutWhatIsShown(vn::ProjectSettings settings) {
    ShownFrom(vn::ModelSettings{}, settings.ModelSettings);
    return settings;
}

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

// What the display shows alone is no change.
bool SettingsUndoRecorder::ChangedInGroup() {
    settle();
    const auto change = changes_.find(open_);
    return open_ > 0 && change != changes_.end() &&
           !(WithoutWhatIsShown(change->second.first) == WithoutWhatIsShown(change->second.second));
}
