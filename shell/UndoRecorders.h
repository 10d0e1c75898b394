#pragma once
// The recorders of the application's undo: every control that records its
// changes in groups under the command's undo id and replays them by id. The
// drawing (CAD control), the four survey grids and the project's settings are
// wrapped here, the project's files in WorkFilesUndo.h, so the undo framework
// treats them alike.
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
    // The newest group whose changes the recorder no longer holds (to keep its
    // memory within a bound), 0 when it holds them all: the undo entries up
    // to that group can no longer be undone.
    virtual std::int32_t Forgotten() { return 0; }
    // While groups from firstUndone on wait for redo: whether their redo still
    // gives back what their commands gave, after what changed since the undo
    // without being recorded (a view command's change of the drawing).
    virtual bool RedoStillFits(std::int32_t /*firstUndone*/) { return true; }
    // The group open ends and none opens after it (a redo waits): what changes
    // from now on belongs to no group until one opens.
    virtual void EndGroup() {}
};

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
    // The selected rows as the last undo left them: a redo puts back the
    // selection its command left only when the user has not chosen another
    // since (a selection made while the redo waited is the user's to keep).
    std::vector<int> undoneSelection_;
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
