#pragma once
// The user's selection as a part of the undo: the one recorder that puts a
// selection back (the grids' undo never does: a row's mark is no data of
// theirs). It keeps, by shot (survey/ShotSelection.h), the selection before
// and after every group whose command or time between commands changed it (a
// selection command, a find, a pick in the drawing, an edit that left another
// selection), so that:
// - an undo gives back exactly the selection taken before its command, whatever
//   came between (a find after the command goes with it);
// - a redo gives back the selection its command left, unless the user chose
//   another while the redo waited (a selection then is no step, and stays);
// - a refused command leaves the selection it found.
// Whatever the other recorders replayed, the selection is put back whole
// after them: the drawing, the raw grid and the tree then show the same.
//
// The recorder looks twice: Look(), added before the drawing's recorder,
// settles the selection as the user left it before anything is replayed;
// the recorder itself, added after the grids', puts the selection back once
// the points it names are drawn again.
#include "UndoRecorder.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class SelectionUndoRecorder final : public UndoRecorder {
public:
    using Shots = std::vector<int>; // the raw rows of the survey points selected, sorted
    struct Access {
        // The selection made to say the same everywhere (the shots seen last
        // given), and the shots then selected.
        std::function<Shots(const Shots& seen)> settle;
        std::function<void(const Shots&)> put; // these shots selected everywhere
        std::function<bool()> redoWaits;       // an undone step waits for redo
    };
    explicit SelectionUndoRecorder(Access access) : access_(std::move(access)), look_(*this) {}

    // The recorder that looks before the others replay.
    UndoRecorder& Look() { return look_; }

    void StartUndoGroup(std::int32_t id) override { StartUndoGroup(id, true); }
    void StartUndoGroup(std::int32_t id, bool listed) override;
    void Undo(std::int32_t id) override;
    void Redo(std::int32_t id) override;
    void ResetUndo() override;
    bool CannotUndo() override { return false; }
    void SetRecording(bool) override {}
    bool ChangedInGroup() override;
    void Withdrawn(std::int32_t id) override;
    void EndGroup() override;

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
    };
    void settle();
    // The group open ends: its change, when it made one, is kept.
    void closeGroup();
    void put(const Shots& shots);

    Access access_;
    Looking look_;
    Shots seen_;     // the shots selected at the last look
    Shots replayed_; // what the last undo or redo left selected
    std::map<std::int32_t, Change> changes_;
    std::int32_t group_ = 0; // the group open that records, 0 when none
    bool listed_ = false;    // it is a listed command's
    bool waiting_ = false;   // it opened while a redo waited
    Shots groupBefore_;      // the shots selected when it opened
};
