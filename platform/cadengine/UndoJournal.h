#pragma once
// The undo journal of a document. Every change the document makes to its
// entities (add, delete, edit) is a record; records between "BEGIN" and "END"
// form one step, and a change outside any group is a step of its own. Undo
// reverts the newest step, redo re-applies the newest undone one; a new change
// drops what was undone. Table edits (layers, styles, blocks) are not journalled.
#include "Entity.h"

#include <deque>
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
    // is open or nothing is recorded). The records are kept in blocks that are
    // never moved as they grow, so this only states the caller's intent.
    void Reserve(size_t records);
    void Clear();
    // Whether a step done or undone names the block: a change inside it, or an
    // insert of it that an undo or redo would put back.
    bool MentionsBlock(const Block& block) const;
    void SetRecording(bool on) { recording_ = on; }
    bool Recording() const { return recording_; }

    size_t UndoCount() const { return doneStarts_.size() + (OpenRecords() ? 1 : 0); }
    size_t RedoCount() const { return undone_.size(); }

    // Where the records reach now, and the records made since such a mark
    // taken back (in the order made), the steps they began with them: a run
    // that failed part-way is taken back to where it started.
    size_t Mark() const { return doneRecords_.size(); }
    JournalStep TakeSince(size_t mark);

    // Step hand-over for the document, which applies the records.
    bool TakeUndo(JournalStep& step); // closes an open group first
    bool TakeRedo(JournalStep& step);
    void PutUndone(JournalStep step) { undone_.push_back(std::move(step)); }
    void PutRedone(JournalStep step);

private:
    void CloseOpen();
    size_t OpenRecords() const { return doneRecords_.size() - openStart_; }
    // The done steps, flat: every record in order, and where each step starts;
    // the open group's records follow the last step, from openStart_. A drawing
    // made entity by entity holds millions of one-record steps: a vector of its
    // own for each would cost an allocation and three words more, and the list
    // of them would be copied whole each time it outgrew its memory.
    std::deque<JournalRecord> doneRecords_;
    std::deque<size_t> doneStarts_;
    size_t openStart_ = 0;
    std::vector<JournalStep> undone_;
    int depth_ = 0;
    bool recording_ = true;
};

} // namespace cadengine
