#pragma once
// The undo's recorders as one ordered table: registered with the undo list in
// the table's order, which is the order the undo opens, undoes and redoes
// their groups in, and removed together when the table goes, so that the
// undo never holds a recorder that is gone. Each row says why it stands
// where it does; the program's table is made in shell/CompositionRoot.cpp.
#include "CommandUndo.h"

#include <string_view>
#include <utility>
#include <vector>

class UndoRecorderTable {
public:
    struct Row {
        UndoRecorder* recorder;
        std::string_view why; // why it stands at its place in the order
    };

    UndoRecorderTable(CommandUndo& undo, std::vector<Row> rows) : undo_(undo), rows_(std::move(rows)) {
        for (const Row& row : rows_) undo_.AddRecorder(row.recorder);
    }
    ~UndoRecorderTable() {
        for (const Row& row : rows_) undo_.RemoveRecorder(row.recorder);
    }
    UndoRecorderTable(const UndoRecorderTable&) = delete;
    UndoRecorderTable& operator=(const UndoRecorderTable&) = delete;

    const std::vector<Row>& Rows() const { return rows_; }

private:
    CommandUndo& undo_;
    std::vector<Row> rows_;
};
