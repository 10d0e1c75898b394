#pragma once
// The undo history of a recording grid (OrlithGrid): the hidden undo table its
// setters write one row each into, the undo id of the running command, the
// position in the table, and the whole-grid changes. It replays the rows of one
// id on the grid it was given, newest first (Undo) or oldest first (Redo).
//
// Undo table: 5 columns (id, code, old, new, location) and row data = the id as a
// number; created with 100 empty rows, grown by 100 when the position passes the
// row count less 5. Row 0 is never written. Values are kept as text
// (GridUndoText.h). Removed rows and columns come back with their texts; their
// other properties come back only where their own setters recorded them.
//
// Changes that the undo rows cannot express set CannotUndo, which tells the shell
// to drop the whole undo history. A replay that the grid refuses throws to the
// caller.
//
// Memory: a whole-grid change keeps the rows it touched (GridChange), never a
// copy of the grid. What every grid's history holds together stays within a
// bound (MemoryBound, 512 MB unless set): past it a history lets go of its
// oldest commands' rows, and Forgotten names the newest of them, so that the
// undo list forgets them too.
#include "GridRowSteps.h"
#include "GridUndoMethod.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridChange.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

class GridUndoHistory {
public:
    // Records and replays the changes of grid, which must outlive the history.
    explicit GridUndoHistory(vn::grid::Grid& grid);
    GridUndoHistory(const GridUndoHistory&) = delete;
    ~GridUndoHistory() { letGo(heldBytes_); }
    GridUndoHistory& operator=(const GridUndoHistory&) = delete;

    bool IsUndoEnabled() const { return isUndoEnabled_; }
    void SetIsUndoEnabled(bool on) { isUndoEnabled_ = on; }
    bool CannotUndo() const { return cannotUndo_; }
    // Inside a whole-grid change the tree moves are undone with it: they do not
    // drop the history.
    void SetCannotUndo(bool on) {
        if (!on || wholeDepth_ == 0) cannotUndo_ = on;
    }
    // The grid lost what the rows recorded so far refer to (all its rows went):
    // the history cannot be replayed, unless a whole-grid change being recorded
    // takes the grid back whole first.
    void LoseHistory() {
        if (wholeDepth_ == 0 || !wasRecording_) cannotUndo_ = true;
    }
    // A change the undo rows cannot express (rows of the tree moved, joined,
    // split) recorded whole: the grid as it was at the outermost Begin and as it
    // is at the matching End become one undo row. Nothing else is recorded in
    // between. Without recording on, nothing is kept.
    void BeginWholeGridChange();
    void EndWholeGridChange();
    bool InWholeGridChange() const { return wholeDepth_ > 0; }
    std::int32_t CurrentUndoId() const { return undoId_; }
    int UndoPosition() const { return undoPos_; }
    const vn::grid::Grid& UndoTable() const { return grdUndo_; }

    // Whether the rows written after the position would change the grid when
    // undone: rows the replay passes over (the current row, the top row, a
    // redraw, a column's width) and rows whose old and new values are the same
    // change nothing.
    bool ChangedSince(int position) const;
    // Whether a row of the code changes the grid's data.
    static bool ChangesData(int code, std::string_view oldText, std::string_view newText);

    // Starts recording the changes of the command with undo id id.
    void StartUndoGroup(std::int32_t id);
    void ResetUndo();
    // Writes one undo row (nothing while recording is off).
    void AddUndoRow(int code, std::string oldText, std::string newText, std::string location);
    // Changes the grid through apply, then records the change: a change that
    // fails leaves no undo row behind for a later undo to trip on.
    template <class Apply>
    void Record(int code, std::string oldText, std::string newText, std::string location, Apply&& apply) {
        apply();
        AddUndoRow(code, std::move(oldText), std::move(newText), std::move(location));
    }

    // About the memory this history holds: its undo rows and its whole-grid changes.
    std::size_t HeldBytes() const { return heldBytes_; }
    // The newest undo id whose rows were let go to keep within the bound; 0 when none.
    std::int32_t Forgotten() const { return forgotten_; }
    // The bound on what every grid's history holds together, and what they hold.
    static std::size_t MemoryBound() { return memoryBound_; }
    static void SetMemoryBound(std::size_t bytes) { memoryBound_ = bytes; }
    static std::size_t AllHeldBytes() { return allHeldBytes_; }
    static constexpr std::size_t kDefaultMemoryBound = std::size_t{512} << 20;

    // How the whole-grid changes, their undos and redos moved the grid's rows
    // lately: what an index of the rows follows instead of reading them again.
    const GridRowSteps& Steps() const { return steps_; }

    // The rows of an id replayed. A grid's selected rows are no data: the
    // history neither records nor replays them (OrlithGrid::SetIsSelected).
    void Undo(std::int32_t id);
    void Redo(std::int32_t id);

private:
    bool rowCarries(int row, std::int32_t id) const;
    bool anyRowCarries(std::int32_t id) const;
    void replay(int row, bool undo);
    void replaySetting(int code, const std::string& value);
    void replayCell(const std::string& location, const std::string& value);
    void replayAddNode(const std::string& newText, const std::string& location, bool undo);
    std::size_t rowBytes(int row) const;
    void hold(std::size_t bytes);
    void letGo(std::size_t bytes);
    void letGoOfRow(int row);
    void keepWithinBound();

    vn::grid::Grid& grid_;
    vn::grid::Grid grdUndo_;
    int undoPos_ = 0;
    int lastWritten_ = 0; // the last row written: rows after the position up to it wait for redo
    std::int32_t undoId_ = 0;
    bool isUndoEnabled_ = false;
    bool cannotUndo_ = false;
    // Whole-grid changes: the open one, and each recorded one by its undo-table row.
    int wholeDepth_ = 0;
    bool wasRecording_ = false;
    std::unique_ptr<vn::grid::GridChange> open_;
    std::map<int, std::unique_ptr<vn::grid::GridChange>> wholeGrids_;
    GridRowSteps steps_;
    // Memory: what this history holds, the first undo row it still holds, and
    // the newest undo id it let go of.
    std::size_t heldBytes_ = 0;
    int firstHeld_ = 0;
    std::int32_t forgotten_ = 0;
    static inline std::size_t memoryBound_ = kDefaultMemoryBound;
    static inline std::size_t allHeldBytes_ = 0;
};
