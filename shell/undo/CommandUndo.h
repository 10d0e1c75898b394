#pragma once
// The undo framework: one command of the user is one step of undo. Around every
// command the dispatcher calls the bracket; before the command it takes a new
// undo id and opens a group under it in every recorder (the drawing and the
// survey grids), and an undoable command gets an entry "Undo <caption>" at the
// top of the undo list. Commands that replace the project or the model clear
// the history and run with grid recording off; commands that change no data get
// a group and no entry.
//
// Ids are a counter, unique for the program's life. When a command ends, the
// recorders move on to a fresh id of their own, so edits made between commands
// are never mixed into the command before them; an edit made outside any
// command (RecordEdit) takes an entry and a group of its own. Undoing an entry
// undoes every newer group first, newest first, so no change is left in place
// that could no longer be undone; the newer entries go, and the entry waits
// hidden for redo, which re-applies its group and the unlisted groups after
// it: exactly what its undo took. While an undone entry waits for redo, a
// command that changes no data opens no group, and an undoable command drops
// the undone entries only once it changed something: one that changed nothing
// (a redraw, a selection, a listing, a zoom) leaves the redo waiting.
// A command that clears the history clears it when it ends, so one refused
// before it changed anything (a file that could not be imported) leaves the
// history, and a waiting redo, as they were. Any other refused command leaves
// no entry: its group is undone and dropped. A command that ends, or is
// cancelled by its user at a prompt, with no recorder having recorded a change
// under it (a report, a selection, a window opened) leaves no entry: an entry
// whose undo does nothing would only hide the older ones. A command that
// changed, without recording it, what a waiting redo would give back (a view
// command that changed the drawing) ends the redo, and the user is told; a
// recorder that let go of old groups to keep its memory bounded takes the
// entries up to them with it.
#include "CommandUndoBracket.h"
#include "core/CommandKeywordTable.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class UndoRecorder;

struct UndoEntry {
    std::int32_t id = 0;
    std::string caption; // "Undo <tool caption or name>"
    bool visible = true; // false: undone, can be redone
};

class CommandUndo final : public CommandUndoBracket {
public:
    explicit CommandUndo(const vn::CommandKeywordTable& keywords) : keywords_(keywords) {}

    // The recorders, added in the order of their table (UndoRecorderTable.h).
    void AddRecorder(UndoRecorder* recorder) { recorders_.push_back(recorder); }
    void RemoveRecorder(UndoRecorder* recorder);

    void BeginCommandUndo(const std::string& name) override { ManageCommandUndo(name, true); }
    void EndCommandUndo(const std::string& name) override { ManageCommandUndo(name, false); }
    void RefusedCommandUndo(const std::string& name) override;
    // The user cancelled a prompt of the running command: unless the command
    // still changes something, its entry goes when it ends.
    void CommandCancelled() { cancelledGroup_ = undoId_; }
    void ManageCommandUndo(const std::string& name, bool before);

    // An edit made outside any command, bracketed as a command named caption is:
    // an entry "Undo <caption>" whose group closes when the edit ends. An edit
    // that recorded no change leaves no entry. Returns whether it recorded one.
    bool RecordEdit(const std::string& caption, const std::function<void()>& edit);

    // Undo back to the entry with the id, that entry included.
    void PerformUndo(std::int32_t id);
    // Redo the first entry, when an undo hid it.
    void PerformRedo();
    // Empties the list and the recorders' histories. When the list held an
    // entry the user is told why: the reason of the outermost running command
    // whose row says it empties the list, else `why` ("The undo list was
    // emptied: ..."). Only those commands empty it; `why` names the cause of
    // an emptying no row foresees.
    void ResetAllUndo(const std::string& why = {});
    void CheckCannotUndo();
    void DisableAllUndo();
    void EnableAllUndo();

    // The class of a command name: the keyword's as registered (its row's),
    // else its row's, else undoable (a caption under which an edit brackets
    // itself).
    vn::UndoClass ClassOf(const std::string& name) const;

    // The entry the tool and the keyword "undo" undo: the first visible one; 0
    // when there is none.
    std::int32_t NewestUndoableId() const;
    const std::vector<UndoEntry>& Entries() const { return entries_; } // newest first
    bool UndoToolEnabled() const;
    bool RedoToolEnabled() const;
    std::int32_t UndoId() const { return undoId_; }

    // The caption of the toolbar tool of a name ("" when there is none).
    std::function<std::string(const std::string& name)> toolCaption;
    // Called after the list or the tool states changed.
    std::function<void()> changed;
    // A line for the user (optional): why entries of the list went.
    std::function<void(const std::string&)> told;
    // Called before and after an undo or a redo puts the project back
    // (optional): the windows that show a part of it show it again.
    std::function<void()> replaying;
    std::function<void()> replayed;
    bool bUndoPromptOff = false;

private:
    struct Group {
        std::int32_t id;
        bool applied;
    };
    void StartGroup(const std::string& name, bool listed);
    // Undoes and forgets the group of a refused command, entry and all.
    void DropCommandGroup();
    void UndoGroupsFrom(std::int32_t id);
    void CloseCommandGroup();
    void DropUndoneEntries();
    // Entries and groups up to the id go (a recorder no longer holds them).
    void ForgetThrough(std::int32_t id);
    // A waiting redo that no longer gives back what its command gave goes.
    void DropRedoThatNoLongerFits(const std::string& name);
    void Tell(const std::string& line) {
        if (told) told(line);
    }
    // The entry the next redo re-applies (the first, when hidden); null when none.
    UndoEntry* EntryToRedo();
    void WithdrawUnchangedEntry();
    // The command's bracket has closed: it no longer runs.
    void Leave(const std::string& name);
    // The line telling that the list was emptied, and why.
    std::string EmptiedLine(const std::string& why) const;
    void Changed() {
        if (changed) changed();
    }

    const vn::CommandKeywordTable& keywords_;
    std::vector<UndoRecorder*> recorders_;
    std::vector<UndoEntry> entries_;
    std::vector<Group> groups_; // every group opened since the last reset, oldest first
    std::int32_t undoId_ = 0;
    std::int32_t lastIssued_ = 0;
    std::int32_t commandGroup_ = 0;    // the group the running command opened, 0 when none
    std::int32_t cancelledGroup_ = 0;  // the group of a command refused or cancelled
    std::vector<std::string> running_; // the commands running, the innermost last
};
