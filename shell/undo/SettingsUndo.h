#pragma once
// The project's settings (which surface is shown and how, its contours, the
// bulk factor, the backdrop): an undoable command that changes them keeps
// them as they were and as they are, and its undo and redo put those back.
// What a command that changes no data sets (a display switch) is not taken
// back by the undo of an older command.
#include "UndoRecorder.h"
#include "core/AppGlobals.h"

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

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
