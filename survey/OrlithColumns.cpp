/*
 * Changes the column layout of the inner grid and hands each recorded change to the history. A
 * setter passes an undo code, texts for the values and the column, and the change itself as a
 * function; the old value is read before that function can run.
 */
#include "OrlithColumns.h"

#include "GridUndoText.h"

void OrlithColumns::SetKey(int col, const std::string& key) {
    history_.Record(UndoColKey, grid_.Columns().Key(col), key, gridundo::IntText(col),
                    [&] { grid_.Columns().SetKey(col, key); });
}

void OrlithColumns::SetWidth(int col, int width) {
    history_.Record(UndoColWidth, gridundo::IntText(grid_.Columns().Width(col)), gridundo::IntText(width),
                    gridundo::IntText(col), [&] { grid_.Columns().SetWidth(col, width); });
}

void OrlithColumns::SetHidden(int col, bool hidden) {
    history_.Record(UndoColHidden, gridundo::BoolText(grid_.Columns().Hidden(col)),
                    gridundo::BoolText(hidden), gridundo::IntText(col),
                    [&] { grid_.Columns().SetHidden(col, hidden); });
}

void OrlithColumns::SetDataType(int col, std::int32_t type) {
    history_.Record(UndoColDataType, gridundo::IntText(grid_.Columns().DataType(col)),
                    gridundo::IntText(type), gridundo::IntText(col),
                    [&] { grid_.Columns().SetDataType(col, type); });
}

void OrlithColumns::SetComboList(int col, const std::string& list) {
    history_.Record(UndoColComboList, grid_.Columns().ComboList(col), list, gridundo::IntText(col),
                    [&] { grid_.Columns().SetComboList(col, list); });
}

void OrlithColumns::SetPosition(int col, int position) {
    // The column stands where the other setters put the old value and the last text is empty, so
    // whatever reads this code must take the column from the first text.
    history_.Record(UndoColPosition, gridundo::IntText(col), gridundo::IntText(position), "",
                    [&] { grid_.Columns().SetPosition(col, position); });
}

void OrlithColumns::AutoSize(int col1, int col2, bool equal, float extraSpace) {
    // Column 0 counts as a real end; only a negative col2 falls back to col1.
    grid_.Columns().AutoSize(col1, col2 >= 0 ? col2 : col1, equal, extraSpace);
}
