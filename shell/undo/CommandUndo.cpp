#include "CommandUndo.h"

#include "UndoRecorder.h"
#include "core/CommandTable.h"
#include "core/Messages.h"
#include "core/VnError.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

using vn::UndoClass;

void CommandUndo::RemoveRecorder(UndoRecorder* recorder) {
    recorders_.erase(std::remove(recorders_.begin(), recorders_.end(), recorder), recorders_.end());
}

UndoClass CommandUndo::ClassOf(const std::string& name) const {
    if (const vn::CommandEntry* entry = keywords_.Find(name)) return entry->undo;
    return vn::UndoClassOf(name);
}

void CommandUndo::ManageCommandUndo(const std::string& name, bool before) {
    vn::Guarded("ManageCommandUndo", 1007, [&] {
        const UndoClass undoClass = ClassOf(name);
        if (undoClass == UndoClass::Ignored) return;
        if (before) running_.push_back(name);
        // The command is running until its bracket has closed (a list it
        // empties then is emptied for its reason).
        struct Ended {
            CommandUndo& undo;
            const std::string& name;
            bool before;
            ~Ended() {
                if (!before) undo.Leave(name);
            }
        } const ended{*this, name, before};
        CheckCannotUndo();
        if (name.empty() && before) return StartGroup(name, true);
        if (undoClass == UndoClass::Reset) {
            if (before) {
                DisableAllUndo();
            } else {
                EnableAllUndo();
                ResetAllUndo();
            }
            return;
        }
        if (before) {
            const std::int32_t previous = undoId_;
            StartGroup(name, undoClass == UndoClass::Undoable);
            commandGroup_ = undoId_ != previous ? undoId_ : 0;
            return;
        }
        // A command that recorded no change (a report, a selection, a window
        // opened), whether it ran to its end or was cancelled, leaves no entry:
        // its undo would undo nothing and hide the one below it, and a redo
        // waiting still waits.
        WithdrawUnchangedEntry();
        // A command that changed something on top of undone entries: those
        // can never be redone.
        if (!entries_.empty() && entries_.front().visible) DropUndoneEntries();
        DropRedoThatNoLongerFits(name);
        cancelledGroup_ = 0;
        CloseCommandGroup();
    });
}

// The command's group closes; later edits get their own. While a redo waits
// no group is open: the recorders close theirs (a display switch after the
// command is none of its changes), and the grids record nothing until a
// command opens one.
void CommandUndo::CloseCommandGroup() {
    StartGroup("", false);
    if (!RedoToolEnabled()) return;
    DisableAllUndo();
    for (UndoRecorder* recorder : recorders_) recorder->EndGroup();
}

// The undone entries go with their groups.
void CommandUndo::DropUndoneEntries() {
    const auto undone =
        std::remove_if(entries_.begin(), entries_.end(), [](const UndoEntry& e) { return !e.visible; });
    if (undone == entries_.end()) return;
    entries_.erase(undone, entries_.end());
    groups_.erase(std::remove_if(groups_.begin(), groups_.end(), [](const Group& g) { return !g.applied; }),
                  groups_.end());
    Changed();
}

void CommandUndo::DropRedoThatNoLongerFits(const std::string& name) {
    UndoEntry* waiting = EntryToRedo();
    if (!waiting) return;
    const std::int32_t id = waiting->id;
    if (std::all_of(recorders_.begin(), recorders_.end(),
                    [id](UndoRecorder* r) { return r->RedoStillFits(id); }))
        return;
    const std::string caption = waiting->caption;
    DropUndoneEntries();
    Tell("\"" + name + "\" changed what the redo of " +
         (caption.starts_with("Undo ") ? caption.substr(5) : caption) +
         " would give back: there is nothing to redo");
}

void CommandUndo::ForgetThrough(std::int32_t id) {
    const auto before = entries_.size();
    std::erase_if(entries_, [id](const UndoEntry& e) { return e.id <= id; });
    std::erase_if(groups_, [id](const Group& g) { return g.id <= id; });
    if (entries_.size() == before) return;
    Tell("The oldest steps of the undo list went, to keep the copies of the project's files within their "
         "memory");
    Changed();
}

