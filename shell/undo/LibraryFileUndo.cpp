#include "LibraryFileUndo.h"

#include "core/AppGlobals.h"
#include "survey/frmLib.h"

#include <exception>

void LibraryFileUndo::StartUndoGroup(std::int32_t) {
    frmLib* library = library_ ? library_() : nullptr;
    if (!library || vn::App().strLocalLib.empty()) return;
    const std::uint64_t changes = library->gridLib.ChangeCount();
    if (changes == written_) return;
    // A copy that cannot be written leaves the library's change out of the undo, not the command.
    try {
        library->SaveGridNow();
    } catch (const std::exception&) {
    }
    // The save stores the library pane's fields into the table first, which
    // counts as a change even when they are as they were: the count is taken
    // after it, or every group would write (and flush) the copy again.
    written_ = library->gridLib.ChangeCount();
}
