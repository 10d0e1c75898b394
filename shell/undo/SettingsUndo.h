#pragma once
// The project's settings (which surface is shown and how, its contours, the
// bulk factor, the backdrop): an undoable command that changes them keeps
// them as they were and as they are, and its undo and redo put those back.
// What the display shows (the triangles, the contours, the bands and their
// datum, the surface shown) is no change of the project by itself, as the
// display switches change none: a command that changed only that (a volume
// showing its bands) leaves no entry, and no later undo takes its display
// back; with a change of the project it goes back and forth with it. What a
// command that changes no data sets is not taken back by the undo of an older
// command either.
#include "UndoRecorder.h"
#include "core/AppGlobals.h"

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

// The settings but for what the display shows (left as a default-made
// settings has them): what tells a change of the project.
vn::ProjectSettings WithoutWhatIsShown(vn::ProjectSettings settings);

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
    void Withdrawn(std::int32_t id) override { changes_.erase(id); }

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
