#pragma once
// The column layout of a recording grid (OrlithGrid): keys, widths, hidden flags,
// data types, combo lists and positions, each setter changing the inner grid and
// recording its undo code in the grid's history (fitting widths is not recorded).
// Held by the recording grid and handed out by Columns().
#include "GridUndoHistory.h"
#include "platform/grid/Grid.h"

#include <cstdint>
#include <string>
#include <string_view>

class OrlithColumns {
public:
    OrlithColumns(vn::grid::Grid& grid, GridUndoHistory& history) : grid_(grid), history_(history) {}
    OrlithColumns(const OrlithColumns&) = delete;
    OrlithColumns& operator=(const OrlithColumns&) = delete;

    const std::string& Key(int col) const { return grid_.Columns().Key(col); }
    void SetKey(int col, const std::string& key);
    int Index(std::string_view key) const { return grid_.Columns().Index(key); }
    int Width(int col) const { return grid_.Columns().Width(col); }
    void SetWidth(int col, int width);
    bool Hidden(int col) const { return grid_.Columns().Hidden(col); }
    void SetHidden(int col, bool hidden);
    void SetDataType(int col, std::int32_t type);
    const std::string& ComboList(int col) const { return grid_.Columns().ComboList(col); }
    void SetComboList(int col, const std::string& list);
    void SetPosition(int col, int position);
    // Fits columns col1 to col2 (col1 alone when col2 is below 0) to their texts.
    void AutoSize(int col1, int col2 = -1, bool equal = false, float extraSpace = 0);

private:
    vn::grid::Grid& grid_;
    GridUndoHistory& history_;
};
