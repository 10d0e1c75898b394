#pragma once
// The column layout of a grid: each column's key, width, hidden flag, data type,
// combo list and number format, and the columns' order. A grid hands these out
// through Columns(); they hold the grid, not a copy, and live no longer than a
// statement or a short scope. Reading goes through GridColumnsView (a const grid
// gives only that); GridColumns adds the changes.
//
// A column index out of range throws std::out_of_range, as the grid does.
#include <string>
#include <string_view>

namespace vn::grid {

class Grid;
struct GridColumn;

class GridColumnsView {
public:
    explicit GridColumnsView(const Grid& grid) : grid_(&grid) {}

    const std::string& Key(int col) const;
    int Index(std::string_view key) const; // first column with the key (exact), -1 when none
    int Width(int col) const;              // -1: the default width
    bool Hidden(int col) const;
    int DataType(int col) const;
    const std::string& ComboList(int col) const;
    const std::string& Format(int col) const; // the number format of its cells (GridNumberFormat.h)
    const GridColumn& At(int col) const;

private:
    const Grid* grid_;
};

class GridColumns : public GridColumnsView {
public:
    explicit GridColumns(Grid& grid) : GridColumnsView(grid), grid_(&grid) {}

    void SetKey(int col, std::string key);
    void SetWidth(int col, int width);
    void SetHidden(int col, bool hidden);
    void SetDataType(int col, int type);
    void SetComboList(int col, std::string list);
    void SetFormat(int col, std::string format);
    // Moves column col, with its key, properties and cells, to position pos.
    void SetPosition(int col, int pos);
    // Fits columns col1 to col2 to their longest text (widths in pixels at 7 a
    // character plus 6 of padding and the extra space); equal gives them all the widest.
    void AutoSize(int col1, int col2, bool equal = false, float extraSpace = 0);

private:
    Grid* grid_;
};

} // namespace vn::grid
