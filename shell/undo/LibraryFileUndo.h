#pragma once
// The project's feature library follows the undo through its working copy in
// the work folder: a command that changed the library (a field code the user
// kept, added as a feature) has the copy written when the next group opens, so
// that the work folder's undo (WorkFilesUndo.h, after this one in the list)
// keeps it with that command's group, and an undo or redo that writes the copy
// back has the library read it again (the composition root's FilesRestored).
#include "UndoRecorder.h"

#include <cstdint>
#include <functional>

class frmLib;

class LibraryFileUndo final : public UndoRecorder {
public:
    // library: the project's library (null while there is none).
    explicit LibraryFileUndo(std::function<frmLib*()> library) : library_(std::move(library)) {}
    void StartUndoGroup(std::int32_t id) override;
    void Undo(std::int32_t) override {}
    void Redo(std::int32_t) override {}
    void ResetUndo() override { StartUndoGroup(0); }
    bool CannotUndo() override { return false; }
    void SetRecording(bool) override {}
    bool ChangedInGroup() override { return false; } // the copy's change is the work folder's

private:
    std::function<frmLib*()> library_;
    std::uint64_t written_ = 0; // the table's change count when its copy was last written
};
