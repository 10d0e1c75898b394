#pragma once
// A recorder of the application's undo: a control that records its changes in
// groups under the command's undo id and replays them by id. The drawing and
// the four survey grids (DrawingAndGridUndo.h), the feature library's working
// copy (LibraryFileUndo.h), the work folder's files (WorkFilesUndo.h), the
// project's settings (SettingsUndo.h) and the user's selection
// (SelectionUndo.h) are each wrapped as one, so the undo list (CommandUndo.h)
// treats them alike; their order is one table (UndoRecorderTable.h).
#include <cstdint>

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
    // The group's command leaves no entry (no recorder recorded a change of
    // the project under it): what the recorder kept of it is no change for an
    // undo to take back.
    virtual void Withdrawn(std::int32_t /*id*/) {}
    // The group open ends and none opens after it (a redo waits): what changes
    // from now on belongs to no group until one opens.
    virtual void EndGroup() {}
};
