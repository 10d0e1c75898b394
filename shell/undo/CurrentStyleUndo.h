#pragma once
// The current drawing style as a part of the undo: the layer, line style,
// text style and colour the toolbar's boxes give new entities. Its one home
// is the boxes (the drawing's own current layer follows what it last drew);
// the recorder keeps the style before and after every group that changed it
// ("clayer", a box changed between commands), so that an undo gives back the
// style taken before its command and a redo the one it left, whatever the
// drawing's replay made of its own current layer.
#include "UndoRecorder.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class CurrentStyleUndoRecorder final : public UndoRecorder {
public:
    using Style = std::vector<std::string>; // the boxes' texts
    struct Access {
        std::function<Style()> taken;          // the style now
        std::function<void(const Style&)> put; // the boxes given the style
        std::function<bool()> redoWaits;       // an undone step waits for redo
    };
    explicit CurrentStyleUndoRecorder(Access access) : access_(std::move(access)) {}

    void StartUndoGroup(std::int32_t id) override { StartUndoGroup(id, true); }
    void StartUndoGroup(std::int32_t id, bool listed) override;
    void Undo(std::int32_t id) override;
    void Redo(std::int32_t id) override;
    void ResetUndo() override;
    bool CannotUndo() override { return false; }
    void SetRecording(bool) override {}
    bool ChangedInGroup() override;
    void Withdrawn(std::int32_t id) override;
    void EndGroup() override { closeGroup(); }

private:
    struct Change {
        Style before, after;
    };
    void closeGroup();

    Access access_;
    std::map<std::int32_t, Change> changes_;
    std::int32_t group_ = 0; // the group open, 0 when none
    bool listed_ = false, waiting_ = false;
    Style groupBefore_;
};
