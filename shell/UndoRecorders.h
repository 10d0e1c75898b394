#pragma once
// The recorders of the application's undo: every control that records its
// changes in groups under the command's undo id and replays them by id. The
// drawing (CAD control) and the four survey grids are wrapped here, so the undo
// framework treats them alike.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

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

// The surface model, kept in files beside the project (SURFACE1.TRI and the
// other files of its name): an erase or a breakline changes them outside the
// grids and the drawing. The recorder looks at the files whenever a group opens
// or an undo or redo runs; when they changed since it last looked, the group
// then open keeps their contents before and after, and its undo and redo write
// those back. A model made where there was none is not taken away by an undo.
class SurfaceUndoRecorder final : public UndoRecorder {
public:
    // modelFile: the current model's path ("" when none); restored: called after
    // an undo or redo wrote the model back (the drawing shows it again).
    SurfaceUndoRecorder(std::function<std::string()> modelFile, std::function<void()> restored)
        : modelFile_(std::move(modelFile)), restored_(std::move(restored)) {}
    void StartUndoGroup(std::int32_t id) override;
    void Undo(std::int32_t id) override;
    void Redo(std::int32_t id) override;
    void ResetUndo() override;
    bool CannotUndo() override { return false; }
    void SetRecording(bool on) override { recording_ = on; }
    bool ChangedInGroup() override;

    // The model's files: name -> bytes; stamp: each file's name, size and time.
    struct Files {
        std::string stamp;
        std::map<std::string, std::string> contents;
    };

private:
    void settle();
    void writeBack(const Files& files);

    std::function<std::string()> modelFile_;
    std::function<void()> restored_;
    std::string model_; // the model the files were last seen for
    Files seen_;
    struct Change {
        Files before, after;
    };
    std::map<std::int32_t, Change> changes_;
    std::int32_t open_ = 0;
    bool recording_ = true;
};
