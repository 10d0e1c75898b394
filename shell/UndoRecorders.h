#pragma once
// The recorders of the application's undo: every control that records its
// changes in groups under the command's undo id and replays them by id. The
// drawing (CAD control) and the four survey grids are wrapped here, so the undo
// framework treats them alike.
#include <cstdint>
#include <functional>

class CadEntitiesPort;
class OrlithGrid;

class UndoRecorder {
public:
    virtual ~UndoRecorder() = default;
    virtual void StartUndoGroup(std::int32_t id) = 0;
    virtual void Undo(std::int32_t id) = 0;
    virtual void Redo(std::int32_t id) = 0;
    virtual void ResetUndo() = 0;
    virtual bool CannotUndo() = 0;
    // Recording on or off (the grids; the drawing always records).
    virtual void SetRecording(bool on) = 0;
    // Whether the group opened last recorded a change so far (true when the
    // recorder cannot tell).
    virtual bool ChangedInGroup() { return true; }
};

class CadUndoRecorder final : public UndoRecorder {
public:
    // openGroupSteps: the steps the drawing recorded in its open group
    // (optional: without it every group counts as changed).
    explicit CadUndoRecorder(CadEntitiesPort& cad, std::function<std::int32_t()> openGroupSteps = {})
        : cad_(cad), openGroupSteps_(std::move(openGroupSteps)) {}
    void StartUndoGroup(std::int32_t id) override;
    void Undo(std::int32_t id) override;
    void Redo(std::int32_t id) override;
    void ResetUndo() override;
    bool CannotUndo() override;
    void SetRecording(bool) override {}
    bool ChangedInGroup() override { return !openGroupSteps_ || openGroupSteps_() > 0; }

private:
    CadEntitiesPort& cad_;
    std::function<std::int32_t()> openGroupSteps_;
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

private:
    OrlithGrid& grid_;
    int groupStart_ = 0; // the history's position when the group opened
};
