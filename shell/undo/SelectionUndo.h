#pragma once
// The user's selection as a part of the undo. A listed command that changes
// which shots are selected (a selection command, or an edit that leaves
// another selection behind) keeps the selection before and after it, by shot
// (survey/ShotSelection.h): its undo gives back the selection the user had,
// its redo the one it left, whatever rows of the feature tree moved and
// whatever points were drawn again in between. A selection made while an
// undone step waits for redo is the user's: it is no step of its own, and
// the redo, and an undo after that redo, leave it, as does an undo of a
// command run after a "find" or a window in the drawing: the grids, which
// put back their rows, select what the drawing shows.
//
// The recorder looks twice: Look(), added before the drawing's recorder, sees
// the selection as the user left it before anything is replayed; the
// recorder itself, added after the grids', puts a selection back once the
// points it names are drawn again.
#include "UndoRecorder.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

class SelectionUndoRecorder final : public UndoRecorder {
public:
    using Shots = std::vector<int>; // the raw rows of the survey points selected
    struct Access {
        std::function<Shots()> taken;          // the shots selected now
        std::function<void(const Shots&)> put; // the drawing selects them, the grids follow
        std::function<void()> gridsFollow;     // the grids select what the drawing shows
        std::function<Shots()> gridsSelected;  // the raw rows the grids select
        std::function<bool()> redoWaits;       // an undone step waits for redo
    };
    explicit SelectionUndoRecorder(Access access) : access_(std::move(access)), look_(*this) {}

    // The recorder that looks before the others replay.
    UndoRecorder& Look() { return look_; }

    void StartUndoGroup(std::int32_t id) override { StartUndoGroup(id, true); }
    void StartUndoGroup(std::int32_t id, bool listed) override;
    void Undo(std::int32_t id) override { replayed(id, true); }
    void Redo(std::int32_t id) override { replayed(id, false); }
    void ResetUndo() override;
    bool CannotUndo() override { return false; }
    void SetRecording(bool) override {}
    bool ChangedInGroup() override;

private:
    class Looking final : public UndoRecorder {
    public:
        explicit Looking(SelectionUndoRecorder& owner) : owner_(owner) {}
        void StartUndoGroup(std::int32_t) override {}
        void Undo(std::int32_t) override { owner_.settle(); }
        void Redo(std::int32_t) override { owner_.settle(); }
        void ResetUndo() override {}
        bool CannotUndo() override { return false; }
        void SetRecording(bool) override {}
        bool ChangedInGroup() override { return false; }

    private:
        SelectionUndoRecorder& owner_;
    };
    struct Change {
        Shots before, after;
        bool usersKept = false; // the last redo left the user's selection
    };
    void settle();
    void put(const Shots& shots);
    void replayed(std::int32_t id, bool undo);

    Access access_;
    Looking look_;
    Shots seen_;   // the shots selected at the last look, sorted
    Shots chosen_; // the user's selection, sorted; it may name shots an undo took away
    std::map<std::int32_t, Change> changes_;
    std::set<std::int32_t> usersChanges_; // groups in which the user chose another selection
    std::int32_t group_ = 0;              // the group open
    std::int32_t open_ = 0;               // the listed group that records, 0 when none
};
