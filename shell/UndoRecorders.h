#pragma once
// The recorders of the application's undo: every control that records its
// changes in groups under the command's undo id and replays them by id. The
// drawing (CAD control) and the four survey grids are wrapped here, so the undo
// framework treats them alike.
#include <cstdint>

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
};

class CadUndoRecorder final : public UndoRecorder {
public:
    explicit CadUndoRecorder(CadEntitiesPort& cad) : cad_(cad) {}
    void StartUndoGroup(std::int32_t id) override;
    void Undo(std::int32_t id) override;
    void Redo(std::int32_t id) override;
    void ResetUndo() override;
    bool CannotUndo() override;
    void SetRecording(bool) override {}

private:
    CadEntitiesPort& cad_;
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

private:
    OrlithGrid& grid_;
};
