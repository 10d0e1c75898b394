#pragma once
// The drawing (the CAD control's undo groups, cad/UndoGroups.h) and a survey
// grid (its undo history, survey/GridUndoHistory.h) as recorders of the
// application's undo: they record and replay themselves; these wrappers pass
// the undo list's calls on.
#include "UndoRecorder.h"

#include <cstdint>
#include <functional>

class CadEntitiesPort;
class OrlithGrid;

class CadUndoRecorder final : public UndoRecorder {
public:
    // openGroupSteps: the steps the drawing recorded in its open group
    // (optional: without it every group counts as changed). redoWaits: whether
    // the drawing can still redo the rows its undo took (optional: without it
    // it is taken that it can).
    // endGroup: closes the drawing's open group (optional: without it the
    // group closes when the next one opens).
    explicit CadUndoRecorder(CadEntitiesPort& cad, std::function<std::int32_t()> openGroupSteps = {},
                             std::function<bool()> redoWaits = {}, std::function<void()> endGroup = {})
        : cad_(cad), openGroupSteps_(std::move(openGroupSteps)), redoWaits_(std::move(redoWaits)),
          endGroup_(std::move(endGroup)) {}
    void StartUndoGroup(std::int32_t id) override;
    void Undo(std::int32_t id) override;
    void Redo(std::int32_t id) override;
    void ResetUndo() override;
    bool CannotUndo() override;
    void SetRecording(bool) override {}
    bool ChangedInGroup() override { return !openGroupSteps_ || openGroupSteps_() > 0; }
    bool RedoStillFits(std::int32_t) override { return !redoWaits_ || redoWaits_(); }
    void EndGroup() override {
        if (endGroup_) endGroup_();
    }

private:
    CadEntitiesPort& cad_;
    std::function<std::int32_t()> openGroupSteps_;
    std::function<bool()> redoWaits_;
    std::function<void()> endGroup_;
};

class GridUndoRecorder final : public UndoRecorder {
public:
    explicit GridUndoRecorder(OrlithGrid& grid) : grid_(grid) {}
    void StartUndoGroup(std::int32_t id) override;
    void Undo(std::int32_t id) override;
    void Redo(std::int32_t id) override;
    void ResetUndo() override;
    bool CannotUndo() override;
    void SetRecording(bool on) override;
    bool ChangedInGroup() override;
    std::int32_t Forgotten() override;

private:
    OrlithGrid& grid_;
    int groupStart_ = 0; // the history's position when the group opened
};
