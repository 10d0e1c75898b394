#pragma once
// The recorders of the application's undo: every control that records its
// changes in groups under the command's undo id and replays them by id. The
// drawing (CAD control) and the four survey grids are wrapped here, so the undo
// framework treats them alike.
#include "core/AppGlobals.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

class CadEntitiesPort;
class OrlithGrid;

class UndoRecorder {
public:
    virtual ~UndoRecorder() = default;
    virtual void StartUndoGroup(std::int32_t id) = 0;
    // The same, told whether the group is a listed command's (an entry of
    // the undo list) or a command that changes no data, or the time between
    // commands.
    virtual void StartUndoGroup(std::int32_t id, bool /*listed*/) { StartUndoGroup(id); }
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

// The surface models, kept in files beside the project (SURFACE1.TRI and the
// other files of its name, the second surface and the difference model made
// from it): an erase, a breakline, a boundary or a
// section changes them outside the grids and the drawing. The recorder looks
// at them whenever a group opens or an undo or redo runs; when they changed
// since it last looked, the group then open keeps them as they were and as
// they are, and its undo and redo put those back whole (files a command made
// go with its undo). A model's report is written afresh by each query of the
// model, so it is no change by itself; it goes back with the model it reports
// on. A model made where there was none is not taken away by an undo.
class SurfaceUndoRecorder final : public UndoRecorder {
public:
    struct Sources {
        std::function<std::string()> modelFile;  // the current model's path ("" when none)
        std::function<std::string()> workFolder; // whose "SURFACE..." files are the project's models
    };
    // restored: called after an undo or redo wrote the models back (the drawing shows them again).
    SurfaceUndoRecorder(Sources sources, std::function<void()> restored)
        : sources_(std::move(sources)), restored_(std::move(restored)) {}
    void StartUndoGroup(std::int32_t id) override;
    void Undo(std::int32_t id) override;
    void Redo(std::int32_t id) override;
    void ResetUndo() override;
    bool CannotUndo() override { return false; }
    void SetRecording(bool on) override { recording_ = on; }
    bool ChangedInGroup() override;

    // The models' files: path -> bytes; stamp: each file's name, size and
    // time, reports left out.
    struct Files {
        std::string stamp;
        std::map<std::string, std::string> contents;
    };

private:
    enum class Read { Stamp, Reports, All };
    std::vector<std::filesystem::path> tracked() const;
    Files look(Read read) const;
    void settle();
    void writeBack(const Files& files);

    Sources sources_;
    std::function<void()> restored_;
    std::string folder_; // the work folder the files were last seen in
    Files seen_;
    struct Change {
        Files before, after;
        bool models = false; // the models changed, not only their reports
    };
    std::map<std::int32_t, Change> changes_;
    std::int32_t open_ = 0;
    bool recording_ = true;
};

// The project's settings (which surface is shown and how, its contours, the
// bulk factor, the backdrop): an undoable command that changes them keeps
// them as they were and as they are, and its undo and redo put those back.
// What a command that changes no data sets (a display switch) is not taken
// back by the undo of an older command.
class SettingsUndoRecorder final : public UndoRecorder {
public:
    // restored: called after an undo or redo put settings back (the drawing shows them).
    SettingsUndoRecorder(std::function<vn::ProjectSettings&()> settings, std::function<void()> restored)
        : settings_(std::move(settings)), restored_(std::move(restored)) {}
    void StartUndoGroup(std::int32_t id) override { StartUndoGroup(id, true); }
    void StartUndoGroup(std::int32_t id, bool listed) override;
    void Undo(std::int32_t id) override;
    void Redo(std::int32_t id) override;
    void ResetUndo() override;
    bool CannotUndo() override { return false; }
    void SetRecording(bool on) override { recording_ = on; }
    bool ChangedInGroup() override;

private:
    void settle();
    void put(const vn::ProjectSettings& settings);

    std::function<vn::ProjectSettings&()> settings_;
    std::function<void()> restored_;
    vn::ProjectSettings seen_;
    std::map<std::int32_t, std::pair<vn::ProjectSettings, vn::ProjectSettings>> changes_; // before, after
    std::int32_t open_ = 0; // the listed group open, 0 when none
    bool recording_ = true;
};
