#pragma once
// The undo journal of a document. Every change the document makes to its
// entities (add, delete, edit) is a record; records between "BEGIN" and "END"
// form one step, and a change outside any group is a step of its own. Undo
// reverts the newest step, redo re-applies the newest undone one; a new change
// drops what was undone. Table edits (layers, styles, blocks) are not journalled.
#include "Entity.h"

#include <memory>
#include <vector>

namespace cadengine {

class EntityList;
struct Block;

struct JournalRecord {
    enum class Action { Added, Removed, Modified };
    Action action = Action::Added;
    Handle handle = 0;
    EntityList* list = nullptr;    // where the entity lives (or lived)
    size_t position = 0;           // its place in that list when removed
    std::unique_ptr<Entity> state; // Removed: the entity itself; Modified: the other state
};

using JournalStep = std::vector<JournalRecord>;

class UndoJournal {
public:
    void Begin(); // nested Begin/End pairs make one step
    void End();   // an End without Begin is ignored
    bool GroupOpen() const { return depth_ > 0; }

    void Record(JournalRecord record);
    // Room for that many more records in the open group (nothing when no group
    // is open or nothing is recorded): a caller about to change a great many
    // entities in one step spares the group's growth record by record.
    void Reserve(size_t records);
    void Clear();
    // Whether a step done or undone names the block: a change inside it, or an
    // insert of it that an undo or redo would put back.
    bool MentionsBlock(const Block& block) const;
    void SetRecording(bool on) { recording_ = on; }
    bool Recording() const { return recording_; }

    size_t UndoCount() const { return done_.size() + (open_.empty() ? 0 : 1); }
    size_t RedoCount() const { return undone_.size(); }

    // Step hand-over for the document, which applies the records.
    bool TakeUndo(JournalStep& step); // closes an open group first
    bool TakeRedo(JournalStep& step);
    void PutUndone(JournalStep step) { undone_.push_back(std::move(step)); }
    void PutRedone(JournalStep step) { done_.push_back(std::move(step)); }

private:
    void CloseOpen();
    std::vector<JournalStep> done_;
    std::vector<JournalStep> undone_;
    JournalStep open_;
    int depth_ = 0;
    bool recording_ = true;
};

} // namespace cadengine