void CommandUndo::RefusedCommandUndo(const std::string& name) {
    const UndoClass undoClass = ClassOf(name);
    if (undoClass == UndoClass::Reset) {
        Leave(name);
        if (!RedoToolEnabled()) EnableAllUndo(); // a waiting redo keeps the grids quiet
        return;
    }
    // The command's own group is still the open one (no command ran inside
    // it): whatever it recorded goes back, and its entry goes with it.
    if (undoClass != UndoClass::Ignored && commandGroup_ != 0 && commandGroup_ == undoId_) {
        Leave(name);
        vn::Guarded("RefusedCommandUndo", 1007, [&] { DropCommandGroup(); });
        return;
    }
    EndCommandUndo(name);
}

void CommandUndo::DropCommandGroup() {
    const std::int32_t id = commandGroup_;
    commandGroup_ = 0;
    // What it changed before it was refused already wrote over what waited for redo.
    if (std::any_of(recorders_.begin(), recorders_.end(),
                    [](UndoRecorder* r) { return r->ChangedInGroup(); }))
        DropUndoneEntries();
    for (UndoRecorder* recorder : recorders_) recorder->Undo(id);
    groups_.erase(std::remove_if(groups_.begin(), groups_.end(), [id](const Group& g) { return g.id == id; }),
                  groups_.end());
    const auto listed =
        std::find_if(entries_.begin(), entries_.end(), [id](const UndoEntry& e) { return e.id == id; });
    if (listed != entries_.end()) entries_.erase(listed);
    CloseCommandGroup(); // later edits get a group of their own
    Changed();
}

// The entry of the group still open goes when no recorder recorded a change in it.
void CommandUndo::WithdrawUnchangedEntry() {
    if (entries_.empty() || entries_.front().id != undoId_ || !entries_.front().visible) return;
    if (std::any_of(recorders_.begin(), recorders_.end(),
                    [](UndoRecorder* r) { return r->ChangedInGroup(); }))
        return;
    entries_.erase(entries_.begin());
    for (UndoRecorder* recorder : recorders_) recorder->Withdrawn(undoId_);
    Changed();
}

// While an undone entry waits for redo, unlisted groups are not opened (zooms
// and the like record nothing then). A listed one opens: the recorders keep
// what waits for redo until the command changes something (a selection or a
// view is no change), and only then are the undone entries dropped
// when it ends, so a command that changed nothing leaves the redo.
void CommandUndo::StartGroup(const std::string& name, bool listed) {
    if (RedoToolEnabled() && !listed) return;
    undoId_ = ++lastIssued_;
    groups_.push_back({undoId_, true});
    if (listed) {
        const std::string tool = toolCaption ? toolCaption(name) : std::string();
        entries_.insert(entries_.begin(), UndoEntry{undoId_, "Undo " + (tool.empty() ? name : tool), true});
        Changed();
    }
    for (UndoRecorder* recorder : recorders_) recorder->StartUndoGroup(undoId_, listed);
}

bool CommandUndo::RecordEdit(const std::string& caption, const std::function<void()>& edit) {
    BeginCommandUndo(caption);
    const std::int32_t group = undoId_;
    // A command run inside the edit closed the edit's group: what changed there
    // cannot be told. A recorder that lost track saw a change it could not record.
    auto end = [&] {
        const bool changed =
            undoId_ != group || std::any_of(recorders_.begin(), recorders_.end(), [](UndoRecorder* r) {
                return r->ChangedInGroup() || r->CannotUndo();
            });
        if (!changed) cancelledGroup_ = group; // its entry goes when it ends
        EndCommandUndo(caption);
        return changed;
    };
    try {
        edit();
    } catch (...) {
        end();
        throw;
    }
    return end();
}

// Undoes every group from the newest down to the id's, skipping those already
// undone. The groups of newer entries can never be redone (their entries go):
// they are dropped; the entry's own group and the unlisted ones after it stay
// for its redo.
void CommandUndo::UndoGroupsFrom(std::int32_t id) {
    for (auto it = groups_.rbegin(); it != groups_.rend() && it->id >= id; ++it) {
        if (!it->applied) continue;
        for (UndoRecorder* recorder : recorders_) recorder->Undo(it->id);
        it->applied = false;
    }
    std::int32_t newer = INT32_MAX; // the oldest entry newer than the id's
    for (const UndoEntry& entry : entries_)
        if (entry.id > id) newer = std::min(newer, entry.id);
    groups_.erase(
        std::remove_if(groups_.begin(), groups_.end(), [newer](const Group& g) { return g.id >= newer; }),
        groups_.end());
}

