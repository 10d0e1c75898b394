/*
 * Hands the undo list's calls on to the drawing's port or the grid's history under the same group
 * id, holding only the grid's position at the group's opening.
 */
#include "DrawingAndGridUndo.h"

#include "core/hosts/CadEntitiesPort.h"
#include "survey/OrlithGrid.h"

void CadUndoRecorder::StartUndoGroup(std::int32_t id) {
    cad_.StartUndoGroup(id);
}
void CadUndoRecorder::Undo(std::int32_t id) {
    cad_.Undo(id);
}
void CadUndoRecorder::Redo(std::int32_t id) {
    cad_.Redo(id);
}
void CadUndoRecorder::ResetUndo() {
    cad_.ResetUndo();
}
bool CadUndoRecorder::CannotUndo() {
    return cad_.CannotUndo();
}

void GridUndoRecorder::StartUndoGroup(std::int32_t id) {
    grid_.History().StartUndoGroup(id);
    // Read once the group is open; ChangedInGroup measures from here.
    groupStart_ = grid_.History().UndoPosition();
}
// The grid's data alone: its rows' marks (the user's selection) are the
// selection recorder's (SelectionUndo.h).
void GridUndoRecorder::Undo(std::int32_t id) {
    grid_.History().Undo(id);
}
void GridUndoRecorder::Redo(std::int32_t id) {
    grid_.History().Redo(id);
}
void GridUndoRecorder::ResetUndo() {
    grid_.History().ResetUndo();
}
bool GridUndoRecorder::CannotUndo() {
    return grid_.History().CannotUndo();
}
void GridUndoRecorder::SetRecording(bool on) {
    // CommandUndo switches this off for a Reset command and while a redo waits.
    grid_.History().SetIsUndoEnabled(on);
}
bool GridUndoRecorder::ChangedInGroup() {
    return grid_.History().ChangedSince(groupStart_);
}
std::int32_t GridUndoRecorder::Forgotten() {
    // CommandUndo takes the highest id its recorders return: 7 drops entries and groups up to 7, 0
    // drops none.
    return grid_.History().Forgotten();
}