void CommandUndo::PerformUndo(std::int32_t id) {
    vn::Guarded("PerformUndo", 1008, [&] {
        // Nothing to undo is the user's slip, told plainly; undoing from an id
        // of 0 would undo every group.
        if (!UndoToolEnabled() || id <= 0) vn::RefuseInput("There is nothing to undo", 1008, "PerformUndo");
        if (replaying) replaying();
        UndoGroupsFrom(id);
        while (!entries_.empty() && entries_.front().id != id) entries_.erase(entries_.begin());
        if (!entries_.empty()) entries_.front().visible = false;
        // Until a command opens a group, the grids record nothing: a change
        // they recorded now (a selection) would be written over the rows the
        // redo replays.
        DisableAllUndo();
        Changed();
        if (replayed) replayed();
    });
}

// Only the first entry can wait for redo: an undo to an older entry drops the newer ones.
UndoEntry* CommandUndo::EntryToRedo() {
    return RedoToolEnabled() ? &entries_.front() : nullptr;
}

void CommandUndo::PerformRedo() {
    vn::Guarded("PerformRedo", 1009, [&] {
        // Only an undone entry can be redone: redoing an applied one would apply it twice.
        UndoEntry* entry = EntryToRedo();
        if (!entry) vn::RefuseInput("There is nothing to redo", 1009, "PerformRedo");
        if (replaying) replaying();
        // The entry's group and the unlisted ones after it: what its undo took.
        for (Group& group : groups_) {
            if (group.applied || group.id < entry->id) continue;
            for (UndoRecorder* recorder : recorders_) recorder->Redo(group.id);
            group.applied = true;
        }
        entry->visible = true;
        if (!RedoToolEnabled()) StartGroup("", false); // recording again, in a group of its own
        Changed();
        if (replayed) replayed();
    });
}

void CommandUndo::ResetAllUndo(const std::string& why) {
    if (!entries_.empty()) Tell(EmptiedLine(why));
    entries_.clear();
    groups_.clear();
    for (UndoRecorder* recorder : recorders_) recorder->ResetUndo();
    Changed();
}

void CommandUndo::Leave(const std::string& name) {
    const auto last = std::find(running_.rbegin(), running_.rend(), name);
    if (last != running_.rend()) running_.erase(std::next(last).base());
}

std::string CommandUndo::EmptiedLine(const std::string& why) const {
    // The command the user ran, rather than one it runs inside ("comps" runs a reprocess).
    for (const std::string& name : running_) {
        const vn::CommandRow* row = vn::FindCommandRow(name);
        if (row && vn::MayEmptyTheUndoList(*row)) return vn::EmptiedTheUndoListLine(*row);
    }
    return "The undo list was emptied" + (why.empty() ? std::string() : ": " + why);
}

void CommandUndo::CheckCannotUndo() {
    if (std::any_of(recorders_.begin(), recorders_.end(), [](UndoRecorder* r) { return r->CannotUndo(); }))
        return ResetAllUndo("a change could not be recorded for undo");
    std::int32_t forgotten = 0;
    for (UndoRecorder* recorder : recorders_) forgotten = std::max(forgotten, recorder->Forgotten());
    if (forgotten > 0) ForgetThrough(forgotten);
}

void CommandUndo::DisableAllUndo() {
    for (UndoRecorder* recorder : recorders_) recorder->SetRecording(false);
}

void CommandUndo::EnableAllUndo() {
    for (UndoRecorder* recorder : recorders_) recorder->SetRecording(true);
}

std::int32_t CommandUndo::NewestUndoableId() const {
    for (const UndoEntry& entry : entries_)
        if (entry.visible) return entry.id;
    return 0;
}

bool CommandUndo::UndoToolEnabled() const {
    return NewestUndoableId() != 0;
}

bool CommandUndo::RedoToolEnabled() const {
    return !entries_.empty() && !entries_[0].visible;
}
